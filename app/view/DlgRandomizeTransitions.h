#pragma once
// "Randomize Transitions": which slides get random transitions (all or the selected ones)
// and which transitions may be drawn: one checked item per transition but "None". OK
// leaves the prototype numbers of the checked items in order.

#include <vector>

#include "controls/dialogs/TipDialog.h"

class QTreeWidget;

class CDlgRandomizeTransitions : public CTipDialog {
    Q_OBJECT
  public:
    static constexpr int kTemplateId = 353;
    static constexpr int kAllSlidesId = 1009;
    static constexpr int kSelectedSlidesId = 1010;
    static constexpr int kTransitionsId = 1163;
    static constexpr int kCheckAllId = 1016;
    static constexpr int kCheckNoneId = 1017;

    explicit CDlgRandomizeTransitions(QWidget* parent = nullptr);

    int range = 0;                 // 0 all slides, 1 selected slides
    std::vector<int> transitions;  // prototype numbers 1 to 10, filled on OK

  protected:
    void OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(DataExchange& dx) override;

  private:
    void CheckAll(bool checked);
    QTreeWidget* tree_;
};
