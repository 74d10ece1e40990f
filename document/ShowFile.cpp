// The show file (.trv) and the template file (.trt): the order of the top-level records,
// the builds the reader accepts, and the clean-ups reading performs.
#include <algorithm>
#include <limits>

#include "Libraries/ImageFile/WinBitmapFile.h"
#include "content/TAGTextBox.h"
#include "document/RecordArchive.h"
#include "document/TrevoltDoc.h"
#include "showcore/MediaStreams.h"
#include "platform/ByteOrder.h"
#include "support/Exceptions.h"
#include "support/MessageBoxes.h"
#include "support/PathName.h"
#include "support/StringConvert.h"

namespace {

// Builds of the optional top-level fields.
constexpr UINT kFormatVersionAfterBuild = 1858;
constexpr UINT kOldMasterSlideBeforeBuild = 3347;
constexpr UINT kFirstRefusedBuild = 2377, kLastRefusedBuild = 3346;
constexpr UINT kEmbeddedFilesBuild = 3656;
constexpr UINT kUpgradeThumbnailsBeforeBuild = 3260;
constexpr UINT kPictureSizeBeforeBuild = 3661;
constexpr UINT kTemplateInfoBuild = 3670;
constexpr UINT kTitleSlideBeforeBuild = 2787;
// Old shows of fewer slides are upgraded without asking.
constexpr DWORD kUpgradeWithoutAskingBelow = 10;

// Puts back the entries a save added only for itself, also when the save fails.
class EmbeddedFilesSaveScope {
  public:
    explicit EmbeddedFilesSaveScope(EmbeddedFileList& list) : list_(list), count_(list.GetCount()) {
        list_.ResetReferences();
    }
    ~EmbeddedFilesSaveScope() { list_.Truncate(count_); }
    EmbeddedFilesSaveScope(const EmbeddedFilesSaveScope&) = delete;
    EmbeddedFilesSaveScope& operator=(const EmbeddedFilesSaveScope&) = delete;

  private:
    EmbeddedFileList& list_;
    std::size_t count_;
};

// The picture's size from its header; a picture that cannot be read keeps its size.
void ReadPictureSize(SlideRecord& slide) {
    if (slide.picture.pictureLess) return;
    try {
        TrevoltImageFileStream stream(slide.picture.path);
        const ImageFileInfo info = GetImageFileInfo(stream, PathName(slide.picture.path).GetExtensionLower());
        slide.picture.width = info.width;
        slide.picture.height = info.height;
    } catch (const verbose_exception&) {
    }
}

// The first slide that shows before build 2787 described in their show properties.
std::unique_ptr<SlideRecord> MakeTitleSlide(ShowProperties& show) {
    const TitleSlideProps& title = show.titleSlide;
    auto slide = std::make_unique<SlideRecord>(show.masterSlide);
    slide->id = show.nextSlideId++;
    slide->picture.crop = RECT{};
    if (!title.picturePath.empty()) {
        slide->picture.path = ToWide(title.picturePath);
        slide->picture.pictureLess = false;
    } else {
        MakeBlankThumbnail(slide->thumbnail);
        slide->picture.pictureLess = true;
        slide->picture.path = L"Title";
    }
    slide->movement = SlideMovement();
    slide->SetDuration(SaturatingInt(title.duration * 1000));
    auto none = CloneTransitionPrototype(0);
    none->SetDuration(0);
    slide->SetTransition(std::move(none));
    if (!title.text.empty()) {
        TAGTextBox box;
        box.text = title.text;
        box.font = title.font;
        box.font.alignment = std::int32_t(title.fontValue);
        slide->objects.Append(box.Clone());
    }
    return slide;
}

// The reader's progress in the status bar, ended however reading ends.
class ReadProgress {
  public:
    ReadProgress(DocumentUi& ui, DWORD slides) : ui_(ui) {
        ui_.BeginProgress(int(std::min<DWORD>(slides, std::numeric_limits<int>::max())));
    }
    ~ReadProgress() { ui_.EndProgress(); }
    ReadProgress(const ReadProgress&) = delete;
    ReadProgress& operator=(const ReadProgress&) = delete;

  private:
    DocumentUi& ui_;
};

// "Failed to open document." and the cause on a second line.
std::wstring OpenFailure(const std::exception& cause) {
    return L"Failed to open document.\n" + ExceptionMessage(cause);
}

// A show file begins with the build that wrote it, a date packed into 16 bits. Other files
// (text, pictures, damaged headers) would be read as a meaningless build number.
bool HasShowHeader(ArchiveFile& file) {
    BYTE bytes[4];
    if (file.Read(bytes, sizeof bytes) != sizeof bytes) return false;
    file.Seek(0);
    const DWORD build = byteorder::LoadLE32(bytes);
    return build <= 0xFFFF;
}

std::string ArchiveCauseText(const CArchiveException& e) {
    switch (e.m_cause) {
        // Counts and lengths are checked against the bytes left, so a show cut short mostly
        // ends as badClass, not at the end of the file.
        case CArchiveException::endOfFile:
        case CArchiveException::badClass:
            return "The file is damaged or cut short.";
        case CArchiveException::badSchema:
            return "The file was written in a layout this program cannot read.";
        case CArchiveException::none:
            return "The file holds data this program does not know.";
        default:
            return "The file could not be read.";
    }
}

}  // namespace

void CTrevoltDoc::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        templateInfo_.exportable = false;
        WriteShow(ar);
    } else {
        ReadShow(ar);
    }
}

void CTrevoltDoc::WriteShow(CArchive& ar) {
    if (!ar.IsStoring()) throw CArchiveException(CArchiveException::readOnly);
    ar << DWORD(kCurrentBuild) << kShowFormatVersion;
    EmbeddedFilesSaveScope saving(embedded_);
    ArchiveDocumentScope named(ar, this);
    show_.Store(ar);
    ar << DWORD(slides_.size());
    for (const auto& slide : slides_) slide->Store(ar);
    embedded_.Store(ar);
}

void CTrevoltDoc::ReadShow(CArchive& ar) {
    if (!ar.IsLoading()) throw CArchiveException(CArchiveException::writeOnly);
    missingTextureGroups_.clear();
    DWORD build = 0;
    ar >> build;
    fileBuild_ = build;
    if (build > kCurrentBuild || (build >= kFirstRefusedBuild && build <= kLastRefusedBuild)) {
        MessageBoxF(MB_OK, L"The file was created with an incompatible build (%d) and cannot be loaded",
                    int(build));
        throw CArchiveException(CArchiveException::none, "incompatible build");
    }
    ShowArchiveContext context{build};
    ar.SetObjectSchema(build);
    ArchiveDocumentScope named(ar, this);
    // Pictures of embedded files read during the clean-ups are this document's.
    ScopedMediaDocument media(this);

    if (build > kFormatVersionAfterBuild) {
        DWORD version;
        ar >> version;
    }
    show_.Load(ar, context);
    if (build < kOldMasterSlideBeforeBuild) {
        SlideRecord discarded;
        discarded.Load(ar, context);
    }
    // Each slide takes far more than these bytes; the count is checked before reserving.
    const DWORD count = ReadArchiveCount(ar, 64);
    bool upgrade = false;
    if (build < kUpgradeThumbnailsBeforeBuild)
        upgrade = count < kUpgradeWithoutAskingBelow || questions_->AskUpgradeThumbnails();
    if (upgrade) changedWhileLoading_ = true;

    ReadProgress progress(*ui_, count);
    slides_.clear();
    slides_.reserve(count);
    for (DWORD i = 0; i < count; ++i) {
        auto slide = std::make_unique<SlideRecord>();
        slide->Load(ar, context);
        slides_.push_back(std::move(slide));
        // Escape is not honoured here: half a show is no show, so reading goes on.
        ui_->StepProgress();
    }
    if (build >= kEmbeddedFilesBuild) embedded_.Load(ar, context);

    DWORD largestId = 0;
    for (const auto& slide : slides_) largestId = std::max(largestId, slide->id);
    if (show_.nextSlideId < largestId + 1) show_.nextSlideId = largestId + 1;

    MissingFileList missing;
    show_.CollectMissingSoundFiles(missing);
    for (auto& slide : slides_) slide->CollectMissingFiles(missing);
    if (build < kPictureSizeBeforeBuild)
        for (auto& slide : slides_) ReadPictureSize(*slide);
    context.legacyFontScale = 1.0;
    if (build < kOldMasterSlideBeforeBuild)
        for (auto& slide : slides_) slide->ConvertButtonGrid(slides_, show_.movie.width, show_.movie.height);
    if (build < kTitleSlideBeforeBuild && show_.titleSlide.present)
        slides_.insert(slides_.begin(), MakeTitleSlide(show_));
    if (upgrade)
        for (auto& slide : slides_) questions_->RebuildThumbnail(*slide);

    if (!missing.empty()) {
        const std::size_t before = missing.size();
        questions_->SearchMissingFiles(missing);
        if (missing.size() < before) changedWhileLoading_ = true;
    }
    if (!missingTextureGroups_.empty()) {
        std::wstring names;
        for (const std::wstring& name : missingTextureGroups_) names += name + L"\n";
        ErrorBoxF(L"The following texture groups are not installed:\n\n%s", names.c_str());
    }
    UpdateSlideStartTimes();
}

void CTrevoltDoc::WriteTemplate(CArchive& ar) {
    WriteShow(ar);
    templateInfo_.Store(ar);
}

void CTrevoltDoc::ReadTemplate(CArchive& ar) {
    ReadShow(ar);
    if (fileBuild_ >= kTemplateInfoBuild) {
        ShowArchiveContext context{fileBuild_};
        templateInfo_.Load(ar, context);
    }
}

void CTrevoltDoc::SwapContents(CTrevoltDoc& other) {
    std::swap(show_, other.show_);
    slides_.swap(other.slides_);
    embedded_.Swap(other.embedded_);
    std::swap(templateInfo_, other.templateInfo_);
    undo_.swap(other.undo_);
    std::swap(undoIndex_, other.undoIndex_);
    std::swap(undoCount_, other.undoCount_);
    std::swap(changedWhileLoading_, other.changedWhileLoading_);
    std::swap(fileBuild_, other.fileBuild_);
    std::swap(templateMode_, other.templateMode_);
    missingTextureGroups_.swap(other.missingTextureGroups_);
}

void CTrevoltDoc::ReadFile(const std::wstring& path, bool asTemplate) {
    static const char* const kWhere = "CTrevoltDoc::OnOpenDocument";
    // The show is read into a document of its own and taken over only when complete, so a
    // file that fails leaves this one as it was.
    CTrevoltDoc loaded;
    loaded.questions_ = questions_;
    loaded.ui_ = ui_;
    bool notAShow = false;
    try {
        CFileStream file(NativePath(path), CFileStream::modeRead);
        // An empty file opens as an empty show.
        notAShow = file.GetLength() != 0 && !HasShowHeader(file);
        if (file.GetLength() != 0 && !notAShow) {
            CArchive ar(file, CArchive::load);
            if (asTemplate) {
                loaded.ReadTemplate(ar);
            } else {
                loaded.ReadShow(ar);
            }
        }
    } catch (const CArchiveException& e) {
        std::string cause = ArchiveCauseText(e);
        if (*e.what()) cause += std::string(" (") + e.what() + ")";
        throw verbose_exception(L"Failed to open document.\n" + Utf8ToWide(cause), VEX_WHERE(kWhere));
    } catch (const CFileException& e) {
        throw verbose_exception(OpenFailure(e), VEX_WHERE(kWhere));
    } catch (const verbose_exception& e) {
        throw verbose_exception(L"Failed to open document.", e, VEX_WHERE(kWhere));
    }
    if (notAShow)
        throw verbose_exception(
            L"Failed to open document.\n" + PathName(path).GetFileName() + L" is not a slide show file.",
            VEX_WHERE(kWhere));
    if (!observers_.empty()) observers_.front()->OnDocumentEmptied();
    // The next embedded id of this document goes on growing unless the file set its own.
    const DWORD nextId = embedded_.GetNextId();
    ResetContents();
    SwapContents(loaded);
    if (fileBuild_ < kEmbeddedFilesBuild) embedded_.SetNextId(nextId);
    SetCurrentDocument(this);
    pathName_ = path;
    SetModifiedFlag(changedWhileLoading_);
    UpdateAllViews();
}

void CTrevoltDoc::OpenShow(const std::wstring& path) {
    ReadFile(path, false);
}

void CTrevoltDoc::OpenTemplate(const std::wstring& path) {
    ReadFile(path, true);
    templateMode_ = true;
}

void CTrevoltDoc::SaveShow(const std::wstring& path) {
    static const char* const kWhere = "CTrevoltDoc::OnSaveDocument";
    CommitPendingEdits();
    try {
        CFileStream file(NativePath(path), CFileStream::modeWrite);
        CArchive ar(file, CArchive::store);
        if (templateMode_) {
            WriteTemplate(ar);
        } else {
            Serialize(ar);
        }
        file.Commit();
    } catch (const std::exception& e) {
        throw verbose_exception(L"Failed to save document.\n" + ExceptionMessage(e), VEX_WHERE(kWhere));
    }
    pathName_ = path;
    SetModifiedFlag(false);
}
