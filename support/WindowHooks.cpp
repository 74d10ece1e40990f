/*
 * Passes window events on to registered listeners and applies queued window moves in one go. Each
 * listener's constructor adds it to a shared list, and one filter on the application object walks
 * that list when an event reaches a window. The batch class is independent of this: its calls only
 * record moves, and its destructor merges each with the window's geometry and writes the result
 * through Qt properties.
 */
#include "support/WindowHooks.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>
#include <QObject>
#include <QRect>
#include <QVariant>
#include <algorithm>
#include <cerrno>
#include <memory>

#include "support/Exceptions.h"

namespace win32 {

namespace {

class HookFilter : public QObject {
  public:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

std::vector<HookCallWndProc*>& Hooks() {
    static std::vector<HookCallWndProc*> hooks;
    return hooks;
}

std::unique_ptr<HookFilter>& Filter() {
    static std::unique_ptr<HookFilter> filter;
    return filter;
}

bool HookFilter::eventFilter(QObject* watched, QEvent* event) {
    if (!watched->isWidgetType() && !watched->isWindowType()) return false;
    CWPSTRUCT message{watched, UINT(event->type()), event};
    // A hook may destroy itself or another one while being called.
    std::vector<HookCallWndProc*> snapshot = Hooks();
    // With hooks A and B, if A deletes B during its call, the snapshot still holds B's pointer,
    // but the lookup in the live list fails and B is not called.
    for (HookCallWndProc* hook : snapshot)
        if (std::find(Hooks().begin(), Hooks().end(), hook) != Hooks().end()) hook->OnCallWndProc(&message);
    return false;
}

}  // namespace

HookCallWndProc::HookCallWndProc() {
    Hooks().push_back(this);
    // Tested for each new instance, not just the first: one made before the application exists
    // stays listed and receives events once a later one installs the filter.
    if (!Filter() && QCoreApplication::instance()) {
        Filter() = std::make_unique<HookFilter>();
        QCoreApplication::instance()->installEventFilter(Filter().get());
    }
}

HookCallWndProc::~HookCallWndProc() {
    auto& hooks = Hooks();
    auto it = std::find(hooks.begin(), hooks.end(), this);
    if (it != hooks.end()) hooks.erase(it);
    if (hooks.empty() && Filter()) {
        if (QCoreApplication::instance()) QCoreApplication::instance()->removeEventFilter(Filter().get());
        Filter().reset();
    }
}

void HookCallWndProc::OnCallWndProc(CWPSTRUCT*) {}

bool HookCallWndProc::IsHookInstalled() {
    return Filter() != nullptr;
}

CDeferWindowPos::CDeferWindowPos(int windowCount) {
    if (windowCount < 0) throw SystemError("", EINVAL);
    moves_.reserve(std::size_t(windowCount));
}

void CDeferWindowPos::DeferWindowPos(QObject* window, QObject* insertAfter, int x, int y, int cx, int cy,
                                     UINT flags) {
    if (!window || (!window->isWidgetType() && !window->isWindowType())) throw SystemError("", EINVAL);
    (void)insertAfter;
    moves_.push_back({window, x, y, cx, cy, flags});
}

CDeferWindowPos::~CDeferWindowPos() {
    for (const Move& move : moves_) {
        QObject* window = move.window.data();
        if (!window) continue;
        // Widgets have a "geometry" property; QWindows have x, y, width and height.
        bool widget = window->isWidgetType();
        // Read when the move is applied, so a second move of the same window builds on the first.
        QRect now = widget ? window->property("geometry").toRect()
                           : QRect(window->property("x").toInt(), window->property("y").toInt(),
                                   window->property("width").toInt(), window->property("height").toInt());
        // For a window at (10, 20), SWP_NOMOVE with cx 300 and cy 200 gives the target (10, 20,
        // 300, 200).
        QRect target(move.flags & SWP_NOMOVE ? now.x() : move.x, move.flags & SWP_NOMOVE ? now.y() : move.y,
                     move.flags & SWP_NOSIZE ? now.width() : move.cx,
                     move.flags & SWP_NOSIZE ? now.height() : move.cy);
        if (widget) {
            window->setProperty("geometry", target);
        } else {
            window->setProperty("x", target.x());
            window->setProperty("y", target.y());
            window->setProperty("width", target.width());
            window->setProperty("height", target.height());
        }
        // Called by name because QObject has no such member; QWidget and QWindow both offer it as
        // a slot.
        if (!(move.flags & SWP_NOZORDER)) QMetaObject::invokeMethod(window, "raise");
        if (move.flags & SWP_SHOWWINDOW) window->setProperty("visible", true);
        // Comes after the show, so a move carrying both flags ends hidden.
        if (move.flags & SWP_HIDEWINDOW) window->setProperty("visible", false);
    }
}

}  // namespace win32
