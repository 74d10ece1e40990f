#pragma once
// A length field: a number with its unit ("pix.", "in." or "cm."), shown as read-only text
// or as an edit box with spin buttons. The value is held as a display value (see
// LengthUnits.h) and given and taken in base units of 1/72 inch.
//
// Children, found by their ids: the edit box (100), the spin buttons (101), the unit
// label (102) and the read-only text (103). A typed value is taken 600 ms after the last
// keystroke; text that is not a number and values outside the range change nothing (the
// text stays as typed). Spin buttons and the edit's Up and Down keys step along the grid
// of the unit's step. Every change made through the edit box or the spin buttons emits
// `changed`. User-interface thread only.

#include <string>

#include <QTimer>
#include <QWidget>

#include "controls/fields/LengthUnits.h"

class CSpinButton;
class DataExchange;
class QLabel;
class QLineEdit;

class CUnitsEdit : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kEditId = 100;
    static constexpr int kSpinId = 101;
    static constexpr int kUnitLabelId = 102;
    static constexpr int kReadOnlyTextId = 103;
    static constexpr int kTypingDelayMs = 600;

    explicit CUnitsEdit(QWidget* parent = nullptr);

    // Index into kLengthUnits; the value keeps its length (rounded to the new unit). An
    // index out of the table is ignored.
    void SetUnits(int index);
    int GetUnits() const { return unitIndex_; }
    const LengthUnit& Unit() const { return kLengthUnits[std::size_t(unitIndex_)]; }
    // Range of display values (-32767 .. 32767 at construction); the value is not moved.
    void SetRange(int minimum, int maximum);
    int RangeMin() const { return minimum_; }
    int RangeMax() const { return maximum_; }
    // Read-only shows the text only (the mode at construction); otherwise the edit box and
    // the spin buttons. The value is shown again either way.
    void SetReadOnly(bool readOnly);
    bool IsReadOnly() const { return readOnly_; }

    // Base units in and out.
    void SetValue(int base);
    int GetValue() const { return BaseFromDisplay(displayValue_, Unit()); }
    int GetDisplayValue() const { return displayValue_; }
    // The spin step in display units: 1 at construction, 10^step exponent after a unit change.
    int Step() const { return step_; }

    // Takes a typed text now if its delay is still running (before the dialog reads the
    // value). True when the last typed text was refused for lying outside the range.
    bool CommitTyping();
    bool TypedOutOfRange() const { return outOfRange_; }

    QLineEdit* Edit() const { return edit_; }

    QSize sizeHint() const override;

  signals:
    void changed();

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void Show();
    void TakeTyped();
    void OnSpin(int delta);
    void LayOut();
    void ShareName();

    QLineEdit* edit_;
    CSpinButton* spin_;
    QLabel* unitLabel_;
    QLabel* readOnlyText_;
    QTimer typing_;
    bool readOnly_ = true;
    bool outOfRange_ = false;
    int unitIndex_ = 0;
    int displayValue_ = 0;
    int minimum_ = -32767;
    int maximum_ = 32767;
    int step_ = 1;
};

// Loads the field from `base` or saves it back (base units). Saving first takes a typed
// text still waiting for its delay; a typed value outside the range fails with the range
// message, focused on the field, and leaves `base` as it was.
void DDX_UnitsEdit(DataExchange& dx, int id, int& base);
