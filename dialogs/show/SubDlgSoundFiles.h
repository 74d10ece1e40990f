#pragma once
// An ordered list of sound files that play one after another: add, remove, move up and
// down, with the list's total running time and the selected file's time ("m:ss"). The
// panel works on its own copy of the clips; the host takes them with GetClips (or
// DDX_SoundFiles). Placed over the host's control 1116.
//
// A file the audio library cannot read is named in a message box and stays out of the list.

#include <functional>
#include <string>
#include <vector>

#include "audio/SoundTrack.h"
#include "controls/dialogs/SubDialog.h"

class QListWidget;

// Seconds as "%d:%02d": whole minutes and the remaining whole seconds.
std::wstring FormatRunningTime(double seconds);

class CSubDlgSoundFiles : public CSubDialog {
    Q_OBJECT
  public:
    static constexpr int kTemplateId = 314;
    static constexpr int kPlaceholderId = 1116;
    static constexpr int kAddId = 1016;
    static constexpr int kRemoveId = 1017;
    static constexpr int kUpId = 1030;
    static constexpr int kDownId = 1031;
    static constexpr int kListId = 1040;
    static constexpr int kTotalTimeId = 1181;
    static constexpr int kTrackTimeId = 1182;

    CSubDlgSoundFiles();

    bool CreateIn(QWidget* host) { return Create(host, kPlaceholderId); }

    // Copies the clips in and, once the panel exists, shows them.
    void SetClips(const SoundTrack& clips);
    const SoundTrack& GetClips() const { return clips_; }
    // The selected row, -1 for none.
    int Selection() const;

    // Asks for a sound file to add (program path; empty: cancelled). Tests answer in its place.
    std::function<std::wstring()> chooseFile;

  protected:
    void OnInitDialog() override;
    void DoDataExchange(DataExchange& dx) override;
    void changeEvent(QEvent* e) override;

  private:
    void OnAdd();
    void OnRemove();
    void OnMove(int step);
    void Refill(int select);
    void UpdateButtons();
    void UpdateTimes();
    void ComputeStartTimes();

    SoundTrack clips_;
    QListWidget* list_;
};

// Saving takes the panel's clips into `clips`; loading gives them to the panel.
void DDX_SoundFiles(DataExchange& dx, CSubDlgSoundFiles& panel, SoundTrack& clips);
