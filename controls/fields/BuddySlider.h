#pragma once
// A slider that writes its formatted position into a text beside it (its buddy, usually a
// label) whenever the position changes: set by the program, dragged, stepped by keys or
// paged. Derived sliders change only FormatValue.

#include <string>

#include <QPointer>
#include <QSlider>

class CBuddySlider : public QSlider {
    Q_OBJECT
  public:
    explicit CBuddySlider(QWidget* parent = nullptr, std::wstring suffix = L"%");
    ~CBuddySlider() override;

    // The widget whose text shows the value (a label, an edit or a button; null for none).
    // onLeft says on which side of the slider the dialog's layout shows it; the slider
    // does not move it. With a buddy the text is written at once.
    void SetBuddy(QWidget* buddy, bool onLeft = false);
    QWidget* GetBuddy() const { return buddy_; }
    bool BuddyOnLeft() const { return buddyOnLeft_; }
    const std::wstring& Suffix() const { return suffix_; }

    // "%d%s": the position and the suffix.
    virtual std::wstring FormatValue(int position) const;

  protected:
    void UpdateBuddy();

  private:
    QPointer<QWidget> buddy_;
    bool buddyOnLeft_ = false;
    std::wstring suffix_;
};
