#pragma once
// The surfaces of sculpted buttons and the rendering of a button face from them: the base
// (a tiled texture or the button-face colour) lit by a fixed light from the upper left
// front, in luminance only, so the base keeps its hue. Rendering is a pure function of the
// shape, the size, the lighting and the base colour: the same inputs give the same pixels.

#include <cstdint>
#include <vector>

#include "Libraries/mfcgdi/WinBitmap.h"
#include "platform/Win32Types.h"

// How a face is lit. The weights scale the light's terms; the luminance of the base is
// averaged with the light's value (0 .. 255 scale).
struct SculptLighting {
    std::int32_t textureId = 0;  // bitmap resource tiled as the base; 0: the button-face colour
    double diffuse = 0.6;
    double specular = 0.8;
    double reserved = 0.0;  // kept for the block's layout; rendering does not read it
    double ambient = 0.3;
};

// A unit surface normal; z points towards the viewer, y upwards.
struct SculptNormal {
    double x = 0, y = 0, z = 1;
};

class CSculptButtonShape {
  public:
    virtual ~CSculptButtonShape() = default;
    // Fills the 24-bit target with the base and lights every pixel by the shape's normal
    // there. face is the base colour used when the lighting names no texture (or the
    // texture cannot be loaded). The shape must have been resized to the target's size.
    virtual void Render(WinBitmap& target, const SculptLighting& lighting, COLORREF face) const;
    // Prepares the normals for a face of that size (pixels); nothing happens when the size
    // the normals depend on is unchanged.
    virtual void Resize(SIZE size) = 0;
    // The normal at pixel (x, y) of the face; positions outside the face give the nearest
    // edge's normal.
    virtual SculptNormal GetNormal(int x, int y) const = 0;
};

// A cylinder lying across the face: curved from top to bottom (one normal per pixel row)
// when horizontal, from left to right (one normal per pixel column) otherwise. Its normals
// span +-45 degrees.
class CCylinderButtonShape : public CSculptButtonShape {
  public:
    explicit CCylinderButtonShape(bool horizontal) : horizontal_(horizontal) {}
    void Resize(SIZE size) override;
    SculptNormal GetNormal(int x, int y) const override;

    bool IsHorizontal() const { return horizontal_; }
    int NormalCount() const { return int(normals_.size()); }

  protected:
    // Rebuilds the table for n entries (unchanged n: nothing happens).
    void BuildNormals(int n);
    SculptNormal Entry(int i) const;

  private:
    bool horizontal_;
    std::vector<SculptNormal> normals_;
};

// A frame corner: a square piece where the horizontal cylinder of the top or bottom edge
// meets the vertical cylinder of a side along a diagonal mitre.
class CCylCornerButtonShape : public CCylinderButtonShape {
  public:
    enum Corner { TopLeft = 0, TopRight = 1, BottomLeft = 2, BottomRight = 3 };
    explicit CCylCornerButtonShape(int corner) : CCylinderButtonShape(true), corner_(corner) {}
    // The piece counts as a square of the larger side.
    void Resize(SIZE size) override;
    SculptNormal GetNormal(int x, int y) const override;

  private:
    int corner_;
};

// The face of a shape at a size: a 24-bit picture, the shape resized and rendered into it.
// Throws verbose_exception for a size the picture type refuses (empty or too large).
WinBitmap RenderSculptFace(CSculptButtonShape& shape, SIZE size, const SculptLighting& lighting,
                           COLORREF face);
