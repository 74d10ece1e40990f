/*
 * Builds a fixed tool bar from a list of command ids and reports what the user picks as a command
 * id. The constructor makes the actions, and their order in actions_ later pairs them with the
 * images of a strip. Images and drop-down menus are added afterwards, and both reach a button
 * through its action.
 */
#include "controls/buttons/NewToolBar.h"

#include <QAction>
#include <QMenu>
#include <QPixmap>
#include <QToolButton>

#include "controls/StringTable.h"

namespace {

// The tool tip of a command: its string's text after the last line break or backslash.
QString ToolTipOf(int commandId) {
    // "Open a file\nOpen" gives "Open"; text with neither mark is used whole.
    const QString text = QString::fromStdWString(LoadResourceString(UINT(commandId)));
    const qsizetype cut = std::max(text.lastIndexOf(QLatin1Char('\n')), text.lastIndexOf(QLatin1Char('\\')));
    return cut >= 0 ? text.mid(cut + 1) : text;
}

}  // namespace

CNewToolBar::CNewToolBar(std::vector<int> buttons, QWidget* parent, const ToolTipSource& toolTips)
    : QToolBar(parent), buttons_(std::move(buttons)) {
    setMovable(false);
    for (int id : buttons_) {
        // Separators stay out of actions_, so its index is also the image index: for ids 10, 0, 20
        // the second image belongs to 20.
        if (id == 0) {
            addSeparator();
            continue;
        }
        const QString tip = toolTips ? toolTips(id) : ToolTipOf(id);
        QAction* action = addAction(tip);
        action->setData(id);
        action->setToolTip(tip);
        connect(action, &QAction::triggered, this, [this, id] { emit command(id); });
        actions_.push_back(action);
    }
}

QAction* CNewToolBar::ActionOf(int commandId) const {
    // With a repeated id the first action wins.
    for (QAction* action : actions_)
        if (action->data().toInt() == commandId) return action;
    return nullptr;
}

QToolButton* CNewToolBar::ButtonOf(int commandId) const {
    QAction* action = ActionOf(commandId);
    return action ? qobject_cast<QToolButton*>(widgetForAction(action)) : nullptr;
}

bool CNewToolBar::LoadImageStrip(const QImage& strip, int imageWidth) {
    CImageList lists[3];
    // Building into local lists and swapping only on success keeps the old images when the strip
    // is refused.
    if (!BuildButtonImageLists(lists[0], lists[1], lists[2], strip, imageWidth)) return false;
    for (int i = 0; i < 3; ++i) std::swap(lists_[i], lists[i]);
    const QSize image = lists_[0].GetImageSize();
    setIconSize(image);
    // If the strip has too few images, GetImage returns a null image and the surplus buttons get
    // an empty icon.
    for (std::size_t i = 0; i < actions_.size(); ++i) {
        QIcon icon;
        icon.addPixmap(QPixmap::fromImage(lists_[0].GetImage(int(i))), QIcon::Normal);
        icon.addPixmap(QPixmap::fromImage(lists_[1].GetImage(int(i))), QIcon::Active);
        icon.addPixmap(QPixmap::fromImage(lists_[2].GetImage(int(i))), QIcon::Disabled);
        actions_[i]->setIcon(icon);
        if (QWidget* button = widgetForAction(actions_[i])) {
            button->setFixedSize(image + QSize(7, 6));
            if (auto* tool = qobject_cast<QToolButton*>(button))
                tool->setToolButtonStyle(Qt::ToolButtonIconOnly);
        }
    }
    return true;
}

void CNewToolBar::AddDropDown(int commandId, QMenu* menu, bool whole, std::function<void(int)> target) {
    QToolButton* button = ButtonOf(commandId);
    if (!button || !menu) return;
    // With InstantPopup a click only opens the menu; with MenuButtonPopup the button part still
    // emits its own command. Pass a menu only once, as each call adds another connection to it.
    button->setMenu(menu);
    button->setPopupMode(whole ? QToolButton::InstantPopup : QToolButton::MenuButtonPopup);
    dropDowns_.push_back({commandId, menu, target});
    connect(menu, &QMenu::triggered, this, [this, target](QAction* chosen) {
        bool ok = false;
        const int id = chosen->data().toInt(&ok);
        // Menu actions whose data is not a number are ignored.
        if (!ok) return;
        if (target)
            target(id);
        else
            emit command(id);
    });
}
