#include "document/SlideRecord.h"

#include "Libraries/ImageFile/WinBitmapFile.h"
#include "document/RecordArchive.h"
#include "document/ShowProperties.h"
#include "document/TrevoltDoc.h"
#include "document/core/MediaStreams.h"
#include "support/Format.h"
#include "support/PathName.h"
#include "support/StringArchive.h"

namespace {

constexpr UINT kSlideIdBuild = 1859;
constexpr UINT kPictureLayoutBuild = 3346;
constexpr UINT kMovementLayoutBuild = 1830;
constexpr UINT kObjectsAfterBuild = 2746;
constexpr UINT kSoundBuild = 1544;
constexpr UINT kVariablesAfterBuild = 3346;
constexpr UINT kTemplatePromptBuild = 3670;
constexpr UINT kTemplateCountBuild = 3864;

std::unique_ptr<SlideTransition> NoneIfNull(std::unique_ptr<SlideTransition> transition) {
    return transition ? std::move(transition) : CloneTransitionPrototype(0);
}

void ClearThumbnail(JpegBitmap& thumbnail) {
    thumbnail = JpegBitmap(90);
    thumbnail.Bytes().clear();
}

}  // namespace

// --- template prompt and button grid ---

void SlideTemplatePrompt::Store(CArchive& ar) const {
    ar << mode << prompt << std::int32_t(count);
    StoreFlag(ar, askAgain);
}

void SlideTemplatePrompt::Load(CArchive& ar, ShowArchiveContext& context) {
    ar >> mode >> prompt;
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

SlideRecord::SlideRecord(const SlideRecord& other) : SlideRecord() {
    *this = other;
}

SlideRecord::~SlideRecord() = default;

SlideRecord& SlideRecord::operator=(const SlideRecord& other) {
    if (this == &other) return *this;
    auto transition = other.transition_->Clone();
    id = other.id;
    picture = other.picture;
    flagged = other.flagged;
    movement = other.movement;
    webLink = other.webLink;
    buttonGrid = other.buttonGrid;
    transition_ = std::move(transition);
    thumbnail = other.thumbnail;
    sound = other.sound;
    objects = other.objects;  // clones; the list keeps its own flag
    selected = other.selected;
    variableValues = other.variableValues;
    templatePrompt = other.templatePrompt;
    return *this;
}

SlideRecord::SlideRecord(const SlideRecord& prototype, const std::wstring& picturePath, ShowProperties& show)
    : SlideRecord(prototype) {
    id = show.nextSlideId++;
    picture.crop = RECT{};
    if (!picturePath.empty()) {
        picture.pictureLess = false;
        picture.path = picturePath;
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
        picture.SetOrientationFromCamera();
    } else {
        picture.pictureLess = true;
        SetDefaultName();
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
    return movement.GetFrameCount(rate) + unsigned(int(rate * transition_->GetDuration()) / 1000);
}

std::wstring SlideRecord::GetDisplayName() const {
    if (picture.pictureLess) return picture.path;
    const std::size_t slash = picture.path.rfind(L'\\');
    return slash == std::wstring::npos ? picture.path : picture.path.substr(slash + 1);
}

void SlideRecord::SetDefaultName() {
    picture.path = FormatString(L"<Slide #%d>", int(id));
}

void SlideRecord::CollectMissingFiles(MissingFileList& missing) {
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
    ar << std::wstring(transition_->GetName());
    transition_->Store(ar);
    StoreJpegBitmap(ar, thumbnail);
    templatePrompt.Store(ar);
}

void SlideRecord::Load(CArchive& ar, ShowArchiveContext& context) {
    RequireLoading(ar);
    const UINT build = context.build;
    if (build < kPictureLayoutBuild || build < kSlideIdBuild || build < kMovementLayoutBuild ||
        build <= kObjectsAfterBuild || build < kSoundBuild)
        throw CArchiveException(CArchiveException::badSchema, "slide layout of builds before 2377");
    ar >> id;
    picture.Load(ar, context);
    movement.Load(ar, context);
    webLink.Load(ar, context);
    buttonGrid.Load(ar, context);
    objects.Load(ar, context);
    sound.Load(ar, context);
    if (build > kVariablesAfterBuild) LoadUserVariables(ar, variableValues);
    std::wstring name;
    ar >> name;
    auto transition = NoneIfNull(CreateTransitionByName(name));
    transition->Load(ar, context);
    transition_ = std::move(transition);
    thumbnail.Bytes().clear();
    LoadJpegBitmap(ar, thumbnail);
    if (build >= kTemplatePromptBuild) templatePrompt.Load(ar, context);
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
    const int index = document->FindSlideIndex(&slide_);
    return index < 0 ? 1 : index + 1;
}

int FindSlideIndex(const std::vector<std::unique_ptr<SlideRecord>>& slides, DWORD id) {
    for (std::size_t i = 0; i < slides.size(); ++i)
        if (slides[i]->id == id) return int(i);
    return 0;
}

SlideRecord* FindSlide(const std::vector<std::unique_ptr<SlideRecord>>& slides, DWORD id) {
    for (const auto& slide : slides)
        if (slide->id == id) return slide.get();
    return nullptr;
}

void MakeBlankThumbnail(JpegBitmap& thumbnail) {
    WinBitmap face(96, 96, 24);
    face.Fill(GetRValue(kButtonFaceColour) << 16 | GetGValue(kButtonFaceColour) << 8 |
              GetBValue(kButtonFaceColour));
    thumbnail.Encode(face);
}
