// The objects page's commands: adding, deleting, pinning, stacking, grouping, arranging,
// the clipboard, object files, dropped files, effects and the preview.
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QFileInfo>
#include <QStringList>

#include "app/view/SlidePayload.h"
#include "content/PictureInfoCache.h"
#include "content/TAGFileGraphic.h"
#include "content/TAGShapes.h"
#include "content/TAGTextBox.h"
#include "dialogs/canvas/TagPlacement.h"
#include "controls/filedialog/FileDialog.h"
#include "controls/filedialog/ProgramFileFilters.h"
#include "dialogs/camera/CameraPreview.h"
#include "dialogs/fill/FillPictureChoice.h"
#include "dialogs/slide/ObjectArrangement.h"
#include "dialogs/slide/ObjectsPreview.h"
#include "dialogs/slide/PageTandGProperties.h"
#include "document/ShowProperties.h"
#include "document/SlideRecord.h"
#include "document/TrevoltDoc.h"
#include "platform/msgbox/MessageBoxHook.h"
#include "support/PathName.h"
#include "support/StringConvert.h"
#include "support/gui/Clipboard.h"
#include "swf/reader/SWFReader.h"

using namespace objectpage;

namespace {

constexpr std::size_t kMaxDroppedPath = 256;

std::wstring ReasonOf(const std::exception& e) {
    return Utf8ToWide(e.what());
}

// The header of a Flash movie (a program path); false when the file is not one.
bool ReadMovieHeader(const std::wstring& path, swf::SWFHeader& header) {
    // The mask keeps the three letters and drops the fourth byte, which holds the version in the
    // SWF format. The letters stand in reverse because the first one is the lowest byte. A file
    // that cannot be opened or parsed counts as no movie, and header is then not to be used.
    try {
        swf::SWFReader reader;
        reader.Open(path);
        const std::uint32_t magic = reader.Signature() & 0xFFFFFF;
        if (magic != 0x535746 /* "FWS" */ && magic != 0x535743 /* "CWS" */) return false;
        header = reader.Header();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace

void CPageTandGProperties::RunCommand(int id) {
    // While a preview runs, the objects must not change under it. The preview command itself
    // passes, and StartPreview returns at once when one is active.
    if (preview_ && preview_->IsActive() && id != kPreviewId) return;
    // For commands that need a current object, mostly as the one the others are measured against.
    // Without one the action is skipped and just the repaint remains.
    const auto withCurrent = [this](auto action) {
        if (current_) action(*current_);
        RepaintAll();
    };
    switch (id) {
        // A new object takes the keyboard, so that a keyboard user goes on with it.
        case kAddTextBoxId:
        case kAddShapeId: {
            const int type = id == kAddTextBoxId ? TandGObj::kTextBox : TandGObj::kShape;
            // The prototype is taken before NewFromPrototype clones it, so that a current object
            // of the same type can serve as the model for the new one.
            if (current_ && current_->GetType() == type) TakePrototype(current_);
            Insert(NewFromPrototype(type));
            canvas_->TakeKeyboard();
            break;
        }
        case kAddNavigationId:
            if (current_ && current_->GetType() == TandGObj::kSlideNav) TakePrototype(current_);
            Insert(NavigationFromPrototype());
            canvas_->TakeKeyboard();
            break;
        case kAddPictureId: {
            std::wstring path = pictureFolder_;
            if (!ChooseFillPicture(this, path, L"Open Picture")) break;
            // Kept before the file is read, so the next dialog starts from this choice even when
            // the picture turns out to be unreadable. A cancelled dialog leaves the old value.
            pictureFolder_ = path;
            std::wstring reason;
            if (AddPictureFile(path, reason))
                canvas_->TakeKeyboard();
            else
                ShowMessageBox(L"The file: " + DisplayPath(path) + L"\ncould not be read because:\n" + reason,
                               MB_OK | MB_ICONERROR);
            break;
        }
        case kAddMovieId: {
            FileDialog dialog(L"Open Flash Movie File", movieFolder_, this);
            std::wstring path;
            if (!dialog.GetOpenPath(path, kFlashFileFilter)) break;
            std::wstring reason;
            if (AddMovieFile(path, reason))
                canvas_->TakeKeyboard();
            else
                ShowMessageBox(reason, MB_OK | MB_ICONERROR);
            break;
        }
        case kDeleteId:
        case kDeleteCommand:
            Delete();
            break;
        case kAlignLeftId:
            withCurrent([this](TandGObj& c) { AlignSelected(objects_, c, Alignment::kLeft); });
            break;
        case kAlignCentreHorizontalId:
            withCurrent([this](TandGObj& c) { AlignSelected(objects_, c, Alignment::kCentreHorizontal); });
            break;
        case kAlignRightId:
            withCurrent([this](TandGObj& c) { AlignSelected(objects_, c, Alignment::kRight); });
            break;
        case kAlignTopId:
            withCurrent([this](TandGObj& c) { AlignSelected(objects_, c, Alignment::kTop); });
            break;
        case kAlignCentreVerticalId:
            withCurrent([this](TandGObj& c) { AlignSelected(objects_, c, Alignment::kCentreVertical); });
            break;
        case kAlignBottomId:
            withCurrent([this](TandGObj& c) { AlignSelected(objects_, c, Alignment::kBottom); });
            break;
        case kSameWidthId:
            withCurrent([this](TandGObj& c) { MakeSameSize(objects_, c, true); });
            break;
        case kSameHeightId:
            withCurrent([this](TandGObj& c) { MakeSameSize(objects_, c, false); });
            break;
        // Distributing needs no reference object, so unlike aligning it does not go through
        // withCurrent.
        case kDistributeHorizontalId:
            DistributeSelected(objects_, true);
            RepaintAll();
            break;
        case kDistributeVerticalId:
            DistributeSelected(objects_, false);
            RepaintAll();
            break;
        case kCentreAcrossCommand:
        case kCentreUpDownCommand:
            CentreSelected(objects_, id == kCentreAcrossCommand);
            RepaintAll();
            break;
        case kMoveUpId:
            withCurrent([this](TandGObj& c) { MoveUp(objects_, c); });
            break;
        case kMoveDownId:
            withCurrent([this](TandGObj& c) { MoveDown(objects_, c); });
            break;
        case kPinId:
            TogglePin();
            break;
        case kHideHereId:
            withCurrent([this](TandGObj& c) { ToggleHiddenSelected(objects_, c); });
            break;
        case kGroupId:
            Group();
            break;
        case kUngroupId:
            Ungroup();
            break;
        case kEffectsId:
            RunEffects();
            break;
        case kPreviewId:
            StartPreview();
            break;
        case kLoadId:
        case kLoadCommand:
            AskLoadObjectFile();
            break;
        case kSaveId:
        case kSaveCommand:
            AskSaveObjectFile();
            break;
        case kSelectAllCommand:
            // Changes the selection marks alone; the current object stays the current one.
            for (auto& object : objects_.GetObjects()) object->selected = true;
            RepaintAll();
            break;
        case kCopyCommand:
            Copy();
            break;
        case kCutCommand:
            Cut();
            break;
        case kPasteCommand:
            Paste();
            break;
        default:
            break;
    }
}

// Clones the prototype and then clears what belongs to a single object: the mouse-over style, the
// action, the slide set and a text box's text. A shape starts as a square of 2000 units around the
// point 5000, 5000 with its aspect free; other types keep the prototype's size and are centred.
std::unique_ptr<TandGObj> CPageTandGProperties::NewFromPrototype(int type) {
    std::unique_ptr<TandGObj> object = prototypes_[type]->Clone();
    object->mouseOverStyle = TandGObj::kFlat;
    object->action = MouseAction{};
    object->slideIds = SlideIdSet{};
    if (type == TandGObj::kTextBox) static_cast<TAGTextBox&>(*object).text.clear();
    if (type == TandGObj::kShape) {
        object->rect = RECT{4000, 4000, 6000, 6000};
        static_cast<TAGShape&>(*object).keepAspect = false;
    } else {
        const RECT& r = object->rect;
        // r refers to the very rectangle being replaced. That works because the width and height
        // are computed before the assignment.
        object->rect = CentredRect(r.right - r.left, r.bottom - r.top);
    }
    return object;
}

// The list takes ownership. The returned pointer is valid until the object is removed from the
// list.
TandGObj* CPageTandGProperties::Insert(std::unique_ptr<TandGObj> object) {
    TandGObj* inserted = InsertObject(objects_, current_, std::move(object));
    Focus(inserted);
    canvas_->update();
    return inserted;
}

// Unlike NewFromPrototype this keeps the prototype's mouse-over style and action, so a new button
// behaves like its model; PasteSlides then sets the target on top of that.
std::unique_ptr<TandGObj> CPageTandGProperties::NavigationFromPrototype() {
    std::unique_ptr<TandGObj> button = prototypes_[TandGObj::kSlideNav]->Clone();
    button->slideIds = SlideIdSet{};
    const RECT& r = button->rect;
    button->rect = CentredRect(r.right - r.left, r.bottom - r.top);
    return button;
}

bool CPageTandGProperties::AddPictureFile(const std::wstring& path, std::wstring& reason) {
    try {
        const PictureInfo& info = PictureInfoCache::Lookup(path);
        auto picture = std::make_unique<TAGPicture>(info);
        // The object's size is the picture's, turned as it is shown.
        const bool turned = info.rotation % 2 == 1;
        const RECT frame = FrameRect();
        // The factor 20 turns pixels into twips. An odd rotation is a quarter turn and swaps the
        // sides: a picture of 640 by 480 with rotation 1 becomes 9600 wide and 12800 high.
        picture->rect = NaturalSizeRect((turned ? info.height : info.width) * 20,
                                        (turned ? info.width : info.height) * 20, frame.right, frame.bottom);
        Insert(std::move(picture));
        return true;
    } catch (const std::exception& e) {
        // A picture that fails to load leaves the object list as it was, since the insertion is
        // the last step.
        reason = ReasonOf(e);
        return false;
    }
}

bool CPageTandGProperties::AddMovieFile(const std::wstring& path, std::wstring& reason) {
    swf::SWFHeader header;
    if (!ReadMovieHeader(path, header)) {
        reason = L"The swf file does not have a valid SWF signature!";
        return false;
    }
    auto movie = std::make_unique<TAGSwfMovie>(header, path);
    const RECT frame = FrameRect();
    // A movie header gives its frame size in twips already, so the factor 20 used for pictures is
    // not applied here.
    movie->rect =
        NaturalSizeRect(int(header.frameSize.xmax - header.frameSize.xmin),
                        int(header.frameSize.ymax - header.frameSize.ymin), frame.right, frame.bottom);
    Insert(std::move(movie));
    return true;
}

// Goes on after a file that fails and reports the failures together at the end, so that a drop of
// many files brings one message. A file that is neither a picture nor a movie is passed over in
// silence.
void CPageTandGProperties::AddDroppedFiles(const QStringList& paths) {
    std::vector<std::pair<std::wstring, std::wstring>> failures;
    for (const QString& native : paths) {
        // The program form of the path is used for loading and in the report, while the suffix is
        // taken from the native one.
        const std::wstring path = FromNativePath(native.toStdString());
        // A path longer than the limit is skipped and does not appear among the failures.
        if (path.size() > kMaxDroppedPath) continue;
        std::wstring reason;
        if (IsPictureFile(path)) {
            if (!AddPictureFile(path, reason)) failures.emplace_back(path, reason);
        } else if (QFileInfo(native).suffix().compare(QLatin1String("swf"), Qt::CaseInsensitive) == 0) {
            if (!AddMovieFile(path, reason)) failures.emplace_back(path, reason);
        }
    }
    if (!failures.empty()) SlideSheet().Document().GetUi().ShowFailedFiles(failures);
}

void CPageTandGProperties::ReleaseCanvasHold() {
    // The canvas points at its focused and hovered objects: it lets go of them while they
    // still exist, keeping the selection.
    canvas_->SelectObject(nullptr, true);
    QEvent leave(QEvent::Leave);
    // sendEvent delivers the event before it returns. A posted event would arrive after the caller
    // has deleted the objects.
    QCoreApplication::sendEvent(canvas_, &leave);
}

void CPageTandGProperties::Delete() {
    ReleaseCanvasHold();
    // DeleteSelected still needs the current object to find the next one. Afterwards current_ may
    // point at a deleted object, so it is cleared before Focus runs.
    TandGObj* next = DeleteSelected(objects_, current_);
    current_ = nullptr;
    Focus(next);
    canvas_->update();
}

void CPageTandGProperties::TogglePin() {
    if (!current_) return;
    TogglePinSelected(objects_, *current_);
    RepaintAll();
}

void CPageTandGProperties::Group() {
    // One object makes no group. The user is asked only when the selection mixes pinned and free
    // objects; otherwise the group is pinned exactly when all of them are. Cancelling leaves the
    // objects untouched.
    if (SelectedCount(objects_) < 2) return;
    bool pinned = SelectionAllPinned(objects_);
    if (SelectionMixesPinning(objects_)) {
        const int answer =
            ShowMessageBox(L"Group contains pinned and non-pinned objects\nMake the group pinned?",
                           MB_YESNOCANCEL | MB_ICONQUESTION);
        if (answer == IDCANCEL) return;
        pinned = answer == IDYES;
    }
    // The current object may be among those that go into the group, so the pointer is dropped
    // before the group takes the focus.
    current_ = nullptr;
    Focus(GroupSelected(objects_, pinned, FrameRect()));
    canvas_->update();
}

void CPageTandGProperties::Ungroup() {
    // The cast gives null for any other type and also when there is no current object, so one test
    // covers both.
    auto* group = dynamic_cast<TAGGroup*>(current_);
    if (!group) return;
    ReleaseCanvasHold();
    current_ = nullptr;
    // The qualified name is needed: inside the class a plain Ungroup would find this method and
    // not the function that splits the group.
    Focus(objectpage::Ungroup(objects_, *group));
    canvas_->update();
}

void CPageTandGProperties::RunEffects() {
    // Effects are not offered for a pinned object, nor when no effects handler has been set.
    if (!current_ || current_->slideIds.pinned || !runEffects_) return;
    // The other selected objects take over the effects only after the handler has reported success
    // for the current one.
    if (!runEffects_(*current_)) return;
    ApplyToOtherSelected(TandGObj::kEffectsCategory);
    RepaintAll();
}

void CPageTandGProperties::Copy() {
    TagObjectList selected;
    // Clones go to the clipboard list, so the page keeps its own objects and the list can be
    // dropped at the end.
    for (const auto& object : objects_.GetObjects())
        if (object->selected) selected.Append(object->Clone());
    try {
        CopyTagObjectsToClipboard(selected);
    } catch (const std::exception&) {
        // A clipboard another program holds open takes nothing; the objects stay.
    }
    // A new copy starts the offsets afresh: the first paste after it uses step 1, the second step
    // 2.
    pasteCount_ = 0;
}

void CPageTandGProperties::Cut() {
    Copy();
    Delete();
    pasteCount_ = 0;
}

// Tries the richest form first: objects, then slides, which become navigation buttons, then plain
// text, which becomes a text box. The clipboard's objects are read into a list of their own, so a
// block that fails halfway adds nothing to the page.
void CPageTandGProperties::Paste() {
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    if (!mime) return;
    try {
        const UINT objects = TagObjectClipboardFormat();
        Clipboard clipboard;
        if (clipboard.FindFormat({objects}) == objects) {
            TagObjectList read;
            LoadTagObjectBytes(clipboard.GetData(objects), read);
            clipboard.Close();
            // The count goes up before it is used, so repeated pastes of the same objects get
            // growing steps and do not cover each other.
            AddReadObjects(read, ++pasteCount_);
            return;
        }
        // Closed before the MIME data is fetched, as Qt reads from the same system clipboard.
        clipboard.Close();
        if (mime->hasFormat(QLatin1String(kSlidePayloadMime))) {
            const QByteArray data = mime->data(QLatin1String(kSlidePayloadMime));
            PasteSlides(ReadSlidePayload(std::vector<BYTE>(data.begin(), data.end())));
        } else if (mime->hasText()) {
            if (current_ && current_->GetType() == TandGObj::kTextBox) TakePrototype(current_);
            std::unique_ptr<TandGObj> box = NewFromPrototype(TandGObj::kTextBox);
            static_cast<TAGTextBox&>(*box).text = mime->text().toStdWString();
            Insert(std::move(box));
        }
    } catch (const std::exception& e) {
        // A damaged or foreign block pastes nothing; the user learns why.
        ShowMessageBox(L"Paste: " + ReasonOf(e), MB_OK | MB_ICONERROR);
    }
}

void CPageTandGProperties::PasteSlides(const std::vector<std::unique_ptr<SlideRecord>>& slides) {
    if (slides.empty()) return;
    ++pasteCount_;
    // Done once before the loop, because each Insert makes the new button the current object.
    if (current_ && current_->GetType() == TandGObj::kSlideNav) TakePrototype(current_);
    for (std::size_t i = 0; i < slides.size(); ++i) {
        std::unique_ptr<TandGObj> button = NavigationFromPrototype();
        button->action.kind = MouseAction::kJumpToSlide;
        // The button refers to the slide by its id and not by its position in the pasted list.
        button->action.slide = std::int32_t(slides[i]->id);
        // The first button stays at the centre with step 0, the second gets step 1, and so on, so
        // that the buttons do not hide one another.
        OffsetForPaste(*button, int(i));
        Insert(std::move(button));
    }
}

void CPageTandGProperties::AddReadObjects(TagObjectList& read, int pasteStep) {
    // With nothing read, the current object and the selection stay as they are.
    if (read.Empty()) return;
    for (auto& object : read.GetObjects()) {
        // Step 0 comes from a file load and leaves the objects at their stored places.
        if (pasteStep > 0) OffsetForPaste(*object, pasteStep);
        // The copies were made of selected objects and may carry that mark; it is cleared so that
        // they do not all arrive selected.
        object->selected = false;
        AppendRead(objects_, std::move(object));
    }
    // The loop has moved the objects out, so the list holds nothing but empty pointers, which must
    // not be used again.
    read.Clear();
    current_ = nullptr;
    // Objects are appended in reading order, so the last entry is the last one read.
    Focus(&objects_[objects_.Size() - 1]);
    canvas_->update();
}

bool CPageTandGProperties::SaveObjectFile(const std::wstring& path, std::wstring& reason) {
    TagObjectList selected;
    // Only the selected objects are written, as clones, so storing them cannot affect those on the
    // page.
    for (const auto& object : objects_.GetObjects())
        if (object->selected) selected.Append(object->Clone());
    try {
        StoreTagObjectFile(path, selected);
        return true;
    } catch (const std::exception& e) {
        reason = ReasonOf(e);
        return false;
    }
}

bool CPageTandGProperties::LoadObjectFile(const std::wstring& path, std::wstring& reason) {
    // The file is read into a separate list, and objects_ is touched only after the whole of it
    // has loaded.
    TagObjectList read;
    try {
        LoadTagObjectFile(path, read);
    } catch (const std::exception& e) {
        reason = ReasonOf(e);
        return false;
    }
    AddReadObjects(read, 0);
    return true;
}

void CPageTandGProperties::AskLoadObjectFile() {
    FileDialog dialog(L"Load Text and Graphics Objects", objectFolder_, this);
    std::wstring path;
    if (!dialog.GetOpenPath(path, kObjectFileFilter)) return;
    std::wstring reason;
    // A damaged file, or one of a newer build, adds nothing; the user learns why.
    if (!LoadObjectFile(path, reason))
        ShowMessageBox(L"The file: " + DisplayPath(path) + L"\ncould not be read because:\n" + reason,
                       MB_OK | MB_ICONERROR);
}

void CPageTandGProperties::AskSaveObjectFile() {
    FileDialog dialog(L"Save Text and Graphics Objects", objectFolder_, this);
    std::wstring path;
    if (!dialog.GetSavePath(path, kObjectFileFilter, L"ttg")) return;
    std::wstring reason;
    if (!SaveObjectFile(path, reason))
        ShowMessageBox(L"The file: " + DisplayPath(path) + L"\ncould not be written because:\n" + reason,
                       MB_OK | MB_ICONERROR);
}

void CPageTandGProperties::StartPreview() {
    if (preview_ && preview_->IsActive()) return;
    // Brings the values still standing in the controls into the page, so that the copies made
    // below include them.
    UpdateData(true);
    // The preview object is made once and used again, so its signals are connected a single time;
    // connecting at each start would run the handlers several times.
    if (!preview_) {
        preview_ = new CCameraPreview(this);
        // The canvas gives way when the preview reports that it has started, not when it is asked
        // to, so it stays visible while the movie is being built.
        connect(preview_, &CCameraPreview::started, this, [this] {
            canvas_->hide();
            EnableAll(false);
        });
        connect(preview_, &CCameraPreview::closed, this, [this] {
            canvas_->show();
            EnableAll(true);
            // EnableAll switches on all controls alike; UpdateCommands then sets the commands to
            // fit the current selection again.
            UpdateCommands();
        });
    }
    // The builder works on copies that it shares, so they live as long as it does, whatever
    // happens to the page's own objects meanwhile. The objects are passed beside the slide because
    // the working slide receives a page's values only when the page is left.
    auto slide = std::make_shared<SlideRecord>(SlideSheet().WorkingSlide());
    auto objects = std::make_shared<TagObjectList>(objects_);
    auto show = std::make_shared<ShowProperties>(SlideSheet().ShowProps());
    preview_->Start(
        [slide, objects, show](const std::wstring& path, const std::atomic_bool* cancel) {
            return BuildObjectsPreviewMovie(*slide, *objects, *show, path, cancel);
        },
        canvas_->geometry());
}

void CPageTandGProperties::ClosePreview() {
    // There is nothing to close until a first preview has been started. The canvas and the
    // controls come back through the closed signal.
    if (preview_) preview_->Close();
}
