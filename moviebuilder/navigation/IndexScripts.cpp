/*
 * Writes the ActionScript of the index's two sprites as action lists. C++ conditions and loops run
 * while the movie is written and decide what goes in; IfThen, IfNot, Else and EndIf write branches
 * that the player takes later. The scroller defines its functions on frame 1 and stops there. The
 * fader idles between frames 6 and 7; a request on frame 2 or 3 sets bUp, and frames 4 and 5 then
 * alternate until bFading is false.
 */
#include "moviebuilder/navigation/IndexScripts.h"

#include <algorithm>

#include "swf/Actions.h"

namespace {

// Absolute paths in slash syntax. The fader's ends in a colon so that a variable name can be
// appended, as in "/__index/fader:bIHide".
const char* const kThumbs = "/__index/thumbs";
const char* const kIndex = "/__index";
const char* const kFaderPath = "/__index/fader:";

// setProperty(target, property, register r)
void SetPropertyFromRegister(swf::FActionList& a, const std::string& target, int property, int r) {
    a.PushString(target);
    a.PushInt(property);
    a.PushRegister(std::uint8_t(r));
    a.ActionSetProperty();
}

void SetPropertyValue(swf::FActionList& a, const std::string& target, int property, int value) {
    a.PushString(target);
    a.PushInt(property);
    a.PushInt(value);
    a.ActionSetProperty();
}

// ActionStoreRegister copies the top of the stack without removing it, so the pop is what keeps
// the stack level.
void LoadProperty(swf::FActionList& a, const std::string& target, int property, int r) {
    a.GetProperty(property, target);
    a.ActionStoreRegister(std::uint8_t(r));
    a.ActionPop();
}

void StoreRegister(swf::FActionList& a, int r) {
    a.ActionStoreRegister(std::uint8_t(r));
    a.ActionPop();
}

// ActionGotoFrame counts from zero: index 5 is the sprite's frame 6. It leaves the playhead
// standing, hence the explicit play.
void JumpAndPlay(swf::FActionList& a, int index) {
    a.ActionGotoFrame(std::uint16_t(index));
    a.ActionPlay();
}

// Steps are worked out when the movie is written; a step of 0 would never finish.
int Step(int amount, int frameRate) {
    // Integer division: 100 at 12 frames per second gives 8, while 100 at 120 gives 0 and is
    // raised to 1. A frame rate of 0 counts as 1.
    return std::max(1, amount / std::max(frameRate, 1));
}

// Register 0 holds the value; it moves by `delta` towards `target` and stops there.
// "bFading" says whether it is still on its way; `store` writes register 0 back.
template <class Store>
void Approach(swf::FActionList& a, int target, int delta, Store store, bool finishHides = false) {
    // The caller must have loaded register 0. A value already at the target only clears "bFading";
    // store's code is skipped then.
    a.PushRegister(0);
    a.PushInt(target);
    a.ActionEquals();
    a.IfNot();
    a.PushRegister(0);
    a.PushInt(delta);
    a.ActionAdd();
    StoreRegister(a, 0);
    // Not there yet: the value still lies on the start's side of the target.
    if (delta < 0) {
        // ActionGreater asks whether the value pushed first is the larger, so the operands swap
        // with the direction. From 4 with delta -8 towards 0 the value becomes -4, which is no
        // longer above 0, and is set to exactly 0.
        a.PushRegister(0);
        a.PushInt(target);
    } else {
        a.PushInt(target);
        a.PushRegister(0);
    }
    a.ActionGreater();
    a.IfThen();
    a.SetVar("bFading", true);
    a.Else();
    a.PushInt(target);
    StoreRegister(a, 0);
    a.SetVar("bFading", false);
    // A strip faded out must not take clicks on its invisible thumbnails.
    if (finishHides) SetPropertyValue(a, kIndex, swfprop::kVisible, 0);
    a.EndIf();
    store(a);
    a.Else();
    a.SetVar("bFading", false);
    a.EndIf();
}

}  // namespace

// ---- the scroller ------------------------------------------------------------------------------

swf::FActionList IndexScrollerSprite::ActionScroll(const Params& p) {
    // Adds inc lines to the coordinate and drops the whole move if it would leave the range from
    // base - step * maxPos to base. With base 10, step 70 and maxPos 3 that is -200 to 10.
    // Position 0 has the largest coordinate, so a positive inc moves back towards the start of the
    // list.
    swf::FActionList a;
    a.GetProperty(p.property, kThumbs);
    a.GetVar("inc");
    a.PushInt(p.step);
    a.ActionMultiply();
    a.ActionAdd();
    StoreRegister(a, 1);
    a.PushRegister(1);
    a.PushInt(p.base);
    a.ActionGreater();
    a.IfNot();
    a.PushRegister(1);
    // The lower bound as a comparison with 0: in the same example the constant is 200, so -200
    // gives 0 and passes, while -270 gives -70 and is refused.
    a.PushInt(p.step * p.maxPos - p.base);
    a.ActionAdd();
    a.PushInt(0);
    a.ActionLess();
    a.IfNot();
    SetPropertyFromRegister(a, kThumbs, p.property, 1);
    a.EndIf();
    a.EndIf();
    return a;
}

// The inverse of SetPos: with base 10 and step 70, a coordinate of -130 gives (-130 - 10) / -70 =
// 2. The step must not be 0.
swf::FActionList IndexScrollerSprite::ActionGetPos(const Params& p) {
    swf::FActionList a;
    a.GetProperty(p.property, kThumbs);
    a.PushInt(p.base);
    a.ActionSubtract();
    a.PushInt(-p.step);
    a.ActionDivide();
    a.ActionReturn();
    return a;
}

// Unlike Scroll, this clamps an excessive request instead of dropping it. With maxPos 3, base 10
// and step 70, pos 5 becomes 3 and the coordinate -200.
swf::FActionList IndexScrollerSprite::ActionSetPos(const Params& p) {
    swf::FActionList a;
    a.GetVar("pos");
    StoreRegister(a, 1);
    a.PushRegister(1);
    a.PushInt(0);
    a.ActionLess();
    a.IfThen();
    a.PushInt(0);
    StoreRegister(a, 1);
    a.EndIf();
    a.PushRegister(1);
    a.PushInt(p.maxPos);
    a.ActionGreater();
    a.IfThen();
    a.PushInt(p.maxPos);
    StoreRegister(a, 1);
    a.EndIf();
    a.PushString(kThumbs);
    a.PushInt(p.property);
    a.PushRegister(1);
    a.PushInt(-p.step);
    a.ActionMultiply();
    a.PushInt(p.base);
    a.ActionAdd();
    a.ActionSetProperty();
    a.PushBool(true);
    a.ActionReturn();
    return a;
}

swf::FActionList IndexScrollerSprite::ActionVisible(const Params& p) {
    swf::FActionList a;
    a.GetVar("pos");
    a.PushInt(0);
    a.PushString("GetPos");
    a.ActionCallFunction();
    a.ActionSubtract();
    StoreRegister(a, 1);
    a.PushRegister(1);
    a.PushInt(0);
    a.ActionLess();
    a.ActionNot();
    a.PushRegister(1);
    a.PushInt(p.visible - 1);
    a.ActionGreater();
    a.ActionNot();
    a.ActionAnd();
    a.IfThen();
    a.PushBool(true);
    a.ActionReturn();
    a.EndIf();
    a.PushBool(false);
    a.ActionReturn();
    return a;
}

// Asks SetPos for pos - visible / 2, halved in whole numbers: with 5 visible lines, pos 7 asks for
// 5. Near the ends the request falls outside the range and SetPos clamps it.
swf::FActionList IndexScrollerSprite::ActionCenter(const Params& p) {
    swf::FActionList a;
    a.GetVar("pos");
    a.PushInt(p.visible / 2);
    a.ActionSubtract();
    a.PushInt(1);
    a.PushString("SetPos");
    a.ActionCallFunction();
    a.ActionReturn();
    return a;
}

IndexScrollerSprite::IndexScrollerSprite(bool horizontal, const RECT& viewportTwips, int cell,
                                         int visibleLines, int totalLines) {
    // The viewport comes in twips, 20 to the pixel, while _x and _y are set in pixels. maxPos is 7
    // for 12 lines of which 5 are visible, and 0 when all fit, so that Scroll then accepts only
    // the base coordinate.
    const Params p{horizontal ? swfprop::kX : swfprop::kY,
                   (horizontal ? viewportTwips.left : viewportTwips.top) / 20, cell,
                   std::max(totalLines - visibleLines, 0), visibleLines};
    swf::FActionList first;
    first.ActionDefineFunction("Scroll(inc)", ActionScroll(p));
    first.ActionDefineFunction("GetPos", ActionGetPos(p));
    first.ActionDefineFunction("SetPos(pos)", ActionSetPos(p));
    first.ActionDefineFunction("Visible(pos)", ActionVisible(p));
    first.ActionDefineFunction("Center(pos)", ActionCenter(p));
    // Without the stop the playhead would run on into the repeating scroll of frame 12 by itself.
    first.ActionStop();
    DoAction(first);
    ShowFrame();
    // Empty frames that delay the first repeat: a playhead started at frame 2 passes all ten
    // before it reaches frame 12.
    for (int frame = 2; frame <= 11; ++frame) ShowFrame();
    // An arrow held down scrolls again every fourth frame.
    swf::FActionList repeat;
    // "dir" becomes Scroll's inc, so it must be set on this sprite before the playhead gets here.
    repeat.GetVar("dir");
    repeat.PushInt(1);
    repeat.PushString("Scroll");
    repeat.ActionCallFunction();
    // A call leaves a value on the stack even when the function returns none.
    repeat.ActionPop();
    repeat.GotoAndPlay(9);
    DoAction(repeat);
    ShowFrame();
}

// ---- the fader ----------------------------------------------------------------------------------

swf::FActionList IndexFaderSprite::ActionOnButton() {
    // Toggles on "bUp": a hidden strip goes to frame 2, the show request, and a shown one to frame
    // 3, the hide request. "bIHide" is set on opening only. It holds off the mouse rules until the
    // mouse has been in the strip and left it; otherwise the next mouse move outside would close
    // the strip again.
    swf::FActionList a;
    a.GetVar("bUp");
    a.IfNot();
    a.ActionGotoFrame(1);
    a.SetVar(std::string(kFaderPath) + "bIHide", true);
    a.Else();
    a.ActionGotoFrame(2);
    a.EndIf();
    return a;
}

// The change takes a single step, so "bFading" is cleared at once and frame 5 goes on to the idle
// frames.
swf::FActionList IndexFaderSprite::ActionsIndexPop() {
    swf::FActionList a;
    a.GetVar("bUp");
    a.IfNot();
    SetPropertyValue(a, kIndex, swfprop::kVisible, 0);
    a.Else();
    SetPropertyValue(a, kIndex, swfprop::kVisible, 1);
    a.EndIf();
    a.SetVar("bFading", false);
    return a;
}

// Hides in steps of f and shows in steps of 2 * f, which are 8 and 16 at 12 frames per second.
// Showing from 0 runs 16, 32 and so on to 96, and the next step is cut to 100.
swf::FActionList IndexFaderSprite::ActionsIndexFade(int frameRate) {
    const int f = Step(100, frameRate);
    swf::FActionList a;
    LoadProperty(a, kIndex, swfprop::kAlpha, 0);
    auto storeAlpha = [](swf::FActionList& l) { SetPropertyFromRegister(l, kIndex, swfprop::kAlpha, 0); };
    a.GetVar("bUp");
    a.IfNot();
    {
        // A further hide request at alpha 0 also clears _visible.
        a.PushRegister(0);
        a.PushInt(0);
        a.ActionEquals();
        a.IfThen();
        SetPropertyValue(a, kIndex, swfprop::kVisible, 0);
        a.EndIf();
        Approach(a, 0, -f, storeAlpha, true);
    }
    a.Else();
    // Hiding clears _visible at its end, so showing has to set it again along with the alpha.
    Approach(a, 100, 2 * f, [&](swf::FActionList& l) {
        storeAlpha(l);
        SetPropertyValue(l, kIndex, swfprop::kVisible, 1);
    });
    a.EndIf();
    return a;
}

// Moves the strip between its place in the band and just outside it, on the side it is attached
// to; the default case is the left side. A left band from 0 to 80 has shown 0 and hidden -80. At
// 12 frames per second the step is 33, so hiding runs -33, -66, and then -99 cut to -80.
swf::FActionList IndexFaderSprite::ActionsIndexSlide(int frameRate, const IndexSettings& settings,
                                                     const RECT& band) {
    const int s = Step(400, frameRate);
    const int width = band.right - band.left, height = band.bottom - band.top;
    int property = swfprop::kX, shown = band.left, hidden = band.left - width;
    switch (settings.position) {
        case IndexSettings::kRight:
            hidden = band.right;
            break;
        case IndexSettings::kTop:
            property = swfprop::kY, shown = band.top, hidden = band.top - height;
            break;
        case IndexSettings::kBottom:
            property = swfprop::kY, shown = band.top, hidden = band.bottom;
            break;
        default:
            break;
    }
    auto store = [property](swf::FActionList& l) { SetPropertyFromRegister(l, kIndex, property, 0); };
    swf::FActionList a;
    LoadProperty(a, kIndex, property, 0);
    a.GetVar("bUp");
    a.IfNot();
    // The sign follows from the two ends: with a delta pointing away from the target, Approach
    // would jump straight to the target.
    Approach(a, hidden, hidden < shown ? -s : s, store);
    a.Else();
    Approach(a, shown, shown < hidden ? -s : s, store);
    a.EndIf();
    return a;
}

swf::FActionList IndexFaderSprite::ActionsIndexZoom(int frameRate, const RECT& band) {
    const int z = Step(200, frameRate);
    const int halfWidth = (band.right - band.left) / 2, halfHeight = (band.bottom - band.top) / 2;
    // Scale from register 0, shrinking towards the strip's centre.
    auto store = [&](swf::FActionList& l) {
        SetPropertyFromRegister(l, kIndex, swfprop::kXScale, 0);
        SetPropertyFromRegister(l, kIndex, swfprop::kYScale, 0);
        for (const auto& [property, half, origin] : {std::tuple{swfprop::kX, halfWidth, int(band.left)},
                                                     std::tuple{swfprop::kY, halfHeight, int(band.top)}}) {
            // The position is (1 - scale / 100) * half + origin. With a band from 0 to 640, scale
            // 50 gives 160, scale 0 gives 320, the centre, and scale 100 gives the band's start
            // again.
            l.PushString(kIndex);
            l.PushInt(property);
            l.PushInt(1);
            l.PushRegister(0);
            l.PushInt(100);
            l.ActionDivide();
            l.ActionSubtract();
            l.PushInt(half);
            l.ActionMultiply();
            l.PushInt(origin);
            l.ActionAdd();
            l.ActionSetProperty();
        }
    };
    swf::FActionList a;
    LoadProperty(a, kIndex, swfprop::kXScale, 0);
    a.GetVar("bUp");
    a.IfNot();
    Approach(a, 0, -z, store);
    a.Else();
    Approach(a, 100, z, store);
    a.EndIf();
    return a;
}

RECT IndexFaderSprite::ShowArea(const IndexSettings& settings, const RECT& band) {
    constexpr int kEdge = 20;
    if (settings.showCondition == IndexSettings::kMouseInIndex) return band;
    if (settings.showCondition != IndexSettings::kMouseNearEdge) return RECT{0, 0, 0, 0};
    RECT area = band;
    switch (settings.position) {
        case IndexSettings::kRight:
            area.left = band.right - kEdge;
            break;
        case IndexSettings::kTop:
            area.bottom = band.top + kEdge;
            break;
        case IndexSettings::kBottom:
            area.top = band.bottom - kEdge;
            break;
        default:
            area.right = band.left + kEdge;
            break;
    }
    return area;
}

namespace {

// Arguments go on the stack last first, so that the function receives left, top, right, bottom.
// Its result stays on the stack and the caller must use it up.
void CallMouseInRect(swf::FActionList& a, const RECT& r) {
    a.PushInt(r.bottom);
    a.PushInt(r.right);
    a.PushInt(r.top);
    a.PushInt(r.left);
    a.CallFunctionPath(4, "/MouseInRect");
}

}  // namespace

swf::FActionList IndexFaderSprite::ActionsOnMouseMove(const IndexSettings& settings, const RECT& band) {
    const std::string fader = kFaderPath;
    // Opening and staying open use different areas: "bInShow" opens the strip and "bInHit", the
    // entire band, keeps it open. With the near-edge setting the mouse must reach the outer 20
    // pixels first but may then move over the whole band.
    const RECT area = ShowArea(settings, band);
    swf::FActionList a;
    CallMouseInRect(a, band);
    a.SetVarFromStack("bInHit");
    if (area == band) {
        a.GetVar("bInHit");
    } else {
        CallMouseInRect(a, area);
    }
    a.SetVarFromStack("bInShow");

    // Leaving the strip ends the user's scrolling and a button's opening.
    a.GetVar("bInHit");
    // True only on the move that crosses from inside to outside, so a strip opened by a button
    // keeps its flag while the mouse has yet to enter it.
    a.ActionNot();
    a.GetVar("bPrevInHit");
    a.ActionAnd();
    a.IfThen();
    a.SetVar(fader + "bIAS", false);
    a.SetVar(fader + "bIHide", false);
    a.EndIf();
    a.GetVar("bInHit");
    a.SetVarFromStack("bPrevInHit");

    // Decided while the movie is written: a strip that is always shown gets the flag upkeep above
    // but no show or hide rules.
    if (settings.showCondition == IndexSettings::kAlways) return a;
    a.GetVar(fader + "bIHide");
    a.IfNot();
    a.GetVar("bFading");
    a.IfNot();
    {
        // With no effect running, a hidden strip opens when the mouse is in the show area, and a
        // shown one closes when the mouse is outside the band.
        a.GetVar("bUp");
        a.IfNot();
        a.GetVar("bInShow");
        a.IfThen();
        a.ActionGotoFrame(1);
        a.EndIf();
        a.Else();
        a.GetVar("bInHit");
        a.IfNot();
        a.GetVar(fader + "bIHide");
        a.IfNot();
        a.ActionGotoFrame(2);
        a.EndIf();
        a.EndIf();
        a.EndIf();
    }
    a.Else();
    {
        // A running effect turns round when the mouse crosses the band.
        a.GetVar("bInHit");
        a.IfNot();
        a.GetVar("bUp");
        a.IfThen();
        a.ActionGotoFrame(2);
        a.EndIf();
        a.Else();
        a.GetVar("bUp");
        a.IfNot();
        a.ActionGotoFrame(1);
        a.EndIf();
        a.EndIf();
    }
    a.EndIf();
    a.EndIf();
    return a;
}

// Each ShowFrame closes one frame, and the scripts address frames by fixed index. A frame added or
// moved here means renumbering the jumps, including those in ActionOnButton and
// ActionsOnMouseMove.
IndexFaderSprite::IndexFaderSprite(int frameRate, const IndexFaderInput& input) : input_(input) {
    const IndexSettings& settings = input_.settings;
    const IndexGeometry& g = input_.geometry;
    const int count = int(input_.frames.size());

    // 1: state and the slides' frames.
    swf::FActionList start;
    start.ActionDefineFunction("OnButton", ActionOnButton());
    start.SetVar("bFading", false);
    start.SetVar("bUp", true);
    // No slide index is -1, so the first pass of frame 7 takes the current slide as a change and
    // places the indicator.
    start.SetVar("prev", -1);
    start.SetVar("bIAS", false);
    start.SetVar("bIHide", false);
    // ActionInitArray takes the first element from the top of the stack, hence the reverse order:
    // 3, 9, 15 are pushed as 15, 9, 3, and vFrames[0] is 3.
    for (auto it = input_.frames.rbegin(); it != input_.frames.rend(); ++it) start.PushUInt(*it);
    start.InitArray(count);
    start.SetVarFromStack("vFrames");
    JumpAndPlay(start, 5);
    DoAction(start);
    ShowFrame();

    // 2 and 3: show and hide requests.
    for (bool up : {true, false}) {
        swf::FActionList request;
        request.SetVar("bUp", up);
        JumpAndPlay(request, 3);
        DoAction(request);
        ShowFrame();
    }

    // 4: one step of the effect.
    switch (settings.effect) {
        case IndexSettings::kPop:
            DoAction(ActionsIndexPop());
            break;
        case IndexSettings::kFade:
            DoAction(ActionsIndexFade(frameRate));
            break;
        case IndexSettings::kSlide:
            DoAction(ActionsIndexSlide(frameRate, settings, g.band));
            break;
        case IndexSettings::kZoom:
            DoAction(ActionsIndexZoom(frameRate, g.band));
            break;
        default:
            break;
    }
    ShowFrame();

    // 5: until the effect has finished.
    swf::FActionList wait;
    wait.GetVar("bFading");
    wait.IfNot();
    JumpAndPlay(wait, 5);
    wait.Else();
    JumpAndPlay(wait, 3);
    wait.EndIf();
    DoAction(wait);
    ShowFrame();

    // 6: a thumbnail shows once the root has loaded its slide's first frame.
    swf::FActionList loaded;
    LoadProperty(loaded, "/", swfprop::kFramesLoaded, 2);
    // The jump skips the increment on the first pass, so register 3 starts at 0.
    // ActionStoreRegister leaves the counter on the stack, where the comparison with count uses it
    // up.
    loaded.PushInt(0);
    const int jump = loaded.ActionJump();
    loaded.AddAction(new swf::FActionFor());
    loaded.PushRegister(3);
    loaded.ActionIncrement();
    loaded.PatchJumpToEnd(jump);
    loaded.ActionStoreRegister(3);
    loaded.PushInt(count);
    loaded.ActionLess();
    loaded.IfThen();
    // _visible becomes not (loaded frames < vFrames[i]): the thumbnail of a slide at frame 15
    // stays hidden with 14 frames loaded and shows with 15.
    loaded.PushString("../thumbs/th");
    loaded.PushRegister(3);
    loaded.ActionStringAdd();
    loaded.PushInt(swfprop::kVisible);
    loaded.PushRegister(2);
    loaded.GetVar("vFrames");
    loaded.PushRegister(3);
    loaded.ActionGetMember();
    loaded.ActionLess();
    loaded.ActionNot();
    loaded.ActionSetProperty();
    loaded.EndFor();
    DoAction(loaded);
    ShowFrame();

    // 7: the indicator follows the current slide; the strip scrolls to keep it in view.
    swf::FActionList follow;
    const bool indicator = settings.indicatorColour != kNoColour;
    const bool tracking = input_.scroller && (settings.track == IndexSettings::kKeepVisible ||
                                              settings.track == IndexSettings::kKeepCentred);
    // Tracking calls functions of the "scroller" sprite and so needs it present. With neither
    // feature wanted, frame 7 only jumps back to frame 6.
    if (indicator || tracking) {
        const bool horizontal = IsHorizontalIndex(settings);
        const int lanes = std::max(g.lanes, 1);
        follow.GetVar("/:__iIndexSlide");
        // Stored without a pop, because the comparison with "prev" still needs the value on the
        // stack.
        follow.ActionStoreRegister(0);
        follow.GetVar("prev");
        follow.ActionEquals();
        follow.IfNot();
        follow.GetVar("/:__iIndexSlide");
        follow.SetVarFromStack("prev");
        follow.PushRegister(0);
        follow.PushInt(lanes);
        follow.ActionDivide();
        follow.ActionToInteger();
        StoreRegister(follow, 1);
        if (indicator) {
            // The line sets the place along the strip and the lane the place across it: slide 7 in
            // 2 lanes with a cell of 70 puts a horizontal strip's indicator at x 210, y 70.
            follow.PushString("../thumbs/indicator");
            follow.PushInt(horizontal ? swfprop::kX : swfprop::kY);
            follow.PushRegister(1);
            follow.PushInt(input_.cell);
            follow.ActionMultiply();
            follow.ActionSetProperty();
            follow.PushString("../thumbs/indicator");
            follow.PushInt(horizontal ? swfprop::kY : swfprop::kX);
            follow.PushRegister(0);
            follow.PushInt(lanes);
            follow.ActionModulo();
            follow.PushInt(input_.cell);
            follow.ActionMultiply();
            follow.ActionSetProperty();
        }
        if (tracking) {
            // "bIAS" suspends tracking until the mouse leaves the strip. "prev" is already updated
            // here, so tracking resumes with the next slide change.
            follow.GetVar("bIAS");
            follow.IfNot();
            if (settings.track == IndexSettings::kKeepVisible) {
                follow.PushRegister(1);
                follow.CallFunctionPath(1, "../scroller/Visible");
                follow.IfNot();
                follow.PushRegister(1);
                follow.CallFunctionPath(1, "../scroller/SetPos");
                follow.ActionPop();
                follow.EndIf();
            } else {
                follow.PushRegister(1);
                follow.CallFunctionPath(1, "../scroller/Center");
                follow.ActionPop();
            }
            follow.EndIf();
        }
        follow.EndIf();
    }
    // Frames 6 and 7 repeat in this way until a request moves the playhead to frame 2 or 3.
    JumpAndPlay(follow, 5);
    DoAction(follow);
    ShowFrame();
}
