/*
 * Adds four picture types to the registry by giving it, for each extension, a function that
 * creates the codec on the heap; whoever calls that function owns the result.
 */
#include "Libraries/ImageFile/ExtraImageFileTypes.h"

#include "Libraries/ImageFile/CRWImageFile.h"
#include "Libraries/ImageFile/ImageFileRegistry.h"
#include "Libraries/ImageFile/PSDImageFile.h"
#include "Libraries/ImageFile/TGAImageFile.h"
#include "Libraries/ImageFile/TiffImageFile.h"

namespace {
template <class T>
ImageFile* Make(ImageFileStream* stream) {
    return new T(stream);
}
}  // namespace

void RegisterExtraImageFileTypes() {
    RegisterImageFileType(&Make<PSDImageFile>, L"psd");
    RegisterImageFileType(&Make<TiffImageFile>, L"tif");
    RegisterImageFileType(&Make<TGAImageFile>, L"tga");
    RegisterImageFileType(&Make<CanonImageFile>, L"crw");
}
