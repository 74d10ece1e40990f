#pragma once
// Plays one sound clip (its file from the in point to the out point, through its volume
// envelope) on the programs' sound output, decoding a little at a time on the
// user-interface thread as the output takes it, so the window never waits. Stop (or the
// player's end) silences it at once.

#include <memory>

#include <QObject>
#include <QTimer>

#include "audio/SoundTrack.h"
#include "platform/swfplayer/widget/SoundOutput.h"

class AudioFile;

class SoundClipPlayer : public QObject {
    Q_OBJECT
  public:
    // Null: the programs' sound output on the default device.
    explicit SoundClipPlayer(std::unique_ptr<swfplayer::SoundOutput> output = nullptr,
                             QObject* parent = nullptr);
    ~SoundClipPlayer() override;

    // Starts the clip, stopping one that plays. A file that cannot be read is named in a
    // message box, and so is an output that cannot be opened, with the reason; nothing
    // plays then (false).
    bool Play(const SoundClip& clip);
    void Stop();
    bool IsPlaying() const { return file_ != nullptr; }

  signals:
    // The clip played to its end (not sent for Stop).
    void finished();

  private:
    void Feed();

    std::unique_ptr<swfplayer::SoundOutput> output_;
    std::unique_ptr<AudioFile> file_;
    SoundClip clip_;
    long long framesLeft_ = 0;  // output frames until the out point
    QTimer feeding_;
};
