/*
 * Turns mouse actions on the frame's buttons into command ids, and carries out the standard ids on
 * a window. A button either names a command itself or lets CSystemMenu run its popup and takes the
 * chosen id; both ways the id leaves through the systemCommand signal. The title and window-menu
 * buttons keep only a reference to the menu, so it must outlive them, and items appended later
 * appear the next time it opens. The other corner and edge pieces just pick a shape and the common
 * lighting.
 */
#include "player/halvex/FrameButtons.h"

#include <QFontDatabase>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

namespace halvex {

// Built on the first call, so it is ready whichever piece is constructed first, and the reference
// stays valid afterwards.
const SculptLighting& FrameLighting() {
    static const SculptLighting lighting{0, 0.6, 0.8, 0.0, 0.3};
    return lighting;
}

// Builds the list afresh for the given state. For a maximised window, Restore, Minimize and Close
// are enabled while Move, Size and Maximize are greyed. The empty entry keeps command 0, which
// Track turns into a separator.
std::vector<SystemMenuItem> CSystemMenu::Items(bool maximised) const {
    std::vector<SystemMenuItem> items = {
        {kScRestore, QStringLiteral("&Restore"), maximised},
        {kScMove, QStringLiteral("&Move"), !maximised},
        {kScSize, QStringLiteral("&Size"), !maximised},
        {kScMinimize, QStringLiteral("Mi&nimize"), true},
        {kScMaximize, QStringLiteral("Ma&ximize"), !maximised},
        {},
        {kScClose, QStringLiteral("&Close"), true},
    };
    // The second separator comes only with items to follow it, so the menu does not end in a bare
    // line.
    if (!extra_.empty()) {
        items.push_back({});
        items.insert(items.end(), extra_.begin(), extra_.end());
    }
    return items;
}

// Blocks in the menu's own event loop until the user chooses or dismisses. Since 0 stands for both
// a separator and no choice, an item cannot use 0 as its command.
int CSystemMenu::Track(QWidget* window, QPoint global) const {
    QMenu menu(window);
    for (const SystemMenuItem& item : Items(window->isMaximized())) {
        if (item.command == 0) {
            menu.addSeparator();
            continue;
        }
        QAction* action = menu.addAction(item.text);
        action->setData(item.command);
        action->setEnabled(item.enabled);
    }
    const QAction* chosen = menu.exec(global);
    // exec gives null when the menu is dismissed. The data is read here because the actions go
    // with the menu when the function returns.
    return chosen ? chosen->data().toInt() : 0;
}

void DefaultSystemCommand(QWidget* window, int command) {
    switch (command) {
        case kScMove:
        case kScDragMove:
            // The native window handle is null until the window has been created; the request is
            // then dropped. Otherwise the window system takes over the drag.
            if (window->windowHandle()) window->windowHandle()->startSystemMove();
            break;
        case kScSize:
            // Sizing from the menu has no edge under the mouse, so it drags the bottom right
            // corner.
            if (window->windowHandle())
                window->windowHandle()->startSystemResize(Qt::BottomEdge | Qt::RightEdge);
            break;
        case kScMinimize:
            window->showMinimized();
            break;
        case kScMaximize:
            window->showMaximized();
            break;
        case kScRestore:
            window->showNormal();
            break;
        case kScClose:
            window->close();
            break;
        default:
            break;
    }
}

// ---- title bar -------------------------------------------------------------------------------

CTitleSculptButton::CTitleSculptButton(const CSystemMenu& menu, QWidget* parent)
    : CCylinderButton(true, parent), menu_(menu) {
    // The caption, and every title set later, in the desktop's caption font.
    setFont(QFontDatabase::systemFont(QFontDatabase::TitleFont));
    // A click on the title leaves the keyboard focus where it was.
    setFocusPolicy(Qt::NoFocus);
}

// The base handler is not called, so a press starts a move and not the button's own press
// handling.
void CTitleSculptButton::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) emit systemCommand(kScDragMove);
}

void CTitleSculptButton::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::RightButton) return;
    if (const int command = menu_.Track(window(), e->globalPosition().toPoint())) emit systemCommand(command);
}

// Qt sends the first press of a double click to mousePressEvent, so a drag command has already
// gone out when this one is emitted.
void CTitleSculptButton::mouseDoubleClickEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) emit systemCommand(window()->isMaximized() ? kScRestore : kScMaximize);
}

// ---- decoration ------------------------------------------------------------------------------

CVerticalCylinderButton::CVerticalCylinderButton(QWidget* parent)
    : CSculptButton2(std::make_unique<CCylinderButtonShape>(false), FrameLighting(), -1, nullptr, nullptr,
                     nullptr, parent) {
    setFocusPolicy(Qt::NoFocus);
}

CCylinderCornerButton::CCylinderCornerButton(int corner, QWidget* parent)
    : CSculptButton2(std::make_unique<CCylCornerButtonShape>(corner), FrameLighting(), -1, nullptr, nullptr,
                     nullptr, parent) {
    setFocusPolicy(Qt::NoFocus);
}

// ---- window-menu button ----------------------------------------------------------------------

CSysMenuSculptButton::CSysMenuSculptButton(const CSystemMenu& menu, QWidget* parent)
    : CSculptButton2(std::make_unique<CCylCornerButtonShape>(CCylCornerButtonShape::TopLeft), FrameLighting(),
                     -1, nullptr, nullptr, nullptr, parent),
      menu_(menu) {
    setFocusPolicy(Qt::NoFocus);
}

void CSysMenuSculptButton::SetIcon(const QIcon& icon, int side) {
    // Detached before the lists are rebuilt, so a null icon, a side of 0 or a failed build leaves
    // the button with no picture.
    SetImageLists(nullptr, nullptr, nullptr);
    SetImageIndex(-1);
    if (!icon.isNull() && side > 0) {
        QImage picture(side, side, QImage::Format_ARGB32);
        // A new QImage holds undefined pixels, so it is cleared before the icon is painted over
        // it.
        picture.fill(Qt::transparent);
        {
            // The inner block ends the painter before the picture is read below.
            QPainter painter(&picture);
            icon.paint(&painter, QRect(0, 0, side, side));
        }
        if (BuildButtonImageLists(lists_[0], lists_[1], lists_[2], picture, side)) {
            // The button is given pointers to its own members, so the lists live as long as it
            // does.
            SetImageLists(&lists_[0], &lists_[1], &lists_[2]);
            SetImageIndex(0);
        }
    }
    update();
}

void CSysMenuSculptButton::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    // The menu opens just below the button.
    if (const int command = menu_.Track(window(), mapToGlobal(QPoint(0, 20)))) emit systemCommand(command);
}

void CSysMenuSculptButton::mouseDoubleClickEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) emit systemCommand(kScClose);
}

}  // namespace halvex
