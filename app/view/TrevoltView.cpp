/*
 * Shows the document's slides in a Qt list and turns commands, clicks and slide bar edits into
 * document changes. Commands enter through RunCommand; the handlers that work on the selection
 * first copy it into the slides' selected flags, which the document reads. Changes come back
 * through OnDocumentChanged, which rebuilds the model and restores selection and focus from the
 * slides. While syncing_ is set, the view itself is changing the selection or the controls, and
 * the resulting signals are not taken for user input. Timing edits collect in pending_, one undo
 * record for one slide, until CommitPendingEdits hands it to the document.
 */
#include "app/view/TrevoltView.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QMimeData>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QDoubleSpinBox>
#include <cmath>
#include <utility>
#include <algorithm>

#include "app/view/SlideListDelegate.h"
#include "app/view/SecondsSpinBox.h"
#include "app/view/SlideEdit.h"
#include "app/view/SlideListModel.h"
#include "app/view/ViewportOverlay.h"
#include "document/FormatTime.h"
#include "controls/Profile.h"
#include "document/ListIcon.h"
#include "document/TrevoltDoc.h"
#include "support/FindFile.h"
#include "support/PathName.h"

namespace {

const wchar_t* const kViewModeEntry = L"ViewMode";

// The value is unsigned, so one comparison covers both ends: 3, or a stored -1 read as 4294967295,
// falls back to the default mode.
SlideViewMode ModeOf(UINT stored) {
    return stored <= 2 ? SlideViewMode(stored) : SlideViewMode(kDefaultViewMode);
}

bool IsList(SlideViewMode mode) {
    return mode != SlideViewMode::kSlideSorter;
}

// The slide bar's times: hundredths of a second, 0 to 100 s.
constexpr int kMaxHundredths = 10000;

// Whole seconds and, when not 0, tenths: "%3d.%1d" or "%3d".
QString SlideBarTime(DWORD milliseconds) {
    // The rest is cut, not rounded: 2500 ms gives "  2.5", while 2090 ms has 0 tenths and gives "
    // 2".
    const int seconds = int(milliseconds / 1000);
    const int tenths = int(milliseconds % 1000 / 100);
    return tenths ? QString::asprintf("%3d.%1d", seconds, tenths) : QString::asprintf("%3d", seconds);
}

}  // namespace

// Members are initialised in the order the class declares them, whatever the order here: delegate_
// needs model_ and stripPlace_ needs strip_, so neither pair may be swapped in the header.
CTrevoltView::CTrevoltView(CTrevoltDoc& document, QWidget* parent)
    : QListView(parent),
      document_(document),
      model_(new SlideListModel(document, this)),
      delegate_(new SlideListDelegate(*model_, this)),
      mode_(ModeOf(GetProfileInt(L"", kViewModeEntry, kDefaultViewMode))),
      strip_(new CSlideEdit(viewport())),
      stripPlace_(new ViewportOverlay(this, strip_)) {
    setAccessibleName(QStringLiteral("Slides"));
    setModel(model_);
    setItemDelegate(delegate_);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setUniformItemSizes(true);
    setMovement(QListView::Static);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Our own drag: slides moved or copied inside the list, files from the desktop.
    setDragEnabled(true);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDropIndicatorShown(false);
    setDragDropMode(QAbstractItemView::DragDrop);
    // setModel creates the selection model, so this connection has to come after it, and a later
    // setModel would leave it on the old selection model.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (!syncing_) SyncSelectionFromList();
        emit commandsChanged();
    });
    stripControls_ = TimingControls{strip_->Transitions(), strip_->SlideTime(), strip_->TransitionTime(),
                                    nullptr, nullptr};
    Connect(stripControls_);
    connect(strip_, &CSlideEdit::doubleClicked, this, [this] { RunCommand(cmd::kSlideProperties); });
    connect(
        &model_->Loader(), &ListIconLoader::picturesFailed, this,
        [this](const ListIconLoader::Failures& failures) { document_.GetUi().ShowFailedFiles(failures); });
    document_.AddObserver(this);
    if (auto* application = qobject_cast<QApplication*>(QCoreApplication::instance()))
        connect(application, &QApplication::focusChanged, this, &CTrevoltView::OnApplicationFocus);
    ApplyModeLayout();
}

CTrevoltView::~CTrevoltView() {
    WriteProfileInt(L"", kViewModeEntry, int(mode_));
    // Unregistered while the members still exist, so the document cannot call into a
    // half-destroyed view. The model is a child object and is deleted later, by the base class
    // destructor.
    document_.RemoveObserver(this);
    model_->Loader().Forget();
}

// --- commands ---

bool CTrevoltView::CanRunCommand(int id) const {
    // Delete and Properties go by the focused row, Cut and Copy by the selection. The two can
    // differ, because FocusSlide and a right click move the focus without selecting.
    switch (id) {
        case cmd::kDeleteSlide:
        case cmd::kSlideProperties:
            return GetFocusedItem() >= 0;
        case cmd::kEditCut:
        case cmd::kEditCopy:
            return selectionModel()->hasSelection();
        case cmd::kEditPaste:
            return CanPaste();
        case cmd::kLargerThumbnails:
            return CanLargerThumbnails();
        case cmd::kSmallerThumbnails:
            return CanSmallerThumbnails();
        case cmd::kInsertSlide:
        case cmd::kInsertFolder:
        case cmd::kInsertBlankSlide:
        case cmd::kSelectAll:
        case cmd::kFlagSlide:
        case cmd::kViewDetailed:
        case cmd::kViewCompact:
        case cmd::kViewSorter:
        case cmd::kViewMode:
        case cmd::kRotateLeft:
        case cmd::kRotateRight:
            return true;
        default:
            return false;
    }
}

bool CTrevoltView::IsCommandChecked(int id) const {
    switch (id) {
        case cmd::kViewDetailed:
            return mode_ == SlideViewMode::kDetailedList;
        case cmd::kViewCompact:
            return mode_ == SlideViewMode::kCompactList;
        case cmd::kViewSorter:
            return mode_ == SlideViewMode::kSlideSorter;
        case cmd::kFlagSlide: {
            // Without a focused slide the row is -1 and the model gives null, which counts as not
            // flagged.
            const SlideRecord* slide = model_->Slide(GetFocusedItem());
            return slide && slide->flagged;
        }
        default:
            return false;
    }
}

bool CTrevoltView::RunCommand(int id) {
    // Asked again here because a key or a menu item can arrive after its enabling went out of
    // date. It also keeps the thumbnail steps within their limits: at the largest size, the larger
    // command ends here.
    if (!CanRunCommand(id)) return false;
    switch (id) {
        case cmd::kInsertSlide:
            OnInsertSlide();
            break;
        case cmd::kInsertFolder:
            OnInsertFolder();
            break;
        case cmd::kInsertBlankSlide:
            OnInsertBlankSlide();
            break;
        case cmd::kDeleteSlide:
            OnDeleteSlides();
            break;
        case cmd::kSlideProperties:
            SyncSelectionFromList();
            emit slidePropertiesRequested(GetFocusedItem());
            break;
        case cmd::kSelectAll:
            OnSelectAll();
            break;
        case cmd::kEditCut:
            OnCut();
            break;
        case cmd::kEditCopy:
            OnCopy();
            break;
        case cmd::kEditPaste:
            OnPaste();
            break;
        case cmd::kFlagSlide:
            OnFlagSlide();
            break;
        case cmd::kViewDetailed:
            SetViewMode(SlideViewMode::kDetailedList);
            break;
        case cmd::kViewCompact:
            SetViewMode(SlideViewMode::kCompactList);
            break;
        case cmd::kViewSorter:
            SetViewMode(SlideViewMode::kSlideSorter);
            break;
        case cmd::kViewMode:
            OnNextViewMode();
            break;
        case cmd::kLargerThumbnails:
            SetThumbnailSize(GetThumbnailSize() + kListIconSizeStep);
            break;
        case cmd::kSmallerThumbnails:
            SetThumbnailSize(GetThumbnailSize() - kListIconSizeStep);
            break;
        case cmd::kRotateLeft:
            OnRotate(false);
            break;
        case cmd::kRotateRight:
            OnRotate(true);
            break;
        default:
            return false;
    }
    return true;
}

int CTrevoltView::InsertPosition() const {
    // With row 2 of 5 focused the position is 3; without a focus it is 5, behind the last row.
    const int focused = GetFocusedItem();
    return focused >= 0 ? focused + 1 : document_.GetSlideCount();
}

void CTrevoltView::OnInsertSlide() {
    const auto paths = document_.GetUi().ChoosePictures(L"Insert Slide", true);
    if (!paths.empty()) InsertFiles(paths, kLabelInsertSlide);
}

void CTrevoltView::OnInsertFolder() {
    std::wstring folder = document_.GetUi().ChooseFolder(L"Insert Folder");
    if (folder.empty()) return;
    while (folder.size() > 1 && (folder.back() == L'\\' || folder.back() == L'/')) folder.pop_back();
    // Trailing separators were cut above because the search pattern and each path add their own.
    // Only files directly in the folder are taken; subfolders are skipped, not searched.
    std::vector<std::wstring> paths;
    win32::FindFile find;
    if (find.First(folder + L"\\*.*"))
        while (find.Next())
            if (!find.IsFolder()) paths.push_back(folder + L"\\" + find.GetFileName());
    InsertFiles(paths, kLabelInsertFolder, folder);
}

void CTrevoltView::InsertFiles(const std::vector<std::wstring>& paths, const std::wstring& label,
                               const std::wstring& folderForTitle) {
    // The position, the count and the question whether the folder names the show are settled
    // before the insertion, which changes all that they depend on.
    const int position = InsertPosition();
    const int before = document_.GetSlideCount();
    const bool namesShow = !folderForTitle.empty() && before == 0 && !document_.IsModified();
    clearSelection();
    // The flags are cleared along with the list's selection, since OnDocumentChanged selects again
    // whatever slide is still flagged.
    SyncSelectionFromList();
    // A folder's insert is "Insert folder" for one slide and for several.
    document_.AddSlidesFromFiles(paths, position, label, folderForTitle.empty() ? std::wstring() : label);
    if (namesShow) document_.SetTitle(PathName(folderForTitle).GetFileName());
    OnDocumentChanged();
    // The count shows whether anything was inserted; if so, the focus goes to the first new slide.
    if (document_.GetSlideCount() > before) FocusSlide(position);
}

void CTrevoltView::OnInsertBlankSlide() {
    const int position = InsertPosition();
    document_.InsertSlideFromPicture(L"", document_.GetShowProperties().masterSlide, position);
    // The undo record is built from the slide now standing at the position, so it can only follow
    // the insertion. The focus comes last, once the views know the new row.
    document_.AddUndoRecord(std::make_unique<UndoInsertSlide>(document_.GetSlide(position), position));
    document_.UpdateSlideStartTimes();
    document_.UpdateAllViews();
    FocusSlide(position);
}

void CTrevoltView::OnDeleteSlides() {
    DeleteSelected(false);
}

void CTrevoltView::DeleteSelected(bool cut) {
    SyncSelectionFromList();
    const int focused = GetFocusedItem();
    const int count = document_.GetSlideCount();
    // Kept as a pointer, because the deletion shifts the rows. With slides 0 to 4, focus on 2, and
    // 2 and 3 selected, next is slide 4, found at row 2 afterwards. With 2 to 4 selected, the
    // second loop goes back to slide 1. If every slide is selected, next stays null and nothing is
    // selected.
    const SlideRecord* next = nullptr;
    for (int i = std::max(focused, 0); i < count && !next; ++i)
        if (!document_.GetSlide(i).selected) next = &document_.GetSlide(i);
    for (int i = std::min(focused, count) - 1; i >= 0 && !next; --i)
        if (!document_.GetSlide(i).selected) next = &document_.GetSlide(i);
    // Dropping the focus first records a pending edit as its own undo step ahead of the deletion,
    // and leaves pendingSlide_ pointing at no slide that is about to go.
    SetFocusedItem(-1);
    document_.DeleteSelectedSlides(cut);
    OnDocumentChanged();
    if (next) SelectOnly(document_.FindSlideIndex(next));
}

void CTrevoltView::OnSelectAll() {
    selectAll();
}

void CTrevoltView::OnFlagSlide() {
    // Works on the focused slide alone, even when several are selected.
    SlideRecord* slide = model_->Slide(GetFocusedItem());
    if (!slide) return;
    slide->flagged = !slide->flagged;
    model_->RowsChanged(GetFocusedItem(), GetFocusedItem());
}

void CTrevoltView::OnRotate(bool right) {
    SyncSelectionFromList();
    document_.RotateSelectedSlides(right);
    document_.UpdateSlideStartTimes();
    // All rows are refreshed, not just the rotated ones, because the start times were worked out
    // again for the whole show.
    model_->RowsChanged(0, document_.GetSlideCount() - 1);
    UpdateSlideEdit();
    setFocus();
}

// --- modes and sizes ---

void CTrevoltView::SetViewMode(SlideViewMode mode) {
    const SlideViewMode old = mode_;
    // Read before mode_ changes, because FirstVisibleRow chooses its method by the current mode.
    const int first = FirstVisibleRow();
    mode_ = mode;
    ApplyModeLayout();
    // The row carries over only between the two lists, whose scroll bars count rows. The sorter
    // scrolls by pixels, so a change into or out of it starts at the top.
    if (IsList(old) && IsList(mode))
        verticalScrollBar()->setValue(first);
    else
        scrollToTop();
    emit viewModeChanged(mode_);
    UpdateSlideEdit();
}

void CTrevoltView::OnNextViewMode() {
    // Steps through the modes by number and wraps round: from the sorter, (2 + 1) % 3 is 0, the
    // detailed list.
    SetViewMode(SlideViewMode((int(mode_) + 1) % 3));
}

void CTrevoltView::ApplyModeLayout() {
    // The delegate gets the mode and the width before the layout at the end, which asks it for the
    // item sizes.
    delegate_->SetMode(mode_);
    delegate_->SetRowWidth(viewport()->width());
    if (IsList(mode_)) {
        setViewMode(QListView::ListMode);
        setFlow(QListView::TopToBottom);
        setWrapping(false);
        // An empty size turns the grid off, so the rows take the size the delegate gives.
        setGridSize(QSize());
        // The scroll position is then the first visible row, which mode changes keep.
        setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
        // A default palette removes the colours that the sorter sets below.
        setPalette(QPalette());
    } else {
        setViewMode(QListView::IconMode);
        setFlow(QListView::LeftToRight);
        setWrapping(true);
        setResizeMode(QListView::Adjust);
        setGridSize(SlideListDelegate::SorterCell(GetThumbnailSize()));
        setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        QPalette sorter = palette();
        sorter.setColor(QPalette::Base, QColor(214, 213, 201));
        sorter.setColor(QPalette::Text, QColor(0, 0, 140));
        setPalette(sorter);
    }
    // A static list turns dragging off; the list drags its slides itself.
    setMovement(QListView::Static);
    setDragEnabled(true);
    viewport()->setAcceptDrops(true);
    doItemsLayout();
}

int CTrevoltView::GetThumbnailSize() const {
    return ListIconSize();
}

bool CTrevoltView::CanLargerThumbnails() const {
    return GetThumbnailSize() < kMaxListIconSize;
}

bool CTrevoltView::CanSmallerThumbnails() const {
    return GetThumbnailSize() > kMinListIconSize;
}

void CTrevoltView::SetThumbnailSize(int pixels) {
    SetListIconSize(pixels);
    // The new size is set first, then the icons made at the old one are dropped, and only then are
    // the items laid out. The signal sends the size read back, not the argument.
    model_->DropIcons();
    ApplyModeLayout();
    UpdateSlideEdit();
    viewport()->update();
    emit thumbnailSizeChanged(GetThumbnailSize());
}

// --- positions ---

int CTrevoltView::HitTestSlide(QPoint point) const {
    // Points outside the viewport are refused first, because indexAt may find an item there that
    // is scrolled out of sight.
    if (!viewport()->rect().contains(point)) return -1;
    const QModelIndex index = indexAt(point);
    return index.isValid() ? index.row() : -1;
}

int CTrevoltView::FirstVisibleRow() const {
    // The bar's value is a row number only because the lists scroll per item. In the sorter the
    // slide at the top left corner counts, or 0 when none is there.
    if (IsList(mode_)) return verticalScrollBar()->value();
    const QModelIndex index = indexAt(QPoint(1, 1));
    return index.isValid() ? index.row() : 0;
}

// --- selection and focus ---

int CTrevoltView::GetFocusedItem() const {
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.row() : -1;
}

void CTrevoltView::SetFocusedItem(int index) {
    const QModelIndex target = model_->index(index, 0);
    const bool unchanged = target == currentIndex();
    selectionModel()->setCurrentIndex(target, QItemSelectionModel::NoUpdate);
    // Qt sends no currentChanged when the current index stays the same. Clearing a focus that is
    // already empty therefore reports it by hand, so that a pending edit and the document's
    // current slide are still dealt with.
    if (unchanged && !target.isValid()) OnFocusChanged(-1);
}

void CTrevoltView::SelectOnly(int index) {
    // Callers may pass the result of a failed search: -1 changes nothing.
    if (index < 0 || index >= document_.GetSlideCount()) return;
    selectionModel()->setCurrentIndex(model_->index(index, 0), QItemSelectionModel::ClearAndSelect);
    scrollTo(model_->index(index, 0));
}

void CTrevoltView::FocusSlide(int index) {
    if (index < 0 || index >= document_.GetSlideCount()) return;
    selectionModel()->setCurrentIndex(model_->index(index, 0), QItemSelectionModel::NoUpdate);
    scrollTo(model_->index(index, 0));
}

void CTrevoltView::SyncSelectionFromList() {
    // The list is the source here: every slide's flag is overwritten, including those of slides no
    // longer selected.
    for (int i = 0; i < document_.GetSlideCount(); ++i)
        document_.GetSlide(i).selected = selectionModel()->isRowSelected(i, QModelIndex());
}

void CTrevoltView::SyncSelectionToList() {
    // The selection change below sends selectionChanged, which would otherwise write the flags
    // back while they are being read. The old value is put back rather than false, so a call from
    // within OnDocumentChanged leaves its guard on.
    const bool wasSyncing = std::exchange(syncing_, true);
    QItemSelection selection;
    for (int i = 0; i < document_.GetSlideCount(); ++i)
        if (document_.GetSlide(i).selected) selection.select(model_->index(i, 0), model_->index(i, 0));
    selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    syncing_ = wasSyncing;
}

void CTrevoltView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QListView::currentChanged(current, previous);
    if (!syncing_) OnFocusChanged(current.isValid() ? current.row() : -1);
}

// Slides are compared, not rows, so a slide that only moved to another row keeps its pending edit.
// An index of -1 gives a null slide, and the pending edit is recorded.
void CTrevoltView::OnFocusChanged(int index) {
    // One undo record holds every edit made to a slide while it kept the focus.
    if (pending_ && model_->Slide(index) != pendingSlide_) CommitPendingEdits();
    document_.editorSlideIndex = index;
    UpdateSlideEdit();
}

SlideRecord* CTrevoltView::BeginSlideEdit() {
    SlideRecord* slide = model_->Slide(GetFocusedItem());
    if (!slide) return nullptr;
    if (pending_ && pendingSlide_ != slide) CommitPendingEdits();
    // A further edit of the same slide finds pending_ set and keeps the first state: 3 s changed
    // to 4 s and then to 5 s goes back to 3 s in one undo.
    if (!pending_) {
        // Taken now, not when the slide got the focus: an undo or a sheet may have changed
        // the slide since.
        pending_ = std::make_unique<UndoSlideProperties>(*slide, L"Slide properties");
        pendingSlide_ = slide;
    }
    return slide;
}

const UndoRecord* CTrevoltView::PendingEdit() const {
    return pending_.get();
}

void CTrevoltView::CommitPendingEdits() {
    if (!pending_) return;
    // Moved out before the document is called: should it come back into this function, nothing is
    // pending and the call returns at once.
    std::unique_ptr<UndoRecord> record = std::move(pending_);
    pendingSlide_ = nullptr;
    document_.AddUndoRecord(std::move(record));
    document_.UpdateSlideStartTimes();
    emit commandsChanged();
}

// --- document ---

void CTrevoltView::OnDocumentChanged() {
    // The focus stays on its slide where it went; else on the row it had, within the show.
    const SlideRecord* focusedSlide = model_->Slide(GetFocusedItem());
    int focused = document_.FindSlideIndex(focusedSlide);
    // The old row is cut to the new count: focus on row 4 of 5 with two slides gone gives row 2.
    // An empty show gives -1, no focus.
    if (focused < 0) focused = std::min(GetFocusedItem(), document_.GetSlideCount() - 1);
    // The rebuild passes through states that must not reach the slides: their flags have to last
    // until SyncSelectionToList has read them.
    syncing_ = true;
    model_->Reset();
    SyncSelectionToList();
    if (focused >= 0)
        selectionModel()->setCurrentIndex(model_->index(focused, 0), QItemSelectionModel::NoUpdate);
    syncing_ = false;
    // Called by hand because currentChanged was held back by syncing_ above.
    OnFocusChanged(focused);
}

void CTrevoltView::OnDocumentEmptied() {
    // Discarded without an undo record, unlike in CommitPendingEdits.
    pending_.reset();
    pendingSlide_ = nullptr;
    model_->Loader().Forget();
    syncing_ = true;
    model_->Reset();
    syncing_ = false;
}

bool CTrevoltView::CheckNewPictures(const std::vector<const SlideRecord*>& slides,
                                    const std::vector<std::pair<std::wstring, std::wstring>>& failures) {
    // The failures come back later through picturesFailed, which the constructor connects to the
    // document's list of failed files.
    model_->Loader().Check(slides, failures);
    return true;
}

void CTrevoltView::OnListIconStale(int index) {
    if (SlideRecord* slide = model_->Slide(index)) slide->listIcon.Clear();
    model_->RowsChanged(index, index);
}

// --- events ---

void CTrevoltView::resizeEvent(QResizeEvent* event) {
    // The width goes to the delegate before any layout uses it. List rows depend on it and are
    // laid out again, while the sorter's Adjust mode rearranges its own cells. The strip comes
    // last, as it is placed by the finished row.
    delegate_->SetRowWidth(viewport()->width());
    QListView::resizeEvent(event);
    if (IsList(mode_)) doItemsLayout();
    PlaceStrip();
}

void CTrevoltView::mouseDoubleClickEvent(QMouseEvent* event) {
    // The left button's: two quick right clicks are two context menus.
    if (event->button() == Qt::LeftButton) RunCommand(cmd::kSlideProperties);
    QListView::mouseDoubleClickEvent(event);
}

void CTrevoltView::contextMenuEvent(QContextMenuEvent* event) {
    const QPoint point =
        event->reason() == QContextMenuEvent::Mouse ? event->pos() : visualRect(currentIndex()).center();
    // From the keyboard the point is the middle of the focused row; if that has been scrolled out
    // of view, the hit test fails and no menu opens.
    const int index = HitTestSlide(point);
    if (index < 0 || document_.GetSlideCount() == 0) return;
    // Focuses the clicked slide but leaves the selection alone, so Flag and Properties mean this
    // slide while Cut and Copy still mean the selected ones.
    selectionModel()->setCurrentIndex(model_->index(index, 0), QItemSelectionModel::NoUpdate);
    std::unique_ptr<QMenu> menu = BuildContextMenu(index);
    menu->exec(viewport()->mapToGlobal(point));
}

std::unique_ptr<QMenu> CTrevoltView::BuildContextMenu(int index) {
    auto menu = std::make_unique<QMenu>(this);
    const bool anySelected = selectionModel()->hasSelection();
    auto add = [&](const QString& text, int id, bool enabled) {
        QAction* action = menu->addAction(text);
        action->setEnabled(enabled);
        // Chosen through the accessibility bus, an item triggers without closing the menu a
        // click or Return closes: the menu closes first.
        connect(action, &QAction::triggered, menu.get(), &QMenu::close);
        connect(action, &QAction::triggered, this, [this, id] { RunCommand(id); });
        return action;
    };
    add(QStringLiteral("Cu&t"), cmd::kEditCut, anySelected);
    add(QStringLiteral("&Copy"), cmd::kEditCopy, anySelected);
    add(QStringLiteral("&Paste"), cmd::kEditPaste, anySelected && CanPaste());
    add(QStringLiteral("Delete"), cmd::kDeleteSlide, anySelected);
    menu->addSeparator();
    QAction* flag = add(QStringLiteral("Flag Slide"), cmd::kFlagSlide, anySelected);
    // The tick only shows the state of the slide. OnFlagSlide does the toggling, and the action
    // goes away with the menu.
    flag->setCheckable(true);
    flag->setChecked(document_.GetSlide(index).flagged);
    menu->addSeparator();
    add(QStringLiteral("Properties..."), cmd::kSlideProperties, anySelected);
    return menu;
}

// --- the slide bar ---

void CTrevoltView::AttachSlideBar(QComboBox* transitions, QLabel* transitionText, QLabel* slideText) {
    // The two null spin boxes are skipped by Connect and Show; the bar's times travel through
    // slideBarChanged and SetSlideBarTime instead.
    bar_ = TimingControls{transitions, nullptr, nullptr, transitionText, slideText};
    Connect(bar_);
    UpdateSlideEdit();
}

void CTrevoltView::SetSlideBarTime(bool transition, int hundredths) {
    OnTimeChanged(transition, hundredths);
}

void CTrevoltView::Connect(const TimingControls& controls) {
    if (QComboBox* combo = controls.transitions) {
        combo->clear();
        // An entry's index is its prototype number, which OnTransitionChosen relies on, so the
        // entries must not be sorted or filtered.
        for (int i = 0; i < kTransitionCount; ++i)
            combo->addItem(QString::fromWCharArray(GetTransitionName(i)));
        // activated comes only from the user's choice, not from setCurrentIndex, so no syncing_
        // test is needed here, unlike for valueChanged below.
        connect(combo, &QComboBox::activated, this, [this](int prototype) { OnTransitionChosen(prototype); });
    }
    for (QDoubleSpinBox* spin : {controls.slideTime, controls.transitionTime}) {
        if (!spin) continue;
        spin->setRange(0, kMaxHundredths / 100.0);
        spin->setDecimals(2);
        const bool transition = spin == controls.transitionTime;
        // Rounded because the product can fall just short: 0.29 * 100 is 28.999... in floating
        // point, and a plain cast would give 28.
        connect(spin, &QDoubleSpinBox::valueChanged, this, [this, transition](double seconds) {
            if (!syncing_) OnTimeChanged(transition, int(std::lround(seconds * 100)));
        });
    }
}

void CTrevoltView::Show(const TimingControls& controls, const SlideRecord* slide) {
    for (QWidget* widget :
         std::initializer_list<QWidget*>{controls.transitions, controls.slideTime, controls.transitionTime})
        if (widget) widget->setEnabled(slide != nullptr);
    if (controls.transitions)
        controls.transitions->setCurrentIndex(slide ? GetTransitionIndex(slide->GetTransition()) : -1);
    // Cut to whole hundredths: 2345 ms becomes 234 and shows as 2.34. The caller must hold
    // syncing_, or the valueChanged from setValue would come back as an edit to 2340 ms.
    if (controls.slideTime) controls.slideTime->setValue(slide ? slide->GetDuration() / 10 / 100.0 : 0);
    if (controls.transitionTime)
        controls.transitionTime->setValue(slide ? int(slide->GetTransition().GetDuration()) / 10 / 100.0 : 0);
    if (controls.transitionText)
        controls.transitionText->setText(
            slide ? QStringLiteral("for %1 sec.").arg(SlideBarTime(slide->GetTransition().GetDuration()))
                  : QString());
    if (controls.slideText)
        controls.slideText->setText(
            slide ? QStringLiteral("%1 for %2 sec.")
                        .arg(QString::fromStdWString(MovementKindName(slide->movement.kind)))
                        .arg(SlideBarTime(DWORD(slide->GetDuration())))
                  : QString());
}

void CTrevoltView::UpdateSlideEdit() {
    const SlideRecord* slide = model_->Slide(GetFocusedItem());
    const bool wasSyncing = std::exchange(syncing_, true);
    Show(bar_, slide);
    Show(stripControls_, slide);
    // Without a slide the old texts can stay, because PlaceStrip below hides the strip when there
    // is no current row.
    if (slide)
        strip_->SetTexts(QString::fromStdWString(slide->GetDisplayName()),
                         QString::fromStdWString(MovementKindName(slide->movement.kind)));
    syncing_ = wasSyncing;
    PlaceStrip();
    emit slideBarChanged(slide != nullptr, slide ? slide->GetDuration() / 10 : 0,
                         slide ? int(slide->GetTransition().GetDuration()) / 10 : 0);
    // Rows count from 0, the status text from 1. The start time is the stored one, so callers that
    // change a time run UpdateSlideStartTimes first.
    emit statusText(
        slide ? QString::fromStdWString(SlideStatusText(GetFocusedItem() + 1, slide->startTime)) : QString(),
        2);
    emit commandsChanged();
}

// A null widget, which Qt passes when the focus leaves the application, gives false. The strip is
// tested by itself because it is not a child of the list.
bool CTrevoltView::HoldsFocus(const QWidget* widget) const {
    // Through window boundaries: a pop-up of the strip's transition list is the strip's.
    for (; widget; widget = widget->parentWidget())
        if (widget == this || widget == strip_) return true;
    return false;
}

void CTrevoltView::OnApplicationFocus(QWidget* old, QWidget* now) {
    const bool here = HoldsFocus(now);
    // Only a move out of the list and strip, or back into them, counts. Changes between two other
    // windows leave focusAway_ as it is.
    if (!here && HoldsFocus(old)) {
        focusAway_ = true;
        PlaceStrip();
    } else if (here && focusAway_) {
        focusAway_ = false;
        PlaceStrip();
    }
}

void CTrevoltView::PlaceStrip() {
    const QModelIndex current = currentIndex();
    if (mode_ != SlideViewMode::kDetailedList || !current.isValid() || focusAway_) {
        stripPlace_->Hide();
        return;
    }
    const QRect row = visualRect(current);
    const int icon = GetThumbnailSize();
    // The strip covers the row to the right of the icon: a row 400 wide from 0 with a 96 pixel
    // icon gives a strip from 96, 304 wide. A row narrower than the icon gives width 0, not a
    // negative one.
    stripPlace_->Place(QRect(row.left() + icon, row.top(), std::max(0, row.width() - icon), row.height()));
}

void CTrevoltView::scrollContentsBy(int dx, int dy) {
    QListView::scrollContentsBy(dx, dy);
    // The strip does not scroll with the viewport's contents, so it is placed again once the rows
    // have moved.
    PlaceStrip();
}

void CTrevoltView::OnTimeChanged(bool transition, int hundredths) {
    const SlideRecord* focused = model_->Slide(GetFocusedItem());
    if (!focused || hundredths < 0 || hundredths > kMaxHundredths) return;
    const int milliseconds = hundredths * 10;
    // An unchanged time ends here, before BeginSlideEdit, so that it makes no empty undo step.
    if (milliseconds == (transition ? int(focused->GetTransition().GetDuration()) : focused->GetDuration()))
        return;
    // Has to come before the change, as it keeps the state that undo returns to. It cannot give
    // null here, because the focused slide was checked above.
    SlideRecord* slide = BeginSlideEdit();
    if (transition)
        slide->GetTransition().SetDuration(UINT(milliseconds));
    else
        slide->SetDuration(milliseconds);
    document_.UpdateSlideStartTimes();
    model_->RowsChanged(GetFocusedItem(), GetFocusedItem());
    UpdateSlideEdit();
    document_.NotifyShowEdited();
}

void CTrevoltView::OnTransitionChosen(int prototype) {
    const SlideRecord* focused = model_->Slide(GetFocusedItem());
    if (!focused || prototype < 0) return;
    // The names are compared as text. Choosing the transition the slide already has keeps that
    // transition with its own duration, instead of putting a fresh copy in its place.
    if (GetTransitionName(prototype) == std::wstring(focused->GetTransition().GetName())) return;
    // The slide gets its own copy, so later changes of its duration do not touch the prototype.
    BeginSlideEdit()->SetTransition(CloneTransitionPrototype(prototype));
    document_.UpdateSlideStartTimes();
    model_->RowsChanged(GetFocusedItem(), GetFocusedItem());
    UpdateSlideEdit();
    document_.NotifyShowEdited();
}
