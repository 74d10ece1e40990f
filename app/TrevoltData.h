#pragma once
// The program's settings record: everything the program remembers between runs apart from
// a few profile values, kept as one compressed archive value ("ProgramState") of the
// program's settings key. Loaded once at start-up, changed in memory by the dialogs and
// commands that own the fields, written once at exit.
//
// Stored layout (always the current one), little-endian, a bool one byte 0 or 1:
//   u32 build; 44-byte window placement; bool dialog tips, bool start-up dialog;
//   update check (u32 kind, i64 last check, i64 reserved); u32 start choice, u32 slide
//   sheet page; u32 preview width and height; strings: sound, picture, show, publish and
//   video folders; u32 thumbnail size; picture dialog state (16-byte rectangle, u32 view
//   mode); string object picture folder; the slide sheet's 16-byte rectangle; u32 show
//   sheet page; bool objects in thumbnails; u32 size units, u32 show sheet option; bool
//   preview actual size, u32 full-screen monitor; string template folder; the web sites;
//   bool skip web-site wizard; string objects folder.
// Records of older builds hold a prefix of that (and below build 3347 an old show-properties
// record after the five folders, read and dropped); see Load.

#include <cstdint>
#include <string>

#include "controls/FileDialogState.h"
#include "platform/archive/CArchive.h"
#include "platform/wintypes.h"
#include "support/net/WebsiteDefinition.h"

// A window's placement: show command, minimised and maximised positions and its normal
// rectangle (screen pixels). Stored as 44 bytes; length 0 means none was stored.
struct WINDOWPLACEMENT {
    UINT length = 0;
    UINT flags = 0;
    UINT showCmd = 0;
    POINT ptMinPosition{};
    POINT ptMaxPosition{};
    RECT rcNormalPosition{};
    friend bool operator==(const WINDOWPLACEMENT&, const WINDOWPLACEMENT&) = default;
};
inline constexpr UINT kWindowPlacementSize = 44;
inline constexpr UINT SW_SHOWNORMAL = 1;
inline constexpr UINT SW_SHOWMINIMIZED = 2;
inline constexpr UINT SW_SHOWMAXIMIZED = 3;
inline constexpr UINT SW_RESTORE = 9;

// How often the program looks for a newer version.
enum UpdateCheckKind : DWORD { kUpdateNever = 0, kUpdateDaily = 1, kUpdateOccasionally = 2 };

struct UpdateCheck {
    DWORD kind = kUpdateNever;   // off unless the user asks for it
    std::int64_t lastCheck = 0;  // seconds since 1970
    std::int64_t reserved = 0;
    friend bool operator==(const UpdateCheck&, const UpdateCheck&) = default;
};

// The units of the movie-size edits.
enum SizeUnits : DWORD { kUnitsPixels = 0, kUnitsInches = 1, kUnitsCentimetres = 2 };

class TrevoltData {
  public:
    // The defaults, folders empty (Reset fills them from the user's special folders).
    TrevoltData();

    // Back to the defaults after a failed or refused load: window placement, both show
    // options, the update check, picture dialog state, preview size, thumbnail size, the
    // folders from the special folders and the web sites. Other fields keep their values.
    void Reset();

    void Store(CArchive& ar) const;
    // Reads a record of any build into this object and the slide sheet's rectangle. A
    // short or damaged record throws CArchiveException and leaves both unchanged; fields an
    // older record does not hold keep their values.
    void Load(CArchive& ar);

    DWORD build;  // of the program that wrote the record
    WINDOWPLACEMENT mainWindowPlacement;
    bool showDialogTips = true;
    bool showStartDialog = true;
    UpdateCheck updateCheck;
    DWORD startChoice = 0;
    DWORD slideSheetPage = 0;
    DWORD previewWidth = 0;  // 0: the preview window's default
    DWORD previewHeight = 0;
    DWORD fullScreenMonitor = 0;  // 0: the monitor showing the preview; n: monitor n
    bool previewActualSize = true;
    std::wstring soundFolder;
    std::wstring pictureFolder;
    std::wstring showFolder;
    std::wstring publishFolder;
    std::wstring videoFolder;
    DWORD thumbnailSize = 128;  // pixels
    FileDialogState pictureDialogState;
    std::wstring objectPictureFolder;
    DWORD showSheetPage = 0;
    bool showObjectsInThumbnails = true;
    DWORD sizeUnits = kUnitsInches;
    DWORD showSheetOption = 0;
    std::wstring templateFolder;
    WebsiteList webSites;
    bool skipWebsiteWizard = false;
    std::wstring objectsFolder;

    friend bool operator==(const TrevoltData&, const TrevoltData&) = default;
};

// The slide properties sheet's window rectangle (screen pixels), kept with the record.
extern RECT theSlideSheetRect;

// The update check's default times: 1 January 2002 and 1 January 2038, 00:00 local time.
std::int64_t DefaultLastUpdateCheck();
std::int64_t DefaultReservedUpdateTime();

// Reads and drops an old show-properties record (records below build 3347 hold one).
// Throws CArchiveException when it cannot.
void SkipOldShowProperties(CArchive& ar, UINT build);
