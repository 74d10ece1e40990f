/*
 * Carries out the work of one slide: deep copies, creation from a prototype, archive reading and
 * writing, conversion of an old button grid into slide objects, and upkeep of thumbnail and list
 * icon. Store writes its blocks in one fixed order; Load follows the same order while build
 * thresholds decide which blocks are present and which go through the readers of earlier layouts.
 * The transition pointer must stay non-null, because durations, copies and storing dereference it
 * without a test. The list icon is derived from the thumbnail, so a quarter turn re-encodes the
 * thumbnail before rebuilding the icon.
 */
#include "document/SlideRecord.h"

#include <algorithm>

#include "Libraries/ImageFile/WinBitmapFile.h"
#include "document/ListIcon.h"
#include "document/RecordArchive.h"
#include "document/ShowProperties.h"
#include "document/TrevoltDoc.h"
#include "content/PictureInfoCache.h"
#include "content/TAGFileGraphic.h"
#include "content/TAGShapes.h"
#include "content/TAGTextBox.h"
#include "showcore/MediaStreams.h"
#include "support/Format.h"
#include "support/PathName.h"
#include "support/StringConvert.h"
#include "support/StringArchive.h"

namespace {

// Thresholds with "After" in their name are exclusive, the others mark the first build of a layout
// or, with "Before", the first without it. Build 3346 thus has the current picture layout but no
// variables block, which starts with 3347.
constexpr UINT kSlideIdBuild = 1859;
constexpr UINT kPictureLayoutBuild = 3346;
constexpr UINT kMovementLayoutBuild = 1830;
constexpr UINT kObjectsAfterBuild = 2746;
constexpr UINT kSoundBuild = 1544;
constexpr UINT kVariablesAfterBuild = 3346;
constexpr UINT kTemplatePromptBuild = 3670;
constexpr UINT kTemplateCountBuild = 3864;
constexpr UINT kPictureDisplayTimeBeforeBuild = 1843;
constexpr UINT kPanStartSideBuild = 1594;

std::unique_ptr<SlideTransition> NoneIfNull(std::unique_ptr<SlideTransition> transition) {
    return transition ? std::move(transition) : CloneTransitionPrototype(0);
}

// The empty stream makes HasUsableThumbnail false, so no icon is built from it; 90 is the quality
// a later Encode works with.
void ClearThumbnail(JpegBitmap& thumbnail) {
    thumbnail = JpegBitmap(90);
    thumbnail.Bytes().clear();
}

// The picture of files up to build 2376; the display time (builds before 1843) goes to
// the old camera move.
void LoadOldPicture(CArchive& ar, SlidePicture& picture, UINT build, int& displayTime) {
    ar >> picture.path;
    // Builds 1830 to 1842 hold this time as well, although their camera move has its own block. It
    // must still be read to keep the stream in step; Load then leaves the value unused.
    if (build < kPictureDisplayTimeBeforeBuild) {
        std::int32_t time;
        ar >> time, displayTime = time;
    }
    LoadRect(ar, picture.crop);
    // Each number takes exactly 32 bits in the file, so it is read through a fixed-width variable
    // and then assigned to the int member.
    std::int32_t v;
    ar >> v, picture.rotation = v;
    ar >> v, picture.brightness = v;
    ar >> v, picture.contrast = v;
    // These files hold no blank-slide flag, so an empty path stands for one. Load gives such a
    // slide its name afterwards.
    picture.pictureLess = picture.path.empty();
    picture.includeInIndex = !picture.pictureLess;
}

// The camera move of files before build 1830: a pan or the plain display time.
void LoadOldMovement(CArchive& ar, SlideMovement& movement, UINT build, int displayTime) {
    // A clear flag means no pan data follows, so nothing more may be read here.
    if (!LoadFlag(ar)) {
        movement.showTime = displayTime;
        return;
    }
    std::int32_t v;
    ar >> v, movement.pan.numberOfPans = v;
    movement.pan.bounce = LoadFlag(ar);
    if (build >= kPanStartSideBuild) ar >> v, movement.pan.startSide = v;
    movement.kind = kMovementPan;
    movement.pan.panTime = displayTime;
}

// The largest rectangle of the proportions w x h (slide units) centred in the area.
RECT CentredIn(const RECT& area, double w, double h) {
    const double areaW = area.right - area.left, areaH = area.bottom - area.top;
    // Written as !(w > 0) so that NaN is caught along with zero and negative sizes. The whole area
    // is the fallback, which also avoids dividing by zero below.
    if (!(w > 0) || !(h > 0) || areaW <= 0 || areaH <= 0) return area;
    // The smaller ratio keeps both sides inside the area. For 4 x 3 in an area of 3600 x 3600 the
    // ratios are 900 and 1200, giving 3600 x 2700 with its top 450 below the area's.
    const double scale = std::min(areaW / w, areaH / h);
    const LONG fitW = LONG(w * scale), fitH = LONG(h * scale);
    const LONG left = area.left + (LONG(areaW) - fitW) / 2, top = area.top + (LONG(areaH) - fitH) / 2;
    return RECT{left, top, left + fitW, top + fitH};
}

}  // namespace

// --- template prompt and button grid ---

void SlideTemplatePrompt::Store(CArchive& ar) const {
    ar << mode << prompt << std::int32_t(count);
    StoreFlag(ar, askAgain);
}

void SlideTemplatePrompt::Load(CArchive& ar, ShowArchiveContext& context) {
    ar >> mode >> prompt;
    // Builds 3670 to 3863 store the mode and text alone. Mode 2 then gets a count of 100, while in
    // other modes count, and in every mode askAgain, keep the values they had.
    if (context.build >= kTemplateCountBuild) {
        std::int32_t v;
        ar >> v, count = v;
        askAgain = LoadFlag(ar);
    } else if (mode == kPromptForSlides) {
        count = 100;
    }
}

void SlideButtonGrid::Store(CArchive& ar) const {
    StoreFlag(ar, on);
    if (!on) return;
    ar << std::int32_t(layout1) << std::int32_t(layout2) << std::int32_t(textMode);
    font.Store(ar);
    ar << std::int32_t(rows) << std::int32_t(columns) << DWORD(cells.size());
    for (const ButtonGridCell& cell : cells) {
        ar << cell.caption << cell.picturePath;
        cell.action.Store(ar);
    }
}

void SlideButtonGrid::Load(CArchive& ar, ShowArchiveContext& context) {
    on = LoadFlag(ar);
    if (!on) return;
    std::int32_t v;
    ar >> v, layout1 = v;
    ar >> v, layout2 = v;
    ar >> v, textMode = v;
    font.Load(ar, context);
    ar >> v, rows = v;
    ar >> v, columns = v;
    // Two empty strings and an action kind.
    const std::uint32_t count = ReadArchiveCount(ar, 1 + 1 + 4);
    // The cells are read into a separate vector and moved in at the end, so a read that throws
    // halfway leaves the previous cells in place.
    std::vector<ButtonGridCell> loaded(count);
    for (ButtonGridCell& cell : loaded) {
        ar >> cell.caption >> cell.picturePath;
        cell.action.Load(ar, context);
    }
    cells = std::move(loaded);
}

// --- the slide ---

SlideRecord::SlideRecord() : transition_(CreateDefaultTransition()) {
    ClearThumbnail(thumbnail);
}

// Delegating to the default constructor binds variables_ to this new slide; the assignment then
// fills in the rest without touching that reference.
SlideRecord::SlideRecord(const SlideRecord& other) : SlideRecord() {
    *this = other;
}

SlideRecord::~SlideRecord() = default;

SlideRecord& SlideRecord::operator=(const SlideRecord& other) {
    if (this == &other) return *this;
    // Cloned before any member changes, so a clone that throws leaves this slide as it was.
    // startTime and variables_ are deliberately absent from the list below.
    auto transition = other.transition_->Clone();
    id = other.id;
    picture = other.picture;
    flagged = other.flagged;
    movement = other.movement;
    webLink = other.webLink;
    buttonGrid = other.buttonGrid;
    transition_ = std::move(transition);
    thumbnail = other.thumbnail;
    listIcon = other.listIcon;
    sound = other.sound;
    objects = other.objects;  // clones; the list keeps its own flag
    selected = other.selected;
    variableValues = other.variableValues;
    templatePrompt = other.templatePrompt;
    return *this;
}

SlideRecord::SlideRecord(const SlideRecord& prototype, const std::wstring& picturePath, ShowProperties& show)
    : SlideRecord(prototype) {
    // Taken before anything else because SetDefaultName builds the blank slide's name from it.
    id = show.nextSlideId++;
    picture.crop = RECT{};
    if (!picturePath.empty()) {
        picture.pictureLess = false;
        picture.path = picturePath;
        // The label comes from the new path, so the path and the cleared blank flag must be set
        // first; otherwise GetDisplayName would still answer for the prototype.
        webLink.label = GetDisplayName();
        ClearThumbnail(thumbnail);
        // The picture's size and camera data; the whole picture is shown, turned as the
        // camera was held.
        TrevoltImageFileStream stream(picturePath);
        CameraInfo camera;
        const ImageFileInfo info =
            GetImageFileInfo(stream, PathName(picturePath).GetExtensionLower(), &camera);
        picture.width = info.width;
        picture.height = info.height;
        picture.camera = camera;
        picture.crop = RECT{0, 0, info.width, info.height};
        // Needs picture.camera, assigned just above. The crop is in pixels of the unturned
        // picture, so width and height are not swapped for a turned one.
        picture.SetOrientationFromCamera();
    } else {
        picture.pictureLess = true;
        SetDefaultName();
        // A blank slide drops the prototype's camera move and starts with the default one.
        movement = SlideMovement();
        MakeBlankThumbnail(thumbnail);
    }
    selected = true;
}

void SlideRecord::SetTransition(std::unique_ptr<SlideTransition> transition) {
    transition_ = NoneIfNull(std::move(transition));
}

int SlideRecord::GetTotalDuration() const {
    return int(unsigned(GetDuration()) + transition_->GetDuration());
}

unsigned SlideRecord::GetFrameCount(unsigned rate) const {
    // The transition part is truncated to whole frames: 1,000 ms at 30 frames per second gives 30,
    // and 1,050 ms gives 31.
    return movement.GetFrameCount(rate) + unsigned(int(rate * transition_->GetDuration()) / 1000);
}

std::wstring SlideRecord::GetDisplayName() const {
    if (picture.pictureLess) return picture.path;
    // Shows keep paths in either form: names split on either separator.
    return PathName(picture.path).GetFileName();
}

void SlideRecord::SetDefaultName() {
    picture.path = FormatString(L"<Slide #%d>", int(id));
}

void SlideRecord::CollectMissingFiles(MissingFileList& missing) {
    // The path of a blank slide is a display name such as "<Slide #7>", not a file to look for.
    if (!picture.pictureLess) CollectMissingFile(picture.path, missing);
    objects.CollectMissingFiles(missing);
    for (SoundClip& clip : sound.clips.clips) CollectMissingFile(clip.file, missing);
}

void SlideRecord::Store(CArchive& ar) const {
    RequireStoring(ar);
    ar << id;
    picture.Store(ar);
    movement.Store(ar);
    webLink.Store(ar);
    buttonGrid.Store(ar);
    objects.Store(ar);
    sound.Store(ar);
    StoreUserVariables(ar, variableValues);
    // The name goes before the data because Load must create the right kind of transition before
    // that object can read its own fields.
    ar << std::wstring(transition_->GetName());
    transition_->Store(ar);
    StoreJpegBitmap(ar, thumbnail);
    templatePrompt.Store(ar);
}

void SlideRecord::Load(CArchive& ar, ShowArchiveContext& context) {
    RequireLoading(ar);
    const UINT build = context.build;
    if (build < kSoundBuild)
        throw CArchiveException(CArchiveException::badSchema, "slide layout of builds before 1544");
    if (build >= kSlideIdBuild) {
        ar >> id;
    } else if (auto* document = dynamic_cast<CTrevoltDoc*>(ArchiveDocument(ar))) {
        // Without such a document the slide keeps the id it already has.
        id = document->GetShowProperties().nextSlideId++;
    }
    // Starts from the present show time, which the old camera move receives when the picture block
    // holds no time.
    int displayTime = movement.showTime;
    if (build >= kPictureLayoutBuild) {
        picture.Load(ar, context);
    } else {
        LoadOldPicture(ar, picture, build, displayTime);
    }
    if (build >= kMovementLayoutBuild) {
        movement.Load(ar, context);
    } else {
        LoadOldMovement(ar, movement, build, displayTime);
    }
    if (build >= kSlideIdBuild) {
        webLink.Load(ar, context);
        buttonGrid.Load(ar, context);
    }
    if (build > kObjectsAfterBuild) objects.Load(ar, context);
    sound.Load(ar, context);
    if (build > kVariablesAfterBuild) LoadUserVariables(ar, variableValues);
    std::wstring name;
    ar >> name;
    // A name that yields no transition falls back to the substitute, which then reads the data
    // that follows. The object stays local until its Load succeeds, so a throw leaves the previous
    // transition in use.
    auto transition = NoneIfNull(CreateTransitionByName(name));
    transition->Load(ar, context);
    transition_ = std::move(transition);
    thumbnail.Bytes().clear();
    LoadJpegBitmap(ar, thumbnail);
    if (build >= kTemplatePromptBuild) templatePrompt.Load(ar, context);
    // The caption comes last in these files, after the thumbnail, so this call cannot move up
    // beside the objects it adds to.
    if (build <= kObjectsAfterBuild) LoadLegacyCaption(ar, context);
    // A blank slide of an old file is named after its id, known only now.
    if (build < kPictureLayoutBuild && picture.pictureLess) SetDefaultName();
}

void SlideRecord::LoadLegacyCaption(CArchive& ar, ShowArchiveContext& context) {
    const bool shown = LoadFlag(ar);
    std::int32_t alignment, dropped;
    ar >> alignment >> dropped;
    auto box = std::make_unique<TAGTextBox>();
    ar >> box->text;
    box->font.Load(ar, context);
    // Checked only after the text and font are read, since a hidden caption occupies the same
    // bytes and the stream must pass them.
    if (!shown) return;
    // Set after font.Load so that the separately stored alignment wins over the one in the font.
    box->font.alignment = alignment;
    objects.Append(std::move(box));
}

void SlideRecord::ConvertButtonGrid(const std::vector<std::unique_ptr<SlideRecord>>& slides, int movieWidth,
                                    int movieHeight) {
    if (!buttonGrid.on) return;
    // Switched off before the early exits, so a second call does nothing and cannot append the
    // objects twice.
    buttonGrid.on = false;
    const SlideButtonGrid grid = buttonGrid;
    buttonGrid = SlideButtonGrid();
    // A damaged grid without rows or columns has no cells to place.
    if (grid.rows <= 0 || grid.columns <= 0 || movieWidth <= 0 || movieHeight <= 0) return;
    // The grid spans 8000 units from an offset of 1000, and each cell keeps a margin of a
    // twentieth per side. With 2 columns a cell is 4000 wide and its inner part 3600.
    const LONG cellW = 8000 / grid.columns, cellH = 8000 / grid.rows;
    const LONG innerW = cellW - 2 * (cellW / 20), innerH = cellH - 2 * (cellH / 20);
    // Slide units differ in x and y: widths are corrected by the movie's aspect.
    const double aspect = double(movieHeight) / movieWidth;
    for (std::size_t k = 0; k < grid.cells.size(); ++k) {
        const ButtonGridCell& cell = grid.cells[k];
        if (cell.action.kind == MouseAction::kNoAction) continue;
        // Cells run down each column in turn. With 2 rows, cell 2 is column 1, row 0; in a 2 x 2
        // grid its inner rectangle starts at 5200, 1200.
        const LONG column = LONG(k / std::size_t(grid.rows)), row = LONG(k % std::size_t(grid.rows));
        const LONG left = 1000 + column * cellW + (cellW - innerW) / 2;
        const LONG top = 1000 + row * cellH + (cellH - innerH) / 2;
        const RECT inner{left, top, left + innerW, top + innerH};
        RECT pictureArea = inner;
        std::unique_ptr<TandGObj> text, image;
        if (!cell.caption.empty() && grid.textMode != kGridPictureOnly) {
            auto box = std::make_unique<TAGTextBox>();
            box->font = grid.font;
            box->font.alignment = 1;
            box->text = ToWide(cell.caption);
            box->rect = inner;
            // Height of the caption strip in slide units, widened to 64 bits for the product: size
            // 12 gives 500. The picture gets what remains of the inner rectangle; in the other
            // text modes the caption box fills it.
            const LONG strip = LONG(std::int64_t(grid.font.size) * 20000 / 480);
            if (grid.textMode == kGridTextBelow) {
                box->rect.top = inner.bottom - strip;
                pictureArea.bottom = box->rect.top;
            } else if (grid.textMode == kGridTextAbove) {
                box->rect.bottom = inner.top + strip;
                pictureArea.top = box->rect.bottom;
            }
            text = std::move(box);
        }
        if (!cell.picturePath.empty() && grid.textMode != kGridTextOnly) {
            const std::wstring path = ToWide(cell.picturePath);
            const SlideRecord* target = cell.action.kind == MouseAction::kJumpToSlide
                                            ? FindSlide(slides, cell.action.slide)
                                            : nullptr;
            // A navigation button is used only if the target slide shows this very path. Otherwise
            // the cell becomes an ordinary picture, still carrying its jump action.
            if (target && target->picture.path == path) {
                auto navigation = std::make_unique<TAGSlideNav>();
                navigation->action = cell.action;
                // In a 1600 x 1200 movie the aspect is 0.75, so a 96 x 72 thumbnail counts as 72 x
                // 72 and fills a square in slide units, which appears as 4:3 on screen.
                navigation->rect =
                    CentredIn(pictureArea, target->thumbnail.Width() * aspect, target->thumbnail.Height());
                image = std::move(navigation);
            } else {
                try {
                    // A picture that cannot be looked up leaves image null; the cell then keeps
                    // its caption alone, or is skipped if it has none.
                    auto picture = std::make_unique<TAGPicture>(PictureInfoCache::Lookup(path));
                    picture->rect = CentredIn(pictureArea, picture->width * aspect, picture->height);
                    image = std::move(picture);
                } catch (const verbose_exception&) {
                }
            }
        }
        std::unique_ptr<TandGObj> object;
        if (text && image) {
            auto group = std::make_unique<TAGGroup>();
            group->rect = inner;
            group->AddMember(std::move(image));
            group->AddMember(std::move(text));
            object = std::move(group);
        } else {
            object = text ? std::move(text) : std::move(image);
        }
        if (!object) continue;
        // The action goes on the outermost object, so for a group the caption and picture share
        // one action.
        object->action = cell.action;
        objects.Append(std::move(object));
    }
}

// --- helpers ---

std::wstring SlideTextVariables::GetDisplayName() const {
    return slide_.GetDisplayName();
}

std::wstring SlideTextVariables::GetPicturePath() const {
    return slide_.picture.path;
}

RECT SlideTextVariables::GetCrop() const {
    return slide_.picture.crop;
}

const CameraInfo& SlideTextVariables::GetCamera() const {
    return slide_.picture.camera;
}

const UserVariableList& SlideTextVariables::GetSlideVariables() const {
    return slide_.variableValues;
}

std::wstring SlideTextVariables::GetLabel() const {
    return slide_.webLink.frameLabel ? slide_.webLink.label : slide_.GetDisplayName();
}

int SlideTextVariables::GetSlideNumber() const {
    const auto* document = dynamic_cast<const CTrevoltDoc*>(FindCurrentDocument());
    if (!document) return 1;
    // The document counts from 0 and the text from 1, so index 4 reads as 5. A slide outside the
    // document, such as a prototype, counts as number 1.
    const int index = document->FindSlideIndex(&slide_);
    return index < 0 ? 1 : index + 1;
}

int FindSlideIndex(const std::vector<std::unique_ptr<SlideRecord>>& slides, DWORD id) {
    for (std::size_t i = 0; i < slides.size(); ++i)
        if (slides[i]->id == id) return int(i);
    // An unknown id gives the same answer as the first slide; a caller that must tell them apart
    // needs FindSlide.
    return 0;
}

SlideRecord* FindSlide(const std::vector<std::unique_ptr<SlideRecord>>& slides, DWORD id) {
    for (const auto& slide : slides)
        if (slide->id == id) return slide.get();
    return nullptr;
}

void MakeBlankThumbnail(JpegBitmap& thumbnail) {
    WinBitmap face(96, 96, 24);
    // COLORREF keeps red in the low byte, while the value built here has red in the high one:
    // 0x0000FF would become 0xFF0000.
    face.Fill(GetRValue(kButtonFaceColour) << 16 | GetGValue(kButtonFaceColour) << 8 |
              GetBValue(kButtonFaceColour));
    thumbnail.Encode(face);
}

bool SlideRecord::HasUsableThumbnail() const {
    const auto& bytes = thumbnail.Bytes();
    // A quick test of the first byte alone; decoding can still fail afterwards.
    return !bytes.empty() && bytes[0] == 0xFF;
}

void SlideRecord::RefreshListIcon(int iconSize, const ShowProperties& show) {
    if (!HasUsableThumbnail()) return;
    // Decoding and drawing work on local bitmaps, and the swap comes last, so listIcon changes
    // only once the new icon is complete.
    WinBitmap source = WinBitmapFromJpeg(thumbnail);
    WinBitmap icon;
    BuildListIcon(iconSize, icon, source, &objects, &show);
    listIcon.Swap(icon);
}

void SlideRecord::RotateRight() {
    Rotate(true);
}

void SlideRecord::RotateLeft() {
    Rotate(false);
}

void SlideRecord::Rotate(bool right) {
    // Adding 3 modulo 4 steps back without going negative: 0 turns left to 3.
    picture.rotation = right ? (picture.rotation + 1) % 4 : (picture.rotation + 3) % 4;
    if (HasUsableThumbnail()) {
        WinBitmap turned = WinBitmapFromJpeg(thumbnail);
        turned.Landscape(!right);
        thumbnail.Encode(turned);
    }
    // The document is fetched after the rotation and thumbnail have changed, so an exception here
    // leaves both turned and the icon not rebuilt. A current document of another type raises
    // std::bad_cast.
    auto& document = dynamic_cast<CTrevoltDoc&>(GetCurrentDocument());
    RefreshListIcon(ListIconSize(), document.GetShowProperties());
}
