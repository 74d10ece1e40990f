#pragma once
// The seven transition option pages, each filled from its transition's fields when made:
// Push, Spin, Wipe, Window, Album, Cube and Blinds. Radio groups give the option's number
// in their order (first id below); the fields are the transitions' own.

#include "dialogs/transitions/DlgTransition.h"

class AuntieEmTransition;
class BlindsTransition;
class BookTransition;
class CubeTransition;
class PushTransition;
class WindowTransition;
class WipeTransition;
class DirectionTransition;

// "Left" 1009, "Right" 1010, "Up" 1024, "Down" 1025 -> direction; "Motion Blur" 1006.
class CDlgPushTrans : public CDlgTransition {
    Q_OBJECT
  public:
    static constexpr int kTemplateId = 170;
    explicit CDlgPushTrans(PushTransition& transition);

  protected:
    void DoDataExchange(DataExchange& dx) override;
    void WriteOptions() override;

  private:
    PushTransition& push_;
    int direction_;
    bool blur_;
};

// "Total spins" 1001: turns from 0 to 10, kept as whole degrees; "Motion blur" 1006.
class CDlgAntieEmTrans : public CDlgTransition {
    Q_OBJECT
  public:
    static constexpr int kTemplateId = 171;
    explicit CDlgAntieEmTrans(AuntieEmTransition& transition);

  protected:
    void OnInitDialog() override;
    void DoDataExchange(DataExchange& dx) override;
    void WriteOptions() override;
    void TakeTypedNumber() override;

  private:
    AuntieEmTransition& spin_;
    double turns_;
    bool blur_;
    QLineEdit* turnsEdit_;
    QString shownTurns_;  // the text the page opened with
};

// The one-option pages: radio buttons -> direction.
class CDlgDirectionTrans : public CDlgTransition {
    Q_OBJECT
  protected:
    CDlgDirectionTrans(int templateId, DirectionTransition& transition,
                       std::initializer_list<RadioChoice> buttons);
    void DoDataExchange(DataExchange& dx) override;
    void WriteOptions() override;

  private:
    DirectionTransition& transition_;
    int direction_;
};

// "Left" 1009, "Right" 1010, "Up" 1024, "Down" 1025, "In" 1026, "Out" 1027.
class CDlgWipeTrans : public CDlgDirectionTrans {
    Q_OBJECT
  public:
    static constexpr int kTemplateId = 172;
    explicit CDlgWipeTrans(WipeTransition& transition);
};

// Album: "Left" 1009, "Right" 1010.
class CDlgBookTrans : public CDlgDirectionTrans {
    Q_OBJECT
  public:
    static constexpr int kTemplateId = 279;
    explicit CDlgBookTrans(BookTransition& transition);
};

// "Left" 1009, "Right" 1010.
class CDlgCubeTrans : public CDlgDirectionTrans {
    Q_OBJECT
  public:
    static constexpr int kTemplateId = 280;
    explicit CDlgCubeTrans(CubeTransition& transition);
};

// "Open" 1009, "Close" 1010 -> closing; "Square" 1024, "Diamond" 1025, "Circle" 1026,
// "Eye" 1027 -> shape.
class CDlgWindowTrans : public CDlgTransition {
    Q_OBJECT
  public:
    static constexpr int kTemplateId = 173;
    explicit CDlgWindowTrans(WindowTransition& transition);

  protected:
    void DoDataExchange(DataExchange& dx) override;
    void WriteOptions() override;

  private:
    WindowTransition& window_;
    int closing_;
    int shape_;
};

// "Horizontal" 1009, "Vertical" 1010 -> vertical; "Open" 1024, "Close" 1025 -> closing;
// "Slats" 1001 from 2 to 20.
class CDlgBlindsTrans : public CDlgTransition {
    Q_OBJECT
  public:
    static constexpr int kTemplateId = 281;
    static constexpr int kMinSlats = 2;
    static constexpr int kMaxSlats = 20;
    explicit CDlgBlindsTrans(BlindsTransition& transition);

  protected:
    void DoDataExchange(DataExchange& dx) override;
    void WriteOptions() override;
    void TakeTypedNumber() override;

  private:
    BlindsTransition& blinds_;
    int vertical_;
    int closing_;
    int slats_;
};
