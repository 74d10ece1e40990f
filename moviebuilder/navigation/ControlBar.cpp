/*
 * Builds the playback bar of a slide show as one named sprite. LayoutControlBar turns the settings
 * and the frame rectangle into sizes and positions, BarShapes and ButtonMaker define the shapes
 * and buttons, and AddControlBar collects them in the sprite and places it on the movie.
 * Coordinates inside the sprite are in bar units, 960 to the bar's thickness, and the sprite's
 * matrix scales them to the movie. Definitions are added before whatever refers to them by id.
 * With auto-hide, a mouse-move handler and a fixed sequence of sprite frames drive the fade.
 */
#include "moviebuilder/navigation/ControlBar.h"

#include <array>
#include <cmath>
#include <cstring>

#include "Libraries/ImageFile/WinBitmapFile.h"
#include "moviebuilder/movie/MovieDepths.h"
#include "moviebuilder/records/FillOutput.h"
#include "swf/Button.h"
#include "swf/DisplayList.h"
#include "swf/Placement.h"

namespace {

constexpr UINT kIconStrip = 463;
constexpr int kIconCount = 9;
constexpr int kAlpha = 6, kXMouse = 20, kYMouse = 21;
constexpr int kBarUnits = 960;  // the bar's thickness in its own units

bool IsHorizontal(const ControlBarSettings& s) {
    return s.position == ControlBarSettings::kTop || s.position == ControlBarSettings::kBottom;
}

struct ButtonSpec {
    BarButton kind;
    DWORD flag;  // 0: always there
};
// The order here is the order on the bar. Play has flag 0, so there is at least one button.
constexpr ButtonSpec kButtons[] = {
    {BarButton::kMute, ControlBarSettings::kMute},         {BarButton::kRewind, ControlBarSettings::kRewind},
    {BarButton::kPrevious, ControlBarSettings::kPrevious}, {BarButton::kPlay, 0},
    {BarButton::kNext, ControlBarSettings::kNext},         {BarButton::kEnd, ControlBarSettings::kEnd},
    {BarButton::kIndex, ControlBarSettings::kIndex},
};

swf::FColor Rgba(int r, int g, int b, int a) {
    return swf::FColor(std::uint8_t(r), std::uint8_t(g), std::uint8_t(b), std::uint8_t(a));
}

// A record is position, red, green, blue, alpha, each within 0 to 255 because the casts keep only
// 8 bits.
swf::FGradient Gradient(std::initializer_list<std::array<int, 5>> records) {
    swf::FGradient g;
    for (const auto& r : records) g.Add(swf::FGradRecord(std::uint8_t(r[0]), Rgba(r[1], r[2], r[3], r[4])));
    return g;
}

// The shapes of the bar, in bar units.
class BarShapes {
  public:
    BarShapes(FlashSlideShow& movie, const ControlBarSettings& settings, bool horizontal)
        : movie_(movie), settings_(settings), horizontal_(horizontal) {}

    // The background fill over the rectangle, with the raised outline (dark right and
    // bottom, light left and top) or without one.
    int Face(const RECT& r, bool outline) {
        auto shape = std::make_unique<swf::FTagDefineShape3>(swf::FRect(r.left, r.top, r.right, r.bottom));
        auto style = CreateSwfFillStyle(settings_.background, movie_, r.left, r.top, r.right, r.bottom);
        // Style index 0 means none, so a null fill style leaves the face unfilled.
        const auto fill = std::uint16_t(style ? shape->AddFillStyle(std::move(style)) : 0);
        std::uint16_t dark = 0, light = 0;
        if (outline) {
            dark = std::uint16_t(shape->AddLineStyle(20, Rgba(51, 51, 51, 255)));
            light = std::uint16_t(shape->AddLineStyle(20, Rgba(239, 239, 239, 255)));
        }
        const int w = r.right - r.left, h = r.bottom - r.top;
        // The path runs from the top right down and then left in the dark style, and changes to
        // the light one for the way up and right, back to the start.
        shape->ChangeStyle(r.right, r.top, fill, 0, dark);
        shape->AddLine(0, h);
        shape->AddLine(-w, 0);
        if (outline) shape->SetLineStyle(light);
        shape->AddLine(0, -h);
        shape->AddLine(w, 0);
        shape->AddEnd();
        return movie_.AddDefTag(std::move(shape))->id;
    }

    // Light above the middle, shade below (across a vertical bar: left and right).
    int Gloss(const RECT& r) {
        // Positions 128 and 129 both have alpha 0, so the change from white to black at the middle
        // is invisible.
        const swf::FGradient g = Gradient({{0, 255, 255, 255, 0},
                                           {55, 255, 255, 255, 72},
                                           {128, 255, 255, 255, 0},
                                           {129, 0, 0, 0, 0},
                                           {177, 0, 0, 0, 33},
                                           {239, 0, 0, 0, 77},
                                           {255, 0, 0, 0, 139}});
        const int w = r.right - r.left, h = r.bottom - r.top;
        const double cx = r.left + w / 2.0, cy = r.top + h / 2.0;
        // A gradient square is 32768 units wide around 0, so h / 32768 fits it to the height: for
        // h = 660 it runs from -330 to 330 about the centre. The horizontal bar's matrix also
        // turns it, since a linear gradient runs left to right by itself.
        const swf::FMatrix m = horizontal_ ? swf::FMatrix(0.0, h / 32768.0, 1.0, 0.0, cx, cy)
                                           : swf::FMatrix(w / 32768.0, 0.0, 0.0, 1.0, cx, cy);
        auto shape = std::make_unique<swf::FTagDefineShape3>(swf::FRect(r.left, r.top, r.right, r.bottom));
        const auto fill =
            std::uint16_t(shape->AddFillStyle(std::make_unique<swf::FFillLinearGradient>(m, g)));
        shape->AddRectangle(r.left, r.top, r.right, r.bottom, fill, 0, 0);
        shape->AddEnd();
        return movie_.AddDefTag(std::move(shape))->id;
    }

    // An ellipse with a light spot up and to the left.
    int Highlight(const RECT& r) {
        const swf::FGradient g = Gradient({{0, 255, 255, 255, 128},
                                           {16, 255, 255, 255, 97},
                                           {128, 255, 255, 255, 0},
                                           {129, 0, 0, 0, 0},
                                           {200, 0, 0, 0, 42},
                                           {255, 0, 0, 0, 61}});
        const int w = r.right - r.left, h = r.bottom - r.top;
        const double cx = r.left + w / 2.0, cy = r.top + h / 2.0;
        // The centre of the gradient moves by a fifth of the size: 240 units left and 132 up for a
        // 1200 by 660 cell.
        const swf::FMatrix m(w / 32768.0, 0.0, 0.0, h / 32768.0, cx - 0.2 * w, cy - 0.2 * h);
        return Ellipse(r, std::make_unique<swf::FFillRadialGradient>(m, g));
    }

    int Ellipse(const RECT& r) {
        return Ellipse(r, CreateSwfFillStyle(settings_.background, movie_, r.left, r.top, r.right, r.bottom));
    }

  private:
    int Ellipse(const RECT& r, std::unique_ptr<swf::FFillStyle> style) {
        auto shape = std::make_unique<swf::FTagDefineShape3>(swf::FRect(r.left, r.top, r.right, r.bottom));
        const auto fill = std::uint16_t(style ? shape->AddFillStyle(std::move(style)) : 0);
        shape->AddEllipse(swf::FRect(r.left, r.top, r.right, r.bottom), fill, 0, 0);
        shape->AddEnd();
        return movie_.AddDefTag(std::move(shape))->id;
    }

    FlashSlideShow& movie_;
    const ControlBarSettings& settings_;
    bool horizontal_;
};

// The button strip: nine square cells side by side, straight alpha.
WinBitmap LoadIconStrip() {
    WinBitmap strip;
    LoadImageResource(strip, kIconStrip, L"PNG");
    // Make copies cells from cellIndex * height onwards, so the strip must be at least nine
    // heights wide: 360 pixels for a height of 40.
    if (strip.Height() < 1 || strip.Width() < strip.Height() * kIconCount)
        throw verbose_exception(L"The control bar's button pictures are missing", VEX_WHERE("LoadIconStrip"));
    strip.AddAlphaChannel(255);
    if (strip.GetAlphaMode() != WinBitmap::AlphaStraight) strip.UnpremultiplyAlpha();
    return strip;
}

// Makes the bar's buttons: face, optional gloss, and one icon of the strip.
class ButtonMaker {
  public:
    ButtonMaker(FlashSlideShow& movie, int face, int gloss)
        : movie_(movie), face_(face), gloss_(gloss), strip_(LoadIconStrip()), cellSize_(strip_.Height()) {}

    // Returns the id of a button that runs the actions on release or on the key. cellIndex must be
    // 0 to 8, or the copy reads outside the nine cells.
    int Make(int cellIndex, const swf::FActionList& actions, int key) {
        WinBitmap cell(cellSize_, cellSize_, 32);
        for (int y = 0; y < cellSize_; ++y)
            std::memcpy(cell.Row(y), strip_.PixelAt(cellIndex * cellSize_, y), std::size_t(cellSize_) * 4);
        const int icon = movie_.DefinePicture(cell, true).id;
        auto button = swf::FTagDefineButton2::Create(false);
        // At 20 twips a pixel this is half the icon's size and centres it on the button's origin:
        // a 32-pixel cell starts at -320.
        const int offset = -10 * cellSize_;
        const swf::FAlphaTransform none;
        // Multipliers are in 256ths: 180 darkens the resting icon to about 70 percent, and 280
        // brightens it by about 9 percent under the mouse.
        const swf::FAlphaTransform dim(180, 180, 180, 256, 0, 0, 0, 0);
        const swf::FAlphaTransform bright(280, 280, 280, 256, 0, 0, 0, 0);
        using R = swf::FButtonRecord;
        const auto face = std::uint16_t(face_), picture = std::uint16_t(icon);
        // The hit-test record is not drawn but sets the active area, so the whole face reacts and
        // not just the icon. Face, gloss and icon stack at depths 1, 2 and 3.
        button->AddRecordAt(R::kHitTest, face, 1, 0, 0, none);
        button->AddRecordAt(R::kUp, face, 1, 0, 0, none);
        button->AddRecordAt(R::kUp, picture, 3, offset, offset, dim);
        button->AddRecordAt(R::kOver, face, 1, 0, 0, none);
        button->AddRecordAt(R::kOver, picture, 3, offset, offset, bright);
        button->AddRecordAt(R::kDown, face, 1, 20, 20, none);
        button->AddRecordAt(R::kDown, picture, 3, offset + 20, offset + 20, none);
        if (gloss_ > 0)
            button->AddRecordAt(R::kHitTest | R::kUp | R::kOver | R::kDown, std::uint16_t(gloss_), 2, 0, 0,
                                none);
        button->AddCondAction(actions, swf::FButtonCondAction::kRelease, key);
        return movie_.AddButton(std::move(button))->id;
    }

  private:
    FlashSlideShow& movie_;
    int face_;
    int gloss_;
    // Must stay declared before cellSize_: members are initialised in this order, and cellSize_ is
    // read from the strip.
    WinBitmap strip_;
    int cellSize_;
};

swf::FActionList CallRoot(const std::string& path) {
    swf::FActionList a;
    controller::CallAndPop(a, path);
    return a;
}

// To the label on the root, playing or stopped as the show is now.
swf::FActionList GotoKeepingState(const std::string& label) {
    // A button's code runs in the timeline of the sprite that holds it, so the target is switched
    // to the root for the jump and back again with the empty target.
    swf::FActionList a;
    a.ActionSetTarget("/");
    a.PushString(label);
    controller::AddGotoWithPlayState(a, 0);
    a.ActionSetTarget("");
    return a;
}

swf::FActionList Step(int inc) {
    swf::FActionList a;
    controller::CallStep(a, inc);
    return a;
}

// A sprite showing one of two buttons: frame 1 the first, frame 2 the second; frames 3 and
// 4 switch to the other one from wherever the sprite is.
int MakeToggle(FlashSlideShow& movie, int first, int second) {
    auto sprite = std::make_unique<swf::FSprite>();
    for (int button : {first, second}) {
        sprite->RemoveObject(1);
        sprite->PlaceObject(std::uint16_t(button), 1);
        sprite->FrameActions().ActionStop();
        sprite->ShowFrame();
    }
    // ActionGotoFrame counts from 0: frame 3 jumps to frame 2 with the second button, frame 4 to
    // frame 1 with the first.
    sprite->FrameActions().ActionGotoFrame(1);
    sprite->ShowFrame();
    sprite->FrameActions().ActionGotoFrame(0);
    sprite->ShowFrame();
    return movie.AddDefTag(std::move(sprite))->id;
}

}  // namespace

// Thickness and origin are in movie units; cell, centres and backgroundRect are in bar units
// around the sprite's origin.
ControlBarLayout LayoutControlBar(const ControlBarSettings& settings, int width, int height,
                                  const RECT& frameRect) {
    ControlBarLayout l;
    l.horizontal = IsHorizontal(settings);
    const bool inFrame = settings.style == ControlBarSettings::kInFrame;
    l.thickness = int(settings.Scale(DWORD(height)));
    // With the frame's top at 1000 the thickness becomes 960 and the scale 1. If the border is 40
    // or less, the scaled height stays.
    if (inFrame && frameRect.top - 40 > 0) l.thickness = frameRect.top - 40;
    l.scale = l.thickness / double(kBarUnits);
    int w = 1200, h = 660, step = 1200;
    settings.GetButtonCell(w, h, step);
    l.step = step;
    // Subtracting the half keeps the full size for odd values: a width of 1201 gives -600 to 601.
    l.cell = RECT{-w / 2, -h / 2, w - w / 2, h - h / 2};
    for (const ButtonSpec& b : kButtons)
        if (b.flag == 0 || (settings.flags & b.flag) != 0) l.buttons.push_back(b.kind);
    const int n = int(l.buttons.size());
    const int dx = l.horizontal ? step : 0, dy = l.horizontal ? 0 : step;
    // Centres lie evenly about 0: four buttons at a step of 1200 get -1800, -600, 600 and 1800.
    for (int i = 0; i < n; ++i)
        l.centres.push_back(POINT{-((n - 1) * dx) / 2 + i * dx, -((n - 1) * dy) / 2 + i * dy});
    const int frameWidth = frameRect.right - frameRect.left, frameHeight = frameRect.bottom - frameRect.top;
    l.background = settings.style == ControlBarSettings::kBar;
    if (l.background) {
        // Dividing by the scale makes up for the sprite's matrix: a frame 12800 wide at scale 0.5
        // needs 25600 units, and the rectangle then runs from -12780 to 12780.
        const int length = int(std::trunc((l.horizontal ? frameWidth : frameHeight) / l.scale));
        l.backgroundRect = l.horizontal ? RECT{20 - length / 2, l.cell.top, length / 2 - 20, l.cell.bottom}
                                        : RECT{l.cell.left, 20 - length / 2, l.cell.right, length / 2 - 20};
    }
    // "In Frame" sits in the border around the frame, the others inside the frame.
    const RECT area = inFrame ? RECT{0, 0, width, height} : frameRect;
    if (l.horizontal) {
        // Half the scaled cell plus a margin of 40: a cell 660 high at scale 0.5 puts the centre
        // 165 + 40 = 205 from the edge.
        const int off = int(std::trunc((l.cell.bottom - l.cell.top) * l.scale * 0.5 + 40));
        l.origin = POINT{width / 2,
                         settings.position == ControlBarSettings::kTop ? area.top + off : area.bottom - off};
    } else {
        const int off = int(std::trunc((l.cell.right - l.cell.left) * l.scale * 0.5 + 40));
        l.origin = POINT{settings.position == ControlBarSettings::kLeft ? area.left + off : area.right - off,
                         height / 2};
    }
    int across = l.thickness / 20;
    // One step more than there are buttons, which leaves half a step free beyond either end of the
    // row.
    int along = (n + 1) * step / 20;
    if (l.background) along = (l.horizontal ? frameWidth : frameHeight) / 20;
    const int mw = l.horizontal ? along : across, mh = l.horizontal ? across : along;
    l.mouseArea = RECT{-mw / 2, -mh / 2, mw - mw / 2, mh - mh / 2};
    return l;
}

// Gives the code for a single fade step, which the sprite's frames repeat. bUp picks the
// direction, and fading in goes twice as fast: with step 8, 100 to 0 takes 13 runs and the way
// back 7.
swf::FActionList ActionsFade(int step) {
    swf::FActionList a;
    auto towards = [&](int change, int limit, bool down) {
        a.GetProperty(kAlpha, "");
        a.PushInt(limit);
        a.ActionEquals();
        a.IfNot();
        a.GetProperty(kAlpha, "");
        a.PushInt(change);
        a.ActionAdd();
        // The comparison uses up the copy. A sum at or past the limit is popped and replaced by
        // the limit, so either way one value is left for the property: from 4 with a change of -8
        // the sum is -4, and 0 is set.
        a.ActionPushDuplicate();
        a.PushInt(limit);
        if (down)
            a.ActionGreater();
        else
            a.ActionLess();
        a.IfNot();
        a.ActionPop();
        a.PushInt(limit);
        a.EndIf();
        a.SetPropertyFromStack("", kAlpha);
        a.EndIf();
    };
    a.GetVar("bUp");
    a.IfNot();
    towards(-step, 0, true);
    a.Else();
    towards(2 * step, 100, false);
    a.EndIf();
    return a;
}

// Mouse-move events are not confined to the bar, so the code tests the pointer itself. The
// comparisons are strict: a pointer on the edge counts as outside.
swf::FActionList ActionsOnMouseMove(const RECT& area) {
    swf::FActionList a;
    a.GetProperty(kXMouse, "");
    a.PushInt(area.left);
    a.ActionGreater();
    a.GetProperty(kXMouse, "");
    a.PushInt(area.right);
    a.ActionLess();
    a.ActionAnd();
    a.GetProperty(kYMouse, "");
    a.PushInt(area.top);
    a.ActionGreater();
    a.ActionAnd();
    a.GetProperty(kYMouse, "");
    a.PushInt(area.bottom);
    a.ActionLess();
    a.ActionAnd();
    a.IfThen();
    // Counted from 0, the two targets are frames 3 and 4 of the sprite in AddControlBar, and must
    // change with them. A goto leaves the sprite stopped, hence the play after the branches.
    a.ActionGotoFrame(2);
    a.Else();
    a.ActionGotoFrame(3);
    a.EndIf();
    a.ActionPlay();
    return a;
}

void AddControlBar(FlashSlideShow& movie, const ControlBarSettings& settings, int slideCount) {
    const ControlBarLayout l =
        LayoutControlBar(settings, movie.GetWidth(), movie.GetHeight(), movie.GetFrameRect());
    BarShapes shapes(movie, settings, l.horizontal);
    int face = 0, gloss = 0;
    switch (settings.style) {
        case ControlBarSettings::kRound:
        case ControlBarSettings::kOval:
            face = shapes.Ellipse(l.cell);
            gloss = shapes.Highlight(l.cell);
            break;
        case ControlBarSettings::kInFrame:
            // The gloss stays 0, which Make takes as no gloss layer.
            face = shapes.Highlight(l.cell);
            break;
        default:
            // In the kBar style the background strip carries the outline, so the buttons go
            // without.
            face = shapes.Face(l.cell, settings.style != ControlBarSettings::kBar);
            gloss = shapes.Gloss(l.cell);
            break;
    }
    ButtonMaker maker(movie, face, gloss);
    struct Placed {
        int id;
        const char* name;
    };
    std::vector<Placed> placed;
    // Each case must add exactly one entry, because placed[i] is later put at l.centres[i]. A kind
    // without a case would shift the buttons after it.
    for (BarButton kind : l.buttons) {
        switch (kind) {
            case BarButton::kMute:
                // Both buttons carry the same key and the sprite holds one at a time, so the key
                // toggles. The two Make calls may run in either order, which affects only the ids.
                placed.push_back({MakeToggle(movie, maker.Make(7, CallRoot("/__mute"), barkey::kMute),
                                             maker.Make(0, CallRoot("/__unmute"), barkey::kMute)),
                                  "btnMute"});
                break;
            case BarButton::kRewind:
                placed.push_back({maker.Make(1, GotoKeepingState("__start"), barkey::kHome), nullptr});
                break;
            case BarButton::kPrevious:
                placed.push_back({maker.Make(2, Step(-1), barkey::kLeft), nullptr});
                break;
            case BarButton::kPlay:
                placed.push_back({MakeToggle(movie, maker.Make(3, CallRoot("/__pause"), barkey::kSpace),
                                             maker.Make(4, CallRoot("/__play"), barkey::kSpace)),
                                  "btnPlay"});
                break;
            case BarButton::kNext:
                placed.push_back({maker.Make(5, Step(1), barkey::kRight), nullptr});
                break;
            case BarButton::kEnd:
                // For 12 slides the label is __slide12, which the root timeline must have.
                placed.push_back(
                    {maker.Make(6, GotoKeepingState("__slide" + std::to_string(slideCount)), barkey::kEnd),
                     nullptr});
                break;
            case BarButton::kIndex:
                placed.push_back(
                    {maker.Make(8, CallRoot("/__index/fader/OnButton"), barkey::kIndex), nullptr});
                break;
        }
    }

    auto sprite = std::make_unique<swf::FSprite>();
    if (l.background) {
        const RECT& r = l.backgroundRect;
        sprite->PlaceObject(std::uint16_t(shapes.Face(r, true)), 1);
        sprite->PlaceObject(std::uint16_t(shapes.Gloss(r)), 2);
    }
    for (std::size_t i = 0; i < placed.size(); ++i) {
        // Depths 1 and 2 stay reserved for the background strip and its gloss, even in styles
        // without them.
        const auto depth = std::uint16_t(3 + i);
        const POINT c = l.centres[i];
        if (placed[i].name)
            sprite->PlaceObject(std::uint16_t(placed[i].id), depth, int(c.x), int(c.y),
                                std::string(placed[i].name));
        else
            sprite->PlaceObject(std::uint16_t(placed[i].id), depth, int(c.x), int(c.y));
    }
    const bool autoHide = (settings.flags & ControlBarSettings::kAutoHide) != 0;
    if (autoHide) {
        // Frame 1 waits for the first mouse move; 3 fades in, 4 out, 5 and 6 step the fade.
        const int step = 100 / std::max(1, movie.GetFrameRate());
        sprite->FrameActions().ActionStop();
        sprite->ShowFrame();
        // This empty frame 2 keeps the numbering that the jumps in ActionsOnMouseMove rely on.
        sprite->ShowFrame();
        sprite->FrameActions().SetVar("bUp", true);
        // Jumps over frame 4, which would set bUp back to false; frame 4 itself runs on into frame
        // 5.
        sprite->FrameActions().ActionGotoFrame(4);
        sprite->FrameActions().ActionPlay();
        sprite->ShowFrame();
        sprite->FrameActions().SetVar("bUp", false);
        sprite->ShowFrame();
        sprite->FrameActions() = ActionsFade(step);
        sprite->ShowFrame();
        // Back to frame 5, so that the fade repeats. ActionsFade changes nothing more once alpha
        // has reached its limit.
        sprite->FrameActions().ActionGotoFrame(4);
        sprite->FrameActions().ActionPlay();
        sprite->ShowFrame();
    } else {
        sprite->ShowFrame();
    }
    const int id = movie.AddDefTag(std::move(sprite))->id;
    swf::FTagPlaceObject2* place = movie.PlaceObject(
        std::uint16_t(id), depth::kControlBar,
        swf::FMatrix(l.scale, l.scale, int(l.origin.x), int(l.origin.y)), std::string("__vcr"));
    // The handler belongs to the placed sprite, so the empty targets in its code mean the bar
    // itself.
    if (autoHide) place->AddClipAction(swf::FClipActions::kMouseMove, ActionsOnMouseMove(l.mouseArea));
}
