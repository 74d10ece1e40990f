/*
 * Stores, loads and measures the frame and matte of a show. Load starts from default values and
 * picks one of several layouts by build, converting old units to pixels, while Store writes only
 * the newest layout. GetPictureRect derives the two nested rectangles from frame width and
 * margins, and Rescale uses it to check that the scaled values still leave room.
 */
#include "content/FrameAndMatte.h"

#include "content/Rounding.h"
#include "support/MessageBoxes.h"
#include "support/StringArchive.h"

namespace {
constexpr UINT kFirstCurrentLayoutBuild = 3595;
constexpr UINT kFirstFillLayoutBuild = 2928;
constexpr UINT kFirstMarginBlockBuild = 3326;
constexpr UINT kFirstIndexBuild = 4271;
constexpr UINT kFirstOldExtendedBuild = 1701;
constexpr DWORD kDefaultFrameWidth = 18;

void ReadMargins(CArchive& ar, RECT& margins) {
    std::int32_t values[4] = {};
    for (std::int32_t& value : values) ar >> value;
    margins = RECT{values[0], values[1], values[2], values[3]};
}

// The fills of files before build 2928: a frame type naming the matte, two colours, an old
// style, a width code and a picture path.
void LoadOldFrame(CArchive& ar, ShowArchiveContext& context, FrameAndMatte& record) {
    // All six values are read before any is interpreted, because the archive is sequential and the
    // later fields follow whatever the type is.
    DWORD type = 0, colourA = 0, colourB = 0, style = 0, widthCode = 0;
    std::wstring picturePath;
    ar >> type >> colourA >> colourB >> style >> widthCode >> picturePath;
    if (context.build >= kFirstOldExtendedBuild) ReadArchiveBool(ar, record.extendedMatte, context);
    // A width code of 2 gives a margin of 30 on all four sides; style 0 has no margin whatever the
    // code says.
    const LONG margin = style == 0 ? 0 : TruncClamp(double(widthCode) * 10 + 10);
    record.margins = RECT{margin, margin, margin, margin};
    record.borderKind = style == 2 ? FrameAndMatte::kCutMatte : FrameAndMatte::kNoBorder;
    auto solid = [&](COLORREF colour, BYTE texture) {
        record.matteFill = FillProps(colour);
        record.matteTexture = texture;
    };
    switch (type) {
        case 0:
            solid(0x000000, 0);
            break;
        case 1:
            solid(0xFFFFFF, 0);
            break;
        case 2:
            solid(colourA, 0);
            break;
        case 3:
            solid(0xFFFFFF, 1);
            break;
        case 4:
            solid(0x808080, 1);
            break;
        case 5:
            solid(colourB, 1);
            break;
        case 6:
            // The stored path becomes the name of a custom texture; the other known types ignore
            // the path.
            record.matteFill = FillProps();
            record.matteFill.type = FillProps::kTexture;
            record.matteFill.texture.index = FillTexture::kCustom;
            record.matteFill.texture.name = picturePath;
            break;
        case 7:
            solid(kNoColour, 0);
            break;
        // An unknown type keeps the matte that Load's reset left, a fill of no colour. The frame
        // fill is not touched for any type, so these files load without a frame.
        default:
            break;
    }
}
}  // namespace

void FrameAndMatte::Store(CArchive& ar) const {
    matteFill.Store(ar);
    frameFill.Store(ar);
    ar << frameStyle << borderKind << frameWidth;
    ar << std::int32_t(margins.left) << std::int32_t(margins.top) << std::int32_t(margins.right)
       << std::int32_t(margins.bottom);
    WriteArchiveBool(ar, extendedMatte);
    ar << matteTexture;
    indexSettings.Store(ar);
}

void FrameAndMatte::Load(CArchive& ar, ShowArchiveContext& context) {
    *this = FrameAndMatte();
    // The reset above matters for this branch, since the old layout sets only some of the members
    // and the rest must not survive from an earlier load.
    if (context.build < kFirstFillLayoutBuild) {
        LoadOldFrame(ar, context, *this);
        return;
    }
    matteFill.Load(ar, context);
    frameFill.Load(ar, context);
    ar >> frameStyle >> borderKind;
    BYTE flag = 0;
    if (context.build >= kFirstCurrentLayoutBuild) {
        ar >> frameWidth;
        ReadMargins(ar, margins);
    } else {
        // Widths in inches and margins in hundredths of them.
        double width = 0;
        ar >> width;
        // At 72 pixels to the inch, 0.25 gives 18 + 0.5 and so a width of 18; the half rounds to
        // the nearest pixel.
        frameWidth = TruncClamp<DWORD>(width * 72 + 0.5);
        if (context.build >= kFirstMarginBlockBuild) {
            ReadMargins(ar, margins);
            // 0.72 is 72 pixels divided by 100, so a stored margin of 25 becomes 18.
            auto convert = [](LONG value) { return TruncClamp(value * 0.72 + 0.5); };
            margins = RECT{convert(margins.left), convert(margins.top), convert(margins.right),
                           convert(margins.bottom)};
        } else {
            // This layout holds one margin, which is used for all four sides.
            double margin = 0;
            ar >> margin;
            const LONG all = TruncClamp(margin * 7200 + 0.5);
            margins = RECT{all, all, all, all};
        }
    }
    ar >> flag >> matteTexture;
    extendedMatte = flag != 0;
    // For earlier builds the index settings keep the defaults from the reset at the top.
    if (context.build >= kFirstIndexBuild) indexSettings.Load(ar, context);
}

// The sums are made in 64 bits and clamped back to LONG, so extreme widths or margins from a file
// can't wrap around. For 800 x 600 with a set frame of 18 and margins of 10, the frame rectangle
// is (18, 18, 782, 582) and the picture rectangle (28, 28, 772, 572). A movie of 30 x 30 with that
// frame gives right 12 and left 18; Rescale relies on seeing such inverted results.
void FrameAndMatte::GetPictureRect(int width, int height, RECT& frameRect, RECT& pictureRect) const {
    const LONG inset = IsFrameSet() ? TruncClamp(double(frameWidth)) : 0;
    auto clampLong = [](std::int64_t v) { return TruncClamp(double(v)); };
    frameRect =
        RECT{inset, inset, clampLong(std::int64_t(width) - inset), clampLong(std::int64_t(height) - inset)};
    pictureRect = RECT{clampLong(std::int64_t(frameRect.left) + margins.left),
                       clampLong(std::int64_t(frameRect.top) + margins.top),
                       clampLong(std::int64_t(frameRect.right) - margins.right),
                       clampLong(std::int64_t(frameRect.bottom) - margins.bottom)};
}

void FrameAndMatte::Rescale(int newWidth, int newHeight, bool scaleFrame, bool scaleMargins, int oldWidth,
                            int oldHeight) {
    // The old width and height must not be 0, as both ratios divide by them.
    const double cx = double(newWidth) / double(oldWidth);
    const double cy = double(newHeight) / double(oldHeight);
    // The frame has one width for all sides, so it follows the mean of both ratios: going from 800
    // x 600 to 1600 x 600 turns 18 into (2 + 1) * 18 * 0.5 = 27. Margins follow the ratio of their
    // own axis.
    if (scaleFrame) frameWidth = TruncClamp<DWORD>((cx + cy) * frameWidth * 0.5);
    if (scaleMargins) {
        margins.left = TruncClamp(cx * margins.left);
        margins.right = TruncClamp(cx * margins.right);
        margins.top = TruncClamp(cy * margins.top);
        margins.bottom = TruncClamp(cy * margins.bottom);
    }
    RECT frameRect, pictureRect;
    // The check runs even when both flags are false, because a smaller movie alone can leave no
    // room. Both rectangles are taken before anything is reset, so one call can reset margins and
    // frame width together and still shows a single message.
    GetPictureRect(newWidth, newHeight, frameRect, pictureRect);
    bool reset = false;
    if (pictureRect.right < pictureRect.left || pictureRect.bottom < pictureRect.top) {
        margins = RECT{0, 0, 0, 0};
        reset = true;
    }
    if (frameRect.right < frameRect.left || frameRect.bottom < frameRect.top) {
        frameWidth = kDefaultFrameWidth;
        reset = true;
    }
    if (reset)
        MessageBoxF(MB_OK | MB_ICONWARNING,
                    L"The frame and/or matte size could not be scaled and has been reset.");
}
