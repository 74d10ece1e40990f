#pragma once
// The show's frame and matte: a frame of a fill, style and width around the movie, the
// matte filling the area inside it around the slide pictures (with an optional relief
// texture and an extended size), the margins between frame and pictures, the border drawn
// on every slide picture, and the navigation index settings stored with them.

#include <cstdint>

#include "content/FillProps.h"
#include "content/IndexSettings.h"
#include "showcore/ShowArchive.h"
#include "platform/wintypes.h"

struct FrameAndMatte {
    enum BorderKind : BYTE { kNoBorder = 0, kCutMatte = 1, kShadow = 2, kWhiteBorder = 3 };
    enum FrameStyle : DWORD { kFlat = 0, kRound = 1, kBeveled = 2 };
    // Relief textures over the matte: 0 none, 1 Standard, 2 Coarse, 3 Brick, 4 Gravel,
    // 5 Dried Mud, 6 Fine, 7 Cloth.
    static constexpr BYTE kMatteTextureCount = 8;

    FillProps matteFill{kNoColour};
    // Pixels from the frame's inner edge to the picture area.
    RECT margins{0, 0, 0, 0};
    BYTE borderKind = kNoBorder;
    BYTE matteTexture = 0;
    // The matte covers 3200 x 2400 pixels centred on the movie.
    bool extendedMatte = false;
    FillProps frameFill{kNoColour};
    DWORD frameStyle = kFlat;
    DWORD frameWidth = 18;  // pixels
    IndexSettings indexSettings;

    friend bool operator==(const FrameAndMatte&, const FrameAndMatte&) = default;

    // A frame (or matte) is set when its fill is not a solid fill of no colour.
    bool IsFrameSet() const { return frameFill.type != FillProps::kSolid || frameFill.colour != kNoColour; }
    bool IsMatteSet() const { return matteFill.type != FillProps::kSolid || matteFill.colour != kNoColour; }

    // Matte fill, frame fill, u32 frame style, byte border kind, u32 frame width, 16 bytes
    // of margins, byte extended matte, byte matte texture, the index settings.
    void Store(CArchive& ar) const;
    // Reads the layout of the context's build: before 2928 the old frame types, before
    // 3595 widths and margins in other units, before 4271 no index settings.
    void Load(CArchive& ar, ShowArchiveContext& context);

    // For a movie of width x height pixels: the frame rectangle ((0, 0, width, height) less
    // the frame width on every side when the frame is set) and the picture rectangle (the
    // frame rectangle less the margins). Neither is clamped.
    void GetPictureRect(int width, int height, RECT& frameRect, RECT& pictureRect) const;

    // Scales frame width and margins for a new movie size. When that inverts the picture
    // rectangle the margins become 0, when it inverts the frame rectangle the frame width
    // becomes 18; either shows "The frame and/or matte size could not be scaled and has
    // been reset."
    void Rescale(int newWidth, int newHeight, bool scaleFrame, bool scaleMargins, int oldWidth,
                 int oldHeight);
};
