#pragma once
// The pan editor of the slide duration page: how many times and how the picture is
// panned, and the pan time.

#include "controls/dialogs/SubDialog.h"
#include "document/SlideMovement.h"

class CSubDlgDuration;
class QButtonGroup;
class QLabel;

class CSubDlgPan : public CSubDialog {
    Q_OBJECT

  public:
    static constexpr int kTemplateId = 283;
    static constexpr int kPlaceholderId = 1111;
    enum Id {
        kPansId = 1004,
        kContinuousId = 1024,
        kBounceId = 1025,
        kLeftOrTopId = 1027,
        kRightOrBottomId = 1100,
        kThroughTransitionsId = 1041,
        kPanTimeId = 1075,
    };

    CSubDlgPan();
    // Edits the record: creates the panel over the host's placeholder the first time,
    // reloads the controls afterwards.
    bool Attach(PanProps* pan, QWidget* host);
    CSubDlgDuration& PanTime() { return *panTime_; }

  protected:
    void OnInitDialog() override;
    void DoDataExchange(DataExchange& dx) override;

  private:
    void EnableStartSide();

    PanProps* pan_ = nullptr;
    CSubDlgDuration* panTime_;
    QLabel* panTimeLabel_;
};
