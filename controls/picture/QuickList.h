#pragma once
// A report-style list whose every cell its owner describes when it is drawn (owner data):
// texts, tool tips, colours, bold and italic, check boxes and progress bars; the focus
// moves from cell to cell (the owner may refuse cells), and a cell the owner declares
// editable is edited in place in an edit that takes digits, "." and ":" only (times and
// numbers). Type-ahead search compares the start of one column's texts.

#include <QColor>
#include <QElapsedTimer>
#include <QIcon>
#include <QLineEdit>
#include <QString>
#include <QTableView>

// What the owner says about one cell.
struct QuickListCell {
    int row = 0;
    int column = 0;
    bool selected = false;  // set by the list
    bool hot = false;       // set by the list: the row under the pointer
    QString text;
    QString toolTip;  // shown cut to 80 characters; empty shows no tip
    bool noSelectionColours = false;
    bool editable = false;
    bool bold = false;
    bool italic = false;
    Qt::Alignment alignment = Qt::AlignLeft;  // set by the list from the column
    QIcon image;
    bool showCheckBox = false;
    Qt::CheckState checkState = Qt::Unchecked;
    int progressMaximum = -1;  // no progress bar unless above 0
    int progressValue = 0;
    QColor progressColour;  // invalid colours are the system's
    QColor progressTextColour;
    QColor textColour;
    QColor backgroundColour;
    QColor focusedCellTextColour;
    QColor focusedCellBackground;
};

// The owner's side of a list: it describes the cells and may refuse the focus on some.
class QuickListOwner {
  public:
    virtual ~QuickListOwner() = default;
    virtual void GetCellInfo(QuickListCell& cell) = 0;
    // True refuses the focus on that cell.
    virtual bool RefuseFocus(int /*row*/, int /*column*/) { return false; }
};

// The in-place edit: digits, "." and ":" only.
class CQuickEdit : public QLineEdit {
    Q_OBJECT
  public:
    explicit CQuickEdit(QWidget* parent = nullptr);
};

class QuickListModel;
class QuickListDelegate;

class CQuickList : public QTableView {
    Q_OBJECT

  public:
    static constexpr int kEditorId = 1001;
    static constexpr int kToolTipLength = 80;
    // Keys that end an edit.
    enum EndKey { EndByFocusLoss = 0, EndByEnter = 13, EndByEscape = 27 };
    // Search columns: the focused column, or none.
    static constexpr int kSearchFocusedColumn = -1;
    static constexpr int kNoSearch = -2;

    explicit CQuickList(QuickListOwner* owner, QWidget* parent = nullptr);
    ~CQuickList() override;

    void InsertColumn(int column, const QString& title, int width, Qt::Alignment alignment = Qt::AlignLeft);
    void SetItemCount(int rows);
    int ItemCount() const;
    // Asks the owner about every cell again.
    void RedrawItems();

    // Starts editing a cell the owner declares editable in a column wider than 4 pixels;
    // the editor, or null.
    CQuickEdit* EditCell(int column, int row);
    CQuickEdit* Editor() const;
    void SetFocusCell(int column, int row);
    int FocusColumn() const;
    int FocusRow() const;
    int LastEndKey() const { return lastEndKey_; }

    void SetCellNavigation(bool on) { cellNavigation_ = on; }
    void SetEditOnEnter(bool on) { editOnEnter_ = on; }
    void SetEditOnF2(bool on) { editOnF2_ = on; }
    void SetEditOnDoubleClick(bool on) { editOnDoubleClick_ = on; }
    void SetCommitOnFocusLoss(bool on) { commitOnFocusLoss_ = on; }
    bool CommitsOnFocusLoss() const { return commitOnFocusLoss_; }
    void SetSearchColumn(int column) { searchColumn_ = column; }
    void SetEmptyText(const QString& text);

    // The first row from start (row 0 when start is past the end), wrapping once, whose
    // search-column text starts with the prefix, ignoring case; -1 when none does.
    int FindItem(int start, const QString& prefix) const;
    // The cell's tool tip as shown.
    QString CellToolTip(int row, int column) const;

  signals:
    // An edit ended: the text, or cancelled (Escape) with an empty text.
    void endLabelEdit(int row, int column, const QString& text, bool cancelled);
    void focusCellChanged(int row, int column);
    void headerRightClicked(int column, const QPoint& globalPos);
    // The editor lost the focus while commit on focus loss is off.
    void editorFocusLost();

  protected:
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    void scrollContentsBy(int dx, int dy) override;
    bool viewportEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyboardSearch(const QString& search) override;

  private:
    friend class QuickListDelegate;
    bool Focusable(int row, int column) const;
    void EndRunningEdit();
    void EditEnded(int row, int column, const QString& text, bool cancelled);

    QuickListOwner* owner_;
    QuickListModel* model_;
    QuickListDelegate* delegate_;
    bool editOnEnter_ = true;
    bool editOnF2_ = true;
    bool editOnDoubleClick_ = true;
    bool commitOnFocusLoss_ = true;
    bool cellNavigation_ = true;
    int searchColumn_ = kSearchFocusedColumn;
    int lastEndKey_ = EndByFocusLoss;
    QString emptyText_;
    QString typed_;
    QElapsedTimer typedAt_;
};
