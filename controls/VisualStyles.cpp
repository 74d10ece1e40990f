/*
 * Draws themed control elements with the current Qt style behind a table of function pointers. The
 * table starts out with stubs that fail, and Load swaps in the Style functions once a widget
 * application runs. OpenThemeData turns a class list into a heap-allocated ThemeData, which the
 * drawing and measuring entries take back to choose the Qt primitive, font or size for a part and
 * state. ThemeHandle owns one such handle and forwards to the table. Callers see E_FAIL when
 * nothing was drawn or measured, so they can fall back to classic drawing.
 */
#include "controls/VisualStyles.h"

#include <cwctype>
#include <string>

#include <QApplication>
#include <QFont>
#include <QPainter>
#include <QPointer>
#include <QStyle>
#include <QStyleOption>
#include <QWidget>
#include <qdrawutil.h>

#include "platform/gdi/Gdi.h"

// Its constructor fills every pointer, so a call made before Load reaches a stub and not a null
// pointer.
UxThemeApi theUxTheme;

enum class ThemeClass { Button, Toolbar, Edit, Combobox };

// What an HTHEME points to. It records just the class and the window; part and state come with
// each call.
struct ThemeData {
    ThemeClass themeClass;
    // Becomes null when the window is destroyed. A handle that outlives its window then draws with
    // the application's style, palette and font.
    QPointer<QWidget> window;
};

namespace {

// Button element ids, and the toolbar's, edit's and combo box's element 1.
constexpr int BP_PUSHBUTTON = 1;
constexpr int BP_RADIOBUTTON = 2;
constexpr int BP_CHECKBOX = 3;
constexpr int BP_GROUPBOX = 4;

// The stubs from here to FailPartSize must keep the exact signatures of the table's entries. They
// touch no output argument, so a caller must not read a rectangle, font or size after E_FAIL.
BOOL NotThemed() {
    return 0;
}
HTHEME NoTheme(QWidget*, const wchar_t*) {
    return nullptr;
}
HRESULT FailClose(HTHEME) {
    return E_FAIL;
}
HRESULT FailParentBackground(QWidget*, CDC*, const RECT*) {
    return E_FAIL;
}
HRESULT FailBackground(HTHEME, CDC*, int, int, const RECT*, const RECT*) {
    return E_FAIL;
}
HRESULT FailText(HTHEME, CDC*, int, int, const wchar_t*, int, DWORD, DWORD, const RECT*) {
    return E_FAIL;
}
HRESULT FailEdge(HTHEME, CDC*, int, int, const RECT*, UINT, UINT, RECT*) {
    return E_FAIL;
}
HRESULT FailFont(HTHEME, CDC*, int, int, int, QFont*) {
    return E_FAIL;
}
HRESULT FailContentRect(HTHEME, CDC*, int, int, const RECT*, RECT*) {
    return E_FAIL;
}
HRESULT FailPartSize(HTHEME, CDC*, int, int, const RECT*, int, SIZE*) {
    return E_FAIL;
}

// RECT excludes its right and bottom edges, while a QRect built from two points includes both.
// {10, 10, 30, 20} becomes the points (10, 10) and (29, 19), which is 20 wide and 10 high.
QRect ToQRect(const RECT& r) {
    return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1));
}

// Without a window, or after it was destroyed, the application's style answers.
QStyle* StyleOf(const QWidget* window) {
    return window ? window->style() : QApplication::style();
}

QPalette PaletteOf(const QWidget* window) {
    return window ? window->palette() : QApplication::palette();
}

// The option every drawing starts from: the window's palette and direction, the rectangle,
// enabled unless the state says otherwise.
void InitOption(QStyleOption& option, const ThemeData& theme, const RECT& rect, bool disabled) {
    // initFrom also fills in the rectangle and state of the whole window, so it has to run before
    // the two assignments below replace them.
    if (theme.window) option.initFrom(theme.window);
    option.rect = ToQRect(rect);
    // A plain assignment, which drops the window's own hover and focus flags; the callers add
    // flags for the element's state afterwards.
    option.state = disabled ? QStyle::State_None : QStyle::State_Enabled;
}

// Works on its own copy, lower-cased and stripped of spaces at both ends, so " Button " matches
// "button". On false, out is left untouched.
bool ParseClass(std::wstring name, ThemeClass& out) {
    for (wchar_t& c : name) c = wchar_t(std::towlower(wint_t(c)));
    while (!name.empty() && name.front() == L' ') name.erase(0, 1);
    while (!name.empty() && name.back() == L' ') name.pop_back();
    if (name == L"button")
        out = ThemeClass::Button;
    else if (name == L"toolbar")
        out = ThemeClass::Toolbar;
    else if (name == L"edit")
        out = ThemeClass::Edit;
    else if (name == L"combobox")
        out = ThemeClass::Combobox;
    else
        return false;
    return true;
}

// Asks the style at each call, so a change of the application's style shows up in the next answer.
// Handles opened before such a change are not affected by it.
BOOL StyleIsAppThemed() {
    QStyle* style = QApplication::style();
    return style && style->name().compare(QStringLiteral("windows"), Qt::CaseInsensitive) != 0;
}

// Tries the names from left to right and takes the first known one. For "Foo;Button" the first
// piece is characters 0 to 2 and fails, then start becomes 4 and "Button" gives the handle. A list
// with no known name gives null.
HTHEME StyleOpenThemeData(QWidget* window, const wchar_t* classList) {
    if (!classList || !StyleIsAppThemed()) return nullptr;
    const std::wstring list = classList;
    std::size_t start = 0;
    while (start <= list.size()) {
        std::size_t end = list.find(L';', start);
        if (end == std::wstring::npos) end = list.size();
        ThemeClass themeClass;
        // The caller owns this object and gives it back through CloseThemeData.
        if (ParseClass(list.substr(start, end - start), themeClass)) return new ThemeData{themeClass, window};
        start = end + 1;
    }
    return nullptr;
}

// Frees the object that StyleOpenThemeData allocated, so the handle must not be used or closed
// again afterwards.
HRESULT StyleCloseThemeData(HTHEME theme) {
    if (!theme) return E_FAIL;
    delete theme;
    return S_OK;
}

HRESULT StyleDrawThemeParentBackground(QWidget* window, CDC* dc, const RECT* rect) {
    QPainter* painter = dc ? dc->GetPainter() : nullptr;
    if (!painter || !rect) return E_FAIL;
    // A top-level window has no parent and uses its own palette; a null window ends up with the
    // application's palette.
    const QWidget* source = window && window->parentWidget() ? window->parentWidget() : window;
    painter->fillRect(ToQRect(*rect), PaletteOf(source).brush(QPalette::Window));
    return S_OK;
}

// Button states 1-4 are normal, hot, pressed, disabled; radio and check boxes repeat them
// for checked (5-8) and, for check boxes, mixed (9-12).
QStyle::State IndicatorState(int state) {
    // State 7 gives phase 6 % 4 = 2 and group 6 / 4 = 1, which is pressed and checked. State 12
    // gives phase 3 and group 2, disabled and mixed.
    const int phase = (state - 1) % 4;
    QStyle::State flags = phase == 3 ? QStyle::State_None : QStyle::State_Enabled;
    if (phase == 1) flags |= QStyle::State_MouseOver;
    if (phase == 2) flags |= QStyle::State_Sunken;
    const int group = (state - 1) / 4;
    flags |= group == 0 ? QStyle::State_Off : group == 1 ? QStyle::State_On : QStyle::State_NoChange;
    return flags;
}

HRESULT StyleDrawThemeBackground(HTHEME theme, CDC* dc, int part, int state, const RECT* rect,
                                 const RECT* clip) {
    QPainter* painter = dc ? dc->GetPainter() : nullptr;
    if (!theme || !painter || !rect) return E_FAIL;
    QWidget* window = theme->window;
    QStyle* style = StyleOf(window);
    // Paired with the single restore after the switch, which also undoes the clip. A case
    // therefore has to leave by break, and an unknown part sets result instead of returning.
    painter->save();
    // Intersecting keeps a clip the caller already set on the painter in force.
    if (clip) painter->setClipRect(ToQRect(*clip), Qt::IntersectClip);
    HRESULT result = S_OK;
    switch (theme->themeClass) {
        case ThemeClass::Button:
            if (part == BP_PUSHBUTTON) {
                QStyleOptionButton option;
                InitOption(option, *theme, *rect, state == 4);
                if (state == 2) option.state |= QStyle::State_MouseOver;
                option.state |= state == 3 ? QStyle::State_Sunken : QStyle::State_Raised;
                // State 5 is the default button; it stays enabled and raised and differs just by
                // this feature flag.
                if (state == 5) option.features |= QStyleOptionButton::DefaultButton;
                style->drawControl(QStyle::CE_PushButtonBevel, &option, painter, window);
            } else if (part == BP_RADIOBUTTON || part == BP_CHECKBOX) {
                QStyleOptionButton option;
                InitOption(option, *theme, *rect, false);
                // Replaces the state InitOption set, because IndicatorState already decides
                // whether the element is enabled. That is why false is passed above.
                option.state = IndicatorState(state);
                style->drawPrimitive(
                    part == BP_RADIOBUTTON ? QStyle::PE_IndicatorRadioButton : QStyle::PE_IndicatorCheckBox,
                    &option, painter, window);
            } else if (part == BP_GROUPBOX) {
                QStyleOptionFrame option;
                // A group box has its disabled look at state 2, not at 4 as a push button has.
                InitOption(option, *theme, *rect, state == 2);
                option.lineWidth = 1;
                style->drawPrimitive(QStyle::PE_FrameGroupBox, &option, painter, window);
            } else {
                result = E_FAIL;
            }
            break;
        case ThemeClass::Toolbar: {
            // 1 normal, 2 hot, 3 pressed, 4 disabled, 5 checked, 6 hot and checked.
            QStyleOption option;
            InitOption(option, *theme, *rect, state == 4);
            // Marks the button as one that shows its frame on demand, so a style can leave a
            // normal button flat and draw the panel once it is hot, pressed or checked.
            option.state |= QStyle::State_AutoRaise;
            if (state == 2 || state == 6) option.state |= QStyle::State_MouseOver | QStyle::State_Raised;
            if (state == 3) option.state |= QStyle::State_Sunken;
            if (state == 5 || state == 6) option.state |= QStyle::State_On | QStyle::State_Sunken;
            style->drawPrimitive(QStyle::PE_PanelButtonTool, &option, painter, window);
            break;
        }
        case ThemeClass::Edit: {
            QStyleOptionFrame option;
            // For a text field the disabled state is 3. Part is not looked at here, nor for
            // toolbars and combo boxes.
            InitOption(option, *theme, *rect, state == 3);
            option.lineWidth = style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, window);
            style->drawPrimitive(QStyle::PE_PanelLineEdit, &option, painter, window);
            break;
        }
        case ThemeClass::Combobox: {
            // The drop-down button: 1 normal, 2 hot, 3 pressed, 4 disabled.
            QStyleOptionButton option;
            InitOption(option, *theme, *rect, state == 4);
            if (state == 2) option.state |= QStyle::State_MouseOver;
            option.state |= state == 3 ? QStyle::State_Sunken : QStyle::State_Raised;
            // The bevel goes first, since the arrow is painted over it in the same rectangle.
            style->drawPrimitive(QStyle::PE_PanelButtonBevel, &option, painter, window);
            style->drawPrimitive(QStyle::PE_IndicatorArrowDown, &option, painter, window);
            break;
        }
    }
    painter->restore();
    return result;
}

HRESULT StyleDrawThemeText(HTHEME theme, CDC* dc, int part, int state, const wchar_t* text, int length,
                           DWORD flags, DWORD /*flags2*/, const RECT* rect) {
    QPainter* painter = dc ? dc->GetPainter() : nullptr;
    if (!theme || !painter || !rect || !text) return E_FAIL;
    // A negative length means the text ends at its null character; otherwise exactly length
    // characters are taken, so the buffer must hold that many.
    const std::wstring shown = length < 0 ? std::wstring(text) : std::wstring(text, std::size_t(length));
    const bool disabled = (theme->themeClass == ThemeClass::Button && part == BP_PUSHBUTTON && state == 4) ||
                          (theme->themeClass == ThemeClass::Button && part == BP_GROUPBOX && state == 2);
    // DT_LEFT is 0 and cannot be tested for, so left is what remains when neither other bit is
    // set. If both are set, centre wins over right.
    int alignment = flags & DT_CENTER ? Qt::AlignHCenter : flags & DT_RIGHT ? Qt::AlignRight : Qt::AlignLeft;
    alignment |= flags & DT_VCENTER ? Qt::AlignVCenter : Qt::AlignTop;
    if (flags & DT_SINGLELINE) alignment |= Qt::TextSingleLine;
    painter->save();
    // The font is changed inside the save and restore pair, so the caller's painter gets its own
    // font and pen back.
    if (theme->window) painter->setFont(theme->window->font());
    const QPalette palette = PaletteOf(theme->window);
    painter->setPen(palette.color(disabled ? QPalette::Disabled : QPalette::Active, QPalette::WindowText));
    painter->drawText(ToQRect(*rect), alignment, QString::fromStdWString(shown));
    painter->restore();
    return S_OK;
}

HRESULT StyleDrawThemeEdge(HTHEME theme, CDC* dc, int /*part*/, int /*state*/, const RECT* rect, UINT edge,
                           UINT flags, RECT* content) {
    QPainter* painter = dc ? dc->GetPainter() : nullptr;
    if (!theme || !painter || !rect) return E_FAIL;
    const QPalette palette = PaletteOf(theme->window);
    // One sunken bit is enough to draw every requested side sunken. EDGE_ETCHED is 0x2 | 0x4 and
    // so counts as sunken, while BDR_RAISEDOUTER alone draws raised.
    const bool sunken = (edge & (BDR_SUNKENOUTER | BDR_SUNKENINNER)) != 0;
    const int right = rect->right - 1, bottom = rect->bottom - 1;
    if (flags & BF_TOP) qDrawShadeLine(painter, rect->left, rect->top, right, rect->top, palette, sunken);
    if (flags & BF_BOTTOM)
        qDrawShadeLine(painter, rect->left, bottom - 1, right, bottom - 1, palette, sunken);
    if (flags & BF_LEFT) qDrawShadeLine(painter, rect->left, rect->top, rect->left, bottom, palette, sunken);
    if (flags & BF_RIGHT) qDrawShadeLine(painter, right - 1, rect->top, right - 1, bottom, palette, sunken);
    // Optional result: the rectangle less two pixels on each requested side, so {0, 0, 100, 50}
    // with BF_RECT leaves {2, 2, 98, 48}. Sides not in flags keep their edge.
    if (content) {
        *content = *rect;
        if (flags & BF_TOP) content->top += 2;
        if (flags & BF_BOTTOM) content->bottom -= 2;
        if (flags & BF_LEFT) content->left += 2;
        if (flags & BF_RIGHT) content->right -= 2;
    }
    return S_OK;
}

// Part, state and property have no influence; a window's handle gives the same font for each of
// them.
HRESULT StyleGetThemeFont(HTHEME theme, CDC*, int, int, int, QFont* font) {
    if (!theme || !font) return E_FAIL;
    *font = theme->window ? theme->window->font() : QApplication::font();
    return S_OK;
}

HRESULT StyleGetThemeBackgroundContentRect(HTHEME theme, CDC*, int part, int, const RECT* bounds,
                                           RECT* content) {
    if (!theme || !bounds || !content) return E_FAIL;
    const QStyle* style = StyleOf(theme->window);
    // The frame width, plus half the button margin for a push button. With a frame of 1 and a
    // margin of 6 the inset is 4, and {0, 0, 80, 24} becomes {4, 4, 76, 20}.
    int inset = style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, theme->window);
    if (theme->themeClass == ThemeClass::Button && part == BP_PUSHBUTTON)
        inset += style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, theme->window) / 2;
    *content = {bounds->left + inset, bounds->top + inset, bounds->right - inset, bounds->bottom - inset};
    // Keeps small bounds from turning inside out: 6 pixels wide with an inset of 4 gives left 4
    // and right 2, and right is raised to 4 for an empty width.
    if (content->right < content->left) content->right = content->left;
    if (content->bottom < content->top) content->bottom = content->top;
    return S_OK;
}

// Sizes exist for radio buttons and check boxes alone. The kind is ignored, so TS_MIN, TS_TRUE and
// TS_DRAW give the same answer, taken from the style's metrics.
HRESULT StyleGetThemePartSize(HTHEME theme, CDC*, int part, int, const RECT*, int, SIZE* size) {
    if (!theme || !size || theme->themeClass != ThemeClass::Button) return E_FAIL;
    const QStyle* style = StyleOf(theme->window);
    if (part == BP_RADIOBUTTON) {
        *size = {style->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, theme->window),
                 style->pixelMetric(QStyle::PM_ExclusiveIndicatorHeight, nullptr, theme->window)};
        return S_OK;
    }
    if (part == BP_CHECKBOX) {
        *size = {style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, theme->window),
                 style->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, theme->window)};
        return S_OK;
    }
    return E_FAIL;
}

}  // namespace

UxThemeApi::UxThemeApi()
    : IsAppThemed(NotThemed),
      OpenThemeData(NoTheme),
      CloseThemeData(FailClose),
      DrawThemeParentBackground(FailParentBackground),
      DrawThemeBackground(FailBackground),
      DrawThemeText(FailText),
      DrawThemeEdge(FailEdge),
      GetThemeFont(FailFont),
      GetThemeBackgroundContentRect(FailContentRect),
      GetThemePartSize(FailPartSize) {}

// Starts again from the stubs, so a repeated call without a widget application also drops earlier
// bindings, module included.
void UxThemeApi::Load() {
    *this = UxThemeApi();
    QCoreApplication* application = QCoreApplication::instance();
    // The cast gives null both for no application at all and for one without widgets, and the
    // stubs then stay.
    if (!qobject_cast<QApplication*>(application)) return;
    module = application;
    IsAppThemed = StyleIsAppThemed;
    OpenThemeData = StyleOpenThemeData;
    CloseThemeData = StyleCloseThemeData;
    DrawThemeParentBackground = StyleDrawThemeParentBackground;
    DrawThemeBackground = StyleDrawThemeBackground;
    DrawThemeText = StyleDrawThemeText;
    DrawThemeEdge = StyleDrawThemeEdge;
    GetThemeFont = StyleGetThemeFont;
    GetThemeBackgroundContentRect = StyleGetThemeBackgroundContentRect;
    GetThemePartSize = StyleGetThemePartSize;
}

bool IsThemed() {
    return theUxTheme.IsAppThemed() != 0;
}

// The old handle is closed first and is gone even when the new class list yields nothing.
bool ThemeHandle::Open(QWidget* window, const wchar_t* classList) {
    Close();
    theme_ = theUxTheme.OpenThemeData(window, classList);
    return theme_ != nullptr;
}

void ThemeHandle::Close() {
    if (theme_) theUxTheme.CloseThemeData(theme_);
    // Cleared whatever the entry answered, so a second Close, or the destructor after it, does
    // nothing.
    theme_ = nullptr;
}

// Can be called without an open handle: the null theme makes the entry answer E_FAIL and draw
// nothing.
HRESULT ThemeHandle::DrawBackground(CDC* dc, int part, int state, const RECT& rect) const {
    return theUxTheme.DrawThemeBackground(theme_, dc, part, state, &rect, nullptr);
}

HRESULT ThemeHandle::DrawEdge(CDC* dc, int part, int state, const RECT& rect, UINT edge, UINT flags) const {
    return theUxTheme.DrawThemeEdge(theme_, dc, part, state, &rect, edge, flags, nullptr);
}

HRESULT ThemeHandle::GetBackgroundContentRect(CDC* dc, int part, int state, const RECT& bounds,
                                              RECT& content) const {
    return theUxTheme.GetThemeBackgroundContentRect(theme_, dc, part, state, &bounds, &content);
}

HRESULT ThemeHandle::DrawText(CDC* dc, const wchar_t* text, const RECT& rect, int part, int state,
                              DWORD flags) const {
    // The length of -1 makes the entry read up to the null character, so text must be terminated.
    return theUxTheme.DrawThemeText(theme_, dc, part, state, text, -1, flags, 0, &rect);
}

// Needs no handle, since the parent's palette and not a theme class decides the fill.
HRESULT DrawThemeParentBackground(QWidget* window, CDC* dc, const RECT& rect) {
    return theUxTheme.DrawThemeParentBackground(window, dc, &rect);
}
