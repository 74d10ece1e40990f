/*
 * Builds the loading screen, mostly by emitting stack-based ActionScript that runs later in the
 * player. AddPreloader defines "GetPreloadData" on the root and then a sprite of five frames,
 * counted from 0: start values, bar and text, measuring, step back, and release of the parent
 * timeline. Frames 2 and 3 form a loop that calls the function until it returns true, then jumps
 * to frame 4. The root variables carry the state between calls, so ALPreloadInit must set them
 * before the first measurement.
 */
#include "moviebuilder/navigation/Preloader.h"

#include <cmath>

#include "moviebuilder/fonts/MovieFonts.h"
#include "moviebuilder/movie/MovieDepths.h"
#include "support/StringConvert.h"
#include "swf/DisplayList.h"
#include "swf/Placement.h"
#include "swf/Text.h"

namespace {

// These are the property numbers SWF defines for _width, _height, _x, _y and _framesloaded.
constexpr int kWidth = 8, kHeight = 9, kX = 0, kY = 1, kFramesLoaded = 12;
constexpr int kTextDepth = 4, kBarDepth = 1;
constexpr const char* kDigits = "0123456789:";

// The loading target in percent: 1 to 100, anything else the whole movie.
std::uint32_t TargetPercent(const PreloadProperties& settings) {
    // The result is never 0, which matters because ALGetPreloadData divides by it.
    return settings.percentage >= 1 && settings.percentage <= 100 ? settings.percentage : 100;
}

// The value on the stack, at least the limit.
void AtLeast(swf::FActionList& a, int limit) {
    // A copy is spent on the comparison and the original stays: 1500 against 2000 is popped and
    // replaced by 2000, while 3000 is left alone.
    a.ActionPushDuplicate();
    a.PushInt(limit);
    a.ActionGreater();
    a.IfNot();
    a.ActionPop();
    a.PushInt(limit);
    a.EndIf();
}

void SetProperty(swf::FActionList& a, const std::string& target, int property, int value) {
    a.PushInt(value);
    a.SetPropertyFromStack(target, property);
}

}  // namespace

swf::FActionList ALGetPreloadData(const PreloadProperties& settings, int frameRate, bool preview) {
    swf::FActionList a;
    // Bytes loaded, never below 2000 so that the first estimates divide by something.
    a.CallObjectMethod("_root.getBytesLoaded", 0);
    AtLeast(a, 2000);
    a.SetVarFromStack("/:__pl2");
    // The bytes still to come wait on the stack below the elapsed time. With 100000 in total,
    // 20000 loaded and 4000 ms gone, the steps give 80000 x 4000 / 20000 = 16000 ms left.
    a.GetVar("/:__pl0");
    a.GetVar("/:__pl2");
    a.ActionSubtract();
    // Elapsed milliseconds, never below 500.
    a.ActionGetTime();
    a.GetVar("/:__plmsStart");
    a.ActionSubtract();
    AtLeast(a, 500);
    // One copy is stored, the other goes into the multiplication.
    a.ActionPushDuplicate();
    a.SetVarFromStack("/:__pl5");
    // Milliseconds of download left at the rate so far.
    a.ActionMultiply();
    a.GetVar("/:__pl2");
    a.ActionDivide();
    a.ActionToInteger();
    a.SetVarFromStack("/:__pl3");
    // Seconds of movie loaded.
    a.GetProperty(kFramesLoaded, "/");
    // The lower limit of 1 avoids a division by zero; 96 frames at 12 a second are 8 seconds.
    a.PushInt(std::max(1, frameRate));
    a.ActionDivide();
    a.SetVarFromStack("/:__pl4");
    std::string progress = "/:__pl1";
    if (settings.adaptive) {
        // Kept apart from the shown value: scaling the stored value by 100 / N again on
        // every call would make the progress run ahead of the download.
        progress = "/:__pl7";
        // Seconds loaded are divided by seconds of download left: 8 / 16.001 gives 49 percent. The
        // added millisecond keeps the divisor from being zero once nothing is left to load.
        a.GetVar("/:__pl4");
        a.GetVar("/:__pl3");
        a.PushInt(1);
        a.ActionAdd();
        a.PushInt(1000);
        a.ActionDivide();
        a.ActionDivide();
        a.PushInt(100);
        a.ActionMultiply();
        a.ActionToInteger();
        // Never going back ...
        a.ActionPushDuplicate();
        // The test is new value > stored value, so 45 after 49 is popped and 49 stays.
        a.GetVar(progress);
        a.ActionGreater();
        a.IfNot();
        a.ActionPop();
        a.Else();
        a.SetVarFromStack(progress);
        a.EndIf();
        // ... and at most 110.
        a.PushInt(110);
        a.PushInt(110);
        // The first 110 waits as the value to store. The test is 110 < progress: a progress of 124
        // becomes 110, while 49 stays and the spare 110 is popped.
        a.GetVar(progress);
        a.ActionLess();
        a.IfNot();
        a.ActionPop();
        a.Else();
        a.SetVarFromStack(progress);
        a.EndIf();
    } else {
        a.GetVar("/:__pl2");
        a.GetVar("/:__pl0");
        a.ActionDivide();
        a.PushInt(100);
        a.ActionMultiply();
        a.ActionToInteger();
        a.SetVarFromStack("/:__pl1");
    }
    // Scales to the loading target: with a target of 50 percent, 20 percent loaded is shown as 40.
    a.GetVar(progress);
    a.PushUInt(TargetPercent(settings));
    a.ActionDivide();
    a.PushInt(100);
    a.ActionMultiply();
    a.ActionToInteger();
    a.SetVarFromStack("/:__pl1");
    if (preview) {
        // Replaces the measured progress. The fraction is kept in "/:__pl6" and only the shown
        // value is cut: at 12 frames a second the counter goes 4.17, 8.33 and the display 4, 8.
        a.GetVar("/:__pl6");
        a.PushFloat(float(100.0 / (2.0 * std::max(1, frameRate))));
        a.ActionAdd();
        a.ActionPushDuplicate();
        a.SetVarFromStack("/:__pl6");
        a.ActionToInteger();
        a.SetVarFromStack("/:__pl1");
    }
    // The test is 100 > progress. At 100 or more the shown value is set to 100 and true is
    // returned, otherwise false; both branches leave exactly one value for the return.
    a.PushInt(100);
    a.GetVar("/:__pl1");
    a.ActionGreater();
    a.IfNot();
    a.SetVar("/:__pl1", 100);
    a.PushBool(true);
    a.Else();
    a.PushBool(false);
    a.EndIf();
    a.ActionReturn();
    return a;
}

swf::FActionList ALPreloadInit() {
    swf::FActionList a;
    a.SetVar("/:__pl1", 1);
    a.SetVar("/:__pl6", 0);
    a.SetVar("/:__pl7", 1);
    // ActionSetVariable pops the value and then the name, so the name is pushed first.
    a.PushString("/:__plmsStart");
    a.ActionGetTime();
    a.ActionSetVariable();
    a.PushString("/:__pl0");
    a.CallObjectMethod("_root.getBytesTotal", 0);
    a.ActionSetVariable();
    // The call comes after the assignments because the function reads the total, the clock and the
    // earlier progress.
    a.CallFunctionPath(0, "/GetPreloadData");
    a.IfNot();
    a.ActionSetTarget("/");
    a.ActionStop();
    a.ActionSetTarget("");
    a.Else();
    // Frames count from 0 here, so 4 is the sprite's fifth and last frame; adding a frame to
    // AddPreloader means changing this and the jump in ALPreload.
    a.ActionGotoFrame(4);
    a.EndIf();
    return a;
}

swf::FActionList ALPreload(bool text, bool bar, const std::string& prefix, const std::string& suffix) {
    swf::FActionList a;
    // The returned flag stays on the stack below everything the text and bar steps push, until the
    // final condition takes it. Each of those steps must therefore leave the stack as it found it.
    a.CallFunctionPath(0, "/GetPreloadData");
    if (text) {
        a.PushString("text");
        a.PushString(prefix);
        a.GetVar("/:__pl1");
        a.ActionStringAdd();
        a.PushString(suffix);
        a.ActionStringAdd();
        a.ActionSetVariable();
    }
    if (bar) {
        // The foreground gets the background's width times progress / 100: a width of 200 at 40
        // percent gives 80.
        a.GetProperty(kWidth, "PreloadBar/BarBg");
        a.GetVar("/:__pl1");
        a.PushInt(100);
        a.ActionDivide();
        a.ActionMultiply();
        a.SetPropertyFromStack("PreloadBar/BarFg", kWidth);
    }
    a.IfThen();
    a.ActionGotoFrame(4);
    a.EndIf();
    return a;
}

PreloadBarLayout LayoutPreloadBar(const PreloadSmoothBar& style, const RECT& frameRect, int movieWidth) {
    // At least 1, because the text size inside the bar is divided by it.
    const int heightTw = std::max(1, int(frameRect.bottom - frameRect.top));
    const int widthTw = frameRect.right - frameRect.left;
    const int heightPx = heightTw / 20;
    const int topPx = frameRect.top / 20;
    PreloadBarLayout l;
    // Sizes 0, 1 and 2 give 20, 40 and 60 pixels; larger values count as 2.
    l.barHeight = (int(std::min<DWORD>(style.size, 2)) + 1) * 20;
    // The bar takes 60 percent of the frame's width: 12800 twips give 384 pixels.
    l.barWidth = int(std::trunc(widthTw * 0.6 / 20));
    const int free = heightPx - l.barHeight;
    l.barX = (movieWidth / 20 - l.barWidth) / 2;
    // Positions 0 to 4 divide the free height into quarters: 440 free pixels at position 2 put the
    // bar 220 below the frame's top.
    l.barY = int(std::min<DWORD>(style.position, 4)) * free / 4 + topPx;
    l.text = style.HasText();
    if (!l.text) return l;
    int s = style.font.size;
    switch (style.textStyle) {
        case 1:  // above
            l.barY += s / 2;
            l.textY = l.barY - s - 6;
            // Text that would leave the top is pinned to 0 and the bar follows: with s = 20 and a
            // bar at 0, the text lands at -16, so the bar goes to 26.
            if (l.textY < 0) {
                l.barY = s + 6;
                l.textY = 0;
            } else if (l.barY > free) {
                l.textY = heightPx - l.barHeight - s - 6;
                l.barY = free;
            }
            break;
        case 2:  // in the bar: the text fills 70% of its height
            // Font sizes are 1/480 of the frame height, so pixels are scaled by 9600 / heightTw: a
            // 40 pixel bar gives 28 at 9600 twips and 30 at 8880.
            s = int(std::trunc(l.barHeight * 0.7 * 9600 / heightTw));
            l.textY = l.barY + (l.barHeight - s) / 2 - 2;
            break;
        default:  // below
            l.textY = l.barY + l.barHeight + 6;
            l.barY -= s / 2;
            if (l.barY < 0) {
                l.textY -= l.barY;
                l.barY = 0;
            } else if (l.textY > heightPx - s) {
                // The overshoot is read from textY before the next line overwrites it, so bar and
                // text move up by the same amount.
                l.barY -= l.textY - (heightPx - s);
                l.textY = heightPx - s;
            }
            break;
    }
    l.textSize = s;
    return l;
}

int MakePreloadBarSprite(FlashSlideShow& movie, COLORREF barColour) {
    const RECT bar{0, 0, 4000, 400};
    // Each shape gets a sprite of its own so that scripts can name it and change its width.
    auto wrap = [&](const swf::FTagDefineShape* shape) {
        auto sprite = std::make_unique<swf::FSprite>();
        sprite->PlaceObject(shape->id, 3);
        sprite->ShowFrame();
        return int(movie.AddDefTag(std::move(sprite))->id);
    };
    const int background = wrap(movie.DefineShadedBar(0xFFFFFF, bar, true));
    const int foreground = wrap(movie.DefineShadedBar(barColour, bar, false));
    auto preloadBar = std::make_unique<swf::FSprite>();
    preloadBar->PlaceObject(std::uint16_t(background), 3, "BarBg");
    // Nine tenths of 400 twips is 360; moved down by 20, it leaves 20 twips of the background
    // above and below.
    preloadBar->PlaceObject(std::uint16_t(foreground), 5, swf::FMatrix(1.0, 0.899994, 0, 20), "BarFg");
    preloadBar->ShowFrame();
    return movie.AddDefTag(std::move(preloadBar))->id;
}

std::pair<std::string, std::string> AddPreloadText(FlashSlideShow& movie, const FontProps& font,
                                                   swf::FSprite& sprite, int y) {
    MovieFonts& fonts = movie.Fonts();
    std::wstring prefix = kPreloadPrefix, suffix = kPreloadSuffix, digits = Utf8ToWide(kDigits);
    fonts.AddFaceText(0, font, prefix, false);
    fonts.AddFaceText(0, font, suffix, false);
    fonts.AddFaceText(0, font, digits, false);
    const RECT& frame = movie.GetFrameRect();
    // About 40 twips per unit of font size, twice its height at 20 twips a pixel: size 24 gives
    // about 960.
    const int height = int(std::trunc(font.size / 51.2 * 1024)) * 2;
    // The field is bound to the variable "text", which ALPreload assigns.
    auto* field = fonts.DefineEditText(fonts.GetMovieFont(font, frame.bottom - frame.top), "text", 0, 0,
                                       frame.right - frame.left + 200, height);
    field->SetLayout(2, 0, 0, 0, 0);
    swf::FTagPlaceObject2* place = sprite.PlaceObject(field->id, kTextDepth, 0, y);
    if (font.dropShadow)
        place->AddFilter(std::make_unique<swf::FFilterDropShadow>(swf::FColor(0, 0, 0, 200), 2.0f, 2.0f,
                                                                  0.785385f, 2.0f, 1.0f, 2, false, false));
    return {WideToUtf8(prefix), WideToUtf8(suffix)};
}

void AddPreloader(FlashSlideShow& movie, const PreloadProperties& settings, bool preview) {
    swf::FActionList define;
    define.ActionDefineFunction("GetPreloadData()",
                                ALGetPreloadData(settings, movie.GetFrameRate(), preview));
    movie.DoAction(define);

    auto sprite = std::make_unique<swf::FSprite>();
    sprite->FrameActions() = ALPreloadInit();
    sprite->ShowFrame();

    bool text = false, bar = false;
    std::pair<std::string, std::string> texts{WideToUtf8(kPreloadPrefix), WideToUtf8(kPreloadSuffix)};
    const PreloadStyle& style = settings.GetStyle();
    if (const auto* smooth = dynamic_cast<const PreloadSmoothBar*>(&style)) {
        bar = true;
        const PreloadBarLayout l = LayoutPreloadBar(*smooth, movie.GetFrameRect(), movie.GetWidth());
        if (l.text) {
            text = true;
            FontProps font = smooth->font;
            font.size = l.textSize;
            texts = AddPreloadText(movie, font, *sprite, l.textY * 20);
        }
        const int barId = MakePreloadBarSprite(movie, smooth->barColour);
        // These actions belong to frame 1, where the bar is also placed. The bar gets its real
        // size and position here, and the foreground starts at width 0.
        swf::FActionList& a = sprite->FrameActions();
        SetProperty(a, "PreloadBar", kWidth, l.barWidth);
        SetProperty(a, "PreloadBar", kHeight, l.barHeight);
        SetProperty(a, "PreloadBar", kX, l.barX);
        SetProperty(a, "PreloadBar", kY, l.barY);
        SetProperty(a, "PreloadBar/BarFg", kWidth, 0);
        sprite->PlaceObject(std::uint16_t(barId), kBarDepth, "PreloadBar");
    } else if (const auto* only = dynamic_cast<const PreloadText*>(&style)) {
        text = true;
        const RECT& frame = movie.GetFrameRect();
        // Quarters of the height left by the text, in twips: a 9600 frame, size 24 and position 2
        // give (9600 - 480) x 2 / 4 = 4560.
        const int y = (int(frame.bottom - frame.top) - only->font.size * 20) *
                      int(std::min<DWORD>(only->position, 4)) / 4;
        texts = AddPreloadText(movie, only->font, *sprite, y);
    }
    sprite->ShowFrame();
    sprite->FrameActions() = ALPreload(text, bar, texts.first, texts.second);
    sprite->ShowFrame();
    // Stepping back to the measuring frame and playing on closes the loop.
    sprite->FrameActions().ActionPreviousFrame();
    sprite->FrameActions().ActionPlay();
    sprite->ShowFrame();
    // "_parent" rather than "..": players that take only the dot form still find the root.
    swf::FActionList& last = sprite->FrameActions();
    last.ActionSetTarget("_parent");
    last.ActionPlay();
    last.ActionSetTarget("");
    // Without this stop the sprite would wrap round to frame 0 and start measuring again.
    last.ActionStop();
    sprite->ShowFrame();
    const int id = movie.AddDefTag(std::move(sprite))->id;
    movie.PlaceObject(std::uint16_t(id), depth::kPreloader);
}

void CollectPreloaderFont(const PreloadProperties& settings, FlashSlideShow& movie) {
    // Handles the same two style classes as AddPreloader; a new style that shows text has to be
    // added in both places.
    const PreloadStyle& style = settings.GetStyle();
    if (const auto* smooth = dynamic_cast<const PreloadSmoothBar*>(&style))
        movie.Fonts().AddFace(smooth->font);
    else if (const auto* only = dynamic_cast<const PreloadText*>(&style))
        movie.Fonts().AddFace(only->font);
}
