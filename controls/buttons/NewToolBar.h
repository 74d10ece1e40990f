#pragma once
// The main frame's flat tool bar: one button per command id (0 makes a separator), images
// from one strip with hot and disabled variants, tool tips (also the buttons' names) from
// the program's strings or the caller's, and drop-down buttons that open a menu under the
// button. Clicks and chosen menu commands are reported through command() (or a
// drop-down's own target).

#include <functional>
#include <vector>

#include <QToolBar>

#include "controls/buttons/ImageList.h"

class QMenu;
class QToolButton;

class CNewToolBar : public QToolBar {
    Q_OBJECT
  public:
    // The tool tip of a command id; empty: the text after the last line break or backslash
    // of its string in the program's string table.
    using ToolTipSource = std::function<QString(int commandId)>;

    explicit CNewToolBar(std::vector<int> buttons, QWidget* parent = nullptr, const ToolTipSource& toolTips = {});

    // Images for the buttons, in button order (separators take none): normal, hot and
    // disabled from one strip; buttons become (image width + 7) x (height + 6). False,
    // with the images unchanged, when the lists cannot be built. imageWidth 0: square.
    bool LoadImageStrip(const QImage& strip, int imageWidth = 0);
    // The button of the command opens the menu (not owned; it must outlive the tool bar):
    // beside an arrow, or on the whole button with `whole`. The menu's actions carry their
    // command ids as data; a chosen one goes to target, or without one to command().
    void AddDropDown(int commandId, QMenu* menu, bool whole, std::function<void(int)> target = {});

    const std::vector<int>& Buttons() const { return buttons_; }
    QToolButton* ButtonOf(int commandId) const;
    QAction* ActionOf(int commandId) const;
    const CImageList& Images(int which) const { return lists_[which]; }

  signals:
    void command(int commandId);

  private:
    struct DropDown {
        int commandId;
        QMenu* menu;
        std::function<void(int)> target;
    };
    std::vector<int> buttons_;
    std::vector<QAction*> actions_;  // one per command id, in order
    CImageList lists_[3];
    std::vector<DropDown> dropDowns_;
};
