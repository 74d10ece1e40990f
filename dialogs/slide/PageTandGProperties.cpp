/*
 * Edits the text and graphic objects of a slide on a canvas, with a command strip, a style list, a
 * mouse action panel and a properties panel beside it. LoadFromSlide builds one working list,
 * objects_, from clones of the show's master objects followed by the slide's own; SaveToSlide
 * splits it again by the pinned flag. The canvas and the panels share that list, and current_
 * points at the focused object in it. Focus changes pass through OnFocusChanged, which swaps the
 * panel and refreshes the commands. Panel changes are first read into current_, then copied to the
 * other selected objects.
 */
#include "dialogs/slide/PageTandGProperties.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QResizeEvent>
#include <QVBoxLayout>

#include "content/TAGFileGraphic.h"
#include "content/TAGShapes.h"
#include "content/TAGTextBox.h"
#include "dialogs/canvas/TagPlacement.h"
#include "controls/ControlId.h"
#include "controls/StringTable.h"
#include "controls/buttons/XPButtons.h"
#include "controls/dialogs/DialogControls.h"
#include "controls/dialogs/Tips.h"
#include "dialogs/camera/CameraPreview.h"
#include "dialogs/links/SubMouseAction.h"
#include "dialogs/objects/ObjectEffectsDialog.h"
#include "dialogs/objects/SubDlgTAGProps.h"
#include "dialogs/objecttools/DlgApplyAllTAG.h"
#include "dialogs/slide/ObjectArrangement.h"
#include "dialogs/slide/ObjectsPreview.h"
#include "platform/msgbox/MessageBoxHook.h"
#include "document/ListIcon.h"
#include "document/ShowProperties.h"
#include "document/SlideRecord.h"
#include "document/TrevoltDoc.h"

using namespace objectpage;
using Page = CPageTandGProperties;

namespace {

// One row ties a command id, which RunCommand receives on a click, to the button's picture and to
// the string that supplies both its tooltip and its accessible name.
struct StripButton {
    int id;
    int image;
    int tip;  // string id
};
// The strip in its order on the page: adding, deleting, aligning, stacking, grouping,
// sizing, distributing, pinning, object files.
constexpr StripButton kStripButtons[] = {
    {Page::kAddTextBoxId, 35, 324},
    {Page::kAddPictureId, 36, 140},
    {Page::kAddMovieId, 37, 142},
    {Page::kAddShapeId, 38, 379},
    {Page::kAddNavigationId, 51, 389},
    {Page::kDeleteId, 2, 325},
    {Page::kAlignLeftId, 30, 355},
    {Page::kAlignCentreHorizontalId, 31, 357},
    {Page::kAlignRightId, 32, 356},
    {Page::kAlignTopId, 39, 380},
    {Page::kAlignCentreVerticalId, 40, 381},
    {Page::kAlignBottomId, 41, 382},
    {Page::kMoveUpId, 42, 385},
    {Page::kMoveDownId, 43, 386},
    {Page::kGroupId, 44, 189},
    {Page::kUngroupId, 45, 190},
    {Page::kSameWidthId, 47, 200},
    {Page::kSameHeightId, 48, 233},
    {Page::kDistributeHorizontalId, 49, 387},
    {Page::kDistributeVerticalId, 50, 388},
    {Page::kPinId, 33, 383},
    {Page::kHideHereId, 34, 384},
    {Page::kLoadId, 56, 422},
    {Page::kSaveId, 57, 423},
};

// These rows repeat the string ids of the strip and add the controls outside it, the canvas among
// them. A strip button whose string changes needs the same change in both tables.
constexpr TipEntry kPageTips[] = {
    {Page::kAddTextBoxId, 324},
    {Page::kDeleteId, 325},
    {Page::kAlignLeftId, 355},
    {Page::kAlignCentreHorizontalId, 357},
    {Page::kAlignRightId, 356},
    {Page::kMoveUpId, 385},
    {Page::kMoveDownId, 386},
    {Page::kAddPictureId, 140},
    {Page::kAddMovieId, 142},
    {Page::kAddShapeId, 379},
    {Page::kAddNavigationId, 389},
    {Page::kAlignTopId, 380},
    {Page::kAlignCentreVerticalId, 381},
    {Page::kAlignBottomId, 382},
    {Page::kGroupId, 189},
    {Page::kUngroupId, 190},
    {Page::kSameWidthId, 200},
    {Page::kSameHeightId, 233},
    {Page::kDistributeHorizontalId, 387},
    {Page::kDistributeVerticalId, 388},
    {Page::kPreviewId, 438},
    {Page::kEffectsId, 400},
    {Page::kLoadId, 422},
    {Page::kSaveId, 423},
    {Page::kStyleId, 358},
    {Page::kPinId, 383},
    {Page::kHideHereId, 384},
    {CTagPlacement::kControlId, 350},
};
constexpr int kPageDefaultTip = 219;
// A 24-pixel picture with its frame.
constexpr int kStripButtonSide = 30;

// The position in this array is the value kept in mouseOverStyle: "Flat" is 0, "Hot" is 3 and
// "Mouse Over" is 12. Reordering or inserting names would give existing objects a different style,
// so new names belong at the end.
constexpr const wchar_t* kStyleNames[] = {
    L"Flat",    L"Push", L"Pop",       L"Hot",          L"Hot Pop",     L"Cold",      L"Cold Pop",
    L"Magnify", L"Glow", L"Spotlight", L"Magnify More", L"Magnify Max", L"Mouse Over"};

// The prototype slot of a kind; groups have none.
bool HasPrototype(int type) {
    // The range test comes first, so a type that passes can be used directly as an index into
    // prototypes_.
    return type >= 0 && type < TandGObj::kTypeCount && type != TandGObj::kGroup;
}

// Takes the tooltip part of a split tip string and falls back to the panel text when the string
// has no such part.
QString ToolTipName(int stringId) {
    const TipText text = SplitTipString(LoadResourceString(UINT(stringId)));
    return QString::fromStdWString(text.hasToolTip ? text.toolTip : text.panel);
}

}  // namespace

CPageTandGProperties::CPageTandGProperties(slidesheet::SlideSheetServices* sheet)
    : CPageSlideProperties(sheet, kTemplateId, 0, L"Text and Graphics"), mouseAction_(new CSubMouseAction) {
    SetTips(kPageTips, int(std::size(kPageTips)), kPageDefaultTip);
    // The slot for groups stays empty, so a prototype has to be checked with HasPrototype before
    // it is used.
    for (int type = 0; type < 6; ++type)
        if (HasPrototype(type)) prototypes_[type] = CreateTagObject(type);
    BuildControls();
    // The dialog is reached through a stored function, so a caller can replace it. The options are
    // written back after OK and stay untouched on cancel.
    askOptions_ = [this](TagApplyOptions& options) {
        CDlgApplyAllTAG dialog(this);
        dialog.selectedOnly = options.selectedOnly;
        dialog.replaceObjects = options.replace;
        if (dialog.DoModal() != IDOK) return false;
        options = {dialog.selectedOnly, dialog.replaceObjects};
        return true;
    };
    runEffects_ = [this](TandGObj& object) { return RunObjectEffectsDialog(object, this); };
}

// Members such as objects_ are destroyed before the QWidget base deletes its children, so leaving
// these widgets to Qt would let them outlive the list. Deleting a child early also takes it out of
// its parent, so it is not deleted twice.
CPageTandGProperties::~CPageTandGProperties() {
    // The canvas and the panels point into the list: they go first.
    delete preview_;
    delete properties_;
    delete canvas_;
}

void CPageTandGProperties::BuildControls() {
    auto* page = new QVBoxLayout(this);
    auto* strip = new QHBoxLayout;
    strip->setSpacing(1);
    for (const StripButton& b : kStripButtons) {
        auto* button = new TBButton24(b.image, this);
        SetControlId(button, b.id);
        const QString name = ToolTipName(b.tip);
        button->setToolTip(name);
        SetAccessibleText(button, name);
        button->setFocusPolicy(Qt::StrongFocus);
        button->setFixedSize(kStripButtonSide, kStripButtonSide);
        // These two are toggles that show the state of the focused object; UpdateCommands sets
        // their checks.
        if (b.id == kPinId || b.id == kHideHereId) {
            button->SetKind(COwnerDrawButton::Kind::CheckBox);
            button->setCheckable(true);
        }
        strip->addWidget(button);
        connect(button, &QAbstractButton::clicked, this, [this, id = b.id] { RunCommand(id); });
    }
    for (auto [id, image, text] :
         {std::tuple{kPreviewId, 52, "Preview"}, std::tuple{kEffectsId, 23, "Effects"}}) {
        auto* button = new PushButton24(image, this);
        SetControlId(button, id);
        button->setText(QString::fromLatin1(text));
        button->setFocusPolicy(Qt::StrongFocus);
        button->setFixedHeight(kStripButtonSide);
        // The size hint is read after the text is set, so that it includes the caption. A hint of
        // 70 gives a minimum width of 100.
        button->setMinimumWidth(button->sizeHint().width() + kStripButtonSide);
        strip->addWidget(button);
        // A structured binding cannot be captured by name in C++17; "id = id" makes an ordinary
        // copy that stays valid after the loop.
        connect(button, &QAbstractButton::clicked, this, [this, id = id] { RunCommand(id); });
    }
    strip->addStretch(1);
    page->addLayout(strip);

    auto* body = new QHBoxLayout;
    auto* side = new QVBoxLayout;
    propertiesBox_ = AddGroup(this, kPropertiesBoxId, L"");
    auto* boxLayout = new QVBoxLayout(propertiesBox_);
    // The placeholder holds the place and the control id under which ReplacePropertiesPanel later
    // creates the real panel.
    boxLayout->addWidget(AddPlaceholder(propertiesBox_, kPropertiesId));
    side->addWidget(propertiesBox_, 1);
    auto* styleRow = new QHBoxLayout;
    style_ = AddCombo(this, kStyleId);
    for (const wchar_t* name : kStyleNames) style_->addItem(QString::fromWCharArray(name));
    styleRow->addWidget(AddLabel(this, kStyleLabelId, L"Style:", style_));
    styleRow->addWidget(style_, 1);
    side->addLayout(styleRow);
    side->addWidget(AddPlaceholder(this, kMouseActionId));
    body->addLayout(side);

    // The canvas works on the page's own list, so objects_ must be refilled in place and must
    // outlive the canvas.
    canvas_ = new CTagPlacement(objects_, this);
    body->addWidget(canvas_, 1);
    page->addLayout(body, 1);

    // The panel was made without a parent in the constructor. Setting one here hands its ownership
    // to Qt, which is why the destructor does not delete it. It stays hidden until OnInitDialog
    // creates it at its placeholder.
    mouseAction_->setParent(this);
    mouseAction_->hide();
    connect(canvas_, &CTagPlacement::focusChanged, this,
            [this](TandGObj* object) { OnFocusChanged(object); });
    connect(canvas_, &CTagPlacement::selectionChanged, this, [this] { UpdateCommands(); });
    connect(canvas_, &CTagPlacement::command, this, [this](int id) { RunCommand(id); });
    connect(canvas_, &CTagPlacement::filesDropped, this,
            [this](const QStringList& paths) { AddDroppedFiles(paths); });
    // The activated signal comes from a choice by the user and not from setting the index in code,
    // so filling the list through UpdateData(false) does not run OnStyleChanged.
    connect(style_, qOverload<int>(&QComboBox::activated), this, [this] { OnStyleChanged(); });
}

void CPageTandGProperties::OnInitDialog() {
    mouseAction_->Create(&SlideSheet().Document(), this, kMouseActionId);
    connect(mouseAction_, &CSubDialog::notify, this, [this](int code, const QVariant& value) {
        if (code == CSubMouseAction::kChangedCode) OnMouseActionNotify(value.toInt());
    });
    if (auto* tips = FindAncestorToolTips(canvas_)) canvas_->AddTips(*tips);
    ReplacePropertiesPanel(nullptr);
    CPageSlideProperties::OnInitDialog();
}

// Moves the show's frame to the origin, so callers can read right and bottom as width and height.
// A frame from (10, 20) to (650, 500) becomes (0, 0, 640, 480).
RECT CPageTandGProperties::FrameRect() const {
    RECT frame{}, picture{};
    SlideSheet().ShowProps().GetFrameAndPictureRects(frame, picture);
    return RECT{0, 0, frame.right - frame.left, frame.bottom - frame.top};
}

void CPageTandGProperties::LoadFromSlide() {
    ClosePreview();
    canvas_->show();
    EnableAll(true);
    ReleaseCanvasHold();
    // current_ and the panel refer to objects of the old list, so both are let go before objects_
    // is overwritten.
    current_ = nullptr;
    ReplacePropertiesPanel(nullptr);

    const SlideRecord& loaded = SlideSheet().LoadedSlide();
    objects_ = loaded.objects;
    const RECT frame = FrameRect();
    // Runs on the first load only. Later the slot may hold a clone of a navigation object the user
    // focused, which a second run would resize and point at another slide. With no slides in the
    // document the jump target is 0.
    if (!navigationSized_) {
        navigationSized_ = true;
        auto& navigation = *prototypes_[TandGObj::kSlideNav];
        navigation.rect = NaturalSizeRect(3200, 3200, frame.right, frame.bottom);
        CTrevoltDoc& document = SlideSheet().Document();
        navigation.action.kind = MouseAction::kJumpToSlide;
        navigation.action.slide = document.GetSlideCount() > 0 ? std::int32_t(document.GetSlide(0).id) : 0;
    }
    for (auto& object : objects_.GetObjects()) {
        object->slideIds.pinned = false;
        object->selected = false;
    }
    const TagObjectList& master = SlideSheet().ShowProps().masterObjects;
    // Inserting at index i keeps the masters in their own order ahead of the slide's objects:
    // masters A, B and objects x, y give A, B, x, y. The ids in a master's slideIds name the
    // slides that hide it, and hiddenHere is that answer for the loaded slide.
    for (std::size_t i = 0; i < master.Size(); ++i) {
        std::unique_ptr<TandGObj> clone = master[i].Clone();
        clone->slideIds.pinned = true;
        clone->slideIds.hiddenHere = clone->slideIds.Contains(std::int32_t(loaded.id));
        objects_.GetObjects().insert(objects_.GetObjects().begin() + std::ptrdiff_t(i), std::move(clone));
    }

    canvas_->SetSlideSize(frame.right, frame.bottom);
    canvas_->SetBackground(&SlideSheet().BackgroundPicture());
    canvas_->SetSlide(&SlideSheet().WorkingSlide().GetVariableSlide());
    mouseAction_->SetSlide(&loaded);
    // The last object of the list gets the focus. An empty list passes null, which leaves the
    // panel for no object and refreshes the commands.
    Focus(objects_.Empty() ? nullptr : &objects_[objects_.Size() - 1]);
    pasteCount_ = 0;
}

// Stores the working list in the target: pinned objects belong to the show, the others to the
// slide. The result tells whether the slide's own objects changed; a change to the masters alone
// still returns false.
bool CPageTandGProperties::SaveToSlide(SlideRecord& target, bool current) {
    UpdateData(true);
    TagObjectList pinned, unpinned;
    // The selection limit applies to the other slides of an apply-to-all. The current slide is
    // stored whole, or its unselected objects would be lost.
    const bool selectedOnly = !current && options_.selectedOnly;
    for (auto& object : objects_.GetObjects()) {
        if (object->slideIds.pinned) {
            // Turns the page's hiddenHere flag back into an entry for this slide's id, the reverse
            // of what LoadFromSlide does.
            object->slideIds.SetHiddenHere(std::int32_t(target.id));
            pinned.Append(object->Clone());
        } else {
            object->slideIds.ids.clear();
            if (!selectedOnly || object->selected) unpinned.Append(object->Clone());
        }
    }
    bool changed = false;
    // Equal lists are left alone, even when appending. Otherwise, with C to apply, a target
    // holding A, B becomes A, B, C without the replace option and just C with it.
    if (target.objects != unpinned) {
        if (!current && !options_.replace)
            target.objects.InsertClones(target.objects.Size(), unpinned, 0, unpinned.Size());
        else
            target.objects = unpinned;
        changed = true;
    }
    // The show's masters are written for the current slide only, and only when they differ.
    if (current && SlideSheet().ShowProps().masterObjects != pinned) SlideSheet().ApplyShowProperties(pinned);
    if (changed && !SlideSheet().IsMasterSlide()) {
        try {
            target.RefreshListIcon(ListIconSize(), SlideSheet().ShowProps());
        } catch (const std::exception&) {
            // The icon keeps its picture; the objects are stored all the same.
        }
    }
    return changed;
}

// The dialog works on a copy, so cancelling keeps the earlier options_. Accepted options stay in
// place for SaveToSlide and as the starting values of the next question. Without a question
// function the stored options are used as they are.
bool CPageTandGProperties::ConfirmApplyToAll() {
    if (!askOptions_) return true;
    TagApplyOptions options = options_;
    if (!askOptions_(options)) return false;
    options_ = options;
    return true;
}

bool CPageTandGProperties::OnSetActive() {
    const bool active = CPageSlideProperties::OnSetActive();
    canvas_->SetBackground(&SlideSheet().BackgroundPicture());
    canvas_->show();
    UpdateCommands();
    return active;
}

bool CPageTandGProperties::OnKillActive() {
    ClosePreview();
    canvas_->hide();
    // Leaves the controls enabled regardless of the selection; UpdateCommands in OnSetActive
    // narrows them again.
    EnableAll(true);
    return CPageSlideProperties::OnKillActive();
}

// Moves the style and the mouse action between the controls and current_, in the direction dx
// gives. Without a focused object nothing is exchanged, so UpdateData can be called at such times
// too.
void CPageTandGProperties::DoDataExchange(DataExchange& dx) {
    if (!current_) return;
    int style = current_->mouseOverStyle;
    DDX_CBIndex(dx, kStyleId, style);
    // A list with no choice reports a negative index; the object then keeps its style.
    if (dx.Saving() && style >= 0) current_->mouseOverStyle = style;
    mouseAction_->Exchange(dx, current_->action);
}

void CPageTandGProperties::resizeEvent(QResizeEvent* event) {
    CPageSlideProperties::resizeEvent(event);
    // The preview lies over the canvas and is not part of the layout, so it has to be moved along
    // by hand.
    if (preview_) preview_->SetArea(canvas_->geometry());
}

// Calls OnFocusChanged itself, so the panel and the commands follow without depending on a signal
// from the canvas.
void CPageTandGProperties::Focus(TandGObj* object) {
    canvas_->SelectObject(object, false);
    OnFocusChanged(object);
}

// Keeps a clone of the object as the model for its kind, with its slide ids and flags reset so
// that they do not carry over. Null and groups are ignored.
void CPageTandGProperties::TakePrototype(const TandGObj* object) {
    if (object && HasPrototype(object->GetType())) {
        prototypes_[object->GetType()] = object->Clone();
        prototypes_[object->GetType()]->slideIds = SlideIdSet{};
    }
}

void CPageTandGProperties::OnFocusChanged(TandGObj* object) {
    // The focused object may already have been removed from the list. IndexOf answers Size() for a
    // pointer it does not find, and current_ is then dropped before anything reads through it.
    if (current_ && IndexOf(objects_, current_) == objects_.Size()) current_ = nullptr;
    // When the focus goes to nothing, the object being left supplies the prototype, with its
    // latest edits.
    TakePrototype(object ? object : current_);
    TandGObj* old = current_;
    current_ = object;
    // Moving between two objects of one type, such as two text boxes, keeps the panel and gives it
    // the new object. Any other move, including one to or from no object, builds a new panel.
    if (properties_ && old && object && old->GetType() == object->GetType())
        properties_->SetObject(object);
    else
        ReplacePropertiesPanel(object);
    // DoDataExchange reads current_, so the controls can be filled only after it has been changed.
    UpdateData(false);
    UpdateCommands();
}

// Deletes the old panel and creates the one that suits the object; null is allowed and also yields
// a panel. The page holds the result as a raw pointer, which the next call or the destructor
// deletes.
void CPageTandGProperties::ReplacePropertiesPanel(TandGObj* object) {
    delete properties_;
    properties_ = nullptr;
    // Create needs a control with this id to take its place from, so one is added again if the old
    // panel left none.
    if (!GetDlgItem(propertiesBox_, kPropertiesId))
        propertiesBox_->layout()->addWidget(AddPlaceholder(propertiesBox_, kPropertiesId));
    const RECT frame = FrameRect();
    TagPropsContext context;
    context.frameRate = SlideSheet().ShowProps().movie.frameRate;
    context.frameSize = SIZE{frame.right, frame.bottom};
    std::unique_ptr<CSubDlgTAGProps> panel = CreatePropertiesDialog(object, context, propertiesBox_);
    properties_ = panel.release();
    properties_->Create(propertiesBox_, kPropertiesId);
    propertiesBox_->setTitle(properties_->Caption());
    connect(properties_, &CSubDialog::notify, this,
            [this](int code, const QVariant& value) { OnPropertiesNotify(code, value); });
}

// The value depends on the code: a display time for the slide, which needs no focused object, or
// the category of the changed property. For a change, the panel is read first so that the other
// objects copy the new values, and the controls are filled again last.
void CPageTandGProperties::OnPropertiesNotify(int code, const QVariant& value) {
    if (code == CSubDlgTAGProps::kSetSlideTimeCode) {
        SlideSheet().SetSlideDisplayTime(value.toInt());
        return;
    }
    if (code != CSubDlgTAGProps::kChangedCode || !current_) return;
    UpdateData(true);
    ApplyToOtherSelected(value.toInt());
    canvas_->UpdateSelection();
    UpdateData(false);
    UpdateCommands();
}

// Needs a focused object. The others are repainted only when ApplyProperties reports true, while
// the focused one is repainted in any case.
void CPageTandGProperties::ApplyToOtherSelected(int category) {
    for (auto& object : objects_.GetObjects())
        if (object->selected && object.get() != current_ && object->ApplyProperties(*current_, category))
            canvas_->InvalidateObject(*object);
    canvas_->InvalidateObject(*current_);
}

void CPageTandGProperties::OnStyleChanged() {
    if (!current_) return;
    UpdateData(true);
    for (auto& object : objects_.GetObjects())
        if (object->selected && object.get() != current_) {
            object->mouseOverStyle = current_->mouseOverStyle;
            SyncNavigationAction(*object);
        }
    SyncNavigationAction(*current_);
}

void CPageTandGProperties::OnMouseActionNotify(int category) {
    if (!current_) return;
    UpdateData(true);
    // Synchronised before the copying starts: source is a reference to this action, so the other
    // objects receive the adjusted values.
    SyncNavigationAction(*current_);
    const MouseAction& source = current_->action;
    CTrevoltDoc& document = SlideSheet().Document();
    const auto isJump = [](std::int32_t kind) {
        return kind == MouseAction::kJumpToSlide || kind == MouseAction::kJumpToSlideIndex;
    };
    // A slide target in the kind of the receiving action: a slide index becomes the id of
    // the slide at that index (when there is one) and an id the slide's index.
    const auto convertedTarget = [&](std::int32_t toKind, std::int32_t& target) {
        // With slide ids 5, 8, 9, index 1 becomes id 8 and id 9 becomes index 2. An index out of
        // range leaves the receiver's target as it was.
        if (source.kind == toKind) {
            target = source.slide;
        } else if (toKind == MouseAction::kJumpToSlide) {
            if (source.slide >= 0 && source.slide < document.GetSlideCount())
                target = std::int32_t(document.GetSlide(source.slide).id);
        } else {
            target = FindSlideIndex(document.GetSlides(), DWORD(source.slide));
        }
    };
    for (auto& object : objects_.GetObjects()) {
        if (!object->selected || object.get() == current_ || object->action == source) continue;
        MouseAction& action = object->action;
        switch (category) {
            case CSubMouseAction::kSlideChanged:
                // A new target does not change the receiver's kind: an object that jumps by index
                // keeps doing so and gets the matching index. Objects without a jump are left
                // alone.
                if (isJump(action.kind) && isJump(source.kind)) convertedTarget(action.kind, action.slide);
                break;
            case CSubMouseAction::kKindChanged:
                // A navigation group takes over jump kinds only, so it keeps its action when the
                // source changes to something else.
                if (object->IsNavigationGroup() && !isJump(source.kind)) break;
                if (isJump(action.kind) && isJump(source.kind)) {
                    const std::int32_t kind = source.kind;
                    convertedTarget(kind, action.slide);
                    action.kind = kind;
                } else {
                    action.kind = source.kind;
                    // The slide is copied only along with a jump, so a change to another kind
                    // leaves the receiver's old target in place.
                    if (isJump(source.kind)) action.slide = source.slide;
                }
                break;
            case CSubMouseAction::kFileChosen:
                action.filePath = source.filePath;
                break;
            case CSubMouseAction::kPlayPauseChanged:
                action.option = source.option;
                break;
            case CSubMouseAction::kHyperlinkEdited:
                action.link = source.link;
                action.pause = source.pause;
                break;
            case CSubMouseAction::kMailEdited:
                action.mail = source.mail;
                break;
            default:
                break;
        }
        SyncNavigationAction(*object);
        canvas_->InvalidateObject(*object);
    }
}

// Derives the enabled and checked states from the list and the focused object, so it has to run
// after each change to either. The pin state also governs delete, save, the style list and the
// mouse action panel.
void CPageTandGProperties::UpdateCommands() {
    const CommandStates s = ComputeCommandStates(objects_, current_);
    const auto enable = [this](int id, bool on) {
        if (QWidget* w = GetDlgItem(this, id)) w->setEnabled(on);
    };
    for (int id : {kPinId, kDeleteId, kSaveId, kStyleId, kStyleLabelId}) enable(id, s.pin);
    mouseAction_->setEnabled(s.pin);
    enable(kHideHereId, s.hideHere);
    for (int id : {kAlignLeftId, kAlignCentreHorizontalId, kAlignRightId, kAlignTopId, kAlignCentreVerticalId,
                   kAlignBottomId, kSameWidthId, kSameHeightId, kGroupId})
        enable(id, s.alignAndSize);
    enable(kDistributeHorizontalId, s.distribute);
    enable(kDistributeVerticalId, s.distribute);
    enable(kUngroupId, s.ungroup);
    enable(kEffectsId, s.effects);
    enable(kMoveUpId, s.moveUp);
    enable(kMoveDownId, s.moveDown);
    // Setting the check in code does not emit clicked, so showing the state does not run the
    // command.
    if (auto* pin = qobject_cast<QAbstractButton*>(GetDlgItem(this, kPinId)))
        pin->setChecked(current_ && current_->slideIds.pinned);
    if (auto* hide = qobject_cast<QAbstractButton*>(GetDlgItem(this, kHideHereId)))
        hide->setChecked(current_ && current_->slideIds.hiddenHere);
    mouseAction_->SetNavigationMode(current_ && current_->IsNavigationGroup());
}

// Switches the controls as a block, without looking at the selection; UpdateCommands has to follow
// to restore the finer states. The strip must already be built, since its buttons are looked up
// without a null test.
void CPageTandGProperties::EnableAll(bool enabled) {
    for (const StripButton& b : kStripButtons) GetDlgItem(this, b.id)->setEnabled(enabled);
    for (int id : {kPreviewId, kEffectsId, kStyleId, kStyleLabelId})
        GetDlgItem(this, id)->setEnabled(enabled);
    mouseAction_->setEnabled(enabled);
    if (properties_) properties_->setEnabled(enabled);
}

// Refreshes the selection, the whole canvas and the commands together, for changes too broad for
// InvalidateObject on single objects.
void CPageTandGProperties::RepaintAll() {
    canvas_->UpdateSelection();
    canvas_->update();
    UpdateCommands();
}
