// The canvas's parts and their layout, selecting objects, the handles window and the
// status strip.
#include "dialogs/canvas/TagPlacement.h"

#include <QAccessible>
#include <QResizeEvent>

#include "controls/LayeredCaret.h"
#include "content/TAGTextBox.h"
#include "content/TagObjectList.h"
#include "dialogs/canvas/CanvasLayout.h"
#include "controls/ControlId.h"
#include "controls/StringTable.h"
#include "controls/dialogs/DialogControls.h"
#include "controls/dialogs/Tips.h"
#include "controls/picture/FrameGeometry.h"
#include "controls/picture/LayeredAoiWnd.h"
#include "controls/picture/PositionStatus.h"

namespace {

// Both numbers are string resource ids. The canvas's text becomes its accessible name, while the
// handles' id is handed to the tooltip control in AddTips.
constexpr int kCanvasTip = 350;
constexpr int kHandlesTip = 391;
constexpr int kLogicalSize = 10000;

// Splits the resource string and prefers its tooltip part. A string without one gives its panel
// text instead, so the caller gets the longer wording rather than nothing.
QString TipName(int stringId) {
    const TipText tip = SplitTipString(LoadResourceString(UINT(stringId)));
    return QString::fromStdWString(tip.hasToolTip ? tip.toolTip : tip.panel);
}

}  // namespace

CTagPlacement::CTagPlacement(TagObjectList& objects, QWidget* parent)
    : QWidget(parent),
      objects_(objects),
      handles_(new CLayeredAoiWnd(this, kHandlesId, RECT{}, kLogicalSize, kLogicalSize)),
      status_(new CPositionStatus(this)),
      caret_(new CLayeredCaret(this)) {
    SetControlId(this, kControlId);
    MarkControlScope(this);
    SetAccessibleText(this, TipName(kCanvasTip));
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking Qt reports moves only while a button is down, and the hover outline needs
    // them all the time.
    setMouseTracking(true);
    setAcceptDrops(true);
    // Qt no longer clears the background before a paint, so paintEvent has to fill every pixel of
    // the area it is asked for.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The canvas is one Tab stop: the handles take the focus from the canvas, not from Tab.
    SetControlId(handles_, kHandlesId);
    handles_->setFocusPolicy(Qt::ClickFocus);
    // Lets eventFilter see the handles' events before the handles do, which matters because they
    // hold the keyboard focus while an object is focused.
    handles_->installEventFilter(this);
    connect(handles_, &CLayeredAoiWnd::aoiChanged, this,
            [this](int, const RECT& edges, int rotation) { OnHandlesChanged(edges, rotation); });
    connect(handles_, &CLayeredAoiWnd::menuCommand, this, [this](int, int id) { OnHandlesMenu(id); });
    connect(status_, &CPositionStatus::notify, this, &CTagPlacement::OnStripNotify);
    // The spin position is an index into the object list. settingSpin_ mutes the echo when
    // SelectObject sets the spin itself, the range test covers a list that has since become
    // shorter, and a move to the object already focused emits nothing.
    connect(status_, &CPositionStatus::spinMoved, this, [this](int position) {
        if (settingSpin_ || position < 0 || std::size_t(position) >= objects_.Size()) return;
        TandGObj* object = &objects_[std::size_t(position)];
        if (object != focused_) FocusAndNotify(object);
    });
}

CTagPlacement::~CTagPlacement() = default;

void CTagPlacement::AddTips(CToolTipCtrlEx& tips) {
    tips.AddTip(this, TipEntry{kHandlesId, kHandlesTip});
    status_->AddTips(tips);
}

void CTagPlacement::SetSlideSize(int width, int height) {
    slideWidth_ = width;
    slideHeight_ = height;
    Layout();
    update();
}

// Only the pointer is kept, so the bitmap has to outlive its use here or be replaced by null
// first.
void CTagPlacement::SetBackground(const WinBitmap* background) {
    background_ = background;
    RefreshScaledBackground();
    update();
}

void CTagPlacement::SetSlide(const TextVariableSlide* slide) {
    slide_ = slide;
    update();
}

// The right and bottom edges are exclusive, unlike QRect::right() and bottom(). A display of
// QRect(2, 2, 640, 480) gives RECT{2, 2, 642, 482}.
RECT CTagPlacement::DisplayRECT() const {
    return RECT{display_.left(), display_.top(), display_.left() + display_.width(),
                display_.top() + display_.height()};
}

RECT CTagPlacement::SlideRECT() const {
    return RECT{0, 0, slideWidth_, slideHeight_};
}

// Recomputes everything that depends on the window or slide size. The strip is placed even before
// a slide size is known; the rest waits for one.
void CTagPlacement::Layout() {
    ForgetRemovedObjects();
    status_->setGeometry(0, height() - CPositionStatus::kHeight, width(), CPositionStatus::kHeight);
    if (slideWidth_ == 0) return;
    const QRect display =
        canvas_layout::DisplayRect(size(), CPositionStatus::kHeight, slideWidth_, slideHeight_);
    // Compared before display_ is overwritten. A display that only shifts keeps its scaled
    // background.
    const bool resized = display.size() != display_.size();
    display_ = display;
    // Window pixels for one slide pixel: a 480-pixel-high slide shown 240 high gives 0.5.
    scale_ = slideHeight_ > 0 ? double(display_.height()) / slideHeight_ : 1.0;
    for (auto& object : objects_.GetObjects()) {
        object->SetScale(scale_);
        object->SetSlideSize(slideWidth_, slideHeight_);
    }
    // The handles use the same 1/10,000 units as the objects, so rectangles pass between the two
    // unconverted. The mapping is renewed before PlaceHandles below uses it.
    handles_->SetMapping(display_.left(), display_.top(), display_.left() + display_.width(),
                         display_.top() + display_.height(), kLogicalSize, kLogicalSize);
    ApplySnapSteps();
    if (resized) RefreshScaledBackground();
    if (focused_) PlaceHandles();
    if (TAGTextBox* box = EditedBox()) {
        // The box's characters have moved with the new scale, so the caret starts again at index 0
        // and is placed anew.
        edit_.PlaceCaret(box->text, 0);
        PlaceCaret();
    }
}

void CTagPlacement::resizeEvent(QResizeEvent*) {
    Layout();
}

void CTagPlacement::ApplySnapSteps() {
    // Turns the spacing from slide pixels into handle units: 40 pixels of a 640 x 480 slide are
    // 625 across and 833 down.
    const QSize steps = canvas_layout::SnapSteps(slideWidth_, slideHeight_, gridX_, gridY_);
    handles_->SetGrid(steps.width(), steps.height());
    // With the grid shown the handles snap unless Control is held.
    handles_->SetSnapInverted(gridShown_);
}

QPolygon CTagPlacement::Outline(const TandGObj& object) const {
    const auto corners = object.GetOutline(DisplayRECT(), false);
    QPolygon polygon;
    for (std::size_t i = 0; i < 4; ++i) polygon << QPoint(corners[i].x, corners[i].y);
    return polygon;
}

QRect CTagPlacement::ObjectArea(const TandGObj& object) const {
    // Room for the selection outline's pen and the text's shadow around the turned box.
    return Outline(object).boundingRect().adjusted(-4, -4, 4, 4);
}

// The list is ordered bottom first, so the search runs from the back and the first hit is the one
// the user sees on top. The turned outline is tested, not its bounding box.
TandGObj* CTagPlacement::ObjectAt(QPoint point) const {
    if (display_.isEmpty()) return nullptr;
    const auto& objects = objects_.GetObjects();
    for (auto it = objects.rbegin(); it != objects.rend(); ++it)
        if (Outline(**it).containsPoint(point, Qt::OddEvenFill)) return it->get();
    return nullptr;
}

// Gives -1 for null or for an object that is not in the list.
int CTagPlacement::IndexOf(const TandGObj* object) const {
    const auto& objects = objects_.GetObjects();
    for (std::size_t i = 0; i < objects.size(); ++i)
        if (objects[i].get() == object) return int(i);
    return -1;
}

void CTagPlacement::InvalidateObject(const TandGObj& object) {
    update(ObjectArea(object));
}

// Makes the object the focused one; null clears the focus. With add the other objects stay
// selected, otherwise their flags are cleared first. It emits no focusChanged, so the page can
// call it without hearing its own change back.
void CTagPlacement::SelectObject(TandGObj* object, bool add) {
    ForgetRemovedObjects();
    if (object == focused_) return;
    if (!add) {
        for (auto& other : objects_.GetObjects())
            if (other->selected) {
                other->selected = false;
                InvalidateObject(*other);
            }
    }
    if (focused_ && focused_->selected) InvalidateObject(*focused_);
    // Runs while focused_ still names the old object, so editing ends on the box it belongs to.
    EndEditing();
    focused_ = object;
    if (!object) {
        handles_->hide();
        UpdateCharacterMap();
        AnnounceFocus();
        return;
    }
    object->selected = true;
    InvalidateObject(*object);
    PlaceHandles();
    handles_->show();
    handles_->raise();
    // The handles take the keyboard only if the canvas or one of its children already has it. A
    // selection made by the page must not pull the focus out of another control.
    if (hasFocus() || (focusWidget() && isAncestorOf(focusWidget())))
        handles_->setFocus(Qt::OtherFocusReason);
    RefreshStatus();
    // Keeps the spinMoved handler quiet while the range and position are set. Three objects give a
    // last position of 2.
    settingSpin_ = true;
    status_->SetSpin(int(objects_.Size()) - 1, IndexOf(object));
    settingSpin_ = false;
    UpdateCharacterMap();
    AnnounceFocus();
}

void CTagPlacement::TakeKeyboard() {
    ForgetRemovedObjects();
    // The canvas takes the focus first and so keeps it when there are no visible handles to pass
    // it to.
    setFocus(Qt::OtherFocusReason);
    if (focused_ && handles_->isVisible()) handles_->setFocus(Qt::OtherFocusReason);
}

// For focus changes made by the user on the canvas or its strip, which the page has to hear about.
void CTagPlacement::FocusAndNotify(TandGObj* object) {
    SelectObject(object, false);
    emit focusChanged(object);
}

void CTagPlacement::PlaceHandles() {
    if (!focused_) return;
    handles_->SetAoi(focused_->rect, focused_->rotation, TandGObj::KeepsAspectRatio(*focused_));
}

void CTagPlacement::UpdateSelection() {
    ForgetRemovedObjects();
    if (!focused_) return;
    PlaceHandles();
    InvalidateObject(*focused_);
    RefreshStatus();
    if (editing_) PlaceCaret();
}

// Shows slide pixels, independent of the window's size: a rect of {1000, 1000, 2500, 3000} on a
// 640 x 480 slide reads 64, 48, 160, 144.
void CTagPlacement::RefreshStatus() {
    if (!focused_) return;
    const RECT r = focused_->GetPixelRect(SlideRECT());
    status_->SetValues(r.left, r.top, r.right, r.bottom, focused_->rotation);
}

void CTagPlacement::OnHandlesChanged(const RECT& edges, int rotation) {
    ForgetRemovedObjects();
    if (!focused_) return;
    // Taken before the geometry changes. Both the old and the new area are repainted, or the
    // object would leave its old picture behind.
    const QRect before = ObjectArea(*focused_);
    focused_->rect = edges;
    focused_->rotation = rotation;
    update(before);
    InvalidateObject(*focused_);
    if (TAGTextBox* box = EditedBox()) {
        edit_.PlaceCaret(box->text, 0);
        PlaceCaret();
    }
    RefreshStatus();
}

void CTagPlacement::OnHandlesMenu(int menuCommand) {
    if (!focused_) return;
    const RECT wanted = frame_geometry::ApplySnapCommand(menuCommand, handles_->RoundedEdges(),
                                                         RECT{0, 0, kLogicalSize, kLogicalSize});
    handles_->MoveAoi(wanted, handles_->Rotation());
    // The edges are read back after the move, so the object gets what the handles really ended up
    // with rather than what was asked for.
    OnHandlesChanged(handles_->RoundedEdges(), handles_->Rotation());
}

void CTagPlacement::OnStripNotify(int code) {
    switch (code) {
        case 0:
            ToggleCharacterMap();
            break;
        case 1:
            ToggleGrid();
            break;
        case 2:
            OpenSnapGridSettings();
            break;
        default:
            break;
    }
}

void CTagPlacement::ToggleGrid() {
    gridShown_ = !gridShown_;
    // Passes the new gridShown_ to the handles, so showing the grid and snapping to it change
    // together.
    ApplySnapSteps();
    update();
}

void CTagPlacement::SetGrid(int horizontalSpacing, int verticalSpacing, std::uint32_t argb) {
    // Spacings below 1 become 1, so neither the snap steps nor the grid lines are worked out from
    // a zero or negative spacing.
    gridX_ = std::max(1, horizontalSpacing);
    gridY_ = std::max(1, verticalSpacing);
    gridColour_ = argb;
    ApplySnapSteps();
    update();
}

void CTagPlacement::AnnounceFocus() {
    // A screen reader hears which object the canvas has focused and what it says.
    QString description;
    if (focused_) {
        // Indexed by GetType(), so the order has to match the type constants of TandGObj. A type
        // outside the range is announced as "Object".
        static const char* const kinds[] = {"Text box", "Picture", "Flash movie",
                                            "Shape",    "Group",   "Navigation buttons"};
        const int type = focused_->GetType();
        description = tr(type >= 0 && type < TandGObj::kTypeCount ? kinds[type] : "Object");
        // The type test is what makes the cast below valid.
        if (type == TandGObj::kTextBox)
            description +=
                QStringLiteral(": ") + QString::fromStdWString(static_cast<TAGTextBox*>(focused_)->text);
    }
    // The handles hold the keyboard focus while an object is focused: they say it too.
    for (QWidget* widget : {static_cast<QWidget*>(this), static_cast<QWidget*>(handles_)}) {
        widget->setAccessibleDescription(description);
        QAccessibleEvent event(widget, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&event);
    }
}
