/*
 * Implements buttons that keep their own hover and check state and compose their picture off
 * screen. Mouse, focus and check changes alter state; at the next paint, Render reads it through
 * ItemState, CurrentList and ImagePosition and draws background, image, caption and overlay in
 * that order. Radio groups are worked out at click time from the order of the parent's children,
 * so no group object has to be kept up to date.
 */
#include "controls/buttons/OwnerDrawButton.h"

#include <QEnterEvent>
#include <QLayout>
#include <QPainter>
#include <QRadioButton>

#include "controls/buttons/ImageList.h"
#include "controls/buttons/OwnerDrawButtonAccessible.h"
#include "controls/buttons/SystemColours.h"

COwnerDrawButton::COwnerDrawButton(QWidget* parent, Kind kind) : QAbstractButton(parent), kind_(kind) {
    // Checkable for every kind, so the program can check a push button; nextCheckState
    // decides what a click does.
    setCheckable(true);
    // Qt's own exclusivity would group by parent alone; UncheckGroup does it by group marks
    // instead.
    setAutoExclusive(false);
    setAttribute(Qt::WA_Hover);
    InstallOwnerDrawButtonAccessibility();
}

ButtonItemState COwnerDrawButton::ItemState() const {
    ButtonItemState state;
    state.selected = isDown();
    state.disabled = !isEnabled();
    state.focus = hasFocus();
    state.hotLight = hovering_;
    return state;
}

// Qt calls this on a click, in place of its default toggle. A radio button that is already checked
// stays checked. SetCheck does not come through here, so checking a radio button from the program
// leaves the rest of its group as it was.
void COwnerDrawButton::nextCheckState() {
    switch (kind_) {
        case Kind::Push:
            break;
        case Kind::CheckBox:
            setChecked(!isChecked());
            break;
        case Kind::Radio:
            if (!isChecked()) {
                setChecked(true);
                UncheckGroup();
            }
            break;
    }
}

void COwnerDrawButton::UncheckGroup() {
    QWidget* parent = parentWidget();
    if (!parent) return;
    std::vector<QWidget*> siblings;
    for (QObject* child : parent->children())
        if (auto* w = qobject_cast<QWidget*>(child)) siblings.push_back(w);
    const auto self = std::find(siblings.begin(), siblings.end(), this);
    if (self == siblings.end()) return;
    auto starts = [](QWidget* w) { return w->property(kGroupProperty).toBool(); };
    // Walks back to the nearest group mark, or to the first child if there is none, then forward
    // to the next mark. With A (mark), B, C (mark), D, a click on B unchecks A and stops at C.
    // Other widgets in between are passed over and do not end the group.
    auto first = self;
    while (first != siblings.begin() && !starts(*first)) --first;
    for (auto it = first; it != siblings.end(); ++it) {
        if (it != first && starts(*it)) break;
        if (*it == this) continue;
        if (auto* own = qobject_cast<COwnerDrawButton*>(*it); own && own->GetKind() == Kind::Radio)
            own->SetCheck(false);
        else if (auto* radio = qobject_cast<QRadioButton*>(*it)) {
            // Qt refuses to uncheck the checked button of an auto-exclusive group, so the flag is
            // lifted for the moment of the change.
            const bool exclusive = radio->autoExclusive();
            radio->setAutoExclusive(false);
            radio->setChecked(false);
            radio->setAutoExclusive(exclusive);
        }
    }
}

void COwnerDrawButton::enterEvent(QEnterEvent* e) {
    if (!hovering_) {
        hovering_ = true;
        update();
    }
    QAbstractButton::enterEvent(e);
}

void COwnerDrawButton::leaveEvent(QEvent* e) {
    if (hovering_) {
        hovering_ = false;
        update();
    }
    QAbstractButton::leaveEvent(e);
}

// The parent comes first because geometry is relative to it and setParent hides the widget. The
// group mark is not copied: a button that starts a radio group needs SetGroupStart after this.
void COwnerDrawButton::Attach(QAbstractButton* existing) {
    if (!existing || existing == this) return;
    QWidget* parent = existing->parentWidget();
    setParent(parent);
    setGeometry(existing->geometry());
    setText(existing->text());
    setIcon(existing->icon());
    setToolTip(existing->toolTip());
    setObjectName(existing->objectName());
    setEnabled(existing->isEnabled());
    if (existing->isCheckable()) setChecked(existing->isChecked());
    // replaceWidget hands the old layout item to the caller, who must delete it; it is null when
    // the layout does not hold the button.
    if (parent && parent->layout()) delete parent->layout()->replaceWidget(existing, this);
    // Keeps the old button's place among its siblings, which UncheckGroup relies on.
    stackUnder(existing);
    // Must be read before hide(). isVisibleTo also answers correctly while the parent itself is
    // not yet shown.
    setVisible(existing->isVisibleTo(parent ? parent : existing));
    existing->hide();
    existing->deleteLater();
}

CImageListButton::CImageListButton(int imageIndex, const CImageList* normal, const CImageList* hot,
                                   const CImageList* disabled, QWidget* parent)
    : COwnerDrawButton(parent), imageIndex_(imageIndex), lists_{normal, hot, disabled} {
    // The phase flips every 500 ms, so a full blink takes one second. It starts as true, which
    // makes the first focus show the hot image at once, and it keeps its last value when the timer
    // stops.
    blink_.setInterval(500);
    connect(&blink_, &QTimer::timeout, this, [this] {
        blinkPhase_ = !blinkPhase_;
        update();
    });
}

void CImageListButton::SetImageIndex(int index) {
    imageIndex_ = index;
    update();
}

void CImageListButton::SetImageLists(const CImageList* normal, const CImageList* hot,
                                     const CImageList* disabled) {
    lists_[0] = normal;
    lists_[1] = hot;
    lists_[2] = disabled;
    update();
}

const CImageList* CImageListButton::CurrentList() const {
    // Disabled wins over focus, and focus over hovering: a focused button follows the blink phase
    // even under the mouse. The result may be null.
    const ButtonItemState state = ItemState();
    if (state.disabled) return lists_[2];
    if (state.focus) return blinkPhase_ ? lists_[1] : lists_[0];
    return IsHovering() ? lists_[1] : lists_[0];
}

QPoint CImageListButton::ImagePosition() const {
    // The size comes from the normal list, so the other two should hold images of the same size. A
    // 16 x 16 image on a 60 x 30 button without caption goes to (22, 7), or to (23, 8) when
    // pressed or checked.
    const QSize image = lists_[0] ? lists_[0]->GetImageSize() : QSize(0, 0);
    int x = text().isEmpty() ? (width() - image.width()) / 2 : 4;
    int y = (height() - image.height()) / 2;
    if (isDown() || isChecked()) ++x, ++y;
    return QPoint(x, y);
}

QSize CImageListButton::sizeHint() const {
    const QSize image = lists_[0] ? lists_[0]->GetImageSize() : QSize(16, 16);
    // Matches the drawing: 4 pixels before the image, 4 between image and caption and 4 after it.
    // A 16-pixel image with a 40-pixel caption asks for 68.
    int width = image.width() + 8;
    if (!text().isEmpty()) width += fontMetrics().horizontalAdvance(text()) + 4;
    return QSize(width, image.height() + 8);
}

void CImageListButton::DrawOverlay(QPainter&, const ButtonItemState&) const {}

QImage CImageListButton::Render() const {
    // At least 1 x 1, because a QImage without area is null and cannot be painted on.
    QImage canvas(std::max(width(), 1), std::max(height(), 1), QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    const ButtonItemState state = ItemState();
    DrawBackground(painter, state);

    QPoint at = ImagePosition();
    QSize image(0, 0);
    if (imageIndex_ != -1 && lists_[0]) {
        image = lists_[0]->GetImageSize();
        if (const CImageList* list = CurrentList()) list->Draw(painter, imageIndex_, at.x(), at.y());
    } else {
        // Without an image the caption is centred on half the height. The 2 is added before
        // halving, so a pressed button 30 high moves from 15 to 16.
        at = QPoint(isDown() || isChecked() ? 1 : 0, (height() + (isDown() || isChecked() ? 2 : 0)) / 2);
    }

    if (!text().isEmpty()) {
        painter.setFont(font());
        const QFontMetrics metrics(font());
        // The caption is centred on the middle of the image. With the image 16 wide at x = 4 on a
        // button 100 wide, the box starts at 24 and is 76 wide.
        const QRect box(at.x() + image.width() + 4, at.y() + image.height() / 2 - metrics.height() / 2,
                        std::max(width() - at.x() - image.width() - 4, 0), metrics.height());
        if (state.disabled) {
            // The light copy, one pixel down and right, must be drawn first so that the dark text
            // lies over it and looks engraved.
            painter.setPen(GetSysColour(SysColour::Highlight3D));
            painter.drawText(box.translated(1, 1), Qt::TextShowMnemonic | Qt::AlignLeft | Qt::AlignVCenter,
                             text());
            painter.setPen(GetSysColour(SysColour::Shadow3D));
        } else {
            painter.setPen(GetSysColour(SysColour::ButtonText));
        }
        painter.drawText(box, Qt::TextShowMnemonic | Qt::AlignLeft | Qt::AlignVCenter, text());
    }
    DrawOverlay(painter, state);
    return canvas;
}

void CImageListButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(0, 0, Render());
}

void CImageListButton::focusInEvent(QFocusEvent* e) {
    // Starting an active timer would restart its interval, hence the check. SetBlinkAllowed only
    // takes effect here, at the next focus.
    if (blinkAllowed_ && !blink_.isActive()) blink_.start();
    COwnerDrawButton::focusInEvent(e);
}

void CImageListButton::focusOutEvent(QFocusEvent* e) {
    if (blink_.isActive()) blink_.stop();
    COwnerDrawButton::focusOutEvent(e);
}
