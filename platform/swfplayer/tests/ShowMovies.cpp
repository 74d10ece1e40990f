/*
 * Turns a list of JPEG pictures into a slide show movie and reports where its slides and
 * mid-transitions fall. Each picture becomes a bitmap-filled rectangle covering the stage; the
 * timeline then fades it in, holds it under a slow zoom and fades in the next. Frame 0 only sets
 * up the control sprite, so a restart at frame 1 does not repeat the controller's setup.
 */
#include "platform/swfplayer/tests/ShowMovies.h"

#include <QImage>
#include <algorithm>
#include <memory>

#include "platform/swfplayer/tests/ShowController.h"
#include "platform/swfplayer/tests/TestMovies.h"
#include "swf/Bitmaps.h"
#include "swf/DisplayList.h"
#include "swf/Placement.h"
#include "swf/Records.h"
#include "swf/Styles.h"

namespace testmovies {

ShowFrames SlideShow(const std::vector<std::vector<std::uint8_t>>& pictures, const ShowLayout& layout) {
    swf::FMovie m(8);
    ShowFrames out;
    const int W = layout.width * 20, H = layout.height * 20;
    std::vector<std::uint16_t> shapes;
    std::vector<std::vector<std::uint8_t>> kept = pictures;  // alive until written
    for (const auto& jpeg : kept) {
        // Decoded only for its size, by which the scale is divided, so each entry has to be a
        // readable picture.
        QImage info;
        info.loadFromData(jpeg.data(), static_cast<int>(jpeg.size()));
        const int pw = info.width(), ph = info.height();
        auto* bits = m.AddDefineBitsJPEG2(jpeg.data(), jpeg.size());
        // Cover the stage: the larger scale of the two, centred.
        const double scale = std::max(double(W) / pw, double(H) / ph);
        // Scale is in twips per picture pixel: 1000 x 500 on a 400 x 300 stage takes 12, not 8,
        // giving w 12000 and x -2000.
        const int x = static_cast<int>((W - pw * scale) / 2), y = static_cast<int>((H - ph * scale) / 2);
        const int w = static_cast<int>(pw * scale), h = static_cast<int>(ph * scale);
        auto shape = std::make_unique<swf::FTagDefineShape3>(swf::FRect(x, y, x + w, y + h));
        const int fill = shape->AddFillStyle(
            std::make_unique<swf::FFillStyleBitmap>(bits->id, swf::FMatrix(scale, scale, x, y), true));
        shape->AddRectangle(x, y, x + w, y + h, 0, static_cast<std::uint16_t>(fill), 0);
        shapes.push_back(m.AddDef(std::move(shape))->id);
    }
    std::uint16_t toggleId = 0;
    if (layout.controller) {
        toggleId = AddController(m);
    } else {
        auto toggle = std::make_unique<swf::FSprite>();
        // As many frames as the controller's sprite, so the hosts' frame numbers exist but do
        // nothing.
        for (int i = 0; i < 7; ++i) toggle->ShowFrame();
        toggleId = m.AddDef(std::move(toggle))->id;
    }
    m.PlaceObject(toggleId, 1, "__togglepp");
    m.ShowFrame();
    m.FrameLabel("__start");
    // Index of the frame being built. With 10 display and 4 transition frames, slide 1 starts at
    // 1, the middle of the fade is 13 and slide 2 starts at 15.
    int frame = 1;
    // The picture shown sits at depth 10 + (slide % 2); the next one fades in above it.
    for (std::size_t s = 0; s < shapes.size(); ++s) {
        const int depth = 10 + static_cast<int>(s % 2), previous = 10 + static_cast<int>((s + 1) % 2);
        if (s > 0) {
            for (int t = 0; t < layout.transitionFrames; ++t) {
                // Full alpha is 256, so four frames give 0, 64, 128 and 192. The picture is placed
                // at t == 0, so a show of several slides needs at least one transition frame.
                const int alpha = 256 * t / layout.transitionFrames;
                const swf::FAlphaTransform cx(256, 256, 256, alpha, 0, 0, 0, 0);
                if (t == 0)
                    m.PlaceObject(shapes[s], depth, swf::FMatrix(), cx);
                else
                    m.MoveObject(depth, cx);
                if (t == layout.transitionFrames / 2) out.midTransitionFrames.push_back(frame);
                if (layout.controller) TransitionActions(m.FrameActions(), 100 * t / layout.transitionFrames);
                m.ShowFrame();
                ++frame;
            }
            // Frees the depth for the slide after this one, and the labelled frame shows this
            // picture alone at full alpha.
            m.RemoveObject(static_cast<std::uint16_t>(previous));
            m.MoveObject(depth, swf::FMatrix(), swf::FAlphaTransform(256, 256, 256, 256, 0, 0, 0, 0));
        } else {
            m.PlaceObject(shapes[s], depth);
        }
        m.FrameLabel("__slide" + std::to_string(s + 1));
        out.slideFrames.push_back(frame);
        if (layout.controller) SlideStartActions(m.FrameActions(), static_cast<int>(s) + 1);
        for (int d = 0; d < layout.displayFrames; ++d) {
            // Zoom towards the centre by up to 10 %.
            const double z = 1.0 + 0.1 * d / layout.displayFrames;
            // The offset holds the centre still: W 8000 at z 1.05 shifts by -200, and 4000 * 1.05
            // - 200 is 4000 again.
            if (d > 0)
                m.MoveObject(depth, swf::FMatrix(z, z, static_cast<int>(W * (1 - z) / 2),
                                                 static_cast<int>(H * (1 - z) / 2)));
            m.ShowFrame();
            ++frame;
        }
    }
    out.movie = Bytes(m, layout.width, layout.height, layout.rate);
    return out;
}

}  // namespace testmovies
