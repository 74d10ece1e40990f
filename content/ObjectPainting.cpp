/*
 * Draws objects through scaled clones, either a whole list onto a bitmap or a single one on a
 * device context. Both ways go through DrawScaledCopy, which gives each object its own saved
 * painter state, so that one object's changes do not reach the next.
 */
#include "content/ObjectPainting.h"

#include <exception>

#include <QPainter>

#include "Libraries/mfcgdi/WinBitmap.h"
#include "content/TagObjectList.h"
#include "platform/gdi/Gdi.h"

namespace {

void DrawScaledCopy(const TandGObj& object, QPainter& painter, const RECT& area, double scale,
                    const TextVariableSlide* slide) {
    painter.save();
    try {
        std::unique_ptr<TandGObj> copy = object.Clone();
        copy->SetScale(scale);
        copy->Draw(painter, area, slide);
    } catch (const std::exception&) {
        // Draw throws nothing of its own; a copy that cannot be made is left out.
    }
    // Placed after the handler so that the save is matched even when cloning or drawing throws.
    painter.restore();
}

}  // namespace

void DrawObjectsOnPicture(WinBitmap& picture, const RECT& clip, const RECT& drawRect, double scale,
                          const TagObjectList& objects) {
    if (drawRect.right <= drawRect.left || drawRect.bottom <= drawRect.top) return;
    CDC* dc = picture.GetMemDC();
    if (!dc) return;
    QPainter& painter = *dc->GetPainter();
    painter.save();
    painter.setClipRect(QRect(clip.left, clip.top, clip.right - clip.left, clip.bottom - clip.top));
    for (const auto& object : objects.GetObjects())
        DrawScaledCopy(*object, painter, drawRect, scale, nullptr);
    painter.restore();
    picture.ReleaseMemDC();
}

void DrawObjectOnDC(const TandGObj& object, CDC& dc, const RECT& area, const TextVariableSlide* slide) {
    QPainter* painter = dc.GetPainter();
    if (!painter || area.bottom <= area.top) return;
    // 480 pixels of height count as scale 1, so an area 240 high gives 0.5; the width plays no
    // part.
    DrawScaledCopy(object, *painter, area, double(area.bottom - area.top) / 480.0, slide);
}
