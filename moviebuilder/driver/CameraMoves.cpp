/*
 * Works out pans, camera moves and window borders as plain numbers and shapes, with no state kept
 * between calls. PlanPan splits a pan's frames among its passes, while InterpolateCameraMatrix
 * places the picture for one moment of a zoom. The two shape makers take a window in pixels and
 * return a new shape in twips that the caller owns.
 */
#include "moviebuilder/driver/CameraMoves.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

int Near(double v) {
    return int(std::trunc(v + 0.5));
}

}  // namespace

// With 100 frames, 3 passes, extent 1000 and window 400, a pan without bounce covers 1000 + 1000 +
// 600 = 2600. A full pass then gets 38 frames and the last one 24, so the steps, about 26.3 and
// 25, stay close. With bounce each pass covers 600.
PanPlan PlanPan(int n, int passes, bool bounce, int extent, int window) {
    PanPlan plan;
    n = std::max(0, n);
    passes = std::max(1, passes);
    if (bounce) {
        plan.frames = n / passes;
    } else {
        // A single pass (or a picture no longer than its window) would divide by zero here;
        // the last pass takes every frame then anyway.
        const double across = double(passes) * extent - window;
        plan.frames = passes > 1 && across > 0 ? Near(double(n) * extent / across) : n / passes;
    }
    // Rounding must not leave the last pass fewer than no frames.
    if (passes > 1) plan.frames = std::clamp(plan.frames, 0, n / (passes - 1));
    plan.lastFrames = n - (passes - 1) * plan.frames;
    const double travel = bounce ? double(extent) - window : double(extent);
    const double lastTravel = bounce ? travel : double(extent) - window;
    // A pass without frames moves nothing (no step to divide out).
    plan.step = plan.frames > 0 ? travel / plan.frames : 0.0;
    plan.lastStep = plan.lastFrames > 0 ? lastTravel / plan.lastFrames : 0.0;
    return plan;
}

swf::FMatrix InterpolateCameraMatrix(POINT a, double t, double p, double q, POINT b, POINT g,
                                     double minScale) {
    // For p 1, q 4 and t 0.5 the scale is 2 and u is (2 - 4) / (1 - 4), about 0.67. Equal scales
    // leave u at t, as the formula would divide by zero.
    double u = t;
    double s = p;
    if (p != q) {
        // The scale changes geometrically; the centre moves with the visible width.
        const double d = std::pow(q / p, t);
        s = p * d;
        u = (q / d - q) / (p - q);
    }
    const double x = a.x + Near(u * (b.x - a.x));
    const double y = a.y + Near(u * (b.y - a.y));
    // Puts the centre point on g: x 2000 at scale 0.5 with g.x 4000 gives 3000.
    const int tx = g.x - Near(x * s);
    const int ty = g.y - Near(y * s);
    s = std::max(s, minScale);
    return swf::FMatrix(s, s, tx, ty);
}

void RotateRectQuarterTurns(RECT& rect, int width, int height, int turns) {
    // Negative turns land in 0 to 3 too: -1 becomes 3.
    turns = ((turns % 4) + 4) % 4;
    for (int i = 0; i < turns; ++i) {
        // In a picture 50 high, (10, 5, 30, 20) becomes (30, 10, 45, 30).
        rect = RECT{height - rect.bottom, rect.left, height - rect.top, rect.right};
        std::swap(width, height);
    }
}

std::unique_ptr<swf::FTagDefineShape> MakeCutMatteShape(const RECT& window) {
    constexpr int e = 80;  // 4 pixels
    const int l = window.left * 20, t = window.top * 20, r = window.right * 20, b = window.bottom * 20;
    const int outerW = r - l + 2 * e, outerH = b - t + 2 * e;
    auto shape = std::make_unique<swf::FTagDefineShape2>(swf::FRect(l - e, t - e, r + e, b + e));
    const auto dark = std::uint16_t(shape->AddSolidFill(swf::FColor(0x6C, 0x6C, 0x6C)));
    const auto light = std::uint16_t(shape->AddSolidFill(swf::FColor(0xE4, 0xE4, 0xE4)));
    // Top and left bevels.
    shape->ChangeStyle(l - e, t - e, dark, 0, 0);
    // The six relative lines return to their starting point; the diagonal ones mitre the corners.
    shape->AddLine(outerW, 0);
    shape->AddLine(-e, e);
    shape->AddLine(l - r, 0);
    shape->AddLine(0, b - t);
    shape->AddLine(-e, e);
    shape->AddLine(0, -outerH);
    // Bottom and right bevels.
    shape->ChangeStyle(r + e, t - e, light, 0, 0);
    shape->AddLine(0, outerH);
    shape->AddLine(-outerW, 0);
    shape->AddLine(e, -e);
    shape->AddLine(r - l, 0);
    shape->AddLine(0, t - b);
    shape->AddLine(e, -e);
    shape->AddEnd();
    return shape;
}

std::unique_ptr<swf::FTagDefineShape> MakeWhiteBorderShape(const RECT& window) {
    constexpr int e = 200;  // 10 pixels
    const int l = window.left * 20, t = window.top * 20, r = window.right * 20, b = window.bottom * 20;
    auto shape = std::make_unique<swf::FTagDefineShape2>(swf::FRect(l - e, t - e, r + e, b + e));
    const auto fill = std::uint16_t(shape->AddSolidFill(swf::FColor(0xF0, 0xF0, 0xF0)));
    shape->ChangeStyle(l - e, t - e, fill, 0, 0);
    shape->AddLine(r - l + 2 * e, 0);
    shape->AddLine(0, b - t + 2 * e);
    shape->AddLine(l - r - 2 * e, 0);
    shape->AddLine(0, t - b - 2 * e);
    // The second outline, the window itself, bounds the band on its inner side.
    shape->MoveTo(l, t);
    shape->AddLine(r - l, 0);
    shape->AddLine(0, b - t);
    shape->AddLine(l - r, 0);
    shape->AddLine(0, t - b);
    shape->AddEnd();
    return shape;
}
