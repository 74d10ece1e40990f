#pragma once
// The auto-playing CD folder: "slideshow.exe" (a self-playing show), its icon
// "slideshow.ico" and "AutoRun.inf", which make the show start when the CD is inserted.
// The user burns the folder's files to the root of a CD with other software.

#include <cstdint>
#include <string>
#include <vector>

#include "publish/SelfPlaying.h"

inline constexpr UINT kDefaultCdIcon = 330;  // resource "MISC"
inline constexpr const wchar_t* kCdProgramName = L"slideshow.exe";
inline constexpr const wchar_t* kCdIconName = L"slideshow.ico";
inline constexpr const wchar_t* kAutoRunName = L"AutoRun.inf";

// The names of the folder's entries (without "." and ".."); false when it cannot be listed.
bool ListFolderEntries(std::vector<std::wstring>& names, const std::wstring& folder);

// The bytes of "AutoRun.inf": three lines ending in CR LF.
std::string MakeAutoRunInf();

// The start of the command, before the options dialog: lists the chosen folder and, when it
// holds an earlier auto-play show or other files, asks whether to replace it and whether to
// move the other files to the desktop's trash. False ends the command: the folder cannot be
// listed (reported), the user declined, or the files could not all be moved (reported).
bool PrepareAutoPlayCdFolder(const std::wstring& folder, PublishUi& ui);

// The three files with the given player image; false when the build returned 0 (a failed
// build's text goes to `failure` when given). Throws PublishFailure (nothing of the three
// left then).
bool WriteAutoPlayCdFiles(CTrevoltDoc& document, const SelfPlayingOptions& options,
                          const std::wstring& folder, const std::vector<BYTE>& image, BuildObserver& observer,
                          std::uint32_t* frames = nullptr, std::wstring* failure = nullptr);

// The rest after the options dialog: the three files written into the folder (flags: full
// screen and icon only). Written: the status bar names the folder and the files, then the
// message that tells how to burn the CD. Not written (the build was cancelled or failed) and
// failed: none of the three files is left; a failure says so in the status bar (NotWritten).
PublishOutcome WriteAutoPlayCd(CTrevoltDoc& document, const SelfPlayingOptions& options,
                               const std::wstring& folder, BuildObserver& observer, PublishUi& ui,
                               std::uint32_t* frames = nullptr);
