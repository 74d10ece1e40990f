#pragma once
// Visual styles: some controls draw themselves the way the desktop's style draws its
// controls when the program is themed, and classically otherwise. UxThemeApi is the
// program-wide table of the ten theme entry points; Load binds them to the Qt style of the
// running widget application (the stand-in for the theme library). Entries that cannot be
// bound, and every entry when there is no widget application, are stubs: IsAppThemed and
// OpenThemeData answer 0 (not themed, no theme), the others E_FAIL and draw nothing.
//
// The program is themed unless the user chose the classic style ("Windows", e.g. with
// QT_STYLE_OVERRIDE=windows). Theme classes: "Button" (element ids: 1 push button, 2 radio
// button, 3 check box, 4 group box), "Toolbar" (id 1 button), "Edit" (id 1 text field) and
// "Combobox" (id 1 drop-down button); class names compare without regard to case and a
// class list names several, separated by ';'. States are those of the theme library
// (1 normal, 2 hot, 3 pressed, 4 disabled, 5 default or checked ...).

#include <cstdint>

#include "platform/wintypes.h"

class CDC;
class QFont;
class QWidget;

using HRESULT = std::int32_t;
inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT E_FAIL = HRESULT(0x80004005u);

struct ThemeData;
using HTHEME = ThemeData*;

// DrawThemeEdge edges and flags (as the theme library's).
inline constexpr UINT BDR_RAISEDOUTER = 0x1;
inline constexpr UINT BDR_SUNKENOUTER = 0x2;
inline constexpr UINT BDR_RAISEDINNER = 0x4;
inline constexpr UINT BDR_SUNKENINNER = 0x8;
inline constexpr UINT EDGE_ETCHED = BDR_SUNKENOUTER | BDR_RAISEDINNER;
inline constexpr UINT BF_LEFT = 0x1;
inline constexpr UINT BF_TOP = 0x2;
inline constexpr UINT BF_RIGHT = 0x4;
inline constexpr UINT BF_BOTTOM = 0x8;
inline constexpr UINT BF_RECT = 0xF;
// DrawThemeText flags used by the program.
inline constexpr DWORD DT_LEFT = 0x0;
inline constexpr DWORD DT_CENTER = 0x1;
inline constexpr DWORD DT_RIGHT = 0x2;
inline constexpr DWORD DT_VCENTER = 0x4;
inline constexpr DWORD DT_SINGLELINE = 0x20;
// GetThemePartSize kinds.
inline constexpr int TS_MIN = 0;
inline constexpr int TS_TRUE = 1;
inline constexpr int TS_DRAW = 2;

struct UxThemeApi {
    // The bound style's application; null when nothing is bound.
    const void* module = nullptr;
    BOOL (*IsAppThemed)();
    HTHEME (*OpenThemeData)(QWidget* window, const wchar_t* classList);
    HRESULT (*CloseThemeData)(HTHEME theme);
    HRESULT (*DrawThemeParentBackground)(QWidget* window, CDC* dc, const RECT* rect);
    HRESULT (*DrawThemeBackground)
    (HTHEME theme, CDC* dc, int part, int state, const RECT* rect, const RECT* clip);
    HRESULT (*DrawThemeText)
    (HTHEME theme, CDC* dc, int part, int state, const wchar_t* text, int length, DWORD flags, DWORD flags2,
     const RECT* rect);
    HRESULT (*DrawThemeEdge)
    (HTHEME theme, CDC* dc, int part, int state, const RECT* rect, UINT edge, UINT flags, RECT* content);
    HRESULT (*GetThemeFont)(HTHEME theme, CDC* dc, int part, int state, int property, QFont* font);
    HRESULT (*GetThemeBackgroundContentRect)
    (HTHEME theme, CDC* dc, int part, int state, const RECT* bounds, RECT* content);
    HRESULT (*GetThemePartSize)
    (HTHEME theme, CDC* dc, int part, int state, const RECT* rect, int kind, SIZE* size);

    // Every entry a stub.
    UxThemeApi();
    // Binds the entries to the running widget application's style; without one they stay
    // stubs. Done once at start-up, before the first window.
    void Load();
};

// The program-wide table.
extern UxThemeApi theUxTheme;

// True when the program draws themed (always false before Load or without widgets).
bool IsThemed();

// One theme handle for a window and a class list; closed on destruction.
class ThemeHandle {
  public:
    ThemeHandle() = default;
    ThemeHandle(QWidget* window, const wchar_t* classList) { Open(window, classList); }
    ~ThemeHandle() { Close(); }
    ThemeHandle(const ThemeHandle&) = delete;
    ThemeHandle& operator=(const ThemeHandle&) = delete;

    // Closes an open handle first; true when a handle was obtained.
    bool Open(QWidget* window, const wchar_t* classList);
    void Close();
    HTHEME Get() const { return theme_; }
    explicit operator bool() const { return theme_ != nullptr; }

    HRESULT DrawBackground(CDC* dc, int part, int state, const RECT& rect) const;
    HRESULT DrawEdge(CDC* dc, int part, int state, const RECT& rect, UINT edge, UINT flags) const;
    HRESULT GetBackgroundContentRect(CDC* dc, int part, int state, const RECT& bounds, RECT& content) const;
    HRESULT DrawText(CDC* dc, const wchar_t* text, const RECT& rect, int part, int state, DWORD flags) const;

  private:
    HTHEME theme_ = nullptr;
};

HRESULT DrawThemeParentBackground(QWidget* window, CDC* dc, const RECT& rect);
