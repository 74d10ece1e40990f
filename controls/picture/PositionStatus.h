#pragma once
// The position strip along the bottom of an editing area: the edited object's position,
// size and angle, a horizontal up-down to step between objects, and two 16-pixel image
// buttons whose meaning the owner decides ("Unicode Character Map" and "Snap Grid" on the
// object canvas). Only the fields whose values change are redrawn.

#include <QRegion>
#include <QWidget>

class CToolTipCtrlEx;
class QScrollBar;
class TBButton16;

class CPositionStatus : public QWidget {
    Q_OBJECT

  public:
    static constexpr int kControlId = 1200;
    static constexpr int kSpinId = 1023;
    static constexpr int kFirstButtonId = 1016;
    static constexpr int kSecondButtonId = 1017;
    static constexpr int kHeight = 20;

    struct Values {
        int left = 0, top = 0, right = 0, bottom = 0;
        int angle = 0;  // degrees
        bool operator==(const Values&) const = default;
    };

    explicit CPositionStatus(QWidget* parent = nullptr);

    void SetValues(int left, int top, int right, int bottom, int angle);
    Values GetValues() const { return values_; }
    // The up-down's range 0 .. maximum and its position.
    void SetSpin(int maximum, int position);
    void SetShowAngle(bool show);
    // Registers the tips of the up-down and both buttons with the owner's tool tips.
    void AddTips(CToolTipCtrlEx& tips);

    // The fields a change from one set of values to another redraws.
    static QRegion FieldsToRedraw(const Values& before, const Values& after);

    QSize sizeHint() const override;

  signals:
    // 0 the first button was clicked, 1 the second, 2 the second double-clicked.
    void notify(int code);
    // The up-down moved to that position.
    void spinMoved(int position);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    Values values_;
    bool showAngle_ = true;
    QScrollBar* spin_;
    TBButton16* first_;
    TBButton16* second_;
};
