/*
 * Runs the colour button: it opens the palette, turns the palette's notifications into shown and
 * committed colours, and paints the result. A preview goes through ShowColour and touches only the
 * shown colour, while a final notification goes through SetColor, which brings both colours
 * together again. One palette pointer serves as the open flag, the guard against a second palette
 * and the reason to draw the button pressed. Painting reads this state and feeds back one flag,
 * forceRedraw_, which SetColor consults.
 */
#include "controls/pickers/OfficeColorPicker.h"

#include <algorithm>

#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <qdrawutil.h>

#include "controls/ControlId.h"
#include "controls/VisualStyles.h"
#include "controls/dialogs/DataExchange.h"
#include "controls/dialogs/DialogControls.h"
#include "controls/pickers/ColourPalettePopup.h"
#include "controls/pickers/PickerColours.h"
#include "platform/gdi/Gdi.h"

namespace {

// Theme states of the parts the face draws.
constexpr int kEditNormal = 1, kEditHot = 2, kEditDisabled = 3;
constexpr int kStateNormal = 1, kStateHot = 2, kStatePressed = 3, kStateDisabled = 4, kStateDefault = 5;
// The gap between a square swatch and the name after it.
constexpr int kNameGap = 2;

// RECT's right and bottom lie just outside the area, while QRect's corners lie inside it, hence
// the -1. A RECT from 0 to 10 becomes a QRect with right() 9 and width 10.
QRect ToQRect(const RECT& r) {
    return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1));
}

}  // namespace

COfficeColorPicker::COfficeColorPicker(QWidget* parent) : QPushButton(parent) {
    setAutoDefault(false);
    connect(this, &QAbstractButton::clicked, this, &COfficeColorPicker::OpenPalette);
}

// Cuts the connection before the members go, so that a palette still open cannot notify a picker
// that is half destroyed.
COfficeColorPicker::~COfficeColorPicker() {
    if (palette_) palette_->disconnect(this);
}

// The result compares with the committed colour, the repaint with the shown one. With red
// committed and blue previewed, SetColor(red) returns false but still puts red back on the button.
// That is how OnPaletteNotify ends a preview.
bool COfficeColorPicker::SetColor(COLORREF colour) {
    const bool changed = committed_ != colour;
    committed_ = colour;
    if (colour != shown_ || forceRedraw_) ShowColour(colour);
    return changed;
}

// Leaves committed_ alone, so a preview can be undone. The accessible description changes with the
// picture, using the caption when there is no colour.
void COfficeColorPicker::ShowColour(COLORREF colour) {
    shown_ = colour;
    setAccessibleDescription(colour == kAutomaticColour ? StripMnemonic(text())
                                                        : QString::fromStdWString(ColourName(colour)));
    update();
}

void COfficeColorPicker::SetDropDownLook(bool dropDown) {
    dropDown_ = dropDown;
    update();
}

void COfficeColorPicker::SetShowName(bool show) {
    showName_ = show;
    update();
}

void COfficeColorPicker::InsertMenuItem(int position, const std::wstring& text, int commandId) {
    // Out-of-range positions are pulled to the nearest end: with two items, -3 inserts at 0 and 9
    // appends at 2.
    position = std::clamp(position, 0, int(menu_.size()));
    menu_.insert(menu_.begin() + position, MenuItem{text, commandId});
}

void COfficeColorPicker::AppendMenuItem(const std::wstring& text, int commandId) {
    InsertMenuItem(int(menu_.size()), text, commandId);
}

void COfficeColorPicker::OpenPalette() {
    if (reporting_ || palette_) return;
    // The caption comes first and the items follow in menu_ order, so the index the palette
    // reports for a menu cell can be used directly in menu_.
    QStringList texts{text()};
    for (const MenuItem& item : menu_) texts << QString::fromStdWString(item.text);
    palette_ = new ColourPalettePopup(this, shown_, texts);
    connect(palette_, &ColourPalettePopup::notify, this, &COfficeColorPicker::OnPaletteNotify);
    palette_->ShowAt(QRect(mapToGlobal(QPoint(0, 0)), size()));
}

void COfficeColorPicker::OnPaletteNotify(bool final, int kind, int index) {
    if (!final) {
        if (!livePreview_) return;
        // A menu item or no cell has no colour to preview, so the button goes back to the
        // committed one.
        ShowColour(kind == kCellAutomatic ? kAutomaticColour
                   : kind == kCellColour  ? NamedColourTable()[std::size_t(index)].colour
                                          : committed_);
        return;
    }
    // This slot runs inside the palette's own signal, so the palette is deleted later and not
    // here. The pointer is cleared first, so the handlers below already see the palette as closed
    // and a menu item may open it again.
    if (palette_) {
        palette_->disconnect(this);
        palette_->deleteLater();
        palette_ = nullptr;
    }
    switch (kind) {
        case kCellAutomatic:
            SetColor(automatic_);
            // SetColor's result is ignored: choosing the colour that is already committed is
            // reported too.
            ReportChange();
            break;
        case kCellColour:
            SetColor(NamedColourTable()[std::size_t(index)].colour);
            ReportChange();
            break;
        case kCellMenuItem:
            // Ends the preview before the item runs, so that OnMenuItem finds the shown and
            // committed colours equal.
            SetColor(committed_);
            OnMenuItem(index);
            break;
        default:
            SetColor(committed_);
    }
}

void COfficeColorPicker::OnMenuItem(int position) {
    if (position >= 0 && position < int(menu_.size()))
        emit menuCommand(menu_[std::size_t(position)].commandId);
}

void COfficeColorPicker::ReportChange() {
    Reporting([this] { emit colorChanged(committed_); });
}

void COfficeColorPicker::Reporting(const std::function<void()>& send) {
    // Restores the previous value and does not simply clear the flag. If a receiver triggers a
    // second report, the end of the inner one leaves reporting_ set until the outer one has
    // finished.
    const bool outer = reporting_;
    reporting_ = true;
    send();
    reporting_ = outer;
}

bool COfficeColorPicker::DrawSwatch(QPainter&, const QRect&) {
    return false;
}

void COfficeColorPicker::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Down) {
        OpenPalette();
        return;
    }
    // Swallowed, because the base class would use the key to move the focus to another button.
    if (e->key() == Qt::Key_Up) return;
    QPushButton::keyPressEvent(e);
}

void COfficeColorPicker::enterEvent(QEnterEvent* e) {
    hot_ = true;
    update();
    QPushButton::enterEvent(e);
}

void COfficeColorPicker::leaveEvent(QEvent* e) {
    hot_ = false;
    update();
    QPushButton::leaveEvent(e);
}

// The face: a drop-down field with its arrow button, or a push button. Leaves the rectangle
// the swatch and name go in.
void COfficeColorPicker::DrawFace(CDC& dc, QRect& content) {
    QPainter& painter = *dc.GetPainter();
    const RECT whole{0, 0, width(), height()};
    const bool disabled = !isEnabled();
    // The button stays pressed for as long as its palette is open, not just while the mouse holds
    // it down.
    const bool pushed = isDown() || palette_;
    if (dropDown_) {
        const int arrow = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
        if (IsThemed()) {
            ThemeHandle edit(this, L"Edit"), combo(this, L"Combobox");
            if (edit && combo) {
                RECT field = whole;
                DrawThemeParentBackground(this, &dc, whole);
                edit.DrawBackground(&dc, 1, disabled ? kEditDisabled : hot_ ? kEditHot : kEditNormal, whole);
                // Measured for the normal state whatever state was drawn, so the swatch and name
                // do not shift when the field turns hot or disabled.
                edit.GetBackgroundContentRect(&dc, 1, kEditNormal, whole, field);
                const RECT button{field.right - arrow, field.top, field.right, field.bottom};
                combo.DrawBackground(&dc, 1,
                                     disabled ? kStateDisabled
                                     : pushed ? kStatePressed
                                     : hot_   ? kStateHot
                                              : kStateNormal,
                                     button);
                field.right = button.left;
                content = ToQRect(field).adjusted(1, 1, -1, -1);
                return;
            }
        }
        QBrush field = palette().brush(disabled ? QPalette::Disabled : QPalette::Active, QPalette::Base);
        qDrawWinPanel(&painter, rect(), palette(), true, &field);
        const QRect inner = rect().adjusted(2, 2, -2, -2);
        // right() is the last pixel inside, hence the + 1. With a button 100 wide and an arrow 17
        // wide, inner covers 2 to 97 and the arrow button 81 to 97.
        QRect button(inner.right() + 1 - arrow, inner.top(), arrow, inner.height());
        qDrawWinButton(&painter, button, palette(), pushed, &palette().brush(QPalette::Button));
        QStyleOption option;
        option.initFrom(this);
        option.rect = pushed ? button.translated(1, 1) : button;
        style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &option, &painter, this);
        content =
            QRect(inner.left(), inner.top(), inner.width() - arrow, inner.height()).adjusted(1, 1, -1, -1);
        return;
    }
    if (IsThemed()) {
        ThemeHandle theme(this, L"Button");
        if (theme) {
            const int state = disabled      ? kStateDisabled
                              : pushed      ? kStatePressed
                              : hot_        ? kStateHot
                              : isDefault() ? kStateDefault
                                            : kStateNormal;
            RECT inside = whole;
            DrawThemeParentBackground(this, &dc, whole);
            theme.DrawBackground(&dc, 1, state, whole);
            theme.GetBackgroundContentRect(&dc, 1, state, whole, inside);
            content = ToQRect(inside).adjusted(1, 1, -1, -1);
            return;
        }
    }
    qDrawWinButton(&painter, rect(), palette(), pushed, &palette().brush(QPalette::Button));
    content = rect().adjusted(4, 4, -4, -4);
    // The content moves with the pressed face, as the arrow does in the drop-down look.
    if (pushed) content.translate(1, 1);
}

void COfficeColorPicker::paintEvent(QPaintEvent*) {
    // Drawn off screen and copied in one piece, so the face never flickers.
    QImage picture(size() * devicePixelRatio(), QImage::Format_ARGB32_Premultiplied);
    // The image is sized in device pixels, but painting uses logical ones. At a ratio of 2, a 100
    // x 24 button gets a 200 x 48 image and is still drawn with coordinates up to 100 x 24.
    picture.setDevicePixelRatio(devicePixelRatio());
    picture.fill(Qt::transparent);
    {
        // The inner block destroys the CDC, and with it the drawing on the picture, before the
        // picture is copied to the widget.
        CDC dc(&picture);
        QPainter& painter = *dc.GetPainter();
        QRect content;
        DrawFace(dc, content);
        const PickerColours colours = SystemPickerColours(this);
        const bool focused = hasFocus();
        const bool highlighted = focused && dropDown_;
        if (highlighted) painter.fillRect(content, colours.highlight);

        const bool noColour = shown_ == kAutomaticColour;
        // Without a colour there is no swatch to show, so the caption appears even when names are
        // switched off.
        const bool withName = showName_ || noColour;
        QRect swatch = content.adjusted(1, 1, -1, -1);
        if (withName) swatch.setWidth(swatch.height());
        if (DrawSwatch(painter, swatch)) {
            // Set from the first paint in which a derived class draws the swatch, and not cleared
            // again here. From then on SetColor repaints even for an unchanged colour.
            forceRedraw_ = true;
        } else if (!noColour) {
            painter.setPen(highlighted ? colours.highlightText : colours.windowFrame);
            painter.setBrush(ToQColor(shown_));
            // A one-pixel outline makes drawRect cover one pixel more than the rectangle's size,
            // so a 16 x 16 swatch is passed as 15 x 15.
            painter.drawRect(swatch.adjusted(0, 0, -1, -1));
        }
        if (withName) {
            const QRect textRect(QPoint(swatch.right() + 1 + kNameGap, content.top()), content.bottomRight());
            const QString name =
                noColour ? StripMnemonic(text()) : QString::fromStdWString(ColourName(shown_));
            painter.setFont(font());
            painter.setPen(highlighted ? colours.highlightText
                           : dropDown_ ? colours.windowText
                                       : colours.buttonText);
            painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                             painter.fontMetrics().elidedText(name, Qt::ElideRight, textRect.width()));
        }
        if (focused) {
            QStyleOptionFocusRect option;
            option.initFrom(this);
            option.rect = content;
            option.backgroundColor = highlighted ? colours.highlight : colours.window;
            style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
        }
    }
    QPainter(this).drawImage(0, 0, picture);
}

// A control that is not a colour picker leaves the value untouched. When saving with 0x0000FF
// shown, 0x12000000 becomes 0x120000FF. Loading goes through SetColor and so sends no
// colorChanged.
void DDX_OfficeColor(DataExchange& dx, int id, COLORREF& value) {
    auto* picker = qobject_cast<COfficeColorPicker*>(dx.Control(id));
    if (!picker) return;
    if (dx.Saving())
        value = (value & 0xFF000000u) | (picker->GetShownColor() & 0x00FFFFFFu);
    else
        picker->SetColor(value & 0x00FFFFFFu);
}
