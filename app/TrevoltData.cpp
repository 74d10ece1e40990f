/*
 * Turns the settings record into archive bytes and back. Store writes the current layout in one
 * fixed sequence; Load reads the same sequence but stops where the record's build number says an
 * older layout ended. The helpers fix the stored width of each value, so the bytes do not depend
 * on the in-memory types. The slide sheet's rectangle is a global that travels inside the record,
 * so both methods touch it besides the object's own fields. A field added at the end of Store
 * needs its read at the end of Load, behind a build limit of its own.
 */
#include "app/TrevoltData.h"

#include <ctime>

#include "app/BuildNumber.h"
#include "support/AppPaths.h"
#include "support/StringArchive.h"

RECT theSlideSheetRect{};

namespace {

// Builds at which the stored layout grew.
constexpr UINT kOldShowPropertiesBefore = 3347;  // below: an old show-properties record after the folders
// The kLast limits are inclusive: a record of build 3309 has nothing after its folders, while one
// of build 3310 goes on with the old show-properties record and then the thumbnail size.
constexpr UINT kLastFoldersOnlyBuild = 3309;     // up to here nothing follows the folders
constexpr UINT kLastBeforeObjectsInThumbs = 3401;
constexpr UINT kLastBeforeSizeUnits = 3607;
constexpr UINT kLastBeforePreviewAndTemplates = 4224;
constexpr UINT kLastBeforeWebSites = 4260;
constexpr UINT kLastBeforeWizardFlag = 4359;
constexpr UINT kLastBeforeObjectsFolder = 4454;

// mktime takes the fields as local time. tm_year counts from 1900, so 2002 goes in as 102, and the
// -1 in tm_isdst leaves it to the library to decide whether daylight saving applies.
std::int64_t LocalMidnight(int year) {
    std::tm when{};
    when.tm_year = year - 1900;
    when.tm_mon = 0;
    when.tm_mday = 1;
    when.tm_isdst = -1;
    return std::int64_t(std::mktime(&when));
}

void WriteBool(CArchive& ar, bool value) {
    ar << BYTE(value ? 1 : 0);
}

void ReadBool(CArchive& ar, bool& value) {
    BYTE b = 0;
    ar >> b;
    value = b != 0;
}

void WriteRect(CArchive& ar, const RECT& r) {
    ar << std::int32_t(r.left) << std::int32_t(r.top) << std::int32_t(r.right) << std::int32_t(r.bottom);
}

void ReadRect(CArchive& ar, RECT& r) {
    std::int32_t left, top, right, bottom;
    ar >> left >> top >> right >> bottom;
    r = {left, top, right, bottom};
}

// Three 4-byte values, two points of 8 bytes and a rectangle of 16 bytes make up the 44 bytes: 12
// + 16 + 16. ReadPlacement must take them in the same order.
void WritePlacement(CArchive& ar, const WINDOWPLACEMENT& p) {
    ar << DWORD(p.length) << DWORD(p.flags) << DWORD(p.showCmd);
    ar << std::int32_t(p.ptMinPosition.x) << std::int32_t(p.ptMinPosition.y);
    ar << std::int32_t(p.ptMaxPosition.x) << std::int32_t(p.ptMaxPosition.y);
    WriteRect(ar, p.rcNormalPosition);
}

void ReadPlacement(CArchive& ar, WINDOWPLACEMENT& p) {
    DWORD length, flags, showCmd;
    std::int32_t minX, minY, maxX, maxY;
    ar >> length >> flags >> showCmd >> minX >> minY >> maxX >> maxY;
    p.length = length;
    p.flags = flags;
    p.showCmd = showCmd;
    p.ptMinPosition = {minX, minY};
    p.ptMaxPosition = {maxX, maxY};
    ReadRect(ar, p.rcNormalPosition);
}

}  // namespace

std::int64_t DefaultLastUpdateCheck() {
    return LocalMidnight(2002);
}

std::int64_t DefaultReservedUpdateTime() {
    return LocalMidnight(2038);
}

TrevoltData::TrevoltData() : build(GetProgramBuild()) {
    updateCheck.lastCheck = DefaultLastUpdateCheck();
    updateCheck.reserved = DefaultReservedUpdateTime();
}

void TrevoltData::Reset() {
    mainWindowPlacement = WINDOWPLACEMENT();
    showDialogTips = true;
    showStartDialog = true;
    updateCheck = UpdateCheck();
    updateCheck.lastCheck = DefaultLastUpdateCheck();
    updateCheck.reserved = DefaultReservedUpdateTime();
    pictureDialogState = FileDialogState();
    previewWidth = previewHeight = 0;
    thumbnailSize = 128;
    soundFolder = MusicFolder;
    pictureFolder = PicturesFolder;
    showFolder = DocumentsFolder;
    videoFolder = VideosFolder;
    // The order of these assignments matters: this one copies the picture folder set above, and
    // objectsFolder copies publishFolder, which has just copied showFolder, so both end up as the
    // documents folder.
    objectPictureFolder = pictureFolder;
    publishFolder = showFolder;
    objectsFolder = publishFolder;
    webSites.clear();
}

void TrevoltData::Store(CArchive& ar) const {
    ar << DWORD(build);
    WritePlacement(ar, mainWindowPlacement);
    WriteBool(ar, showDialogTips);
    WriteBool(ar, showStartDialog);
    ar << DWORD(updateCheck.kind) << updateCheck.lastCheck << updateCheck.reserved;
    ar << DWORD(startChoice) << DWORD(slideSheetPage);
    ar << DWORD(previewWidth) << DWORD(previewHeight);
    ar << soundFolder << pictureFolder << showFolder << publishFolder << videoFolder;
    ar << DWORD(thumbnailSize);
    WriteRect(ar, pictureDialogState.windowRect);
    ar << DWORD(pictureDialogState.viewMode);
    ar << objectPictureFolder;
    WriteRect(ar, theSlideSheetRect);
    ar << DWORD(showSheetPage);
    WriteBool(ar, showObjectsInThumbnails);
    ar << DWORD(sizeUnits) << DWORD(showSheetOption);
    WriteBool(ar, previewActualSize);
    ar << DWORD(fullScreenMonitor);
    ar << templateFolder;
    StoreWebsiteList(ar, webSites);
    WriteBool(ar, skipWebsiteWizard);
    ar << objectsFolder;
}

void TrevoltData::Load(CArchive& ar) {
    // Read into copies, so that a damaged record changes nothing.
    TrevoltData d = *this;
    RECT slideSheetRect = theSlideSheetRect;

    DWORD storedBuild = 0;
    ar >> storedBuild;
    d.build = storedBuild;
    ar.SetObjectSchema(storedBuild);
    ReadPlacement(ar, d.mainWindowPlacement);
    ReadBool(ar, d.showDialogTips);
    ReadBool(ar, d.showStartDialog);
    ar >> d.updateCheck.kind >> d.updateCheck.lastCheck >> d.updateCheck.reserved;
    ar >> d.startChoice >> d.slideSheetPage;
    ar >> d.previewWidth >> d.previewHeight;
    ar >> d.soundFolder >> d.pictureFolder >> d.showFolder >> d.publishFolder >> d.videoFolder;
    // The old record lies between the folders and the thumbnail size, so it has to be consumed
    // although its content is dropped; otherwise the reads below would start inside it.
    if (storedBuild < kOldShowPropertiesBefore) SkipOldShowProperties(ar, storedBuild);

    // A lambda, so that a return ends only the reading of the later fields and control still
    // reaches the assignments below. A record of build 4224, for example, passes the first three
    // limits, reads the size units and the show sheet option and returns at the fourth; the
    // remaining fields keep the values copied from this object.
    [&] {
        if (storedBuild <= kLastFoldersOnlyBuild) return;
        ar >> d.thumbnailSize;
        ReadRect(ar, d.pictureDialogState.windowRect);
        ar >> d.pictureDialogState.viewMode;
        ar >> d.objectPictureFolder;
        ReadRect(ar, slideSheetRect);
        ar >> d.showSheetPage;
        if (storedBuild <= kLastBeforeObjectsInThumbs) return;
        ReadBool(ar, d.showObjectsInThumbnails);
        if (storedBuild <= kLastBeforeSizeUnits) return;
        ar >> d.sizeUnits >> d.showSheetOption;
        if (storedBuild <= kLastBeforePreviewAndTemplates) return;
        ReadBool(ar, d.previewActualSize);
        ar >> d.fullScreenMonitor;
        ar >> d.templateFolder;
        if (storedBuild <= kLastBeforeWebSites) return;
        LoadWebsiteList(ar, d.webSites);
        if (storedBuild <= kLastBeforeWizardFlag) return;
        ReadBool(ar, d.skipWebsiteWizard);
        if (storedBuild <= kLastBeforeObjectsFolder) return;
        ar >> d.objectsFolder;
    }();

    *this = std::move(d);
    // Reached only when no read has thrown, so the object and the global change together or not at
    // all.
    theSlideSheetRect = slideSheetRect;
}
