#pragma once
// The one fill value of the system: solid colour, two-colour gradient, texture tile,
// picture file or nothing, with a transparency percentage. Object backgrounds, the frame
// and matte, the control bar and the navigation index hold one.

#include <array>
#include <memory>
#include <cstdint>
#include <string>
#include <vector>

#include "showcore/MissingFiles.h"
#include "showcore/ShowArchive.h"
#include "platform/wintypes.h"

class CBrush;
class QPainter;
class WinBitmap;

// 0xFF000000 stands for "no colour" in every record.
inline constexpr COLORREF kNoColour = 0xFF000000;

struct FillGradient {
    enum Kind : DWORD { kHorizontal = 0, kVertical = 1, kDiagonalUp = 2, kDiagonalDown = 3 };
    // 0 colour 1 to 2, 1 colour 2 to 1, 2 colour 1 to 2 and back, 3 colour 2 to 1 and back.
    enum Variant : DWORD { kOneToTwo = 0, kTwoToOne = 1, kOneTwoOne = 2, kTwoOneTwo = 3 };

    DWORD kind = kHorizontal;
    DWORD variant = kOneToTwo;
    // 0xAABBGGRR: a COLORREF with the colour's own alpha in the top byte (0xFF opaque).
    DWORD colour1 = 0xFF000000;
    DWORD colour2 = 0xFFFFFFFF;

    friend bool operator==(const FillGradient&, const FillGradient&) = default;
    // A tiling picture of the ramp for a width x height area, the colours' alphas scaled by
    // alpha first.
    std::unique_ptr<CBrush> CreateBrush(BYTE alpha, int width, int height) const;
    void Store(CArchive& ar) const;
    void Load(CArchive& ar, ShowArchiveContext& context);
};

struct FillTexture {
    // Index meaning "a picture file of the user's": name is then its media path.
    static constexpr BYTE kCustom = 255;
    // The texture size factors by scale index.
    static constexpr std::array<double, 11> kScaleTable = {0.2, 0.25, 0.35, 0.5, 0.75, 1.0,
                                                           1.5, 2.0,  3.0,  4.0, 5.0};

    BYTE index = 0;     // position in the group, or kCustom
    std::wstring name;  // group name, or the picture's media path for kCustom
    DWORD scaleIndex = 5;

    friend bool operator==(const FillTexture&, const FillTexture&) = default;
    // The table entry; an index past the table (from a damaged file) counts as the last.
    double GetScaleFactor() const;
    // The custom texture's path; otherwise the texture's name in its group (empty when the
    // group cannot be loaded or has no such texture). Loads the group (texture library).
    std::wstring GetName() const;
    bool IsCustom() const { return index == kCustom; }
    // The texture's tile (or the custom picture, transparent when unreadable) at the scale
    // entry times scale; plain white when the group cannot be loaded.
    std::unique_ptr<CBrush> CreateBrush(BYTE alpha, double scale) const;
};

struct FillPicture {
    enum Layout : DWORD { kStretch = 0 };  // any other value keeps the picture's own size

    bool flag = true;
    DWORD layout = kStretch;
    std::wstring path;  // media path

    friend bool operator==(const FillPicture&, const FillPicture&) = default;
    // The picture stretched to width x height (opaque black when unreadable); drawing always
    // stretches, whatever the layout.
    std::unique_ptr<CBrush> CreateBrush(BYTE alpha, int width, int height) const;
};

class FillProps {
  public:
    enum Type : DWORD { kSolid = 0, kGradient = 1, kTexture = 2, kNone = 3, kPicture = 4 };

    // A solid fill of the colour (kNoColour for none), everything else at its defaults.
    explicit FillProps(COLORREF colour = kNoColour) : colour(colour) {}

    DWORD type = kSolid;
    DWORD transparency = 0;  // percent: 0 opaque, 100 invisible
    COLORREF colour;
    FillGradient gradient;
    FillTexture texture;
    FillPicture picture;
    // Size factor of texture brushes in drawing only; neither stored nor compared.
    double scale = 1.0;

    // Type and transparency, then what the type uses (nothing for kNone and unknown types).
    friend bool operator==(const FillProps& a, const FillProps& b);

    // The alpha every renderer derives from the transparency: (100 - t) * 255 / 100.
    BYTE Alpha() const;

    // u32 type, u32 transparency, then by type: 0 u32 colour; 1 the gradient's four u32;
    // 2 byte index, string name, u32 scale index; 4 byte flag, u32 layout, string path.
    // Paths of custom textures and pictures go through the document's embedding when the
    // archive belongs to a document that embeds files (or the path is already embedded).
    void Store(CArchive& ar) const;
    // Files before build 4294 stored textures of the default group without a name and
    // without a scale index. A group that is not installed is noted in the document.
    void Load(CArchive& ar, ShowArchiveContext& context);

    // A brush for drawing a width x height area, carrying the alpha; none for kNone and
    // unknown types.
    std::unique_ptr<CBrush> CreateBrush(int width, int height) const;
    // The bitmap becomes a 32-bit picture of the rectangle's size filled with the brush
    // (fully transparent where there is none).
    void RenderToBitmap(WinBitmap& bitmap, const RECT& rect) const;

    // The media paths this fill uses whose files are missing, for the missing-file
    // search to correct in place: a custom texture's, a picture's.
    void CollectMissingFiles(MissingFileList& paths);
};

// Fills pixels[0, n) with the ramp of a gradient variant from colour1 to colour2 (0xAABBGGRR
// values) as 32-bit pixels 0xAARRGGBB: for variants 0 and 1 n steps of start + i (end -
// start) / n; for 2 and 3 a rising half of (n + 1) / 2 steps mirrored back down.
void MakeGradientRamp(DWORD colour1, DWORD colour2, DWORD* pixels, std::uint32_t n, DWORD variant);
std::vector<DWORD> MakeGradientRamp(DWORD colour1, DWORD colour2, std::uint32_t n, DWORD variant);

// Reads a picture from a media path (file, embedded file or program resource) by its
// lower-case extension. Failures throw verbose_exception.
void LoadMediaPicture(WinBitmap& picture, const std::wstring& path);

// The fill painted into the rectangle, its brush aligned to the rectangle's top-left.
void PaintFill(QPainter& painter, const FillProps& fill, const RECT& rect);
