/*
 * Wraps a character in a button whose up, over and down states differ by style in offset, colour,
 * size or an added glow. Records for the states go in first, then the script is attached to one
 * mouse event, and the movie receives the finished button and supplies the returned id. The hit
 * area is separate from the visible records, so the look of a style has no effect on where the
 * button reacts.
 */
#include "moviebuilder/objects/ObjectButton.h"

#include <memory>

#include "moviebuilder/movie/FlashSlideShow.h"
#include "swf/Button.h"
#include "swf/Styles.h"

namespace {

using swf::FButtonRecord;

const swf::FAlphaTransform kPlain;
// Colours are multiplied by 200/256 and raised by 20, which lowers contrast: white 255 becomes
// about 219 and black becomes 20. Alpha is unchanged at 256/256.
const swf::FAlphaTransform kSubdued(200, 200, 200, 256, 20, 20, 20, 0);

constexpr int kShift = 20;     // twips a pushed or popped object moves
constexpr int kZoomDown = 40;  // twips a magnified object moves further when pressed

void Add(swf::FTagDefineButton2& b, std::uint8_t states, int id, int depth, const swf::FMatrix& m,
         const swf::FAlphaTransform& cx = kPlain) {
    b.AddRecord(states, std::uint16_t(id), std::uint16_t(depth), m, cx);
}

swf::FMatrix At(int x, int y) {
    return swf::FMatrix(x, y);
}

// Scaled by m about the centre of the w x h box.
swf::FMatrix Zoom(double m, int w, int h, int extra) {
    // Half of the size difference is the shift that keeps the centre in place. For w = 1000 and m
    // = 1.5 it is -250, so the result spans -250 to 1250, still centred on 500.
    swf::FMatrix z(m, m, int(w - w * m) / 2 + extra, int(h - h * m) / 2 + extra);
    return z;
}

int DefineGlow(FlashSlideShow& movie, int w, int h) {
    swf::FGradient g;
    g.Add(swf::FGradRecord(0, swf::FColor(255, 255, 255, 200)));
    // Alpha reaches zero at 200 of 255. With the gradient's radius at 0.7 of the width, that is
    // about 0.55 of the width from the centre, just past the edge of the box, so the glow fades
    // out instead of being cut off hard.
    g.Add(swf::FGradRecord(200, swf::FColor(255, 255, 255, 0)));
    g.Add(swf::FGradRecord(255, swf::FColor(255, 255, 255, 0)));
    // The gradient square spans 1.4 times the object.
    const swf::FMatrix m(w * 0.000042724609375, h * 0.000042724609375, w / 2, h / 2);
    return movie.DefineRectShape(std::make_unique<swf::FFillRadialGradient>(m, g), 0, 0, w, h)->id;
}

}  // namespace

// A factor of 1.0 means the style does not magnify. The styles with a larger factor are the same
// ones that MakeObjectButton draws with Zoom.
double MouseOverZoom(int style) {
    switch (style) {
        case 7:
            return 1.05;
        case 10:
            return 1.5;
        case 11:
            return 2.0;
        default:
            return 1.0;
    }
}

int MakeObjectButton(FlashSlideShow& movie, int style, const swf::FActionList& actions, int character,
                     int rollover, int w, int h) {
    // This rectangle is used in the hit-test state alone, so it is not drawn, yet the whole w x h
    // box reacts even where the character is transparent.
    const int hit = movie.DefineBlackRect(0, 0, w, h)->id;
    auto button = swf::FTagDefineButton2::Create(false);
    swf::FTagDefineButton2& b = *button;
    Add(b, FButtonRecord::kHitTest, hit, 2, At(0, 0));
    constexpr std::uint8_t up = FButtonRecord::kUp, over = FButtonRecord::kOver, down = FButtonRecord::kDown;
    switch (style) {
        case 1:
            Add(b, up | over, character, 1, At(0, 0));
            // Positive offsets move down and to the right, here by one pixel (20 twips), as if
            // pushed in; the negative ones below lift the object up and to the left.
            Add(b, down, character, 1, At(kShift, kShift));
            break;
        case 2:
            Add(b, up | down, character, 1, At(0, 0));
            Add(b, over, character, 1, At(-kShift, -kShift));
            break;
        case 3:
            Add(b, up, character, 1, At(0, 0), kSubdued);
            Add(b, over, character, 1, At(0, 0));
            Add(b, down, character, 1, At(kShift, kShift));
            break;
        case 4:
            Add(b, up, character, 1, At(0, 0), kSubdued);
            Add(b, over, character, 1, At(-kShift, -kShift));
            Add(b, down, character, 1, At(0, 0));
            break;
        case 5:
            Add(b, up, character, 1, At(0, 0));
            Add(b, over, character, 1, At(0, 0), kSubdued);
            Add(b, down, character, 1, At(kShift, kShift));
            break;
        case 6:
            Add(b, up, character, 1, At(0, 0));
            Add(b, over, character, 1, At(-kShift, -kShift), kSubdued);
            Add(b, down, character, 1, At(0, 0));
            break;
        case 7:
        case 10:
        case 11: {
            const double m = MouseOverZoom(style);
            Add(b, up, character, 1, At(0, 0));
            Add(b, over, character, 1, Zoom(m, w, h, 0));
            Add(b, down, character, 1, Zoom(m, w, h, kZoomDown));
            break;
        }
        case 8:
            // The glow lies at depth 1, so the character has to move to depth 2 to stay in front
            // of it.
            Add(b, over, DefineGlow(movie, w, h), 1, At(0, 0));
            Add(b, up | over | down, character, 2, At(0, 0));
            break;
        // No visible record is added: the button cannot be seen but still reacts through its hit
        // area.
        case 9:
            break;
        default:  // 0, 12 and styles this program does not know
            // A rollover id of 0 means there is none, and the character then serves all three
            // states.
            if (rollover) {
                Add(b, up, character, 1, At(0, 0));
                Add(b, over | down, rollover, 2, At(0, 0));
            } else {
                Add(b, up | over | down, character, 1, At(0, 0));
            }
            break;
    }
    swf::FActionList script;
    // The root becomes the target before the action's own records run, so relative names in them,
    // such as "__play", are looked up there.
    script.ActionSetTarget("/");
    for (const swf::FActionRecord* record : actions.Records()) {
        swf::FActionRecord* copy = record->Clone();
        script.AddAction(copy ? copy : const_cast<swf::FActionRecord*>(record));
    }
    // Style 12 acts as soon as the pointer enters; the others wait for the mouse button to be
    // released over the object.
    const int event = style == 12 ? swf::FButtonCondAction::kRollOver : swf::FButtonCondAction::kRelease;
    b.AddCondAction(script, event, 0);
    return movie.AddButton(std::move(button))->id;
}
