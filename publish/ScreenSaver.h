#pragma once
// The screen saver: the screen-saver host program (resource "RCZ" 302) with the show stored
// behind it as a self-playing show without flags, its name written into the host's name
// field. Installing it starts it once with "-q": the host copies itself into the user's own
// folders, needing no privileges.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Win32Types.h"
#include "publish/SelfPlaying.h"

inline constexpr std::size_t kScreenSaverNameMax = 24;
inline constexpr const wchar_t* kDefaultScreenSaverName = L"My Slide Show";

// The 128 bytes the host's name field holds before it is named: "Slide Show Screen Saver "
// and 40 letters "X", UTF-16LE, preceded in the image by its u16 length in characters.
std::vector<BYTE> ScreenSaverNameFieldText();
// The offset of the field's text in the image (the first match); throws PublishFailure "Bad
// resource" when the image holds none (or one without room for its length before it).
std::size_t FindScreenSaverNameField(const std::vector<BYTE>& image);
// Sets the length and writes the name and one NUL over the start of the field; the rest of
// its 128 bytes keeps its old content. The name has at most kScreenSaverNameMax characters.
void PatchScreenSaverName(std::vector<BYTE>& image, const std::wstring& name);

// What the name dialog edits.
struct ScreenSaverOptions {
    std::wstring name = kDefaultScreenSaverName;
    bool install = true;

    // OK: empty when the dialog may close, else its message.
    std::wstring Check() const;
    // The name written into the host: the dialog's, or the default when it is empty.
    std::wstring GetName() const;
};

// The dialog's first name: the title part of the document's title, at most 24 characters.
std::wstring ProposeScreenSaverName(const CTrevoltDoc& document);
// The save dialog's proposed file name: the screen saver's name + " Screen Saver".
std::wstring ProposeScreenSaverFileName(const ScreenSaverOptions& options);

// Where the host installs itself when started with "-q": the user's folder of screen
// savers (data home + "/Quorvane/Screen Savers") and the program's file title + ".scr", the
// rule of player/sorbine/Install.h. The program form.
std::wstring ScreenSaverInstallPath(const std::wstring& programPath);

// Publish > Screen Saver after the name and save dialogs. Written: the status bar says where;
// with install ticked the new file is started with "-q" and the status bar also says where it
// installs itself and how to choose it in XScreenSaver. Failed: shown as "Error creating
// Screen Saver." with the error, nothing left on disk, and NotWritten's status.
PublishOutcome PublishScreenSaver(CTrevoltDoc& document, const ScreenSaverOptions& options,
                                  const std::wstring& path, BuildObserver& observer, PublishUi& ui,
                                  std::uint32_t* frames = nullptr);
