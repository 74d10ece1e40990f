/*
 * Shows the characters a font has within a code range as a grid and keeps one of them picked. A
 * new face or range runs Rebuild, which collects the codes into the model, then Reselect, which
 * finds the picked code among them by binary search, so the codes must stay ascending. Model and
 * delegate read the font through a pointer to the list's member and thus see a new one at once.
 * Clicks, keys, tracking and a screen reader's selection end in currentChanged, which stores and
 * signals the pick; reselecting_ silences it during the list's own changes.
 */
#include "app/widgets/ShapeList.h"

#include <algorithm>

#include <QAbstractListModel>
#include <QGlyphRun>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

#include "controls/dialogs/DataExchange.h"

namespace {

constexpr QRgb kSelectedFrame = qRgb(160, 160, 180);

// Pads to four hexadecimal digits: 65 gives "U+0041". toUpper is for the digits, so 233 reads
// "U+00E9".
QString CodeText(std::uint16_t code) {
    return QStringLiteral("U+%1").arg(code, 4, 16, QLatin1Char('0')).toUpper();
}

}  // namespace

// The codes as list items; a cell's text is its code, its name for a screen reader the
// owner's (the code without one).
class ShapeListModel : public QAbstractListModel {
  public:
    // Takes the address of the owner's font handle, not the handle, so the owner must outlive the
    // model and may replace the font freely.
    ShapeListModel(const HFONT* font, QObject* parent) : QAbstractListModel(parent), font_(font) {}

    std::vector<std::uint16_t> codes;
    CShapeList::CellNamer namer;

    // The codes change only between the two reset calls, which tell the view to drop its indexes
    // into the old ones.
    void Reset(std::vector<std::uint16_t> found) {
        beginResetModel();
        codes = std::move(found);
        endResetModel();
    }
    int rowCount(const QModelIndex& parent) const override {
        // A valid parent is a cell, and cells of a flat list have no children.
        return parent.isValid() ? 0 : int(codes.size());
    }
    // UserRole carries the bare code for the delegate and for currentChanged. An accessible name
    // that is empty falls through to the code text.
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= int(codes.size())) return {};
        const std::uint16_t code = codes[std::size_t(index.row())];
        if (role == Qt::AccessibleTextRole && namer)
            if (QString name = namer(*font_, code); !name.isEmpty()) return name;
        if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) return CodeText(code);
        if (role == Qt::UserRole) return int(code);
        return {};
    }
    void NamesChanged() {
        // With no codes the last row would be -1, which is no valid range to announce.
        if (!codes.empty())
            emit dataChanged(index(0), index(int(codes.size()) - 1), {Qt::AccessibleTextRole});
    }

  private:
    const HFONT* font_;
};

namespace {

// Paints one cell: white, the glyph centred in the middle 22 x 22, and the selection frame.
class ShapeCellDelegate : public QStyledItemDelegate {
  public:
    ShapeCellDelegate(const HFONT* font, QObject* parent) : QStyledItemDelegate(parent), font_(font) {}

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
        return {CShapeList::kCellSpacing, CShapeList::kCellSpacing};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        // Always the full 26 pixels square from the top left corner, whatever size the view
        // passes. The inset is (26 - 22) / 2 = 2 on each side.
        const QRect item(option.rect.topLeft(), QSize(CShapeList::kCellSpacing, CShapeList::kCellSpacing));
        painter->fillRect(item, Qt::white);
        const int inset = (CShapeList::kCellSpacing - CShapeList::kGlyphCell) / 2;
        const QRect cell = item.adjusted(inset, inset, -inset, -inset);
        if (const HFONT& font = *font_) {
            const std::uint32_t glyph = font->GlyphOf(char32_t(index.data(Qt::UserRole).toInt()));
            const TEXTMETRICW& metrics = font->Metrics();
            // The font gives advances in 64ths of a pixel: 832 is 13 pixels, which leaves (22 -
            // 13) / 2 = 4.5 on the left.
            const double advance = font->GlyphAdvance64(glyph) / 64.0;
            QGlyphRun run;
            run.setRawFont(font->RawFont());
            run.setGlyphIndexes({glyph});
            run.setPositions({QPointF(0, 0)});
            // Glyphs are placed by their baseline, so the line height is centred first and the
            // ascent added. A height of 24 starts at (22 - 24) / 2 = -1, just above the cell, and
            // the clip below keeps such overhang out of the border.
            const QPointF baseline(cell.left() + (cell.width() - advance) / 2.0,
                                   cell.top() + (cell.height() - metrics.tmHeight) / 2.0 + metrics.tmAscent);
            painter->save();
            painter->setClipRect(cell);
            painter->setPen(Qt::black);
            painter->drawGlyphRun(baseline, run);
            painter->restore();
        }
        if (option.state & QStyle::State_Selected) {
            // One pixel further in, 20 x 20. QRect's bottom() and right() are the last pixels
            // inside, so a bar 2 thick starts one before them: with the item at 0 the frame covers
            // 3 to 22 and the lower bar 21 and 22.
            const QRect frame = cell.adjusted(1, 1, -1, -1);
            const QColor colour(kSelectedFrame);
            painter->fillRect(QRect(frame.left(), frame.top(), frame.width(), 2), colour);
            painter->fillRect(QRect(frame.left(), frame.bottom() - 1, frame.width(), 2), colour);
            painter->fillRect(QRect(frame.left(), frame.top(), 2, frame.height()), colour);
            painter->fillRect(QRect(frame.right() - 1, frame.top(), 2, frame.height()), colour);
        }
    }

  private:
    const HFONT* font_;
};

}  // namespace

// model_ is declared before font_, so font_ is not yet constructed here; the model may store its
// address but must not read it in its constructor.
CShapeList::CShapeList(QWidget* parent) : QListView(parent), model_(new ShapeListModel(&font_, this)) {
    setModel(model_);
    setItemDelegate(new ShapeCellDelegate(&font_, this));
    setViewMode(QListView::ListMode);
    setFlow(QListView::LeftToRight);
    setWrapping(true);
    setResizeMode(QListView::Adjust);
    setMovement(QListView::Static);
    setUniformItemSizes(true);
    setGridSize(QSize(kCellSpacing, kCellSpacing));
    setSpacing(0);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Cells are laid out 512 at a time with events handled in between, so a long range does not
    // freeze the window.
    setLayoutMode(QListView::Batched);
    setBatchSize(512);
    viewport()->setAutoFillBackground(true);
    // A screen reader selects a cell without moving the current one: the choice follows
    // the selection as it follows the keyboard.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        const QModelIndexList selected = selectionModel()->selectedIndexes();
        // NoUpdate moves the current cell alone: the selection is already right, and changing it
        // would enter this handler again.
        if (!reselecting_ && selected.size() == 1 && selected.front() != currentIndex())
            selectionModel()->setCurrentIndex(selected.front(), QItemSelectionModel::NoUpdate);
    });
}

CShapeList::~CShapeList() = default;

const std::vector<std::uint16_t>& CShapeList::Glyphs() const {
    return model_->codes;
}

void CShapeList::SetFontName(const std::wstring& name) {
    // fontSet_ tells "no name yet" from an empty name, so a first call with an empty name is still
    // carried out.
    if (fontSet_ && name == fontName_) return;
    fontSet_ = true;
    fontName_ = name;
    LOGFONTW logFont;
    logFont.lfHeight = kFontHeight;
    logFont.lfWeight = FW_NORMAL;
    SetFaceName(logFont, name);
    font_ = CreateFontIndirectW(logFont);
    // A face the machine lacks resolves to some other face: its glyphs are not this one's.
    if (font_ && !font_->ExactFace()) font_.reset();
    Rebuild();
    Reselect();
}

void CShapeList::SetCharRange(int first, int last) {
    first_ = first;
    last_ = last;
    Rebuild();
    Reselect();
}

void CShapeList::Rebuild() {
    std::vector<std::uint16_t> found;
    if (font_) {
        // The stored range may be wider than 16 bits, so it is cut to 0..0xFFFF here; a last code
        // below the first leaves the grid empty. Glyph 0 is the font's missing glyph. The counter
        // is an int because a 16-bit one would wrap after 0xFFFF and never end the loop.
        const int first = std::max(first_, 0);
        const int last = std::min(last_, 0xFFFF);
        for (int code = first; code <= last; ++code)
            if (font_->GlyphOf(char32_t(code)) != 0) found.push_back(std::uint16_t(code));
    }
    // Resetting the model can drop the current cell, which must not pass for a pick by the user.
    reselecting_ = true;
    model_->Reset(std::move(found));
    reselecting_ = false;
}

void CShapeList::SetSelectedCharacter(std::uint16_t code) {
    selected_ = code;
    Reselect();
}

// Leaves selected_ alone, so a character that the present face lacks is highlighted again once a
// later face or range has it.
void CShapeList::Reselect() {
    const auto& codes = model_->codes;
    const auto it = std::lower_bound(codes.begin(), codes.end(), selected_);
    reselecting_ = true;
    selectionModel()->clear();
    // The search stops at the first code not below the wanted one: looking for 65 among 64 and 66
    // lands on 66, hence the comparison.
    if (it != codes.end() && *it == selected_) {
        const QModelIndex index = model_->index(int(it - codes.begin()));
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
        scrollTo(index);
    }
    reselecting_ = false;
    viewport()->update();
}

QRect CShapeList::CellRect(std::uint16_t code) const {
    const auto& codes = model_->codes;
    const auto it = std::lower_bound(codes.begin(), codes.end(), code);
    if (it == codes.end() || *it != code) return {};
    return visualRect(model_->index(int(it - codes.begin())));
}

void CShapeList::SetTrackSelect(bool on) {
    trackSelect_ = on;
    // Without this Qt reports mouse moves only while a button is held.
    setMouseTracking(on);
}

void CShapeList::SetCellNamer(CellNamer namer) {
    model_->namer = std::move(namer);
    model_->NamesChanged();
}

// The pick is stored before the signal goes out, so a receiver that calls SelectedCharacter gets
// the new one. Returning to the character already picked sends nothing.
void CShapeList::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QListView::currentChanged(current, previous);
    if (reselecting_ || !current.isValid()) return;
    const auto code = std::uint16_t(current.data(Qt::UserRole).toInt());
    if (code == selected_) return;
    selected_ = code;
    emit selectionChanged(code);
}

// Enter on a cell ends here and stays accepted, so it does not travel on to press a dialog's
// default button. Without a current cell it gets the usual handling.
void CShapeList::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentIndex().isValid()) {
        emit characterActivated(selected_);
        return;
    }
    QListView::keyPressEvent(event);
}

void CShapeList::mouseMoveEvent(QMouseEvent* event) {
    QListView::mouseMoveEvent(event);
    if (!trackSelect_) return;
    const QModelIndex index = indexAt(event->position().toPoint());
    // Moves within the current cell or over empty space change nothing.
    if (!index.isValid() || index == currentIndex()) return;
    // The grid stays where it is under the mouse: a half-shown cell is not scrolled in.
    const bool scrolls = hasAutoScroll();
    setAutoScroll(false);
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    setAutoScroll(scrolls);
}

void CShapeList::mouseReleaseEvent(QMouseEvent* event) {
    QListView::mouseReleaseEvent(event);
    const QModelIndex index = indexAt(event->position().toPoint());
    // The base class has handled the release by now; letting go over empty space or a cell that is
    // not current is no click.
    if (event->button() == Qt::LeftButton && index.isValid() && index == currentIndex())
        emit characterClicked(selected_);
}

void CShapeList::mouseDoubleClickEvent(QMouseEvent* event) {
    QListView::mouseDoubleClickEvent(event);
    const QModelIndex index = indexAt(event->position().toPoint());
    // The first press of the pair has already made the cell current, so selected_ is its code. Qt
    // sends another release after a double click, so characterClicked can follow this signal.
    if (event->button() == Qt::LeftButton && index.isValid()) emit characterActivated(selected_);
}

// When the id has no such list, the character keeps its value in both directions.
void DDX_ShapeList(DataExchange& dx, int id, std::uint16_t& character) {
    auto* list = dx.ControlAs<CShapeList>(id);
    if (!list) return;
    if (dx.Saving())
        character = list->SelectedCharacter();
    else
        list->SetSelectedCharacter(character);
}
