#pragma once
// The player window's frame, made of sculpted buttons that act as a window frame does: the
// title bar moves the window (drag), maximises or restores it (double click) and
// opens the window menu (right click); the top-left button shows the window icon, opens
// the window menu and closes the window on a double click; the other corners and the side
// edges are lit cylinder pieces that only decorate. What the buttons ask of the window
// goes out as window-menu commands (systemCommand), which the window carries out.

#include <QIcon>
#include <QString>
#include <vector>

#include "controls/buttons/ImageList.h"
#include "controls/buttons/SculptButton.h"

class QWidget;

namespace halvex {

// Window-menu command ids (the system's own numbers).
enum SystemCommand : int {
    kScSize = 0xF000,
    kScMove = 0xF010,
    kScMinimize = 0xF020,
    kScMaximize = 0xF030,
    kScClose = 0xF060,
    kScRestore = 0xF120,
    kScDragMove = 0xF012,  // move by dragging the caption
};

// The lighting every frame piece shares.
const SculptLighting& FrameLighting();

struct SystemMenuItem {
    int command = 0;  // 0: a separator
    QString text;
    bool enabled = true;
};

// The window menu: the standard commands, greyed as the window's state asks (a maximised
// window can be restored but not moved, sized or maximised), then the window's own items.
class CSystemMenu {
  public:
    void AppendItem(int command, const QString& text) { extra_.push_back({command, text, true}); }
    std::vector<SystemMenuItem> Items(bool maximised) const;
    // Opens the menu at a screen position; the chosen command, 0 for none.
    int Track(QWidget* window, QPoint global) const;

  private:
    std::vector<SystemMenuItem> extra_;
};

// The title bar: its caption is the window title, in the desktop's caption font.
class CTitleSculptButton : public CCylinderButton {
    Q_OBJECT
  public:
    CTitleSculptButton(const CSystemMenu& menu, QWidget* parent);

  signals:
    void systemCommand(int command);

  protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

  private:
    const CSystemMenu& menu_;
};

// A side edge: a cylinder curved from left to right, no image.
class CVerticalCylinderButton : public CSculptButton2 {
    Q_OBJECT
  public:
    explicit CVerticalCylinderButton(QWidget* parent);
};

// A corner where the cylinder of the top or bottom edge meets a side's along a mitre;
// corner as CCylCornerButtonShape numbers them.
class CCylinderCornerButton : public CSculptButton2 {
    Q_OBJECT
  public:
    CCylinderCornerButton(int corner, QWidget* parent);
};

// The top-left corner with the window icon on it; its image lists are its own, made from
// the icon.
class CSysMenuSculptButton : public CSculptButton2 {
    Q_OBJECT
  public:
    CSysMenuSculptButton(const CSystemMenu& menu, QWidget* parent);

    // The icon drawn at side x side pixels into the button's lists (a null icon: none).
    void SetIcon(const QIcon& icon, int side = 16);

  signals:
    void systemCommand(int command);

  protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

  private:
    const CSystemMenu& menu_;
    CImageList lists_[3];
};

// What a window does with a standard window-menu command (move, size, minimise, maximise,
// restore, close); other ids do nothing.
void DefaultSystemCommand(QWidget* window, int command);

}  // namespace halvex
