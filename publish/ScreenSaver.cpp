/*
 * Makes a screen saver by patching a name into a host program image in memory and having
 * WriteSelfPlayingShow store the show behind it. The name is checked and the image unpacked and
 * patched before the output is opened, so a bad name or resource never touches the output path.
 * Name lengths are counted in UTF-16 units throughout, the unit of the host's field. Installing
 * starts the written file, so it comes last.
 */
#include "publish/ScreenSaver.h"

#include <QFile>
#include <QStandardPaths>
#include <algorithm>
#include <filesystem>

#include "document/TrevoltDoc.h"
#include "platform/ByteOrder.h"
#include "publish/PublishCommon.h"
#include "support/PathName.h"
#include "support/StringConvert.h"
#include "support/XScreenSaverLine.h"

namespace {
constexpr std::size_t kFieldBytes = 128;
}

std::vector<BYTE> ScreenSaverNameFieldText() {
    // 24 characters of text and 40 of filler make 64 units, or 128 bytes, which is kFieldBytes.
    const std::u16string text = u"Slide Show Screen Saver " + std::u16string(40, u'X');
    std::vector<BYTE> bytes;
    for (char16_t c : text) byteorder::AppendLE16(bytes, c);
    return bytes;
}

std::size_t FindScreenSaverNameField(const std::vector<BYTE>& image) {
    const std::vector<BYTE> field = ScreenSaverNameFieldText();
    const auto found = std::search(image.begin(), image.end(), field.begin(), field.end());
    // The length in front of the text must be inside the image too.
    if (found == image.end() || found - image.begin() < 2)
        throw PublishFailure(L"Bad resource", VEX_WHERE("FindScreenSaverNameField"));
    return std::size_t(found - image.begin());
}

void PatchScreenSaverName(std::vector<BYTE>& image, const std::wstring& name) {
    const std::u16string units = WideToUtf16(name);
    if (units.size() > kScreenSaverNameMax)
        throw PublishFailure(L"The screen saver's name is longer than 24 characters",
                             VEX_WHERE("PatchScreenSaverName"));
    const std::size_t field = FindScreenSaverNameField(image);
    // The length sits in the two bytes before the text. For "My Slide Show" it becomes 13, the
    // letters fill bytes 0 to 25 of the field and the NUL goes to bytes 26 and 27.
    byteorder::StoreLE16(&image[field - 2], WORD(units.size()));
    std::size_t at = field;
    for (char16_t c : units) {
        byteorder::StoreLE16(&image[at], c);
        at += 2;
    }
    byteorder::StoreLE16(&image[at], 0);
    // The longest name takes 24 units and a NUL, 50 bytes, so the writes above stay inside the
    // matched field without a bounds check in the loop.
    static_assert(2 * (kScreenSaverNameMax + 1) <= kFieldBytes);
}

std::wstring ScreenSaverOptions::Check() const {
    // Counts as PatchScreenSaverName does, so a name accepted here is not refused there. A
    // character outside the basic plane counts as two.
    if (WideToUtf16(name).size() > kScreenSaverNameMax) return L"Enter no more than 24 characters.";
    return {};
}

std::wstring ScreenSaverOptions::GetName() const {
    return name.empty() ? std::wstring(kDefaultScreenSaverName) : name;
}

std::wstring ScreenSaverInstallPath(const std::wstring& programPath) {
    const std::string data =
        QFile::encodeName(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)).toStdString();
    // The program's name in its own bytes, as the installing program takes it.
    const std::string title = std::filesystem::path(NativePath(programPath)).stem().string();
    return FromNativePath(data + "/Quorvane/Screen Savers/" + title + ".scr");
}

std::wstring ProposeScreenSaverName(const CTrevoltDoc& document) {
    std::wstring folder, title, extension;
    SplitPath(document.GetTitle(), folder, title, extension);
    std::u16string units = WideToUtf16(title);
    if (units.size() > kScreenSaverNameMax) {
        // The cut can split a pair: 23 letters and an emoji are 25 units, the cut to 24 leaves a
        // lone high surrogate, and dropping it leaves 23.
        units.resize(kScreenSaverNameMax);
        // Never half a surrogate pair.
        if (!units.empty() && units.back() >= 0xD800 && units.back() < 0xDC00) units.pop_back();
    }
    return Utf16ToWide(units);
}

std::wstring ProposeScreenSaverFileName(const ScreenSaverOptions& options) {
    return options.GetName() + L" Screen Saver";
}

PublishOutcome PublishScreenSaver(CTrevoltDoc& document, const ScreenSaverOptions& options,
                                  const std::wstring& path, BuildObserver& observer, PublishUi& ui,
                                  std::uint32_t* frames) {
    try {
        const std::wstring refused = options.Check();
        if (!refused.empty()) throw PublishFailure(refused, VEX_WHERE("PublishScreenSaver"));
        std::vector<BYTE> image;
        if (!UnpackRczResource(kScreenSaverPayload, image))
            throw PublishFailure(L"Bad Resource", VEX_WHERE("PublishScreenSaver"));
        // GetName, not the raw name: an empty one passes Check and is replaced by the default
        // here.
        PatchScreenSaverName(image, options.GetName());
        std::wstring failure;
        if (!WriteSelfPlayingShow({}, {}, document, path, image, 0, observer, frames, &failure))
            return NotWritten(L"Screen saver", failure, ui);
    } catch (const verbose_exception& e) {
        ui.ShowError(L"Error creating Screen Saver.", e);
        return NotWritten(L"Screen saver", Utf8ToWide(e.what()), ui);
    }
    std::wstring status = L"Screen saver written to " + DisplayPath(path);
    if (options.install) {
        ui.StartProgram(path, {L"-q"});
        const std::wstring installed = ScreenSaverInstallPath(path);
        status += L", installed as " + DisplayPath(installed) + L".";
        const std::string line =
            XScreenSaverProgramLine(WideToUtf8(options.GetName()), NativePath(installed));
        if (!line.empty())
            status += L" To use it with XScreenSaver, add this line to the programs in ~/.xscreensaver: " +
                      Utf8ToWide(line);
    }
    ui.SetStatusText(status);
    return PublishOutcome::kWritten;
}
