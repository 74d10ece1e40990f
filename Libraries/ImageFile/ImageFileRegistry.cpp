/*
 * Maps file extensions to functions that create codecs. The map starts with the built-in types,
 * RegisterImageFileType adds to it, and CreateImageFile looks up an extension and calls its
 * function with the stream. Extensions are compared exactly, case included.
 */
#include "Libraries/ImageFile/ImageFileRegistry.h"

#include <map>

#include "Libraries/ImageFile/BMPImageFile.h"
#include "Libraries/ImageFile/IconImageFile.h"
#include "Libraries/ImageFile/PNGImageFile.h"

namespace {
template <class T>
ImageFile* Make(ImageFileStream* stream) {
    return new T(stream);
}

struct BuiltIn {
    const wchar_t* extension;
    ImageFileFactory factory;
};

const BuiltIn kBuiltIn[] = {
    {L"png", &Make<PNGImageFile>},
    {L"bmp", &Make<BMPImageFile>},
    {L"ico", &Make<IconImageFile>},
};

// Built on first use, so that registration from other static initialisers is safe.
std::map<std::wstring, ImageFileFactory>& Registry() {
    static std::map<std::wstring, ImageFileFactory> registry = [] {
        std::map<std::wstring, ImageFileFactory> map;
        for (const BuiltIn& entry : kBuiltIn) map[entry.extension] = entry.factory;
        return map;
    }();
    return registry;
}
}  // namespace

void RegisterImageFileType(ImageFileFactory factory, const std::wstring& extension) {
    // A second registration of an extension replaces the first, built-in types included.
    Registry()[extension] = factory;
}

ImageFileFactory FindImageFileType(const std::wstring& extension) {
    auto found = Registry().find(extension);
    return found == Registry().end() ? nullptr : found->second;
}

// Gives null for an unknown extension, so the result must be tested. The caller owns the codec but
// must keep the stream alive as long as the codec uses it.
std::unique_ptr<ImageFile> CreateImageFile(const std::wstring& extension, ImageFileStream* stream) {
    ImageFileFactory factory = FindImageFileType(extension);
    return std::unique_ptr<ImageFile>(factory ? factory(stream) : nullptr);
}
