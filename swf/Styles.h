#pragma once
// Fill and line styles of shapes (FILLSTYLE, LINESTYLE, GRADIENT). Shapes refer to them
// by 1-based index in their style arrays; colours are written RGBA for DefineShape3 and RGB
// for the older shape versions (withAlpha). Nothing is validated: at most 8 gradient
// records, and the extended array count needs DefineShape2 or later.

#include <cstdint>
#include <memory>
#include <vector>

#include "swf/Records.h"

namespace swf {

class FOutputStream;

class FFillStyle {
  public:
    virtual ~FFillStyle() = default;
    virtual void Write(FOutputStream& stream, bool withAlpha) const = 0;
};

class FALineStyle {
  public:
    virtual ~FALineStyle() = default;
    virtual void Write(FOutputStream& stream, bool withAlpha) const = 0;
};

class FAGradRecord {
  public:
    virtual ~FAGradRecord() = default;
    virtual void Write(FOutputStream& stream, bool withAlpha) const = 0;
};

class FGradRecord : public FAGradRecord {
  public:
    FGradRecord(std::uint8_t ratio, const FColor& color) : ratio(ratio), color(color) {}
    void Write(FOutputStream& stream, bool withAlpha) const override;
    std::uint8_t ratio;  // 0-255 across the gradient
    FColor color;
};

class FGradient {
  public:
    void Add(const FGradRecord& record) { records.push_back(record); }
    // Record count (low 8 bits), then the records.
    void Write(FOutputStream& stream, bool withAlpha) const;
    std::vector<FGradRecord> records;
};

class FFillStyleSolid : public FFillStyle {
  public:
    explicit FFillStyleSolid(const FColor& color) : color(color) {}
    void Write(FOutputStream& stream, bool withAlpha) const override;
    FColor color;
};

// The matrix maps the gradient square (-16,384 to 16,384 twips) into the shape.
class FFillStyleGradient : public FFillStyle {
  public:
    FFillStyleGradient(bool linear, const FMatrix& matrix, const FGradient& gradient)
        : linear(linear), matrix(matrix), gradient(gradient) {}
    void Write(FOutputStream& stream, bool withAlpha) const override;
    bool linear;
    FMatrix matrix;
    FGradient gradient;
};

class FFillLinearGradient : public FFillStyleGradient {
  public:
    FFillLinearGradient(const FMatrix& matrix, const FGradient& gradient)
        : FFillStyleGradient(true, matrix, gradient) {}
};

class FFillRadialGradient : public FFillStyleGradient {
  public:
    FFillRadialGradient(const FMatrix& matrix, const FGradient& gradient)
        : FFillStyleGradient(false, matrix, gradient) {}
};

// The matrix maps bitmap pixels to twips (20 * scale for a 1:1 picture).
class FFillStyleBitmap : public FFillStyle {
  public:
    FFillStyleBitmap(bool repeating, bool smoothed, std::uint16_t bitmapId, const FMatrix& matrix)
        : repeating(repeating), smoothed(smoothed), bitmapId(bitmapId), matrix(matrix) {}
    // A clipped bitmap fill.
    FFillStyleBitmap(std::uint16_t bitmapId, const FMatrix& matrix, bool smoothed)
        : FFillStyleBitmap(false, smoothed, bitmapId, matrix) {}
    void Write(FOutputStream& stream, bool withAlpha) const override;
    bool repeating;
    bool smoothed;
    std::uint16_t bitmapId;
    FMatrix matrix;
};

class FFillStyleTiledBitmap : public FFillStyleBitmap {
  public:
    FFillStyleTiledBitmap(std::uint16_t bitmapId, const FMatrix& matrix, bool smoothed)
        : FFillStyleBitmap(true, smoothed, bitmapId, matrix) {}
};

class FLineStyle : public FALineStyle {
  public:
    FLineStyle(std::uint16_t width, const FColor& color) : width(width), color(color) {}
    void Write(FOutputStream& stream, bool withAlpha) const override;
    std::uint16_t width;  // twips
    FColor color;
};

class FFillStyleArray {
  public:
    virtual ~FFillStyleArray() = default;
    // Takes the style over; returns its 1-based index.
    int Add(std::unique_ptr<FFillStyle> style);
    int Count() const { return static_cast<int>(styles_.size()); }
    // Count (one byte below 255, else FF and u16), then the styles.
    virtual void Write(FOutputStream& stream, bool withAlpha) const;

  private:
    std::vector<std::unique_ptr<FFillStyle>> styles_;
};

class FLineStyleArray {
  public:
    int Add(std::unique_ptr<FALineStyle> style);
    int Count() const { return static_cast<int>(styles_.size()); }
    void Write(FOutputStream& stream, bool withAlpha) const;

  private:
    std::vector<std::unique_ptr<FALineStyle>> styles_;
};

}  // namespace swf
