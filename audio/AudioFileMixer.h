#pragma once
// Plays clips of sound as one source in one PCM format: every clip opened through
// AudioFile::Create, converted to the mixer's format, started at its start time from its
// in point, stopped at its end and summed with saturation. A mixer can be a clip of
// another mixer. Read failures are kept per clip and the mix goes on without that clip.
//
// Owns its entries, their sources and their kept errors.

#include <memory>
#include <vector>

#include "audio/AudioFile.h"
#include "audio/SoundTrack.h"

class AudioFileMixer : public AudioFile {
  public:
    struct Entry {
        SoundClip clip;
        std::unique_ptr<AudioFile> source;
        double end = 0.0;  // seconds on the mixer's timeline after which the entry is silent
        std::unique_ptr<AudioFile::Error> keptError;

        // Creates and opens the source in the format and skips to the clip's in point.
        void Open(const PcmFormat& format);
    };

    void SetFormat(const PcmFormat& format);
    // Throws the clip's AudioFile::Error, adding nothing.
    void AddClip(const SoundClip& clip);
    // Adds the clips in order; the first error stops and is thrown (earlier clips stay).
    void AddTrack(const SoundTrack& track);
    // Takes the nested mixer (already given this mixer's format); end 0 means start + its length.
    void AddMixer(std::unique_ptr<AudioFileMixer> mixer, double start, double end);
    // Seconds: the largest start + (out - in) over the entries.
    double GetLength() const;
    // Appends the kept errors (nested mixers' too); true when the list is not empty.
    bool CollectErrors(std::vector<const AudioFile::Error*>& errors) const;

    void Close() override;

    const std::vector<std::unique_ptr<Entry>>& Entries() const { return entries_; }

  protected:
    void Open(const std::wstring&) override {}
    // Always delivers the whole request; readers stop at the output sample count.
    std::size_t ReadRaw(void* buffer, std::size_t bytes) override;

  private:
    void UpdateCount();

    PcmFormat format_;
    std::vector<std::unique_ptr<Entry>> entries_;
    std::vector<BYTE> scratch_;
};
