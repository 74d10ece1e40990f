#pragma once
// Watching and moving the program's windows through Qt's object model (QtCore only, so
// libraries can use it without widgets).
//
// win32::HookCallWndProc: every live instance sees each event sent to a window (a widget
// or a QWindow) of the user-interface thread, in the order the instances were made. The
// first instance installs one application-wide event filter, the last one removes it; the
// filter never consumes an event. Instances are made and destroyed on the user-interface
// thread only; an instance made before the application object exists sees nothing.
//
// win32::CDeferWindowPos: a batch of window moves applied together when the batch is
// destroyed (also when an exception leaves the scope). A window destroyed meanwhile is
// skipped.

#include <QPointer>
#include <vector>

#include "platform/Win32Types.h"

class QEvent;
class QObject;

namespace win32 {

// One event on its way to a window: the window, the event type and the event itself.
struct CWPSTRUCT {
    QObject* hwnd = nullptr;
    UINT message = 0;
    QEvent* event = nullptr;
};

class HookCallWndProc {
  public:
    HookCallWndProc();
    virtual ~HookCallWndProc();
    HookCallWndProc(const HookCallWndProc&) = delete;
    HookCallWndProc& operator=(const HookCallWndProc&) = delete;

    virtual void OnCallWndProc(CWPSTRUCT* message);

    // True while the application-wide filter is installed.
    static bool IsHookInstalled();
};

// SetWindowPos flags and insert-after values the batch understands.
constexpr UINT SWP_NOSIZE = 0x0001;
constexpr UINT SWP_NOMOVE = 0x0002;
constexpr UINT SWP_NOZORDER = 0x0004;
constexpr UINT SWP_NOACTIVATE = 0x0010;
constexpr UINT SWP_SHOWWINDOW = 0x0040;
constexpr UINT SWP_HIDEWINDOW = 0x0080;
inline QObject* const HWND_TOP = nullptr;
// Without SWP_NOZORDER the window is raised above its siblings, whatever insertAfter names.

class CDeferWindowPos {
  public:
    // windowCount is a size hint; a negative one throws SystemError (EINVAL).
    explicit CDeferWindowPos(int windowCount);
    // Applies every move in the order they were given.
    ~CDeferWindowPos();
    CDeferWindowPos(const CDeferWindowPos&) = delete;
    CDeferWindowPos& operator=(const CDeferWindowPos&) = delete;

    // Adds a move of a widget or QWindow; position and size in pixels of its parent.
    // A null or non-window object throws SystemError (EINVAL) and adds nothing.
    void DeferWindowPos(QObject* window, QObject* insertAfter, int x, int y, int cx, int cy, UINT flags);

  private:
    struct Move {
        QPointer<QObject> window;
        int x, y, cx, cy;
        UINT flags;
    };
    std::vector<Move> moves_;
};

}  // namespace win32
