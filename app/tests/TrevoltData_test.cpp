/*
 * Checks that the program's settings survive being stored to a binary archive and loaded again,
 * for the current build and for older ones. Rich fills a record, Stored turns it into bytes, and
 * the tests load those bytes, whole, cut short or spliced, into a fresh record and compare. Load
 * goes by the build number in the record to decide which items to expect, and either succeeds or
 * leaves everything as it was. The slide sheet's rectangle is a global that travels with the
 * record, so tests set it before they store or load.
 */
#include "app/TrevoltData.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "app/BuildNumber.h"
#include "document/ShowProperties.h"
#include "showcore/ShowArchive.h"
#include "support/AppPaths.h"
#include "support/StringArchive.h"

namespace {

// A record with a value other than the default in every field.
TrevoltData Rich(DWORD build) {
    TrevoltData d;
    // Load reads this number back and takes just the items that build knew, so the same values
    // give different results for different builds.
    d.build = build;
    d.mainWindowPlacement = {kWindowPlacementSize, 0, SW_SHOWMAXIMIZED, {-1, -2}, {3, 4}, {10, 20, 810, 620}};
    d.showDialogTips = false;
    d.showStartDialog = false;
    d.updateCheck = {kUpdateDaily, 1700000000, 2000000000};
    d.startChoice = 2;
    d.slideSheetPage = 3;
    d.previewWidth = 640;
    d.previewHeight = 480;
    d.fullScreenMonitor = 2;
    d.previewActualSize = false;
    // Letters outside ASCII, so that a loss in the stored form of strings would show.
    d.soundFolder = L"\\home\\u\\Music\\\u00e9t\u00e9";
    d.pictureFolder = L"\\home\\u\\Pictures";
    d.showFolder = L"\\home\\u\\Shows";
    d.publishFolder = L"\\home\\u\\Web";
    // Keep this text different from the other folders: OldRecordsSkipTheirShowProperties searches
    // the bytes for it to find where the folders end.
    d.videoFolder = L"\\home\\u\\Videos";
    d.thumbnailSize = 160;
    d.pictureDialogState = {{5, 6, 705, 506}, 4};
    d.objectPictureFolder = L"\\home\\u\\Clips";
    d.showSheetPage = 4;
    d.showObjectsInThumbnails = false;
    d.sizeUnits = kUnitsCentimetres;
    d.showSheetOption = 7;
    d.templateFolder = L"\\home\\u\\Templates";
    // Older builds stored web sites in layouts of their own; an empty list reads the same.
    d.webSites.resize(build >= 4360 ? 2 : 0);
    // Builds below 4360 have an empty list here, which must not be indexed. The two sites differ
    // in kind, one publishing to a folder and one by FTP, so both sets of fields are covered.
    if (!d.webSites.empty()) {
        d.webSites[0].name = L"Local";
        d.webSites[0].publishFolder = L"\\srv\\www";
        d.webSites[1].name = L"Remote";
        d.webSites[1].ftp = true;
        d.webSites[1].login.host = L"ftp.example.org";
        d.webSites[1].wwwAddress = L"www.example.org";
    }
    d.skipWebsiteWizard = true;
    d.objectsFolder = L"\\home\\u\\Objects";
    return d;
}

std::vector<BYTE> Stored(const TrevoltData& d) {
    CMemFile file;
    CArchive ar(file, CArchive::store);
    d.Store(ar);
    return file.Data();
}

TEST(TrevoltData, CurrentLayoutRoundTrips) {
    const RECT sheet{100, 110, 700, 610};
    // The rectangle is no member of TrevoltData, so comparing records would miss it. It is set
    // before storing and zeroed afterwards, so that only Load can bring it back.
    theSlideSheetRect = sheet;
    const TrevoltData written = Rich(GetProgramBuild());
    const std::vector<BYTE> bytes = Stored(written);
    theSlideSheetRect = RECT{};

    CMemFile file(bytes);
    CArchive ar(file, CArchive::load);
    TrevoltData read;
    read.Load(ar);
    // Load must take exactly what Store wrote; a leftover byte would mean the two disagree about
    // the layout.
    EXPECT_EQ(ar.BytesLeft(), 0u);
    EXPECT_EQ(read, written);
    EXPECT_EQ(theSlideSheetRect, sheet);
}

// Older records hold a prefix of the layout: the rest keeps what it was before the load.
TEST(TrevoltData, OlderBuildsReadTheirPrefix) {
    // The last stored item each build holds: 12 (the show sheet page), 13 (objects in
    // thumbnails), 14 (size units), 16 (template folder), 17 (web sites), 18 (wizard flag),
    // 19 (objects folder).
    struct {
        // Builds are chosen on both sides of each change: 3401 is the last without item 13 and
        // 3402 the first with it. Items 15 and 16 arrive together, so 14 is followed by 16.
        DWORD build;
        int lastItem;
    } cases[] = {
        {3347, 12}, {3401, 12}, {3402, 13}, {3607, 13}, {3608, 14}, {4224, 14}, {4225, 16},
        {4260, 16}, {4261, 17}, {4359, 17}, {4360, 18}, {4454, 18}, {4455, 19}, {5428, 19},
    };
    const TrevoltData defaults;
    for (const auto& c : cases) {
        const TrevoltData rich = Rich(c.build);
        CMemFile file(Stored(rich));
        CArchive ar(file, CArchive::load);
        TrevoltData read;
        read.Load(ar);
        // Gives the value expected of a member: the stored one if the build holds that item, else
        // the default. For build 3608 the last item is 14, so sizeUnits comes from rich, while
        // templateFolder, item 16, keeps its default.
        const auto pick = [&](int item, const auto& member) {
            return c.lastItem >= item ? rich.*member : defaults.*member;
        };
        SCOPED_TRACE(c.build);
        EXPECT_EQ(read.build, c.build);
        EXPECT_EQ(read.videoFolder, rich.videoFolder);  // items 1 to 7 are always there
        EXPECT_EQ(read.updateCheck, rich.updateCheck);
        EXPECT_EQ(read.thumbnailSize, rich.thumbnailSize);
        EXPECT_EQ(read.pictureDialogState, rich.pictureDialogState);
        EXPECT_EQ(read.showSheetPage, rich.showSheetPage);
        EXPECT_EQ(read.showObjectsInThumbnails, pick(13, &TrevoltData::showObjectsInThumbnails));
        EXPECT_EQ(read.sizeUnits, pick(14, &TrevoltData::sizeUnits));
        // Shares item 14 with the size units, just as previewActualSize below shares item 16 with
        // the template folder.
        EXPECT_EQ(read.showSheetOption, pick(14, &TrevoltData::showSheetOption));
        EXPECT_EQ(read.previewActualSize, pick(16, &TrevoltData::previewActualSize));
        EXPECT_EQ(read.templateFolder, pick(16, &TrevoltData::templateFolder));
        EXPECT_EQ(read.webSites, pick(17, &TrevoltData::webSites));
        EXPECT_EQ(read.skipWebsiteWizard, pick(18, &TrevoltData::skipWebsiteWizard));
        EXPECT_EQ(read.objectsFolder, pick(19, &TrevoltData::objectsFolder));
    }
}

TEST(TrevoltData, ADamagedRecordChangesNothing) {
    const std::vector<BYTE> bytes = Stored(Rich(GetProgramBuild()));
    const RECT sheet{1, 2, 3, 4};
    // From an empty file, through 3 bytes, less than one DWORD, to a record lacking just its last
    // byte. In that last case nearly everything has been read when Load fails, so it may not
    // change the record or the global until all of it is in.
    for (std::size_t cut :
         {std::size_t(0), std::size_t(3), std::size_t(60), bytes.size() / 2, bytes.size() - 1}) {
        theSlideSheetRect = sheet;
        CMemFile file(std::vector<BYTE>(bytes.begin(), bytes.begin() + std::ptrdiff_t(cut)));
        CArchive ar(file, CArchive::load);
        TrevoltData read;
        const TrevoltData before = read;
        EXPECT_THROW(read.Load(ar), CArchiveException) << cut;
        EXPECT_EQ(read, before) << cut;
        EXPECT_EQ(theSlideSheetRect, sheet) << cut;
    }
}

TEST(TrevoltData, ResetTakesTheFoldersFromTheUsersFolders) {
    // Starting from values that differ from the defaults shows which fields Reset really sets.
    TrevoltData d = Rich(GetProgramBuild());
    d.Reset();
    EXPECT_EQ(d.soundFolder, MusicFolder);
    EXPECT_EQ(d.pictureFolder, PicturesFolder);
    EXPECT_EQ(d.showFolder, DocumentsFolder);
    EXPECT_EQ(d.videoFolder, VideosFolder);
    EXPECT_EQ(d.objectPictureFolder, PicturesFolder);
    EXPECT_EQ(d.publishFolder, DocumentsFolder);
    EXPECT_EQ(d.objectsFolder, DocumentsFolder);
    EXPECT_EQ(d.thumbnailSize, 128u);
    EXPECT_EQ(d.mainWindowPlacement.length, 0u);
    EXPECT_TRUE(d.showDialogTips && d.showStartDialog);
    EXPECT_EQ(d.updateCheck.kind, kUpdateNever);  // the program never checks unless asked to
    EXPECT_EQ(d.updateCheck.lastCheck, DefaultLastUpdateCheck());
    EXPECT_EQ(d.pictureDialogState, FileDialogState());
    EXPECT_TRUE(d.webSites.empty());
    // Kept: fields Reset does not cover.
    EXPECT_EQ(d.startChoice, 2u);
    EXPECT_EQ(d.templateFolder, L"\\home\\u\\Templates");
}

// The bytes of a blank show-properties record in a build's layout, as the show reader of
// that build takes them.
std::vector<BYTE> BlankOldShowProperties(DWORD build) {
    // Measures the length instead of stating it: the reader loads from 4096 zero bytes, and what
    // it consumed is 4096 less what is left. If 3800 were left, the block would be 296 bytes. The
    // buffer must be longer than any layout tried here, as reading past the end throws.
    CMemFile file(std::vector<BYTE>(4096, 0));
    CArchive ar(file, CArchive::load);
    ShowArchiveContext context{build};
    ShowProperties blank;
    blank.Load(ar, context);
    return std::vector<BYTE>(std::size_t(4096 - ar.BytesLeft()), 0);
}

// Records below build 3347: the five folders, the old show properties (read and dropped),
// then items 8 to 12 from build 3310 on.
TEST(TrevoltData, OldRecordsSkipTheirShowProperties) {
    // 3309 is the last build without items 8 to 12, 3310 the first with them, and 3346 the last
    // that holds show properties.
    for (DWORD build : {DWORD(3309), DWORD(3310), DWORD(3346)}) {
        SCOPED_TRACE(build);
        const TrevoltData rich = Rich(build);
        const std::vector<BYTE> current = Stored(rich);
        CMemFile folderFile;
        CArchive folderAr(folderFile, CArchive::store);
        // Writing the folder by itself gives its exact stored form, which is then searched for in
        // the whole record.
        folderAr << rich.videoFolder;
        const std::vector<BYTE> lastFolder = folderFile.Data();
        const auto end = std::search(current.begin(), current.end(), lastFolder.begin(), lastFolder.end());
        ASSERT_NE(end, current.end());
        // Builds the old record in three parts: everything up to and including the last folder,
        // the blank show properties, then the rest of the current bytes.
        std::vector<BYTE> old(current.begin(), end + std::ptrdiff_t(lastFolder.size()));
        const std::vector<BYTE> show = BlankOldShowProperties(build);
        // An almost empty block would let the test pass without showing that Load skips anything.
        ASSERT_GT(show.size(), 16u);
        old.insert(old.end(), show.begin(), show.end());
        old.insert(old.end(), end + std::ptrdiff_t(lastFolder.size()), current.end());

        CMemFile file(old);
        CArchive ar(file, CArchive::load);
        TrevoltData read;
        const TrevoltData defaults = read;
        read.Load(ar);
        EXPECT_EQ(read.videoFolder, rich.videoFolder);
        EXPECT_EQ(read.previewWidth, rich.previewWidth);
        if (build == 3309) {
            // Rich holds 160, so 128 shows that nothing after the show properties was taken for
            // this build.
            EXPECT_EQ(read.thumbnailSize, 128u);
            EXPECT_EQ(read.pictureDialogState, defaults.pictureDialogState);
            EXPECT_EQ(read.objectPictureFolder, defaults.objectPictureFolder);
        } else {
            EXPECT_EQ(read.thumbnailSize, rich.thumbnailSize);
            EXPECT_EQ(read.pictureDialogState, rich.pictureDialogState);
            EXPECT_EQ(read.showSheetPage, rich.showSheetPage);
        }
        // Item 13 begins with build 3402, so it keeps its default for all three builds.
        EXPECT_EQ(read.showObjectsInThumbnails, defaults.showObjectsInThumbnails);
    }
}

// Records below build 3347 hold the show properties of their time after the folders: a
// record without them is damaged, and leaves the settings as they were.
TEST(TrevoltData, OldRecordsMustHoldShowProperties) {
    for (DWORD build : {DWORD(3309), DWORD(3310), DWORD(3346)}) {
        TrevoltData written = Rich(build);
        // Store does not write the show properties, so its plain output for these builds is
        // already such a damaged record.
        CMemFile file(Stored(written));
        CArchive ar(file, CArchive::load);
        TrevoltData read;
        const TrevoltData before = read;
        EXPECT_THROW(read.Load(ar), CArchiveException) << build;
        EXPECT_EQ(read, before) << build;
    }
}

}  // namespace
