/*
 * Paints the backgrounds of toolbar and push buttons and provides the image lists for their
 * pictures. Each DrawBackground maps the button's state to a theme state number if a theme can be
 * opened, and otherwise to classic frame flags. Themed output passes through ThemedLayer; classic
 * output is drawn directly with system colours. LoadToolbarImageLists fills two shared sets, whose
 * lists the sized button classes hand to their base class by address.
 */
#include "controls/buttons/XPButtons.h"

#include <optional>
#include <vector>

#include <QImage>
#include <QPainter>

#include "controls/VisualStyles.h"
#include "controls/buttons/SystemColours.h"
#include "platform/gdi/Gdi.h"
#include "platform/resources/ProgramResources.h"

void DrawFrameControlButton(QPainter& painter, const QRect& rect, UINT state) {
    const QColor face = GetSysColour(SysColour::ButtonFace), light = GetSysColour(SysColour::Highlight3D),
                 shadow = GetSysColour(SysColour::Shadow3D), dark = GetSysColour(SysColour::DarkShadow3D);
    const bool sunken = state & (DFCS_PUSHED | DFCS_CHECKED);
    // Checked but not pushed fills with a tone halfway between face and highlight: 0xC0 and 0xFF
    // average to 223. While pushed, the plain face colour is used.
    const bool checkedOnly = (state & DFCS_CHECKED) && !(state & DFCS_PUSHED);
    painter.fillRect(rect, checkedOnly
                               ? QColor((face.red() + light.red()) / 2, (face.green() + light.green()) / 2,
                                        (face.blue() + light.blue()) / 2)
                               : face);
    const int l = rect.left(), t = rect.top(), r = rect.right(), b = rect.bottom();
    // Draws a one-pixel ring, inset from the rectangle. QRect's right() and bottom() name the last
    // pixel inside, so for a width of 20 from x = 0 the top line covers 0 to 18 and the right line
    // fills column 19.
    auto edge = [&](const QColor& topLeft, const QColor& bottomRight, int inset) {
        painter.fillRect(QRect(l + inset, t + inset, r - l - 2 * inset, 1), topLeft);
        painter.fillRect(QRect(l + inset, t + inset, 1, b - t - 2 * inset), topLeft);
        painter.fillRect(QRect(r - inset, t + inset, 1, b - t + 1 - 2 * inset), bottomRight);
        painter.fillRect(QRect(l + inset, b - inset, r - l + 1 - 2 * inset, 1), bottomRight);
    };
    // Flat is tested first and outranks pushed and checked for the edge, though the fill above has
    // already been chosen from those flags.
    if (state & DFCS_FLAT) {
        edge(shadow, shadow, 0);
    } else if (sunken) {
        edge(dark, light, 0);
        edge(shadow, face, 1);
    } else {
        edge(light, dark, 0);
        edge(face, shadow, 1);
    }
}

// Pressed outranks everything, then hovering or focus, then the resting state; the checked state
// selects between two numbers in the last two cases.
int ToolBarButtonThemeState(const ButtonItemState& state, bool hovering, bool checked) {
    if (state.selected) return 3;
    if (hovering || state.focus) return checked ? 6 : 2;
    return checked ? 5 : 1;
}

// The values combine Win32 DFCS_ flags. Pressed, 0x1210, contains DFCS_PUSHED and is drawn sunken;
// focus alone, 0x4010, contains DFCS_FLAT and gets a single shadow outline. Zero means no frame at
// all, and the caller then just fills the face colour.
UINT ToolBarButtonClassicState(const ButtonItemState& state, bool hovering, bool checked) {
    if (state.selected) return 0x1210;
    if (hovering) return checked ? 0x1410 : 0x1010;
    if (state.focus) return checked ? 0x0410 : 0x4010;
    return checked ? 0x0410 : 0;
}

// The order of the tests is the priority: a default button under the mouse returns 2, not 5, and a
// disabled one returns 4 whatever else is set.
int PushButtonThemeState(const ButtonItemState& state, bool hovering) {
    if (state.disabled) return 4;
    if (state.selected) return 3;
    if (hovering || state.hotLight) return 2;
    if (state.isDefault) return 5;
    return 1;
}

// Flags add up here instead of excluding each other: selected and checked gives 0x1610, which
// DrawFrameControlButton treats as pushed, without the lighter checked fill.
UINT PushButtonClassicState(const ButtonItemState& state, bool hovering, bool checked) {
    UINT flags = state.selected ? 0x1210 : 0x0010;
    if (checked) flags |= 0x0400;
    if (hovering) flags |= 0x1000;
    return flags;
}

namespace {

// Themed drawing goes through the theme binding on a layer of its own, then onto the
// button's picture.
template <class Draw>
void ThemedLayer(QPainter& painter, QSize size, Draw draw) {
    QImage layer(size, QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    {
        // The inner block flushes and destroys the device context before the layer is drawn, so no
        // theme output is still pending. Pixels the theme leaves transparent let the painter's
        // existing picture through.
        CDC dc(&layer);
        draw(dc);
        dc.Flush();
    }
    painter.drawImage(0, 0, layer);
}

}  // namespace

void CXPToolBarButton::DrawBackground(QPainter& painter, const ButtonItemState& state) const {
    const RECT rect{0, 0, width(), height()};
    auto* self = const_cast<CXPToolBarButton*>(this);
    if (IsThemed()) {
        ThemeHandle theme(self, L"Toolbar");
        if (theme) {
            const int part = ToolBarButtonThemeState(state, IsHovering(), isChecked());
            ThemedLayer(painter, size(), [&](CDC& dc) {
                // The parent's background goes in first, so it shows wherever the theme leaves the
                // button transparent. The variable named part carries the state number; the theme
                // part is the fixed 1.
                DrawThemeParentBackground(self, &dc, rect);
                theme.DrawBackground(&dc, 1, part, rect);
            });
            return;
        }
    }
    const UINT classic = ToolBarButtonClassicState(state, IsHovering(), isChecked());
    if (classic == 0)
        painter.fillRect(this->rect(), GetSysColour(SysColour::ButtonFace));
    else
        DrawFrameControlButton(painter, this->rect(), classic);
}

void CXPPushButton::DrawBackground(QPainter& painter, const ButtonItemState& state) const {
    const RECT rect{0, 0, width(), height()};
    auto* self = const_cast<CXPPushButton*>(this);
    // Starts as the whole button, so the focus rectangle also has bounds on the classic path,
    // where no theme supplies a content area.
    RECT content = rect;
    bool drawn = false;
    if (IsThemed()) {
        ThemeHandle theme(self, L"Button");
        if (theme) {
            const int part = PushButtonThemeState(state, IsHovering());
            ThemedLayer(painter, size(), [&](CDC& dc) {
                DrawThemeParentBackground(self, &dc, rect);
                theme.DrawBackground(&dc, 1, part, rect);
                theme.GetBackgroundContentRect(&dc, 1, part, rect, content);
            });
            drawn = true;
        }
    }
    if (!drawn)
        DrawFrameControlButton(painter, this->rect(),
                               PushButtonClassicState(state, IsHovering(), isChecked()));
    if (state.focus) {
        QPen pen(GetSysColour(SysColour::ButtonText), 1, Qt::DotLine);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(
            QRect(QPoint(content.left + 1, content.top + 1), QPoint(content.right - 2, content.bottom - 2)));
    }
}

ButtonImageListSet& ToolbarImageLists24() {
    // Created on first use and kept for the rest of the run, so every caller shares one set.
    static ButtonImageListSet set;
    return set;
}

ButtonImageListSet& ToolbarImageLists16() {
    static ButtonImageListSet set;
    return set;
}

bool LoadToolbarImageLists() {
    // Fails when the resource is missing, is not a readable PNG, or cannot be built into lists of
    // the given width.
    auto load = [](ButtonImageListSet& set, UINT id, int width) {
        const std::optional<std::vector<BYTE>> bytes = resources::FindResourceBytes(L"PNG", id);
        QImage strip;
        if (!bytes || !strip.loadFromData(bytes->data(), static_cast<int>(bytes->size()), "PNG")) return false;
        return set.Build(strip, width);
    };
    // The results are stored separately so that the small set is still loaded when the large one
    // fails; joining the calls with && would skip it.
    const bool large = load(ToolbarImageLists24(), 497, 24);
    const bool small = load(ToolbarImageLists16(), 494, 16);
    return large && small;
}

// Takes addresses inside the shared set without loading anything; filling the set is left to
// LoadToolbarImageLists.
TBButton24::TBButton24(int imageIndex, QWidget* parent)
    : CXPToolBarButton(imageIndex, &ToolbarImageLists24().lists[0], &ToolbarImageLists24().lists[1],
                       &ToolbarImageLists24().lists[2], parent) {}

TBButton16::TBButton16(int imageIndex, QWidget* parent)
    : CXPToolBarButton(imageIndex, &ToolbarImageLists16().lists[0], &ToolbarImageLists16().lists[1],
                       &ToolbarImageLists16().lists[2], parent) {}

PushButton24::PushButton24(int imageIndex, QWidget* parent)
    : CXPPushButton(imageIndex, &ToolbarImageLists24().lists[0], &ToolbarImageLists24().lists[1],
                    &ToolbarImageLists24().lists[2], parent) {}
