/*
 * A table view that holds no cell contents: the model fills a QuickListCell from the owner on
 * request, and the delegate paints it or opens an editor over it. Arrow keys and mouse presses ask
 * the owner through Focusable before the focus cell moves. An edit starts in EditCell; its text
 * travels from the delegate's setModelData through EditEnded to the endLabelEdit signal, and the
 * model is not written to, so the owner has to store it. Scrolling or starting another edit ends
 * the running one first.
 */
#include "controls/picture/QuickList.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QToolTip>

#include "controls/ControlId.h"

CQuickEdit::CQuickEdit(QWidget* parent) : QLineEdit(parent) {
    SetControlId(this, CQuickList::kEditorId);
    // Typing is held to digits, dots and colons, such as 1:02.5, and an empty text passes.
    // QLineEdit does not check text set with setText, so an owner's text with other characters
    // still appears.
    setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.:]*")), this));
}

// Rows and columns of the list; every cell is asked from the owner when it is wanted.
class QuickListModel : public QAbstractTableModel {
  public:
    QuickListModel(QuickListOwner* owner, QObject* parent) : QAbstractTableModel(parent), owner_(owner) {}

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : rows_; }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : int(titles_.size());
    }

    // The column's alignment is filled in before the owner is asked, so the owner may leave or
    // replace it. data() comes here for each role requested, so painting one cell calls
    // GetCellInfo several times and the owner's answer has to be quick.
    QuickListCell Cell(int row, int column) const {
        QuickListCell cell;
        cell.row = row;
        cell.column = column;
        if (column >= 0 && column < int(alignments_.size())) cell.alignment = alignments_[column];
        if (owner_) owner_->GetCellInfo(cell);
        return cell;
    }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid()) return {};
        const QuickListCell cell = Cell(index.row(), index.column());
        switch (role) {
            case Qt::DisplayRole:
            case Qt::EditRole:
                return cell.text;
            case Qt::ToolTipRole:
                return cell.toolTip.isEmpty() ? QVariant()
                                              : QVariant(cell.toolTip.left(CQuickList::kToolTipLength));
            case Qt::TextAlignmentRole:
                return QVariant::fromValue(cell.alignment | Qt::AlignVCenter);
            case Qt::FontRole: {
                if (!cell.bold && !cell.italic) return {};
                QFont font;
                font.setBold(cell.bold);
                font.setItalic(cell.italic);
                return font;
            }
            case Qt::ForegroundRole:
                return cell.textColour.isValid() ? QVariant(cell.textColour) : QVariant();
            case Qt::BackgroundRole:
                return cell.backgroundColour.isValid() ? QVariant(cell.backgroundColour) : QVariant();
            case Qt::DecorationRole:
                return cell.image.isNull() ? QVariant() : QVariant(cell.image);
            case Qt::CheckStateRole:
                return cell.showCheckBox ? QVariant(int(cell.checkState)) : QVariant();
            default:
                return {};
        }
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation != Qt::Horizontal || section < 0 || section >= int(titles_.size())) return {};
        if (role == Qt::DisplayRole) return titles_[section];
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(alignments_[section] | Qt::AlignVCenter);
        return {};
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override {
        if (!index.isValid()) return Qt::NoItemFlags;
        Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (Cell(index.row(), index.column()).editable) flags |= Qt::ItemIsEditable;
        return flags;
    }

    void InsertColumn(int column, const QString& title, Qt::Alignment alignment) {
        // Out-of-range columns go to the nearest end: with 3 columns, 9 becomes 3 and appends.
        // Titles and alignments must grow together, as headerData indexes both after checking the
        // size of titles_ alone.
        column = std::clamp(column, 0, int(titles_.size()));
        beginInsertColumns({}, column, column);
        titles_.insert(titles_.begin() + column, title);
        alignments_.insert(alignments_.begin() + column, alignment);
        endInsertColumns();
    }

    void SetRows(int rows) {
        // A reset makes the view drop its focus cell, selection and editor, even when the count is
        // unchanged. Refresh shows new contents and keeps them.
        beginResetModel();
        rows_ = std::max(0, rows);
        endResetModel();
    }

    void Refresh() {
        if (rows_ > 0 && !titles_.empty())
            emit dataChanged(index(0, 0), index(rows_ - 1, int(titles_.size()) - 1));
    }

  private:
    QuickListOwner* owner_;
    int rows_ = 0;
    std::vector<QString> titles_;
    std::vector<Qt::Alignment> alignments_;
};

// Draws progress bars and the owner's colours; makes and ends the in-place edit.
class QuickListDelegate : public QStyledItemDelegate {
  public:
    explicit QuickListDelegate(CQuickList* list) : QStyledItemDelegate(list), list_(list) {}

    CQuickEdit* Editor() const { return editor_; }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex& index) const override {
        auto* editor = new CQuickEdit(parent);
        editor->setAlignment(Qt::Alignment(index.data(Qt::TextAlignmentRole).toInt()) &
                             Qt::AlignHorizontal_Mask);
        editor_ = editor;
        return editor;
    }
    void destroyEditor(QWidget* editor, const QModelIndex& index) const override {
        // Cleared at once, since the base class deletes the editor later through the event loop
        // and Editor() must not return one that is closed.
        if (editor == editor_) editor_ = nullptr;
        QStyledItemDelegate::destroyEditor(editor, index);
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        auto* edit = static_cast<CQuickEdit*>(editor);
        edit->setText(index.data(Qt::EditRole).toString());
        edit->selectAll();
    }
    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override {
        if (!index.isValid()) return;  // an editor the view has already let go
        // The text goes to the owner by signal and not into the model; the cell shows it once the
        // owner answers GetCellInfo with it.
        list_->EditEnded(index.row(), index.column(), static_cast<CQuickEdit*>(editor)->text(), false);
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        // Fetches the whole cell, because progress values and focus colours have no role in
        // data(). The cast holds as long as the view is set directly on QuickListModel, with no
        // proxy in between.
        const QuickListCell cell =
            static_cast<const QuickListModel*>(index.model())->Cell(index.row(), index.column());
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        if (cell.noSelectionColours) opt.state &= ~QStyle::State_Selected;
        // While an editor has the keyboard the list itself has no focus, so the edited cell falls
        // back to the ordinary highlight.
        const bool focusedCell = index == list_->currentIndex() && list_->hasFocus();
        if (focusedCell && (opt.state & QStyle::State_Selected)) {
            opt.palette.setColor(QPalette::Highlight, cell.focusedCellBackground.isValid()
                                                          ? cell.focusedCellBackground
                                                          : opt.palette.color(QPalette::Link));
            if (cell.focusedCellTextColour.isValid())
                opt.palette.setColor(QPalette::HighlightedText, cell.focusedCellTextColour);
        }
        if (cell.progressMaximum <= 0) {
            const QWidget* widget = opt.widget;
            (widget ? widget->style() : QApplication::style())
                ->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
            return;
        }
        // A progress bar fills the cell inset by a pixel; its text in two colours.
        painter->save();
        painter->fillRect(
            opt.rect, cell.backgroundColour.isValid() ? cell.backgroundColour : opt.palette.base().color());
        const QRect bar = opt.rect.adjusted(1, 1, -1, -1);
        painter->setPen(opt.palette.mid().color());
        painter->drawRect(bar.adjusted(0, 0, -1, -1));
        // A cell 102 pixels wide gives a bar of 100; value 25 of 200 fills 100 * 25 / 200 = 12
        // pixels. Negative values fill nothing, values at or above the maximum fill it all, and
        // the 64-bit product cannot overflow.
        const int filled =
            cell.progressValue >= cell.progressMaximum
                ? bar.width()
                : int(qint64(bar.width()) * std::max(0, cell.progressValue) / cell.progressMaximum);
        const QRect done(bar.left(), bar.top(), filled, bar.height());
        painter->fillRect(
            done, cell.progressColour.isValid() ? cell.progressColour : opt.palette.highlight().color());
        const QRect textRect = bar.adjusted(2, 0, 0, 0);
        const int flags = int(cell.alignment | Qt::AlignVCenter);
        // The text is drawn twice at the same place, first clipped to the filled part and then to
        // the rest, so a letter crossing the edge changes colour in the middle.
        painter->setClipRect(done);
        painter->setPen(cell.progressTextColour.isValid() ? cell.progressTextColour
                                                          : opt.palette.highlightedText().color());
        painter->drawText(textRect, flags, cell.text);
        painter->setClipRegion(QRegion(bar).subtracted(done));
        painter->setPen(cell.textColour.isValid() ? cell.textColour : opt.palette.text().color());
        painter->drawText(textRect, flags, cell.text);
        painter->restore();
    }

    // The view installs the delegate as a filter on its editors. Enter and Escape are handled here
    // and kept from the base class, so that lastEndKey_ is set before commitData or closeEditor
    // reaches the list.
    bool eventFilter(QObject* object, QEvent* event) override {
        CQuickEdit* editor = editor_;
        if (editor && object == editor) {
            if (event->type() == QEvent::KeyPress) {
                const int key = static_cast<QKeyEvent*>(event)->key();
                if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                    list_->lastEndKey_ = CQuickList::EndByEnter;
                    // Commit comes first: it reads the editor's text, which closing would give up.
                    emit commitData(editor);
                    emit closeEditor(editor, QAbstractItemDelegate::NoHint);
                    return true;
                }
                if (key == Qt::Key_Escape) {
                    list_->lastEndKey_ = CQuickList::EndByEscape;
                    // No commit; the RevertModelCache hint is how CQuickList::closeEditor
                    // recognises a cancelled edit.
                    emit closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
                    return true;
                }
            } else if (event->type() == QEvent::FocusOut) {
                if (!list_->CommitsOnFocusLoss()) {
                    emit list_->editorFocusLost();
                    // The base filter, which would commit and close, is passed over; false lets
                    // the line edit process its focus loss while staying open.
                    return false;
                }
                list_->lastEndKey_ = CQuickList::EndByFocusLoss;
            }
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

  private:
    CQuickList* list_;
    mutable QPointer<CQuickEdit> editor_;
};

CQuickList::CQuickList(QuickListOwner* owner, QWidget* parent) : QTableView(parent), owner_(owner) {
    model_ = new QuickListModel(owner, this);
    delegate_ = new QuickListDelegate(this);
    setModel(model_);
    setItemDelegate(delegate_);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);  // Enter, F2 and double-click below
    setTabKeyNavigation(false);
    verticalHeader()->hide();
    horizontalHeader()->setMinimumSectionSize(0);  // columns may be narrowed to nothing
    setShowGrid(false);
    horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
    // Past the last column logicalIndexAt returns -1, and the signal carries that.
    connect(horizontalHeader(), &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        emit headerRightClicked(horizontalHeader()->logicalIndexAt(p), horizontalHeader()->mapToGlobal(p));
    });
}

CQuickList::~CQuickList() = default;

void CQuickList::InsertColumn(int column, const QString& title, int width, Qt::Alignment alignment) {
    model_->InsertColumn(column, title, alignment);
    // The column must exist before it can take a width. Clamping against the new count gives the
    // model's own insert position: 9 with 3 columns is inserted at 3, and clamp(9, 0, 3) is 3 too.
    setColumnWidth(std::clamp(column, 0, model_->columnCount() - 1), width);
}

void CQuickList::SetItemCount(int rows) {
    model_->SetRows(rows);
}

int CQuickList::ItemCount() const {
    return model_->rowCount();
}

void CQuickList::RedrawItems() {
    model_->Refresh();
}

void CQuickList::SetEmptyText(const QString& text) {
    emptyText_ = text;
    viewport()->update();
}

// The range is tested first, so the owner is asked about existing cells only; without an owner any
// existing cell takes the focus.
bool CQuickList::Focusable(int row, int column) const {
    return row >= 0 && row < model_->rowCount() && column >= 0 && column < model_->columnCount() &&
           !(owner_ && owner_->RefuseFocus(row, column));
}

int CQuickList::FocusColumn() const {
    return currentIndex().isValid() ? currentIndex().column() : 0;
}

// Without a focus cell the row is -1 although FocusColumn gives 0: EditCell then finds no valid
// index, and a typed search starts at row 0.
int CQuickList::FocusRow() const {
    return currentIndex().isValid() ? currentIndex().row() : -1;
}

CQuickEdit* CQuickList::Editor() const {
    return delegate_->Editor();
}

// The owner's refusal is not asked here, so callers that must respect it check Focusable
// beforehand, as mousePressEvent does.
void CQuickList::SetFocusCell(int column, int row) {
    const QModelIndex target = model_->index(row, column);
    if (!target.isValid() || target == currentIndex()) return;
    setCurrentIndex(target);
    scrollTo(target);
}

void CQuickList::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    // Both cells are repainted because the focused one has colours of its own within the selected
    // row.
    if (previous.isValid()) update(previous);
    if (current.isValid()) {
        update(current);
        emit focusCellChanged(current.row(), current.column());
    }
}

QModelIndex CQuickList::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
    const QModelIndex current = currentIndex();
    const int rows = model_->rowCount(), columns = model_->columnCount();
    if (!current.isValid() || rows == 0 || columns == 0) return QTableView::moveCursor(action, modifiers);
    int step = 0;
    bool byColumn = false;
    switch (action) {
        case MoveLeft:
            step = -1, byColumn = true;
            break;
        case MoveRight:
            step = 1, byColumn = true;
            break;
        case MoveUp:
            step = -1;
            break;
        case MoveDown:
            step = 1;
            break;
        default:
            return QTableView::moveCursor(action, modifiers);
    }
    if (byColumn && !cellNavigation_) return current;
    int row = current.row(), column = current.column();
    // Walks on until a cell takes the focus. With 3 columns, right from row 1, column 2 gives
    // column 3, which wraps to row 2, column 0; if that is refused, column 1 is next. Up and down
    // keep the column. Running out of rows ends the loop, so refused cells cannot trap it.
    while (true) {
        if (byColumn) {
            column += step;
            if (column < 0) column = columns - 1, --row;
            if (column >= columns) column = 0, ++row;
        } else {
            row += step;
        }
        if (row < 0 || row >= rows) return current;  // stops at the first and the last row
        if (Focusable(row, column)) return model_->index(row, column);
    }
}

void CQuickList::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter || event->key() == Qt::Key_F2) {
        if ((enter && editOnEnter_) || (!enter && editOnF2_)) EditCell(FocusColumn(), FocusRow());
        event->accept();  // Enter belongs to the list, not to the dialog's default button
        return;
    }
    QTableView::keyPressEvent(event);
}

void CQuickList::mousePressEvent(QMouseEvent* event) {
    const QModelIndex index = indexAt(event->position().toPoint());
    // Takes the focus from a running editor first, so an edit that commits on focus loss ends
    // while its cell is still current. The base handler is not called; the selection follows from
    // SetFocusCell.
    setFocus(Qt::MouseFocusReason);
    if (!index.isValid() || index == currentIndex()) return;
    if (!Focusable(index.row(), index.column())) {
        // A refused cell of another row gives the focus to that row's first cell that takes it.
        if (index.row() != FocusRow()) {
            for (int column = 0; column < model_->columnCount(); ++column) {
                if (Focusable(index.row(), column)) {
                    SetFocusCell(column, index.row());
                    break;
                }
            }
        }
        return;
    }
    SetFocusCell(index.column(), index.row());
}

void CQuickList::mouseDoubleClickEvent(QMouseEvent* event) {
    const QModelIndex index = indexAt(event->position().toPoint());
    // The first press has already tried to move the focus here; a refused cell is not current and
    // gets no editor.
    if (index.isValid() && editOnDoubleClick_ && index == currentIndex())
        EditCell(index.column(), index.row());
}

CQuickEdit* CQuickList::EditCell(int column, int row) {
    const QModelIndex index = model_->index(row, column);
    if (!index.isValid()) return nullptr;
    // Scrolling comes before the editor opens, because scrollContentsBy would end the edit
    // straight away. The list therefore scrolls even when the cell turns out not to be editable.
    scrollTo(index);
    if (columnWidth(column) <= 4) return nullptr;
    if (!model_->Cell(row, column).editable) return nullptr;
    // Qt opens no editor here while another edit is active, so the running one is committed first;
    // its endLabelEdit handlers can run inside this call.
    EndRunningEdit();
    if (index != currentIndex()) setCurrentIndex(index);
    // AllEditTriggers forces the edit despite NoEditTriggers, which keeps Qt's own triggers off.
    // The cell's editable flag still counts.
    edit(index, QAbstractItemView::AllEditTriggers, nullptr);
    return Editor();
}

void CQuickList::EndRunningEdit() {
    if (CQuickEdit* editor = Editor()) {
        // Counts as focus loss for whoever reads lastEndKey_, and is set before commitData because
        // that leads to endLabelEdit.
        lastEndKey_ = EndByFocusLoss;
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

void CQuickList::EditEnded(int row, int column, const QString& text, bool cancelled) {
    emit endLabelEdit(row, column, text, cancelled);
}

// A commit has already been reported through setModelData while the editor existed; a cancelled
// edit is reported here, with an empty text, after the base class has closed the editor. The index
// comes from currentIndex, which EditCell made the edited cell, and is read before closing.
void CQuickList::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    const QModelIndex index = currentIndex();
    const bool cancelled = hint == QAbstractItemDelegate::RevertModelCache;
    QTableView::closeEditor(editor, hint);
    if (cancelled) {
        EditEnded(index.row(), index.column(), QString(), true);
    }
    setFocus();
    update(index);
}

void CQuickList::scrollContentsBy(int dx, int dy) {
    EndRunningEdit();  // scrolling commits a running edit
    QTableView::scrollContentsBy(dx, dy);
}

bool CQuickList::viewportEvent(QEvent* event) {
    // Swallows tool tips during an edit, so none covers the editor.
    if (event->type() == QEvent::ToolTip && state() == QAbstractItemView::EditingState) {
        QToolTip::hideText();
        return true;
    }
    return QTableView::viewportEvent(event);
}

QString CQuickList::CellToolTip(int row, int column) const {
    // Goes through data(), so the text is cut at kToolTipLength like the tip on screen; a cell out
    // of range gives an empty string.
    return model_->index(row, column).data(Qt::ToolTipRole).toString();
}

void CQuickList::paintEvent(QPaintEvent* event) {
    QTableView::paintEvent(event);
    if (model_->rowCount() > 0 || emptyText_.isEmpty()) return;
    QPainter painter(viewport());
    painter.setPen(palette().color(QPalette::Text));
    painter.drawText(viewport()->rect().adjusted(0, 10, 0, 0),
                     Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, emptyText_);
}

// Visits rows from start and wraps: 5 rows from 3 go 3, 4, 0, 1, 2. A start out of range becomes
// 0, which serves a search begun after the last row. A miss has asked the owner about all rows.
int CQuickList::FindItem(int start, const QString& prefix) const {
    const int rows = model_->rowCount();
    if (searchColumn_ == kNoSearch || rows == 0) return -1;
    const int column = searchColumn_ == kSearchFocusedColumn ? FocusColumn() : searchColumn_;
    if (start < 0 || start >= rows) start = 0;
    for (int i = 0; i < rows; ++i) {
        const int row = (start + i) % rows;
        if (model_->Cell(row, column).text.startsWith(prefix, Qt::CaseInsensitive)) return row;
    }
    return -1;
}

void CQuickList::keyboardSearch(const QString& search) {
    if (search.isEmpty() || searchColumn_ == kNoSearch) return;
    const bool continuing = typedAt_.isValid() && typedAt_.elapsed() < QApplication::keyboardInputInterval();
    typed_ = continuing ? typed_ + search : search;
    typedAt_.start();
    // Keys within Qt's input interval extend the prefix and keep the current row in play: "a",
    // then "b" looks for "ab" from the focused row. A later key starts anew one row further on, so
    // pressing the same letter slowly steps through its matches.
    const int start = continuing ? std::max(0, FocusRow()) : FocusRow() + 1;
    const int row = FindItem(start, typed_);
    if (row >= 0) SetFocusCell(FocusColumn(), row);
}
