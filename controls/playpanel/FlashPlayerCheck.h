#pragma once
// The check that the Flash player the programs host is recent enough, and the dialog that
// asks the user to install or upgrade it. The version is our own player's, so with the
// player built into the programs the check passes; the dialog stays for a version query
// that answers less (tests, or a host with another query).

#include <functional>
#include <string>

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;
class QTimer;

// (major << 16) | revision of the player control; 0 when there is none.
unsigned GetFlashPlayerVersion();

inline constexpr unsigned kTrevoltMinimumFlashVersion = 0x80000;  // 8.0 r0
inline constexpr unsigned kHalvexMinimumFlashVersion = 0x6002F;   // 6.0 r47

// What the start-up check does for a version.
struct FlashCheckPlan {
    enum Action { Pass, AskInstall, WarnUpgrade } action = Pass;
    std::wstring headline;
    std::wstring body;
};
// noShowAgain: the "Settings" / "NoShowFlashDlg" value is not 0.
FlashCheckPlan PlanFlashPlayerCheck(unsigned version, unsigned minimum, bool noShowAgain);

// The dialog: an exclamation icon, the headline, the install question, the body text, the
// "Don't show this dialog again." check box and Yes / No. Yes opens the download page,
// disables itself and polls the version every 3 seconds until it reaches the minimum,
// then accepts. No rejects.
class CDlgCheckFlash : public QDialog {
  public:
    CDlgCheckFlash(unsigned minimum, std::function<unsigned()> versionQuery, QWidget* parent = nullptr);

    std::wstring headline;
    std::wstring body;
    bool doNotShowAgain = false;  // set on entry: the check box is disabled and cleared

    // Shows it modally; QDialog::Accepted or Rejected. The check box's state is in
    // doNotShowAgain afterwards.
    int exec() override;

    QPushButton* YesButton() const { return yes_; }
    QCheckBox* CheckBox() const { return check_; }
    // One poll of the version (the timer's work).
    void Poll();

  private:
    void OnYes();

    unsigned minimum_;
    std::function<unsigned()> query_;
    QLabel* headlineLabel_;
    QLabel* bodyLabel_;
    QCheckBox* check_;
    QPushButton* yes_;
    QPushButton* no_;
    QTimer* timer_;
};

// The start-up check: false means the program ends (no player and the user said No).
// A player below the minimum is noted once unless the user switched the note off.
bool CheckFlashPlayer(unsigned minimum = kTrevoltMinimumFlashVersion,
                      const std::function<unsigned()>& versionQuery = GetFlashPlayerVersion,
                      QWidget* owner = nullptr);
