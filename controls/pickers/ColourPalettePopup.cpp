/*
 * Shows a popup of colour cells, an optional automatic cell and menu items, all painted by the
 * popup, with an unpainted button for each cell to carry focus and accessibility. The constructor
 * lays out the cells, finds the one for the shown colour and creates the buttons; ShowAt then
 * places and shows the popup. Mouse moves, arrow keys and focus changes meet in SetCurrentCell,
 * which sends a non-final notify, while picking or closing goes to End, which sends the final one.
 * A position in layout_.cells is also the position in cellButtons_, so both must keep the same
 * order.
 */
#include "controls/pickers/ColourPalettePopup.h"

#include <QAbstractButton>
#include <QAccessibleWidget>
#include <QApplication>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QToolTip>

#include <mutex>

#include "controls/dialogs/DialogControls.h"
#include "controls/pickers/NamedColours.h"
#include "controls/pickers/PickerColours.h"

namespace {

// A cell as the keyboard and accessibility see it: focusable and named, but drawn by the
// palette and transparent for the mouse, which the palette tracks itself.
class PaletteCellButton : public QAbstractButton {
  public:
    PaletteCellButton(ColourPalettePopup* palette, int position)
        : QAbstractButton(palette), palette_(palette), position_(position) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::StrongFocus);
    }

  protected:
    void paintEvent(QPaintEvent*) override {}
    // Keys go to the palette.
    void keyPressEvent(QKeyEvent* e) override { e->ignore(); }
    // QAbstractButton's own key handlers would take Space and the arrows for themselves; an
    // ignored event goes on to the parent, the palette.
    void keyReleaseEvent(QKeyEvent* e) override { e->ignore(); }
    void focusInEvent(QFocusEvent* e) override {
        QAbstractButton::focusInEvent(e);
        palette_->SetCurrentCell(position_);
    }

  private:
    ColourPalettePopup* palette_;
    int position_;
};

// A cell as a screen reader meets it: a colour or the automatic cell is a radio button,
// checked for the colour the palette opened with; a menu item is a button. Its action,
// press or toggle alike, picks it as a click does (Qt's own radio button would only check
// it, which picks nothing).
class PaletteCellAccessible : public QAccessibleWidget {
  public:
    explicit PaletteCellAccessible(PaletteCellButton* cell) : QAccessibleWidget(cell), cell_(cell) {}

    // The cell may become checkable after its node was made.
    QAccessible::Role role() const override {
        return cell_->isCheckable() ? QAccessible::RadioButton : QAccessible::Button;
    }

    // The colour the palette opened with is checked and selected.
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.checkable = s.selectable = cell_->isCheckable();
        s.checked = s.selected = cell_->isChecked();
        return s;
    }
    QStringList actionNames() const override {
        // A disabled cell offers nothing, and doAction tests again because it can be called
        // without asking for the names first.
        if (!cell_->isEnabled()) return {};
        return cell_->isCheckable() ? QStringList{toggleAction(), pressAction()} : QStringList{pressAction()};
    }
    void doAction(const QString& name) override {
        // click() emits clicked even for the cell already checked, so picking the colour shown
        // still closes the palette with a result.
        if (cell_->isEnabled() && (name == pressAction() || name == toggleAction())) cell_->click();
    }

  private:
    PaletteCellButton* cell_;
};

// The palette itself is a window of its own, named after its picker.
QAccessibleInterface* PaletteFactory(const QString&, QObject* object) {
    // PaletteCellButton has no Q_OBJECT, which qobject_cast would need.
    if (auto* cell = dynamic_cast<PaletteCellButton*>(object)) return new PaletteCellAccessible(cell);
    if (auto* palette = qobject_cast<ColourPalettePopup*>(object))
        return new QAccessibleWidget(palette, QAccessible::Window);
    // Null leaves every other object to the remaining factories.
    return nullptr;
}

}  // namespace

ColourPalettePopup::ColourPalettePopup(QWidget* owner, COLORREF shown, const QStringList& texts)
    : QWidget(owner, Qt::Popup), owner_(owner), texts_(texts) {
    static std::once_flag accessible;
    // Accessibility factories belong to the whole process, so one installation serves all
    // palettes.
    std::call_once(accessible, [] { QAccessible::installFactory(PaletteFactory); });
    setFont(QApplication::font("QMenu"));
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, moves arrive only while a button is held, and the current cell would not
    // follow a hovering mouse.
    setMouseTracking(true);
    if (owner)
        setAccessibleName(owner->accessibleName().isEmpty()
                              ? StripMnemonic(owner->property("text").toString())
                              : owner->accessibleName());

    // The first text belongs to the automatic cell, an empty one meaning there is none; the rest
    // are menu items. So {"", "More"} gives no automatic cell and one menu item.
    const bool automatic = !texts_.isEmpty() && !texts_.front().isEmpty();
    const int menuItems = texts_.isEmpty() ? 0 : int(texts_.size()) - 1;
    const QFontMetrics metrics(font());
    QSize textSize(0, metrics.height());
    for (int i = automatic ? 0 : 1; i < texts_.size(); ++i)
        textSize.setWidth(std::max(textSize.width(), metrics.horizontalAdvance(StripMnemonic(texts_[i]))));
    layout_ = LayOutPalette(automatic, menuItems, textSize);
    resize(layout_.size);

    const int shownIndex = PaletteIndexOf(shown);
    for (int i = 0; i < int(layout_.cells.size()); ++i) {
        const PaletteCell& cell = layout_.cells[std::size_t(i)];
        if ((cell.kind == kCellAutomatic && shown == kAutomaticColour) ||
            (cell.kind == kCellColour && cell.index == shownIndex))
            selected_ = i;
    }
    // A colour the palette lacks marks no cell; the keyboard starts on the first colour then,
    // where an arrow key would take it, so that a cell has the focus.
    current_ = selected_ >= 0 ? selected_ : MovePaletteCell(layout_, -1, Qt::Key_Right);

    for (int i = 0; i < int(layout_.cells.size()); ++i) {
        const PaletteCell& cell = layout_.cells[std::size_t(i)];
        auto* button = new PaletteCellButton(this, i);
        button->setGeometry(cell.rect);
        button->setText(CellName(i));
        button->setAccessibleName(CellName(i));
        if (cell.kind != kCellMenuItem) {
            button->setCheckable(true);
            // Buttons with the same parent then form one group, in which at most one is checked.
            button->setAutoExclusive(true);
            button->setChecked(i == selected_);
        }
        // The mouse passes through the buttons and they ignore keys, so this serves click(), as
        // the accessible action calls it. The cell is made current first because End reports
        // current_.
        connect(button, &QAbstractButton::clicked, this, [this, i] {
            SetCurrentCell(i);
            End(false);
        });
        cellButtons_.push_back(button);
    }
}

ColourPalettePopup::~ColourPalettePopup() = default;

void ColourPalettePopup::ShowAt(const QRect& buttonGlobal) {
    // No screen is found when the button's centre lies off all of them; the owner's screen and
    // then the primary one stand in.
    QScreen* screen = QGuiApplication::screenAt(buttonGlobal.center());
    if (!screen && owner_) screen = owner_->screen();
    if (!screen) screen = QGuiApplication::primaryScreen();
    const QRect workArea =
        screen ? screen->availableGeometry() : QRect(buttonGlobal.bottomLeft(), layout_.size);
    setGeometry(PlacePalette(layout_.size, buttonGlobal, workArea));
    show();
    // The cell is already current_, so the focus event's call to SetCurrentCell returns early and
    // opening the palette sends no notify.
    if (current_ >= 0)
        cellButtons_[std::size_t(current_)]->setFocus(Qt::PopupFocusReason);
    else
        setFocus(Qt::PopupFocusReason);
}

QString ColourPalettePopup::CellName(int position) const {
    if (position < 0 || position >= int(layout_.cells.size())) return {};
    const PaletteCell& cell = layout_.cells[std::size_t(position)];
    switch (cell.kind) {
        case kCellAutomatic:
            return StripMnemonic(texts_.front());
        case kCellColour:
            return QString::fromWCharArray(NamedColourTable()[std::size_t(cell.index)].name);
        case kCellMenuItem:
            // Menu items count from 0 but follow the automatic text, so item 0 is texts_[1].
            return StripMnemonic(texts_[cell.index + 1]);
    }
    return {};
}

void ColourPalettePopup::SetCurrentCell(int position) {
    // -1 is a valid position, meaning no cell. An unchanged position stops here, so mouse moves
    // within one cell send nothing.
    if (position < -1 || position >= int(layout_.cells.size()) || position == current_) return;
    const int old = current_;
    // Set before setFocus below, whose focus event calls back into this method; finding the
    // position unchanged, that inner call returns and the change is notified once.
    current_ = position;
    if (old >= 0) update(layout_.cells[std::size_t(old)].rect);
    if (position >= 0) {
        update(layout_.cells[std::size_t(position)].rect);
        cellButtons_[std::size_t(position)]->setFocus(Qt::OtherFocusReason);
    } else if (isVisible()) {
        // Takes the focus from the button of the cell just left, which would otherwise keep it
        // with no cell current.
        setFocus(Qt::OtherFocusReason);
    }
    Notify(false, position);
}

void ColourPalettePopup::End(bool cancelled) {
    if (ended_) return;
    // Set before hide(), because hideEvent calls End(true): that inner call must find the palette
    // ended, or a pick would be reported as cancelled.
    ended_ = true;
    if (isVisible()) hide();
    Notify(true, cancelled ? -1 : current_);
}

void ColourPalettePopup::Notify(bool final, int position) {
    if (position < 0) {
        emit notify(final, kCellNone, -1);
        return;
    }
    const PaletteCell& cell = layout_.cells[std::size_t(position)];
    emit notify(final, cell.kind, cell.index);
}

// Gives -1 for a point in no cell, such as the border or the separator.
int ColourPalettePopup::CellAt(const QPoint& pos) const {
    for (int i = 0; i < int(layout_.cells.size()); ++i)
        if (layout_.cells[std::size_t(i)].rect.contains(pos)) return i;
    return -1;
}

bool ColourPalettePopup::event(QEvent* e) {
    if (e->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(e);
        const int cell = CellAt(help->pos());
        if (cell >= 0 && layout_.cells[std::size_t(cell)].kind == kCellColour)
            QToolTip::showText(help->globalPos(), CellName(cell), this,
                               layout_.cells[std::size_t(cell)].rect);
        else
            QToolTip::hideText();
        // Tooltip events end here in either case; only colours get a tip, since the other cells
        // show their text.
        return true;
    }
    return QWidget::event(e);
}

void ColourPalettePopup::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const PickerColours colours = SystemPickerColours(owner_ ? owner_.data() : this);
    painter.fillRect(rect(), colours.menu);
    // A flat raised edge: one line of the shadow colour.
    painter.setPen(colours.buttonShadow);
    painter.setBrush(Qt::NoBrush);
    // With a one-pixel pen drawRect covers one pixel more than the rectangle's width and height,
    // so both are cut by one to keep the right and bottom edges inside.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    if (!layout_.separator.isEmpty()) {
        const QRect& line = layout_.separator;
        const int y = line.center().y();
        painter.drawLine(line.left(), y, line.right(), y);
        painter.setPen(colours.buttonLight);
        painter.drawLine(line.left(), y + 1, line.right(), y + 1);
    }
    for (int i = 0; i < int(layout_.cells.size()); ++i) {
        const PaletteCell& cell = layout_.cells[std::size_t(i)];
        const bool selected = i == selected_;
        if (i == current_) {
            painter.setPen(colours.highlight);
            // A cell both current and selected gets the full highlight, one only current the hover
            // tint in a highlight frame, and one only selected the plain fill below.
            painter.setBrush(selected ? colours.highlight : HoverTint(colours.menu, colours.highlight));
            painter.drawRect(cell.rect.adjusted(0, 0, -1, -1));
        } else if (selected) {
            painter.fillRect(cell.rect, colours.highlight);
        }
        if (cell.kind == kCellColour) {
            painter.setPen(colours.buttonShadow);
            painter.setBrush(ToQColor(NamedColourTable()[std::size_t(cell.index)].colour));
            painter.drawRect(cell.rect.adjusted(kPaletteSwatchInset, kPaletteSwatchInset,
                                                -kPaletteSwatchInset - 1, -kPaletteSwatchInset - 1));
        } else {
            // The highlight's text colour goes with the full highlight alone; a cell that is only
            // current has the tint behind it and keeps the menu's text colour.
            painter.setPen(selected ? colours.highlightText : colours.menuText);
            painter.drawText(cell.rect, Qt::AlignCenter | Qt::TextSingleLine, CellName(i));
        }
    }
}

void ColourPalettePopup::mouseMoveEvent(QMouseEvent* e) {
    SetCurrentCell(CellAt(e->position().toPoint()));
}

void ColourPalettePopup::mousePressEvent(QMouseEvent* e) {
    // An open popup also receives presses made outside it, so the position has to be tested.
    if (!rect().contains(e->position().toPoint())) {
        // A click on the picker itself only closes the palette: it must not open it again.
        if (owner_ && owner_->rect().contains(owner_->mapFromGlobal(e->globalPosition().toPoint())))
            setAttribute(Qt::WA_NoMouseReplay);
        // Comes after the attribute, which Qt reads when the popup closes to decide whether to
        // replay the press.
        End(true);
        return;
    }
    // A press only moves the current cell; the pick waits for the release, so the mouse can still
    // be dragged to another cell.
    SetCurrentCell(CellAt(e->position().toPoint()));
}

void ColourPalettePopup::mouseReleaseEvent(QMouseEvent* e) {
    SetCurrentCell(CellAt(e->position().toPoint()));
    // The release has just set current_, so letting go over no cell cancels and over a cell picks
    // it.
    End(current_ < 0);
}

void ColourPalettePopup::keyPressEvent(QKeyEvent* e) {
    switch (e->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            End(current_ < 0);
            return;
        case Qt::Key_Escape:
            End(true);
            return;
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down:
            // The start may be -1 when the mouse has left the cells; the constructor makes the
            // same kind of move to find its first cell.
            SetCurrentCell(MovePaletteCell(layout_, current_, e->key()));
            return;
        default:
            QWidget::keyPressEvent(e);
    }
}

void ColourPalettePopup::hideEvent(QHideEvent* e) {
    QWidget::hideEvent(e);
    // Closed by the system (another window activated, a click elsewhere): cancelled.
    End(true);
}
