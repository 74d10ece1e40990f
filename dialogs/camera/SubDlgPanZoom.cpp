/*
 * Edits a caller's pan-and-zoom record in place, through a key-frame list, a frame dragged on the
 * picture, two time panels and some options. Attach leads to Load, which resets the editor and
 * starts a background render; the controls stay off until PictureRendered sets ready_. From then
 * on selected_ ties the parts together: SelectKeyFrame shows that key frame, while FrameChanged
 * and TimeChanged write edits back to it. The flag loading_ marks values set by code, so that they
 * are not stored as edits. A preview works on a copy of the slide.
 */
#include "dialogs/camera/SubDlgPanZoom.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QRadioButton>
#include <QShortcut>
#include <QVBoxLayout>

#include "controls/ControlId.h"
#include "controls/buttons/XPButtons.h"
#include "controls/dialogs/CheckChange.h"
#include "controls/dialogs/DialogControls.h"
#include "controls/fields/DlgSeparator.h"
#include "controls/picture/AOIHandles.h"
#include "controls/picture/PictureWnd.h"
#include "controls/picture/PositionStatus.h"
#include "dialogs/camera/CameraPicture.h"
#include "dialogs/camera/CameraPreview.h"
#include "dialogs/camera/CameraTips.h"
#include "dialogs/camera/CameraWidgets.h"
#include "dialogs/camera/KeyFrameEditing.h"
#include "dialogs/subdialogs/DurationSubDialogs.h"
#include "document/SlideRecord.h"
#include "moviebuilder/render/SlideBitmap.h"
#include "platform/msgbox/MessageBoxHook.h"

namespace {

using Self = CSubDlgPanZoom;

constexpr TipEntry kPanZoomTips[] = {
    {Self::kListId, camera_tips::kKeyFrameList},       {Self::kAddId, camera_tips::kAddKeyFrame},
    {Self::kDeleteId, camera_tips::kDeleteKeyFrame},   {Self::kUpId, camera_tips::kKeyFrameUp},
    {Self::kDownId, camera_tips::kKeyFrameDown},       {Self::kPictureShapeId, camera_tips::kPictureShape},
    {Self::kMovieShapeId, camera_tips::kMovieShape},   {Self::kCutId, camera_tips::kCut},
    {Self::kCopyId, camera_tips::kCopy},               {Self::kPasteId, camera_tips::kPaste},
    {Self::kZoomInId, camera_tips::kViewZoomIn},       {Self::kZoomOutId, camera_tips::kViewZoomOut},
    {Self::kLowPassId, camera_tips::kLowPass},         {Self::kThroughTransitionsId, camera_tips::kThroughTransitions},
    {Self::kPreviewId, camera_tips::kPreview}};

// One button under the list: a click calls the member function in command.
struct ToolButton {
    int id;
    int image;
    const wchar_t* name;
    void (Self::*command)();
};

// The buttons stand in this order. The constructor's loop makes and connects a button for a new
// row, but its enabling has to be added to RefreshButtons.
constexpr ToolButton kListButtons[] = {
    {Self::kAddId, 3, L"Add Keyframe", &Self::Add},         {Self::kDeleteId, 2, L"Delete Keyframe", &Self::Delete},
    {Self::kUpId, 5, L"Move Keyframe Up", &Self::MoveUp},   {Self::kDownId, 4, L"Move Keyframe Down", &Self::MoveDown},
    {Self::kCutId, 13, L"Cut", &Self::Cut},                 {Self::kCopyId, 14, L"Copy", &Self::Copy},
    {Self::kPasteId, 15, L"Paste", &Self::Paste}};

int Round(double value) {
    return static_cast<int>(value + 0.5);
}

// The right and bottom edges lie outside: a rectangle from 0,0 to 10,10 holds 0,0 but not 10,10.
bool Contains(const RECT& r, const POINT& p) {
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

}  // namespace

// Makes the controls, layout and connections without any slide data. The duration panels are
// finished in OnInitDialog, and the record's values come in with Load.
CSubDlgPanZoom::CSubDlgPanZoom()
    : CSubDialog(kTemplateId),
      list_(new CQuickList(this, this)),
      picture_(new CPictureWnd(this)),
      status_(new CPositionStatus(this)),
      moveTime_(new CSubDlgDuration),
      pause_(new CSubDlgDuration),
      rendered_(new CCameraPicture(this)),
      preview_(new CCameraPreview(this)) {
    SetTips(kPanZoomTips, int(std::size(kPanZoomTips)), 0);
    SetControlId(list_, kListId);
    SetControlId(picture_, kPictureId);
    SetAccessibleText(picture_, QStringLiteral("Picture"));
    SetControlId(status_, CPositionStatus::kControlId);
    status_->SetShowAngle(false);
    for (CSubDlgDuration* duration : {moveTime_, pause_}) {
        duration->setParent(this);
        duration->hide();
    }

    auto* separator = new CDlgSeparator(QStringLiteral("Key Frames"), this);
    SetControlId(separator, kSeparatorId);
    list_->InsertColumn(0, QStringLiteral("Time"), 60);
    list_->InsertColumn(1, QStringLiteral("Duration"), 0);
    list_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Fixed);
    list_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    // One row at a time, since selected_ holds a single index.
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->SetCellNavigation(false);
    // Cells are not edited in place; times change through the two duration panels, which check
    // their range.
    list_->SetEditOnEnter(false);
    list_->SetEditOnF2(false);
    list_->SetEditOnDoubleClick(false);
    SetAccessibleText(list_, QStringLiteral("Key Frames"));

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(2);
    for (const ToolButton& b : kListButtons) {
        TBButton24* button = MakeToolButton(this, b.id, b.image, b.name);
        buttons->addWidget(button);
        connect(button, &QAbstractButton::clicked, this, [this, command = b.command] { (this->*command)(); });
        // EnableControls switches the widgets in this list together.
        controls_.push_back(button);
    }
    buttons->addStretch();

    auto* form = new QFormLayout;
    moveTimeLabel_ = AddLabel(this, -1, L"&Move time");
    pauseLabel_ = AddLabel(this, -1, L"P&ause");
    form->addRow(moveTimeLabel_, AddPlaceholder(this, kMoveTimeId));
    form->addRow(pauseLabel_, AddPlaceholder(this, kPauseId));
    auto* shapes = new QButtonGroup(this);
    auto* movie = AddRadio(this, kMovieShapeId, L"M&ovie", shapes);
    auto* pictureShape = AddRadio(this, kPictureShapeId, L"P&icture", shapes);
    auto* shapeRow = new QHBoxLayout;
    shapeRow->addWidget(movie);
    shapeRow->addWidget(pictureShape);
    shapeRow->addStretch();
    auto* lowPass = AddCheck(this, kLowPassId, L"&Low pass picture");
    auto* through = AddCheck(this, kThroughTransitionsId, L"Pan && Zoom through &transitions");
    auto* preview = MakePreviewButton(this, kPreviewId, L"Preview");

    auto* left = new QVBoxLayout;
    left->addWidget(separator);
    left->addWidget(list_, 1);
    left->addLayout(buttons);
    left->addLayout(form);
    left->addLayout(shapeRow);
    left->addWidget(lowPass);
    left->addWidget(through);
    left->addWidget(preview, 0, Qt::AlignLeft);

    auto* zoomIn = MakeToolButton(this, kZoomInId, 16, L"Zoom In");
    auto* zoomOut = MakeToolButton(this, kZoomOutId, 22, L"Zoom Out");
    connect(zoomIn, &QAbstractButton::clicked, this, &Self::ZoomIn);
    connect(zoomOut, &QAbstractButton::clicked, this, &Self::ZoomOut);
    auto* pictureRow = new QHBoxLayout;
    pictureRow->setSpacing(0);
    pictureRow->addWidget(zoomIn);
    pictureRow->addSpacing(4);
    pictureRow->addWidget(zoomOut);
    pictureRow->addSpacing(20);
    pictureRow->addWidget(status_, 1);
    auto* right = new QVBoxLayout;
    right->setContentsMargins(0, 0, 5, 0);
    right->setSpacing(1);
    right->addWidget(picture_, 1);
    right->addLayout(pictureRow);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(left);
    layout->addLayout(right, 1);

    // The picture and the controls under it come after the list and its options.
    QWidget::setTabOrder(preview, picture_);
    QWidget::setTabOrder(picture_, zoomIn);
    QWidget::setTabOrder(zoomIn, zoomOut);
    QWidget::setTabOrder(zoomOut, status_);
    // PreviewArea takes the panel's place from the picture's geometry, which has to stay as it is
    // while these are hidden.
    KeepRoomWhenHidden({picture_, status_, zoomIn, zoomOut});
    controls_.insert(controls_.end(), {list_, movie, pictureShape, lowPass, through, preview, zoomIn, zoomOut,
                                       moveTime_, pause_});

    // The list keys; an edit keeps its own Delete and clipboard keys.
    const std::pair<QKeySequence, void (Self::*)()> keys[] = {{QKeySequence(Qt::CTRL | Qt::Key_X), &Self::Cut},
                                                              {QKeySequence(Qt::CTRL | Qt::Key_C), &Self::Copy},
                                                              {QKeySequence(Qt::CTRL | Qt::Key_V), &Self::Paste},
                                                              {QKeySequence(Qt::Key_Delete), &Self::Delete}};
    for (const auto& [sequence, command] : keys) {
        auto* shortcut = new QShortcut(sequence, this);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, [this, command = command] {
            if (qobject_cast<QLineEdit*>(QApplication::focusWidget())) return;
            // A key obeys the state of its button, so Delete does nothing when the Delete button
            // is off, for instance with two key frames left.
            QWidget* button = Item(command == &Self::Delete ? kDeleteId
                                   : command == &Self::Cut  ? kCutId
                                   : command == &Self::Copy ? kCopyId
                                                            : kPasteId);
            if (button && button->isEnabled()) (this->*command)();
        });
    }

    for (QAbstractButton* button : {static_cast<QAbstractButton*>(movie), static_cast<QAbstractButton*>(pictureShape)})
        OnCheckChanged(button, this, [this] { ShapeChosen(); });
    for (QAbstractButton* button : {static_cast<QAbstractButton*>(lowPass), static_cast<QAbstractButton*>(through)})
        OnCheckChanged(button, this, [this] {
            // While Load fills the controls, saving would write values not yet loaded back into
            // the record.
            if (!loading_) UpdateData(true);
        });
    connect(preview, &QAbstractButton::clicked, this, &Self::StartPreview);
    // Moves made in the list itself, by mouse or keys, arrive here.
    connect(list_, &CQuickList::focusCellChanged, this, [this](int row, int) { SelectKeyFrame(row); });
    connect(picture_, &CPictureWnd::aoiNotify, this, [this](int, int code, const RECT& frame) { FrameChanged(code, frame); });
    connect(picture_, &CPictureWnd::pictureClicked, this,
            [this](Qt::KeyboardModifiers, const QPoint& point) { PictureClicked(point); });
    // Drawn after the picture, so the next key frame's outline lies on top of it.
    connect(picture_, &CPictureWnd::painted, this, &Self::PaintNextFrame);
    connect(rendered_, &CCameraPicture::rendered, this, &Self::PictureRendered);
    connect(preview_, &CCameraPreview::started, this, [this] {
        picture_->hide();
        status_->hide();
        Item(kZoomInId)->hide();
        Item(kZoomOutId)->hide();
        EnableControls(false);
    });
    connect(preview_, &CCameraPreview::closed, this, [this] {
        picture_->show();
        status_->show();
        Item(kZoomInId)->show();
        Item(kZoomOutId)->show();
        // Without a rendered picture the controls stay off. Close has already cleared its active
        // state when it emits this signal, so the buttons are worked out as for no preview.
        EnableControls(ready_);
        RefreshButtons();
    });
}

CSubDlgPanZoom::~CSubDlgPanZoom() {
    // Closing emits closed, whose handler uses the picture and buttons, so it is done while these
    // children still exist.
    preview_->Close();
}

QWidget* CSubDlgPanZoom::Item(int id) const {
    return GetDlgItem(this, id);
}

// Needs a record: callers test props_ first.
KeyFrameList& CSubDlgPanZoom::Frames() {
    return props_->keyFrames;
}

// Keeps both pointers without owning them, so slide and record must outlive their time here. The
// area size gives the movie's proportions for the frame and the size of the preview movie.
bool CSubDlgPanZoom::Attach(SlideRecord* slide, PanZoomProps* props, QWidget* host, int areaWidth, int areaHeight) {
    slide_ = slide;
    props_ = props;
    areaWidth_ = areaWidth;
    areaHeight_ = areaHeight;
    if (IsInitialized()) {
        Load();
        return true;
    }
    return Create(host, kPlaceholderId);
}

void CSubDlgPanZoom::OnInitDialog() {
    CSubDlgDuration* panels[] = {moveTime_, pause_};
    QLabel* labels[] = {moveTimeLabel_, pauseLabel_};
    const int ids[] = {kMoveTimeId, kPauseId};
    for (int i = 0; i < 2; ++i) {
        panels[i]->SetTips(CSubDlgDuration::kShowTimeTip);
        panels[i]->SetPresets(ShowTimePresets());
        // Only a starting value, set before the connection below; Load leads to the real ones.
        panels[i]->SetValue(0);
        panels[i]->Create(this, ids[i]);
        panels[i]->SetLabel(labels[i]);
        connect(panels[i], &CSubDialog::notify, this, [this, i](int code, const QVariant& value) {
            // Index 1 is the pause panel, so i == 1 tells TimeChanged which of the two times to
            // store.
            if (code == CSubDlgDuration::kChangedCode) TimeChanged(i == 1, value.toDouble());
        });
    }
    CSubDialog::OnInitDialog();
    // Comes last, when the duration panels it leads to exist.
    Load();
}

void CSubDlgPanZoom::Load() {
    // Closing a preview turns the controls on again if ready_ is still set, so it must come before
    // the two lines that turn them off.
    preview_->Close();
    ready_ = false;
    EnableControls(false);
    if (!slide_ || !props_) return;
    zoomLevel_ = 0;
    // Key-frame rectangles count pixels of the cropped picture, not of the smaller bitmap that may
    // be shown for it.
    const SIZE cropped = GetCroppedSize(slide_->picture);
    croppedWidth_ = int(cropped.cx);
    croppedHeight_ = int(cropped.cy);
    // Existing key frames are fitted again because the picture or area may differ from last time;
    // an empty list gets a path over the whole picture.
    if (!Frames().empty())
        props_->FitKeyFramesToAspect(croppedWidth_, croppedHeight_, areaWidth_, areaHeight_);
    else
        Frames() = key_frames::NewPath(croppedWidth_, croppedHeight_);
    loading_ = true;
    UpdateData(false);
    loading_ = false;
    // No key frame is selected until the picture arrives, so a late notice from a control cannot
    // write to an index that belonged to another slide.
    selected_ = -1;
    RefreshList();
    rendered_->Render(slide_->picture);
}

void CSubDlgPanZoom::PictureRendered(bool ok) {
    // ready_ is still false from Load, so the editor stays disabled, and the picture control gives
    // up the old bitmap.
    if (!ok) {
        picture_->RemoveAllAois();
        picture_->SetPicture(nullptr);
        emit loaded(false);
        return;
    }
    picture_->SetPicture(rendered_->Picture(), croppedWidth_, croppedHeight_);
    picture_->ZoomToFit();
    // This zoom is level 0; ApplyZoom works out the other levels from it.
    fittedZoom_ = picture_->GetZoom();
    // One frame serves all key frames and is kept from slide to slide; the other methods reach it
    // as Aoi(0).
    if (picture_->AoiCount() == 0) picture_->AddAoi(RECT{0, 0, croppedWidth_, croppedHeight_});
    picture_->ShowLastAoi(true);
    LockAspect();
    // Set before the next two calls, because both test it when they enable controls.
    ready_ = true;
    EnableControls(true);
    Select(0);
    emit loaded(true);
}

void CSubDlgPanZoom::LockAspect() {
    // Shape 1 holds the frame to the picture's proportions, other values to the movie area's.
    if (props_->windowShape == 1)
        picture_->SetAoiAspect(croppedWidth_, croppedHeight_, 0);
    else
        picture_->SetAoiAspect(areaWidth_, areaHeight_, 0);
}

void CSubDlgPanZoom::Select(int index) {
    // Also takes the -1 that an edit returns when there is nothing to select.
    if (!props_ || index < 0 || index >= int(Frames().size())) return;
    list_->SetFocusCell(0, index);
    // Called directly as well, so the controls are refreshed even when the row already had the
    // focus.
    SelectKeyFrame(index);
}

void CSubDlgPanZoom::SelectKeyFrame(int index) {
    if (!props_ || index < 0 || index >= int(Frames().size())) return;
    selected_ = index;
    RefreshButtons();
    const PanZoomKeyFrame& frame = Frames()[std::size_t(index)];
    // Setting a value can raise a change notice, which TimeChanged ignores while this flag is on.
    loading_ = true;
    moveTime_->SetValue(frame.moveTime / 1000.0);
    pause_->SetValue(frame.pause / 1000.0);
    loading_ = false;
    // RefreshButtons does not cover this panel, so its state is settled here by the same tests.
    moveTime_->setEnabled(ready_ && !preview_->IsActive() && index != int(Frames().size()) - 1);
    // The outline of the following key frame depends on the selection, so the picture is painted
    // again.
    picture_->Viewport()->update();
    if (picture_->AoiCount() > 0) picture_->SetAoiRect(frame.rect, 0);
    status_->SetValues(frame.rect.left, frame.rect.top, frame.rect.right, frame.rect.bottom, 0);
}

void CSubDlgPanZoom::RefreshButtons() {
    if (!props_) return;
    const bool on = ready_ && !preview_->IsActive();
    // With three key frames and the last selected, up and remove are allowed and down is not; with
    // two, remove is off, which turns off both Delete and Cut.
    const key_frames::Commands allowed = key_frames::Allowed(int(Frames().size()), selected_);
    const bool any = selected_ >= 0;
    Item(kAddId)->setEnabled(on);
    Item(kUpId)->setEnabled(on && allowed.up);
    Item(kDownId)->setEnabled(on && allowed.down);
    Item(kDeleteId)->setEnabled(on && allowed.remove);
    Item(kCutId)->setEnabled(on && allowed.remove);
    Item(kCopyId)->setEnabled(on && any);
    Item(kPasteId)->setEnabled(on && clipboard_.has_value());
    Item(kZoomInId)->setEnabled(on && zoomLevel_ < kMaxZoomLevel);
    Item(kZoomOutId)->setEnabled(on && zoomLevel_ > 0);
}

void CSubDlgPanZoom::RefreshList() {
    // The list asks GetCellInfo for its texts, so a new count and a redraw bring it up to date.
    list_->SetItemCount(int(Frames().size()));
    list_->RedrawItems();
}

void CSubDlgPanZoom::GetCellInfo(QuickListCell& cell) {
    if (!props_) return;
    cell.editable = false;
    cell.text = cell.column == 0 ? key_frames::TimeText(Frames(), cell.row) : key_frames::DurationText(Frames(), cell.row);
}

void CSubDlgPanZoom::Add() {
    if (!props_) return;
    const int index = key_frames::Add(Frames(), selected_);
    // The row must exist before Select can put the focus on it, so the list is refreshed first.
    RefreshList();
    list_->setFocus();
    Select(index);
}

void CSubDlgPanZoom::Delete() {
    // key_frames::Delete takes out whatever valid index it gets; the minimum of two key frames is
    // kept by this test.
    if (!props_ || !key_frames::Allowed(int(Frames().size()), selected_).remove) return;
    const int next = key_frames::Delete(Frames(), selected_);
    RefreshList();
    Select(next);
}

void CSubDlgPanZoom::Cut() {
    if (!props_ || !key_frames::Allowed(int(Frames().size()), selected_).remove) return;
    // Copied before Delete, after which selected_ refers to another key frame.
    clipboard_ = Frames()[std::size_t(selected_)];
    Delete();
}

void CSubDlgPanZoom::Copy() {
    if (!props_ || selected_ < 0 || selected_ >= int(Frames().size())) return;
    // The copy belongs to this panel and Load leaves it alone, so it can be pasted into another
    // slide's list.
    clipboard_ = Frames()[std::size_t(selected_)];
    // The selection has not changed, so Paste has to be enabled explicitly.
    RefreshButtons();
}

void CSubDlgPanZoom::Paste() {
    if (!props_ || !clipboard_) return;
    // Unlike Add, this keeps the times of the copied key frame.
    const int index = key_frames::Insert(Frames(), selected_, *clipboard_);
    RefreshList();
    Select(index);
}

void CSubDlgPanZoom::MoveUp() {
    if (!props_) return;
    // The first key frame cannot go up: its index comes back unchanged and the list stays as it
    // was.
    const int index = key_frames::MoveUp(Frames(), selected_);
    RefreshList();
    Select(index);
}

void CSubDlgPanZoom::MoveDown() {
    if (!props_) return;
    const int index = key_frames::MoveDown(Frames(), selected_);
    RefreshList();
    Select(index);
}

void CSubDlgPanZoom::ShapeChosen() {
    // The chosen shape must be in the record before LockAspect reads it; if saving fails, the
    // frames are left alone.
    if (loading_ || !props_ || !UpdateData(true)) return;
    props_->FitKeyFramesToAspect(croppedWidth_, croppedHeight_, areaWidth_, areaHeight_);
    LockAspect();
    // Selecting the same key frame again shows its rectangle as the fit has left it.
    Select(selected_);
}

void CSubDlgPanZoom::ZoomIn() {
    if (zoomLevel_ >= kMaxZoomLevel) return;
    ++zoomLevel_;
    ApplyZoom();
}

void CSubDlgPanZoom::ZoomOut() {
    if (zoomLevel_ <= 0) return;
    --zoomLevel_;
    ApplyZoom();
}

void CSubDlgPanZoom::ApplyZoom() {
    // Computed from the fitted zoom each time, not from the current one, so level 0 returns
    // exactly to the fit and level 2 is the fit times the step squared.
    picture_->SetZoom(fittedZoom_ * std::pow(kZoomStep, zoomLevel_));
    RefreshButtons();
}

void CSubDlgPanZoom::TimeChanged(bool pause, double seconds) {
    if (loading_ || !props_ || selected_ < 0 || selected_ >= int(Frames().size())) return;
    // A reference to the selected key frame's own field, so the code below serves both times.
    int& stored = pause ? Frames()[std::size_t(selected_)].pause : Frames()[std::size_t(selected_)].moveTime;
    const double minimum = pause ? kMinimumPause : kMinimumMoveTime;
    // A time outside the range is reported and the stored one put back; loading_ keeps that from
    // counting as a new edit.
    if (seconds < minimum || seconds > kMaximumTime) {
        ShowMessageBox(NumberRangeMessage(minimum, kMaximumTime), MB_OK | MB_ICONWARNING);
        loading_ = true;
        (pause ? pause_ : moveTime_)->SetValue(stored / 1000.0);
        loading_ = false;
        return;
    }
    // Rounds to whole milliseconds: 1.2346 seconds becomes 1235.
    stored = static_cast<int>(std::floor(seconds * 1000 + 0.5));
    // The start times of later rows are sums that include this time, so more than one row changes.
    list_->RedrawItems();
}

void CSubDlgPanZoom::FrameChanged(int code, const RECT& frame) {
    // Ends the grab begun in PictureClicked; otherwise the frame would go on receiving the mouse
    // after the drag.
    if (code == CAOIHandles::Finished && dragGrab_) {
        dragGrab_ = false;
        picture_->Aoi(0)->releaseMouse();
    }
    // A press alone changes nothing; the other codes store the rectangle, so the record follows
    // the frame.
    if (code == CAOIHandles::Pressed || !props_ || selected_ < 0 || selected_ >= int(Frames().size())) return;
    Frames()[std::size_t(selected_)].rect = frame;
    status_->SetValues(frame.left, frame.top, frame.right, frame.bottom, 0);
}

void CSubDlgPanZoom::PictureClicked(const QPoint& point) {
    // The width test also prevents a division by zero below; the height is then positive too,
    // since an empty render gives no picture.
    if (!ready_ || !props_ || selected_ < 0 || rendered_->Width() <= 0) return;
    POINT p{point.x(), point.y()};
    picture_->ClientToPicture(p);
    // Goes from bitmap pixels to cropped-picture pixels: on a 768 wide bitmap of a 3072 wide
    // picture, x 384 becomes 1536.
    p.x = p.x * croppedWidth_ / rendered_->Width();
    p.y = p.y * croppedHeight_ / rendered_->Height();
    const int count = int(Frames().size());
    int target = -1;
    // Only the neighbours of the selected key frame can be picked, and the previous one wins where
    // both hold the point.
    if (selected_ > 0 && Contains(Frames()[std::size_t(selected_ - 1)].rect, p))
        target = selected_ - 1;
    else if (selected_ + 1 < count && Contains(Frames()[std::size_t(selected_ + 1)].rect, p))
        target = selected_ + 1;
    if (target < 0) return;
    Select(target);
    // The frame now lies under the pointer: it takes the press and follows the drag.
    CAOIHandles* frame = picture_->Aoi(0);
    // The frame expects positions relative to itself, while the click is relative to the viewport.
    const QPoint local = frame->mapFrom(picture_->Viewport(), point);
    // The button went down over the picture, which would otherwise get the moves that follow; the
    // grab sends them to the frame.
    frame->grabMouse();
    dragGrab_ = true;
    // A press made by hand, so that the frame starts a drag as if it had been clicked itself.
    QMouseEvent press(QEvent::MouseButtonPress, local, frame->mapToGlobal(local), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(frame, &press);
}

QRect CSubDlgPanZoom::KeyFrameOnScreen(int index) const {
    if (!props_ || index < 0 || index >= int(props_->keyFrames.size()) || croppedWidth_ <= 0) return {};
    const RECT shown = picture_->GetPictureRect();
    // The width gives the scale for both directions. With a 768 wide picture shown from x 10 to
    // 394 the scale is 0.5, and a rectangle from 100 to 300 is drawn from 10 + 51 = 61 to 10 + 150
    // - 1 = 159.
    const double scale = double(shown.right - shown.left) / croppedWidth_;
    const RECT& r = props_->keyFrames[std::size_t(index)].rect;
    return QRect(QPoint(shown.left + Round((r.left + 1) * scale), shown.top + Round((r.top + 1) * scale)),
                 QPoint(shown.left + Round(r.right * scale) - 1, shown.top + Round(r.bottom * scale) - 1));
}

void CSubDlgPanZoom::PaintNextFrame(QPainter& painter) {
    // Nothing is drawn when the last key frame is selected, as none follows it.
    if (!props_ || selected_ < 0 || selected_ + 1 >= int(Frames().size())) return;
    painter.save();
    // KeyFrameOnScreen returns viewport pixels, so a transform left on the painter would move the
    // outline; restore then gives the painter back as it came.
    painter.resetTransform();
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(kNextFrameColour, 2, Qt::SolidLine));
    painter.drawRect(KeyFrameOnScreen(selected_ + 1));
    painter.restore();
}

void CSubDlgPanZoom::DoDataExchange(DataExchange& dx) {
    if (!props_) return;
    // Index 0 is the movie button and 1 the picture button; a stored value other than 1 shows as
    // movie.
    int shape = props_->windowShape == 1 ? 1 : 0;
    DDX_Radio(dx, kMovieShapeId, shape);
    // A negative index means no button is chosen and keeps the stored shape.
    if (dx.Saving() && shape >= 0) props_->windowShape = shape;
    DDX_Check(dx, kLowPassId, props_->lowPass);
    DDX_Check(dx, kThroughTransitionsId, props_->throughTransitions);
}

void CSubDlgPanZoom::EnableControls(bool enable) {
    for (QWidget* control : controls_) control->setEnabled(enable);
    if (!enable || !props_) return;
    // The loop has just turned on the whole set, so the buttons that do not apply are turned off
    // again here.
    RefreshButtons();
    // The last key frame has no move.
    moveTime_->setEnabled(selected_ != int(Frames().size()) - 1);
}

QRect CSubDlgPanZoom::PreviewArea() const {
    // Covers the picture and the row beneath it. Both corners are inclusive: at a width of 500 the
    // right edge is 494, leaving the 5 pixels of the layout's right margin.
    return QRect(picture_->geometry().topLeft(), QPoint(width() - 6, height() - 1));
}

void CSubDlgPanZoom::StartPreview() {
    // Brings the options into the record first; if that fails, no preview starts.
    if (!slide_ || !props_ || !UpdateData(true)) return;
    // The copy takes the record as edited so far and is set to this kind of movement, so the
    // preview shows the current edits while the slide itself stays unchanged.
    SlideRecord slide(*slide_);
    slide.movement.kind = kMovementPanZoom;
    slide.movement.panZoom = *props_;
    preview_->Start(slide, areaWidth_, areaHeight_, PreviewArea());
}

void CSubDlgPanZoom::resizeEvent(QResizeEvent* event) {
    CSubDialog::resizeEvent(event);
    // Passed on without a preview too, so a panel that opens after the resize gets the right
    // place.
    preview_->SetArea(PreviewArea());
    if (ready_) {
        picture_->ZoomToFit();
        fittedZoom_ = picture_->GetZoom();
        // The zoom level survives a resize and is applied to the new fitted zoom; level 0 needs
        // nothing, as ZoomToFit has just set it.
        if (zoomLevel_ > 0) picture_->SetZoom(fittedZoom_ * std::pow(kZoomStep, zoomLevel_));
    }
}
