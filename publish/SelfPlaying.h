#pragma once
// The self-playing show: the player program (resource "RCZ" 301) with the show's movie,
// its icon, the movies its actions play and the user's additional files stored behind it
// (support/SFXFile.h gives the layout). The screen saver (ScreenSaver.h) and the
// auto-playing CD (AutoPlayCd.h) write the same kind of file.
//
// Paths are in the program's form (backslashes or slashes). Publishing reports its own
// failures as PublishFailure, whose first line is the short text the user sees ("Bad
// Resource", "Couldn't open output file", "File io error") with the cause after it.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Win32Types.h"
#include "publish/PublishUi.h"
#include "support/Exceptions.h"

class BuildObserver;
class CTrevoltDoc;

class PublishFailure : public verbose_exception {
  public:
    using verbose_exception::verbose_exception;
};

inline constexpr UINT kPlayerPayload = 301;
inline constexpr UINT kScreenSaverPayload = 302;
inline constexpr const wchar_t* kStoredMovieName = L"brisplay.swf";
inline constexpr const wchar_t* kStoredIconName = L"brisplay.ico";
inline constexpr const wchar_t* kInvalidIconMessage = L"The icon file does not contain a valid icon!";

// The program image of resource "RCZ" id, uncompressed. False when the resource is missing
// or does not uncompress (wrong magic, bad checksum); image is then empty.
bool UnpackRczResource(UINT id, std::vector<BYTE>& image);

// The bytes of an icon file the player can show: one whose images the platform's icon
// loading reads, at any depth. Throws PublishFailure with kInvalidIconMessage (and the
// cause) when it is not one or cannot be read.
std::vector<BYTE> ReadIconFile(const std::wstring& path);

// Writes the program image, the flags and the stored files to outputPath. An output that
// cannot be opened is refused before the movie is built ("Couldn't open output file" with
// the cause). Returns false, writing nothing, when the movie build returned 0 (cancelled or
// failed; the observer has reported it, and a failure's text goes to `failure` when given). Linked movies
// that are not movies are left out and given to the observer as failed files. Additional files whose file
// name equals another stored file's name are refused before the build (PublishFailure). On any failure
// neither the output nor the temporary movie remain; the output is written under a temporary name and renamed
// into place as a program (0777 less the umask).
bool WriteSelfPlayingShow(const std::vector<std::wstring>& additionalFiles, const std::vector<BYTE>& icon,
                          CTrevoltDoc& document, const std::wstring& outputPath,
                          const std::vector<BYTE>& image, DWORD flags, BuildObserver& observer,
                          std::uint32_t* frames = nullptr, std::wstring* failure = nullptr);

// What the self-playing show options dialog edits; it starts with these defaults each time.
struct SelfPlayingOptions {
    std::vector<std::wstring> additionalFiles;  // full paths
    bool customIcon = false;
    std::wstring iconPath;
    bool fullScreen = false;
    bool closeAtEnd = false;

    // "+": the paths not yet in the list (exact comparison), in order, each once.
    void AddFiles(const std::vector<std::wstring>& paths);
    // "X": the entry at index, when there is one.
    void RemoveFile(std::size_t index);
    // OK: empty when the dialog may close, else the message it shows (and stays open): an
    // icon that does not load, or two additional files, or one and a stored file, of one name.
    std::wstring Check() const;
};

// The additional file whose name clashes with a reserved or earlier name, empty when none.
// Names compare without regard to ASCII case, as the file systems a show is played on do.
std::wstring FindNameClash(const std::vector<std::wstring>& additionalFiles,
                           const std::vector<std::wstring>& storedNames);

// Default names of the save dialogs: the show file's title (empty for a show never saved),
// and for the self-playing show that title + " Slide Show".
std::wstring ProposeFlashFileName(const CTrevoltDoc& document);
std::wstring ProposeSelfPlayingName(const CTrevoltDoc& document);

enum class PublishOutcome { kWritten, kNotWritten, kFailed };

// The end of a publish that wrote nothing: cancelled (no failure), kNotWritten; failed, the
// status bar keeps what was not written and why ("Screen saver not written: " and the
// failure, as the Flash file's), so that no earlier report there reads as success; kFailed.
PublishOutcome NotWritten(const std::wstring& what, const std::wstring& failure, PublishUi& ui);

// Publish > Flash File after the save dialog: the movie alone (mode 0). Written: the status
// bar says where. Not written: FlashFileNotWrittenText (failed, or cancelled).
PublishOutcome PublishFlashFile(CTrevoltDoc& document, const std::wstring& path, BuildObserver& observer,
                                PublishUi& ui, std::uint32_t* frames = nullptr);

// Publish > Self Playing Show after the save and options dialogs. Written: the status bar
// says where, then asks whether to play it now and starts it on Yes. Failed: shown as "Error creating
// self-playing Slide Show." with the error, nothing left on disk, and NotWritten's status.
PublishOutcome PublishSelfPlayingShow(CTrevoltDoc& document, const SelfPlayingOptions& options,
                                      const std::wstring& path, BuildObserver& observer, PublishUi& ui,
                                      std::uint32_t* frames = nullptr);
