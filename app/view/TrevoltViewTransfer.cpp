// The slide list's drag and drop and its clipboard: slides moved or copied by dragging
// inside the list, files dropped from the desktop, and Cut, Copy and Paste of slides, also
// between two running copies of the program.

#include <QClipboard>
#include <QDrag>
#include <QDragEnterEvent>
#include <QGuiApplication>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <filesystem>

#include "app/view/SlideListModel.h"
#include "app/view/SlideEdit.h"
#include "app/view/SlideListDelegate.h"
#include "app/view/SlidePayload.h"
#include "app/view/TrevoltView.h"
#include "app/view/ViewportOverlay.h"
#include "document/TrevoltDoc.h"
#include "support/Exceptions.h"
#include "support/PathName.h"
#include "support/StringConvert.h"

namespace {

const QColor kInsertionBarColour(0, 255, 255);
constexpr int kListBarHeight = 3;
constexpr int kSorterBarWidth = 2;
constexpr int kSorterBarInset = 5;

// The extension alone decides, in upper or lower case; the file is not opened to look.
bool IsShowFile(const std::wstring& path) {
    return PathName(path).GetExtensionLower() == L"trv";
}

// A QImage built on foreign memory only borrows it, so copy() gives it pixels of its own. The drag
// image then stays valid when the slide's icon is cleared or replaced.
QImage IconImage(const WinBitmap& icon) {
    return QImage(icon.Bits(), icon.Width(), icon.Height(), icon.Stride(), QImage::Format_BGR888).copy();
}

QString SkippedFilesText(int count, const std::wstring& first) {
    // A single file is named without its folder; several are only counted, and first is then not
    // used.
    if (count == 1)
        return QStringLiteral("Not a picture or a show: %1")
            .arg(QString::fromStdWString(PathName(first).GetFileName()));
    return QStringLiteral("%1 files are neither pictures nor shows and were skipped").arg(count);
}

}  // namespace

// --- places ---

CTrevoltView::DropPlace CTrevoltView::DropPlaceAt(QPoint point) const {
    const int count = document_.GetSlideCount();
    if (count == 0) return {};
    // Slide 0's rectangle is in viewport pixels and moves up out of sight as the list scrolls, so
    // subtracting its corner turns a point into a position in the whole list. With rows 40 high
    // and first.top() at -200, y = 50 gives 250 / 40, row 6.
    const QRect first = visualRect(model_->index(0, 0));
    if (first.isEmpty()) return {count - 1, false};
    // A point outside the viewport counts as the nearest pixel inside. The inner max keeps the
    // upper bound from falling below 0 in a viewport without size, which std::clamp does not
    // permit.
    const QPoint at(std::clamp(point.x(), 0, std::max(0, viewport()->width() - 1)),
                    std::clamp(point.y(), 0, std::max(0, viewport()->height() - 1)));
    if (mode_ == SlideViewMode::kSlideSorter) {
        const QSize cell = gridSize();
        // Only whole cells count as columns: a viewport 500 wide with cells 160 wide has 3, and 7
        // slides then fill (7 + 2) / 3 = 3 rows.
        const int columns = std::max(1, viewport()->width() / cell.width());
        const int rows = (count + columns - 1) / columns;
        const int x = at.x() - first.left();
        const int column = std::clamp(x / cell.width(), 0, columns - 1);
        const int row = std::clamp((at.y() - first.top()) / cell.height(), 0, rows - 1);
        // The last row may be part empty. In that example it holds only slide 6, so its third
        // column gives 2 + 3 * 2 = 8, cut back to 6.
        const int index = std::min(column + columns * row, count - 1);
        // Left of the first column's pictures: before the slide.
        return {index, column == 0 && x < cell.width() / 4};
    }
    const int y = at.y() - first.top();
    const int row = std::clamp(y / std::max(1, first.height()), 0, count - 1);
    // A place normally lies after its slide, so the head of the list is the one spot that needs
    // "before": the upper half of row 0.
    return {row, row == 0 && y < first.height() / 2};
}

// Works in viewport pixels, like the painter. A slide without a rectangle gives an empty bar,
// which paintEvent leaves out.
QRect CTrevoltView::InsertionBarFor(DropPlace place) const {
    const QRect item = visualRect(model_->index(place.target, 0));
    if (item.isEmpty()) return {};
    if (mode_ == SlideViewMode::kSlideSorter) {
        const int top = item.top() + kSorterBarInset;
        const int height = std::max(1, GetThumbnailSize() - 2 * kSorterBarInset);
        const int left = place.before ? item.left() : item.left() + gridSize().width() - kSorterBarWidth;
        return {left, top, kSorterBarWidth, height};
    }
    // QRect::bottom() is the last pixel row inside the item, hence the + 1: an item at 100 with
    // height 40 ends at 139, and its bar covers 137 to 139.
    const int top = place.before ? item.top() : item.bottom() - kListBarHeight + 1;
    return {item.left(), top, item.width(), kListBarHeight};
}

// Both rectangles are repainted, because paintEvent draws only the present bar and the old one
// would stay on the screen. An empty rectangle takes the bar away.
void CTrevoltView::SetInsertionBar(QRect bar) {
    if (bar == insertionBar_) return;
    viewport()->update(insertionBar_);
    insertionBar_ = bar;
    viewport()->update(insertionBar_);
}

void CTrevoltView::paintEvent(QPaintEvent* event) {
    // The slides are painted first so that the bar lies over them.
    QListView::paintEvent(event);
    if (insertionBar_.isEmpty()) return;
    QPainter painter(viewport());
    painter.fillRect(insertionBar_, kInsertionBarColour);
}

// --- dragging slides ---

bool CTrevoltView::DropSlides(int source, DropPlace place, bool copy) {
    const int position = DropPosition(place);
    // Dropping a slide on itself or directly in front of itself is turned down, for a copy too,
    // before the selection or the document is touched.
    if (position < 0 || place.target == source || position == source) return false;
    // The loop below reads the selected flags in the slide records, so they must first be brought
    // up to date from the list.
    SyncSelectionFromList();
    std::vector<int> indices;
    for (int i = 0; i < document_.GetSlideCount(); ++i)
        if (document_.GetSlide(i).selected) indices.push_back(i);
    if (indices.empty()) return false;
    if (copy) {
        std::vector<SlideRecord*> copies;
        for (int i : indices) {
            SlideRecord& original = document_.GetSlide(i);
            auto twin = std::make_unique<SlideRecord>(original);
            // The copied record brings the original's id along, so the twin takes the next one
            // from the show's counter.
            twin->id = document_.GetShowProperties().nextSlideId++;
            twin->listIcon.Clear();
            twin->selected = true;
            original.selected = false;
            copies.push_back(twin.get());
            document_.InsertSlide(std::move(twin), position + int(copies.size()) - 1);
        }
        document_.AddUndoRecord(std::make_unique<UndoInsertSlides>(copies, position));
        document_.UpdateAllViews();
    } else {
        // The dragged slide keeps the focus wherever the block lands.
        int focus = position;
        // Moved slides from before the position leave a gap that closes, and those ahead of the
        // dragged one land ahead of it again. With slides 1 and 3 moved to position 5 and 3
        // dragged, focus is 5 - 2 + 1 = 4: the new order is 0, 2, 4, 1, 3, 5.
        for (int i : indices) {
            if (i < position) --focus;
            if (i < source) ++focus;
        }
        document_.MoveSlides(position, indices);
        document_.AddUndoRecord(std::make_unique<UndoMoveSlides>(position, indices));
        FocusSlide(focus);
    }
    document_.UpdateSlideStartTimes();
    PlaceStrip();
    UpdateSlideEdit();
    viewport()->update();
    setFocus();
    return true;
}

void CTrevoltView::mousePressEvent(QMouseEvent* event) {
    const QModelIndex pressed = indexAt(event->position().toPoint());
    // Kept for startDrag, which is not told where the press was. A press on empty ground stores
    // -1.
    dragSource_ = pressed.isValid() ? pressed.row() : -1;
    hotSpot_ = pressed.isValid() ? event->position().toPoint() - visualRect(pressed).topLeft() : QPoint();
    QListView::mousePressEvent(event);
}

void CTrevoltView::startDrag(Qt::DropActions) {
    const SlideRecord* slide = model_->Slide(dragSource_);
    if (!slide) return;
    std::unique_ptr<QMimeData> data;
    // Building the data can throw, so it comes before the strip, the bar and dragging_ change: a
    // failed start then leaves nothing to restore.
    try {
        data = CopySlidesToMime();
    } catch (const std::exception& error) {
        ReportError(error);
        return;
    }
    // Stays set until exec returns at the end of the drag; dragLeaveEvent reads it in between.
    dragging_ = true;
    stripPlace_->Hide();
    auto* drag = new QDrag(this);
    drag->setMimeData(data.release());
    if (!slide->listIcon.IsEmpty()) {
        QImage image = IconImage(slide->listIcon);
        QPoint hotSpot = hotSpot_;
        // The hot spot shrinks with the picture, so the pointer keeps its spot on it: a press at
        // (60, 20) on a 96 pixel icon becomes (30, 10) on one of 48. A press beside the icon is
        // clamped to its edge below.
        if (mode_ == SlideViewMode::kCompactList) {
            image = image.scaled(image.size() / 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            hotSpot /= 2;
        }
        drag->setPixmap(QPixmap::fromImage(image));
        drag->setHotSpot(
            QPoint(std::clamp(hotSpot.x(), 0, image.width()), std::clamp(hotSpot.y(), 0, image.height())));
    }
    SetInsertionBar(InsertionBarFor({dragSource_, false}));
    // The resulting action is not needed: DropSlides has already changed the document by now, so
    // no slides are to be removed here after a move.
    drag->exec(Qt::MoveAction | Qt::CopyAction, Qt::MoveAction);
    dragging_ = false;
    SetInsertionBar({});
    PlaceStrip();
}

// --- dropping ---

bool CTrevoltView::DropsRefused() {
    // Without a callback drops are allowed. The question is put on entry and again at the drop,
    // since the answer may change while the drag lasts.
    if (!dropRefused_ || !dropRefused_()) return false;
    emit statusText(QStringLiteral("Nothing can be dropped while the movie is being built"), 0);
    return true;
}

void CTrevoltView::dragEnterEvent(QDragEnterEvent* event) {
    const bool ours = event->source() == this;
    // source() is null for a drag from another process, so slides from a second running copy count
    // as foreign here and come in by their file list.
    if (DropsRefused() || (!ours && !event->mimeData()->hasUrls())) {
        event->ignore();
        return;
    }
    if (ours)
        event->acceptProposedAction();
    else {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    }
}

void CTrevoltView::dragMoveEvent(QDragMoveEvent* event) {
    // The base scrolls the list near its edges.
    QListView::dragMoveEvent(event);
    const QPoint point = event->position().toPoint();
    if (event->source() == this) {
        SetInsertionBar(InsertionBarFor(DropPlaceAt(point)));
        // The base leaves its own answer on the event, so this one has to come after it.
        event->acceptProposedAction();
        return;
    }
    const int over = HitTestSlide(point);
    // The bar shows where dropEvent will put the files: after the slide under the pointer. Over
    // empty ground they go to the end, and no bar is drawn.
    SetInsertionBar(over >= 0 ? InsertionBarFor({over, false}) : QRect());
    // Files are never moved away from where the file manager keeps them.
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void CTrevoltView::dragLeaveEvent(QDragLeaveEvent* event) {
    // When the list's own drag leaves, the bar goes back to the dragged slide, where startDrag
    // first put it.
    SetInsertionBar(dragging_ ? InsertionBarFor({dragSource_, false}) : QRect());
    QListView::dragLeaveEvent(event);
}

void CTrevoltView::dropEvent(QDropEvent* event) {
    SetInsertionBar({});
    if (DropsRefused()) {
        event->ignore();
        return;
    }
    const QPoint point = event->position().toPoint();
    if (event->source() == this) {
        // Ctrl makes it a copy even when the event's action says move.
        const bool copy = event->dropAction() == Qt::CopyAction || (event->modifiers() & Qt::ControlModifier);
        DropSlides(dragSource_, DropPlaceAt(point), copy);
        event->setDropAction(copy ? Qt::CopyAction : Qt::MoveAction);
        event->accept();
        return;
    }
    if (!event->mimeData()->hasUrls()) {
        event->ignore();
        return;
    }
    const int over = HitTestSlide(point);
    const QList<QUrl> urls = event->mimeData()->urls();
    event->setDropAction(Qt::CopyAction);
    event->accept();
    DropFiles(urls, over >= 0 ? over + 1 : document_.GetSlideCount());
}

void CTrevoltView::DropFiles(const QList<QUrl>& urls, int position) {
    std::vector<std::wstring> pictures;
    int skipped = 0;
    std::wstring firstSkipped;
    for (qsizetype i = 0; i < urls.size(); ++i) {
        std::wstring path;
        // An address that is not a local file leaves the path empty; it is then counted as skipped
        // under its full text.
        if (urls[i].isLocalFile()) path = FromNativePath(urls[i].toLocalFile().toStdString());
        if (!path.empty() && IsPictureFile(path)) {
            pictures.push_back(path);
            continue;
        }
        // A show named first replaces the drop; one that fails to open lets the rest go on.
        if (i == 0 && !path.empty() && IsShowFile(path) && showOpener_ && showOpener_(path)) return;
        if (skipped++ == 0) firstSkipped = path.empty() ? urls[i].toString().toStdWString() : path;
    }
    if (!pictures.empty()) {
        // OnPaste passes the row after the focused one, so the position is fitted to the list
        // here.
        position = std::clamp(position, 0, document_.GetSlideCount());
        const int before = document_.GetSlideCount();
        SyncSelectionFromList();
        document_.AddSlidesFromFiles(pictures, position, L"Drop file");
        OnDocumentChanged();
        // Only a list that grew has a new slide at this position to focus.
        if (document_.GetSlideCount() > before) FocusSlide(position);
    }
    // After the show's new length, which the change put in the message pane.
    if (skipped) emit statusText(SkippedFilesText(skipped, firstSkipped), 0);
}

// --- the clipboard ---

std::unique_ptr<QMimeData> CTrevoltView::CopySlidesToMime() {
    SyncSelectionFromList();
    std::vector<const SlideRecord*> slides;
    QList<QUrl> files;
    for (int i = 0; i < document_.GetSlideCount(); ++i) {
        const SlideRecord& slide = document_.GetSlide(i);
        if (!slide.selected) continue;
        slides.push_back(&slide);
        std::error_code error;
        const std::string native = NativePath(slide.picture.path);
        // With an error code the check does not throw: a missing picture only stays out of the
        // file list, while its slide still goes into the payload.
        if (!slide.picture.path.empty() && std::filesystem::is_regular_file(native, error))
            files.push_back(QUrl::fromLocalFile(QString::fromStdString(native)));
    }
    const std::vector<BYTE> payload = WriteSlidePayload(slides);
    auto data = std::make_unique<QMimeData>();
    // Other programs take the pictures; this one its own slides.
    if (!files.isEmpty()) data->setUrls(files);
    data->setData(QString::fromLatin1(kSlidePayloadMime),
                  QByteArray(reinterpret_cast<const char*>(payload.data()), qsizetype(payload.size())));
    return data;
}

void CTrevoltView::OnCopy() {
    try {
        // The clipboard takes ownership of the released data.
        QGuiApplication::clipboard()->setMimeData(CopySlidesToMime().release());
    } catch (const std::exception& error) {
        ReportError(error);
    }
}

void CTrevoltView::OnCut() {
    try {
        QGuiApplication::clipboard()->setMimeData(CopySlidesToMime().release());
    } catch (const std::exception& error) {
        ReportError(error);
        return;
    }
    // Reached only once the clipboard holds the slides; a failed copy returns above and deletes
    // nothing.
    DeleteSelected(true);
}

bool CTrevoltView::CanPaste() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    // The same two formats that OnPaste takes; the two methods must agree.
    return data && (data->hasFormat(QString::fromLatin1(kSlidePayloadMime)) || data->hasUrls());
}

void CTrevoltView::OnPaste() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data) return;
    // The program's own slides win over the file list that travels with them.
    const QString slides = QString::fromLatin1(kSlidePayloadMime);
    if (data->hasFormat(slides)) {
        const QByteArray bytes = data->data(slides);
        try {
            PasteSlides(std::vector<BYTE>(bytes.begin(), bytes.end()));
        } catch (const std::exception& error) {
            ReportError(error);
        }
    } else if (data->hasUrls()) {
        DropFiles(data->urls(), GetFocusedItem() + 1);
    }
}

void CTrevoltView::PasteSlides(const std::vector<BYTE>& payload) {
    // Everything is read before the first insertion, so a payload that throws here leaves the show
    // as it was.
    std::vector<std::unique_ptr<SlideRecord>> slides = ReadSlidePayload(payload);
    int position = InsertPosition();
    auto record = std::make_unique<UndoListMulti>(L"Paste");
    for (auto& slide : slides) {
        // The ids in the payload may already be in use in this show, so each slide gets a fresh
        // one.
        slide->id = document_.GetShowProperties().nextSlideId++;
        slide->listIcon.Clear();
        slide->selected = false;
        // The undo record needs the slide after the move has emptied the pointer, hence the
        // reference taken first.
        SlideRecord& inserted = *slide;
        document_.InsertSlide(std::move(slide), position);
        record->Add(std::make_unique<UndoInsertSlide>(inserted, position));
        ++position;
    }
    document_.UpdateSlideStartTimes();
    document_.AddUndoRecord(std::move(record));
    document_.UpdateAllViews();
    // The position has moved past the last slide: three pasted at 4 take rows 4, 5 and 6, and 7 -
    // 1 focuses the last.
    FocusSlide(position - 1);
    PlaceStrip();
    UpdateSlideEdit();
    viewport()->update();
    setFocus();
}

void CTrevoltView::ReportError(const std::exception& error) {
    document_.GetUi().ShowMessage(Utf8ToWide(error.what()));
}
