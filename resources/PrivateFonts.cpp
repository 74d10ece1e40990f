/*
 * Makes font files known to fontconfig and Qt for the running process and takes them out again. A
 * registry behind a mutex maps each path to its Qt id; a path is recorded only after fontconfig
 * has accepted it. A font resource is first written to a temporary file and then added the same
 * way, and the path returned is the key for removing it later.
 */
#include "resources/PrivateFonts.h"

#include <cstdio>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

#include <fontconfig/fontconfig.h>

#include <QFontDatabase>
#include <QGuiApplication>
#include <QString>

#include "platform/resources/ProgramResources.h"
#include "platform/text/Font.h"
#include "support/Exceptions.h"
#include "support/PathName.h"
#include "support/StringConvert.h"

namespace resources {
namespace {

struct Registry {
    std::mutex mutex;
    std::map<std::string, int> files;  // path -> Qt's application font id (-1: none)
};

Registry& Fonts() {
    static Registry registry;
    return registry;
}

bool AddToFontconfig(const std::string& path) {
    if (!FcInit()) return false;
    const auto* file = reinterpret_cast<const FcChar8*>(path.c_str());
    // Only a file that holds a font: fontconfig accepts any readable file.
    int faces = 0;
    // The returned pattern belongs to the caller, so it is destroyed once it has shown that the
    // file holds a font.
    FcPattern* font = FcFreeTypeQuery(file, 0, nullptr, &faces);
    if (!font) return false;
    FcPatternDestroy(font);
    return FcConfigAppFontAddFile(nullptr, file) == FcTrue;
}

int AddToQt(const std::string& path) {
    // Qt's font database needs a QGuiApplication. Without one the font goes to fontconfig alone
    // and -1 is recorded, which tells the removal to skip Qt.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return -1;
    return QFontDatabase::addApplicationFont(QString::fromStdString(path));
}

}  // namespace

bool AddPrivateFontFile(const std::string& path) {
    Registry& fonts = Fonts();
    std::lock_guard lock(fonts.mutex);
    if (fonts.files.count(path)) return true;
    if (!AddToFontconfig(path)) return false;
    fonts.files[path] = AddToQt(path);
    text::FontSetChanged();
    return true;
}

bool RemovePrivateFontFile(const std::string& path) {
    Registry& fonts = Fonts();
    std::lock_guard lock(fonts.mutex);
    auto found = fonts.files.find(path);
    if (found == fonts.files.end()) return false;
    if (found->second >= 0) QFontDatabase::removeApplicationFont(found->second);
    // Erased before the loop below, which would otherwise add the font straight back.
    fonts.files.erase(found);
    // fontconfig forgets application fonts only all at once: clear, then add the others back.
    FcConfigAppFontClear(nullptr);
    for (const auto& [other, id] : fonts.files) AddToFontconfig(other);
    text::FontSetChanged();
    return true;
}

std::wstring InstallResourceFont(std::wstring_view type, UINT id) {
    static const char* const kWhere = "InstallResourceFont";
    std::optional<std::vector<BYTE>> bytes = FindResourceBytes(type, id);
    if (!bytes) throw verbose_exception(L"resource does not exist", VEX_WHERE(kWhere));
    PathName placeholder;
    if (!placeholder.MakeTempFile(false))
        throw verbose_exception(L"Unable to create a temporary file", VEX_WHERE(kWhere));
    PathName font = placeholder;
    font.SetExtension(L"ttf");
    const std::string native = NativePath(font);
    bool written = std::rename(NativePath(placeholder).c_str(), native.c_str()) == 0;
    if (written) {
        FILE* f = std::fopen(native.c_str(), "wb");
        written = f && std::fwrite(bytes->data(), 1, bytes->size(), f) == bytes->size();
        // Closing flushes the buffered bytes, so a full disk may show only here. The file is
        // closed even after a short write.
        if (f) written = std::fclose(f) == 0 && written;
    }
    if (!written) {
        // Depending on the step that failed, the file has its old or its new name, so both are
        // deleted.
        placeholder.DeleteFile();
        font.DeleteFile();
        throw verbose_exception(L"Unable to write the font file", VEX_WHERE(kWhere));
    }
    if (!AddPrivateFontFile(native)) {
        font.DeleteFile();
        throw verbose_exception(L"Not a font file", VEX_WHERE(kWhere));
    }
    return font.GetPath();
}

void UninstallResourceFont(const std::wstring& path) {
    const std::string native = NativePath(path);
    RemovePrivateFontFile(native);
    std::remove(native.c_str());
}

ResourceFontScope::ResourceFontScope() {
    try {
        path_ = InstallResourceFont();
    } catch (const std::exception& e) {
        // The path stays empty, so the destructor has nothing to uninstall.
        error_ = e.what();
    }
}

ResourceFontScope::~ResourceFontScope() {
    if (!path_.empty()) UninstallResourceFont(path_);
}

}  // namespace resources
