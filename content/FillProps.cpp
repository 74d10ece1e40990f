/*
 * Compares, stores and loads fill values and computes gradient ramps. The type selects which part
 * of a fill counts: storing writes the type and transparency followed by that part alone, and
 * loading reads the same sequence, with branches for older texture records. Parts of other types
 * keep their present values on loading. The ramp functions work apart from the records and supply
 * the pixels from which gradient brushes are made.
 */
#include "content/FillProps.h"

#include <algorithm>

#include "content/TextureLibrary.h"
#include "showcore/MissingFiles.h"
#include "showcore/ShowDocumentLink.h"
#include "support/StringArchive.h"

namespace {
// Files before this build knew only the default texture group and one texture size.
constexpr UINT kFirstNamedTextureBuild = 4294;

DWORD ReadDword(CArchive& ar) {
    DWORD value = 0;
    ar >> value;
    return value;
}

}  // namespace

void FillGradient::Store(CArchive& ar) const {
    ar << kind << variant << colour1 << colour2;
}

void FillGradient::Load(CArchive& ar, ShowArchiveContext&) {
    ar >> kind >> variant >> colour1 >> colour2;
}

double FillTexture::GetScaleFactor() const {
    return kScaleTable[std::min<std::size_t>(scaleIndex, kScaleTable.size() - 1)];
}

bool operator==(const FillProps& a, const FillProps& b) {
    // Settings of the unused types are left out, so two solid fills of one colour are equal even
    // when their gradients differ.
    if (a.type != b.type || a.transparency != b.transparency) return false;
    switch (a.type) {
        case FillProps::kSolid:
            return a.colour == b.colour;
        case FillProps::kGradient:
            return a.gradient == b.gradient;
        case FillProps::kTexture:
            return a.texture == b.texture;
        case FillProps::kPicture:
            return a.picture == b.picture;
        default:
            return true;
    }
}

BYTE FillProps::Alpha() const {
    // A damaged file may hold more than 100 percent: that is as invisible as 100.
    const DWORD t = std::min<DWORD>(transparency, 100);
    // Multiplying before dividing keeps the precision: 50 percent gives 12750 / 100, so 127. The
    // limit above also keeps the unsigned subtraction from wrapping.
    return BYTE((100 - t) * 255 / 100);
}

void FillProps::Store(CArchive& ar) const {
    ar << type << transparency;
    switch (type) {
        case kSolid:
            ar << DWORD(colour);
            break;
        case kGradient:
            gradient.Store(ar);
            break;
        case kTexture:
            // Only a custom texture's name is a media path that needs converting; a group name is
            // written as it stands.
            ar << texture.index << (texture.IsCustom() ? StoredMediaPath(ar, texture.name) : texture.name)
               << texture.scaleIndex;
            break;
        case kPicture:
            WriteArchiveBool(ar, picture.flag);
            ar << picture.layout << StoredMediaPath(ar, picture.path);
            break;
        default:
            break;
    }
}

void FillProps::Load(CArchive& ar, ShowArchiveContext& context) {
    ar >> type >> transparency;
    switch (type) {
        case kSolid:
            colour = ReadDword(ar);
            break;
        case kGradient:
            gradient.Load(ar, context);
            break;
        case kTexture: {
            // The index has to be read first, because it decides whether an older file holds a
            // name at all: custom textures do, group textures do not.
            ar >> texture.index;
            if (texture.IsCustom() || context.build >= kFirstNamedTextureBuild)
                ar >> texture.name;
            else
                texture.name = kDefaultTextureGroupName;
            if (context.build >= kFirstNamedTextureBuild) ar >> texture.scaleIndex;
            // Checked once the name is settled, from the file or by default. The fill keeps the
            // name of a missing group, and nothing is noted when the archive has no document.
            if (!texture.IsCustom() && !IsTextureGroupInstalled(texture.name)) {
                if (ShowDocumentLink* document = ArchiveDocument(ar))
                    document->AddMissingTextureGroup(texture.name);
            }
            break;
        }
        case kPicture: {
            BYTE flag = 0;
            // Read through a byte because the stored flag takes one; any value other than 0 counts
            // as true.
            ar >> flag >> picture.layout >> picture.path;
            picture.flag = flag != 0;
            break;
        }
        default:
            break;
    }
}

void FillProps::CollectMissingFiles(MissingFileList& paths) {
    if (type == kTexture && texture.IsCustom())
        CollectMissingFile(texture.name, paths);
    else if (type == kPicture)
        CollectMissingFile(picture.path, paths);
}

// The caller provides room for n pixels. Variant 3 is both reversed and mirrored, and an unknown
// variant behaves like variant 0.
void MakeGradientRamp(DWORD colour1, DWORD colour2, DWORD* pixels, std::uint32_t n, DWORD variant) {
    if (n == 0) return;
    const bool reversed = variant == FillGradient::kTwoToOne || variant == FillGradient::kTwoOneTwo;
    const bool mirrored = variant == FillGradient::kOneTwoOne || variant == FillGradient::kTwoOneTwo;
    const DWORD start = reversed ? colour2 : colour1;
    const DWORD end = reversed ? colour1 : colour2;
    // The rising half includes the middle entry: 5 pixels give 3 steps, and 4 give 2.
    const std::uint32_t count = mirrored ? (n + 1) / 2 : n;
    // Channels of the 0xAABBGGRR input by shift: red 0, green 8, blue 16, alpha 24.
    auto channel = [&](int shift, std::uint32_t i) {
        const double a = double((start >> shift) & 0xFF);
        const double b = double((end >> shift) & 0xFF);
        // Dividing by the count, not the count less one, stops one step short of the end colour: 0
        // to 255 in 4 steps gives 0, 63, 127, 191. Working in double lets a channel fall as well
        // as rise.
        return DWORD(int(a + double(i) * (b - a) / double(count)) & 0xFF);
    };
    for (std::uint32_t i = 0; i < count; ++i) {
        const DWORD red = channel(0, i), green = channel(8, i), blue = channel(16, i), alpha = channel(24, i);
        // Red and blue change places between input and output: opaque red 0xFF0000FF becomes
        // 0xFFFF0000.
        pixels[i] = (alpha << 24) | (red << 16) | (green << 8) | blue;
    }
    if (!mirrored) return;
    // Odd n: the middle entry once; even n: the last entry of the rising half twice.
    for (std::uint32_t i = count; i < n; ++i) pixels[i] = pixels[n - 1 - i];
}

std::vector<DWORD> MakeGradientRamp(DWORD colour1, DWORD colour2, std::uint32_t n, DWORD variant) {
    std::vector<DWORD> ramp(n);
    // For n of 0 the vector's pointer may be null; the callee returns before using it.
    MakeGradientRamp(colour1, colour2, ramp.data(), n, variant);
    return ramp;
}
