#include "content/TextBoxFill.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

#include <QGlyphRun>
#include <QPaintDevice>
#include <QRawFont>

namespace {

// What of the box the painter's clip lets through, in the box's turned coordinates, and the
// margin (two device pixels) within which a glyph may still reach it; nothing when the
// painter draws everywhere.
std::pair<std::optional<QRectF>, double> VisiblePart(const QPainter& painter, const QTransform& turn) {
    if (!painter.hasClipping()) return {};
    const QTransform toDevice = turn * painter.deviceTransform();
    const double scale =
        std::min(std::hypot(toDevice.m11(), toDevice.m12()), std::hypot(toDevice.m21(), toDevice.m22()));
    bool invertible = false;
    const QTransform fromLogical = turn.inverted(&invertible);
    if (!invertible || !(scale > 1e-6)) return {};
    return {fromLogical.mapRect(painter.clipBoundingRect()), 2 / scale + 1};
}

// Narrow tiles keep few outlines per fill; measured on a box of 2,000 characters.
constexpr int kTileWidth = 64, kTileHeight = 32;

bool IsWholePixelShift(const QTransform& t) {
    return t.type() <= QTransform::TxTranslate && t.dx() == std::trunc(t.dx()) &&
           t.dy() == std::trunc(t.dy());
}

// The rasteriser walks every outline of a path once for each pixel row, and the raster
// engine hands wide rows of spans to other threads: a tile with only the glyphs that reach
// it costs little. Every pixel still gets the same outlines, the fills in the same order.
void FillTiles(QPainter& painter, const TextBoxLayout& layout, const QTransform& entry,
               const QTransform& turn, const std::vector<GlyphFill>& fills) {
    QRectF ink;
    for (std::size_t i = 0; i < layout.Glyphs().size(); ++i) ink |= layout.GlyphInk(i);
    if (ink.isEmpty()) return;
    // Offsets reach 2 pixels down and right; antialiasing one pixel around.
    ink = turn.mapRect(ink.adjusted(-1, -1, 3, 3));
    const QPaintDevice* device = painter.device();
    QRectF reach = entry.inverted().mapRect(QRectF(0, 0, device->width(), device->height()));
    if (painter.hasClipping())
        reach &= entry.inverted().mapRect(painter.transform().mapRect(painter.clipBoundingRect()));
    const QRect region = (ink & reach).toAlignedRect();
    // Rows of tiles: a text line each when the text is not turned, so few glyphs reach two.
    std::vector<int> rows;
    if (IsWholePixelShift(turn)) {
        for (double baseline : layout.Baselines()) {
            const int top = int(std::floor(turn.map(QPointF(0, baseline - layout.Ascent())).y()));
            if (top > region.top() && top <= region.bottom()) rows.push_back(top);
        }
    }
    rows.insert(rows.begin(), region.top());
    rows.push_back(region.bottom() + 1);
    if (rows.size() == 2)
        for (int y = region.top() + kTileHeight; y <= region.bottom(); y += kTileHeight)
            rows.insert(rows.end() - 1, y);
    const QTransform fromTiles = turn.inverted();
    for (std::size_t r = 0; r + 1 < rows.size(); ++r) {
        if (rows[r + 1] <= rows[r]) continue;
        for (int x = region.left(); x <= region.right(); x += kTileWidth) {
            const QRect tile(x, rows[r], std::min(kTileWidth, region.right() + 1 - x), rows[r + 1] - rows[r]);
            const QRectF inBox = fromTiles.mapRect(QRectF(tile));
            painter.save();
            painter.setWorldTransform(entry);
            painter.setClipRect(tile, Qt::IntersectClip);
            painter.setWorldTransform(turn * entry);
            for (const GlyphFill& f : fills) {
                const QPainterPath path = layout.Outline(f.offset, inBox, 3);
                if (!path.isEmpty()) painter.fillPath(path, f.colour);
            }
            painter.restore();
        }
    }
}

// Qt draws glyphs from its glyph cache up to this size on the device; above it, and under
// transforms its cache cannot take, it fills their outlines itself, one glyph after the other.
constexpr double kCachedGlyphPixels = 64;

bool GlyphCacheServes(const TextBoxLayout& layout, const QTransform& toDevice) {
    if (toDevice.type() >= QTransform::TxProject) return false;
    double largest = 0;
    for (const TextLayoutGlyph& g : layout.Glyphs())
        if (g.font) largest = std::max(largest, g.font->EmPixels());
    return largest * std::sqrt(std::abs(toDevice.determinant())) < kCachedGlyphPixels;
}

// The glyphs through Qt's glyph cache: masks rendered once per font engine, size, subpixel
// phase and transform, then blended, where a fill of outlines walks every edge again on each
// keystroke. Raw fonts are the calling thread's own. A glyph's ink is the font's rendering
// of the same outline without hinting.
void DrawGlyphRuns(QPainter& painter, const TextBoxLayout& layout, const std::optional<QRectF>& visible,
                   double margin, const std::vector<GlyphFill>& fills) {
    const auto& glyphs = layout.Glyphs();
    const QRectF reach = visible ? visible->adjusted(-margin, -margin, margin, margin) : QRectF();
    struct Run {
        const text::FontInstance* font;
        QList<quint32> indexes;
        QList<QPointF> positions;
    };
    for (const GlyphFill& f : fills) {
        std::vector<Run> runs;
        for (std::size_t i = 0; i < glyphs.size(); ++i) {
            const TextLayoutGlyph& g = glyphs[i];
            if (!g.font || (visible && !reach.intersects(layout.GlyphInk(i).translated(f.offset)))) continue;
            auto run = std::find_if(runs.begin(), runs.end(), [&](const Run& r) { return r.font == g.font; });
            if (run == runs.end()) run = runs.insert(runs.end(), Run{g.font, {}, {}});
            run->indexes.push_back(quint32(g.glyph));
            run->positions.push_back(QPointF(g.x, g.y) + f.offset);
        }
        painter.setPen(f.colour);
        for (Run& r : runs) {
            QGlyphRun glyphRun;
            glyphRun.setRawFont(r.font->RawFont());
            glyphRun.setGlyphIndexes(r.indexes);
            glyphRun.setPositions(r.positions);
            painter.drawGlyphRun(QPointF(), glyphRun);
        }
    }
}

}  // namespace

void FillGlyphs(QPainter& painter, const TextBoxLayout& layout, const QTransform& turn,
                const std::vector<GlyphFill>& fills) {
    const QTransform entry = painter.worldTransform();
    const auto [visible, margin] = VisiblePart(painter, turn);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setPen(Qt::NoPen);
    painter.setTransform(turn, true);
    if (GlyphCacheServes(layout, painter.deviceTransform())) {
        DrawGlyphRuns(painter, layout, visible, margin, fills);
    } else if (IsWholePixelShift(entry) && IsWholePixelShift(turn.inverted() * painter.deviceTransform())) {
        FillTiles(painter, layout, entry, turn, fills);
    } else {
        for (const GlyphFill& f : fills)
            painter.fillPath(layout.Outline(f.offset, visible, margin), f.colour);
    }
    painter.restore();
}
