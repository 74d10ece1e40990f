#pragma once
// Buttons that draw themselves: COwnerDrawButton keeps hover tracking and its own check
// state (push, automatic check box or automatic radio button); CImageListButton draws one
// image of three shared image lists (normal, hot, disabled), an optional caption and a
// blinking focus cue over a background its subclasses paint, through an off-screen picture.

#include <QAbstractButton>
#include <QImage>
#include <QTimer>

class CImageList;
class QPainter;

// What a button's drawing depends on, as the owner-draw record's item state says it.
struct ButtonItemState {
    bool selected = false;  // pressed
    bool disabled = false;
    bool focus = false;
    bool hotLight = false;
    bool isDefault = false;
};

class COwnerDrawButton : public QAbstractButton {
    Q_OBJECT
  public:
    enum class Kind { Push, CheckBox, Radio };
    // Widget property that starts a group of radio buttons (set it on the group's first
    // button, of any button class); a group runs to the next sibling that has it.
    static constexpr const char* kGroupProperty = "groupStart";

    explicit COwnerDrawButton(QWidget* parent = nullptr, Kind kind = Kind::Push);

    Kind GetKind() const { return kind_; }
    void SetKind(Kind kind) { kind_ = kind; }
    // The button's own check state; a change repaints. Push buttons are checked only by the
    // program (a checked button draws pressed).
    bool GetCheck() const { return isChecked(); }
    void SetCheck(bool checked) { setChecked(checked); }
    bool IsHovering() const { return hovering_; }
    void SetGroupStart(bool start) { setProperty(kGroupProperty, start); }

    // Takes another button's place: parent, geometry, place in its layout, text, icon,
    // tool tip, object name, enabled and visible state and check state; the other button is
    // deleted later. Connect signals afterwards.
    void Attach(QAbstractButton* existing);

    // The state the next paint draws with.
    ButtonItemState ItemState() const;

  protected:
    void nextCheckState() override;
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;

  private:
    void UncheckGroup();

    Kind kind_;
    bool hovering_ = false;
};

class CImageListButton : public COwnerDrawButton {
    Q_OBJECT
  public:
    // lists: normal, hot and disabled, not owned (null draws no image).
    CImageListButton(int imageIndex, const CImageList* normal, const CImageList* hot,
                     const CImageList* disabled, QWidget* parent = nullptr);
    CImageListButton(int imageIndex, const CImageList* const (&lists)[3], QWidget* parent = nullptr)
        : CImageListButton(imageIndex, lists[0], lists[1], lists[2], parent) {}

    int GetImageIndex() const { return imageIndex_; }
    void SetImageIndex(int index);
    void SetImageLists(const CImageList* normal, const CImageList* hot, const CImageList* disabled);
    // Whether focus makes the image blink (true by default).
    void SetBlinkAllowed(bool allowed) { blinkAllowed_ = allowed; }
    bool IsBlinking() const { return blink_.isActive(); }
    bool BlinkPhase() const { return blinkPhase_; }

    // The button as it paints now, width x height, 32-bit.
    QImage Render() const;
    // Where the image goes for the current state (x, y), pixels.
    QPoint ImagePosition() const;
    // The list the current state draws from.
    const CImageList* CurrentList() const;

    QSize sizeHint() const override;

  protected:
    // Paints the background into the off-screen picture (0, 0, width, height).
    virtual void DrawBackground(QPainter& painter, const ButtonItemState& state) const = 0;
    // Paints after the image and the caption; nothing by default.
    virtual void DrawOverlay(QPainter& painter, const ButtonItemState& state) const;

    void paintEvent(QPaintEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

  private:
    int imageIndex_;
    const CImageList* lists_[3];
    QTimer blink_;
    bool blinkPhase_ = true;
    bool blinkAllowed_ = true;
};
