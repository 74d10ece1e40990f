/*
 * Writes the ActionScript that lets a host steer a slide show. AddController puts functions and
 * variables into the movie's first frame, so it has to run before that frame is shown, and builds
 * a sprite whose frames 2 to 6 play, pause, step on, step back and restart. The per-slide and
 * per-transition actions keep the root variables current, and __step reads the slide number they
 * leave.
 */
#include "platform/swfplayer/tests/ShowController.h"

#include <memory>
#include <string>

#include "swf/DisplayList.h"

namespace testmovies {

namespace {

// if not "/:__bPlaying": gotoAndStop(label) else gotoAndPlay(label), the label on the stack.
void GotoWithPlayState(swf::FActionList& a) {
    // Either branch consumes the label the caller pushed, so the stack ends level.
    a.GetVar("/:__bPlaying");
    a.IfNot();
    a.ActionGotoFrame2(false);
    a.Else();
    a.ActionGotoFrame2(true);
    a.EndIf();
}

// call P: setTarget(target), push 0, push name, CallFunction, setTarget(""), Pop.
void CallPath(swf::FActionList& a, const std::string& path) {
    a.CallFunctionPath(0, path);
    a.ActionPop();
}

void StepCommand(swf::FActionList& a, int inc) {
    a.ActionSetTarget("/");
    a.PushInt(inc);
    a.PushInt(1);
    a.PushString("__step");
    a.ActionCallFunction();
    a.ActionPop();
    a.ActionSetTarget("");
    a.ActionSetTarget("");
    // Going back to the empty frame lets the host enter the same command frame again for another
    // step.
    a.ActionGotoFrame(0);
}

}  // namespace

std::uint16_t AddController(swf::FMovie& movie) {
    swf::FActionList& a = movie.FrameActions();
    swf::FActionList play;
    play.SetVar("/:__bPlaying", true);
    play.ActionSetTarget("");
    play.ActionPlay();
    a.ActionDefineFunction("__play()", play);
    swf::FActionList pause;
    pause.SetVar("/:__bPlaying", false);
    pause.ActionSetTarget("");
    pause.ActionStop();
    a.ActionDefineFunction("__pause()", pause);
    swf::FActionList step;
    step.ActionSetTarget("/");
    // Builds the target label: with __iSlide 2 and inc 1 it is "__slide3". __iSlide itself changes
    // only when that slide's first frame runs SlideStartActions.
    step.PushString("__slide");
    step.GetVar("__iSlide");
    step.GetVar("inc");
    step.ActionAdd();
    step.ActionStringAdd();
    GotoWithPlayState(step);
    step.ActionSetTarget("");
    a.ActionDefineFunction("__step(inc)", step);
    swf::FActionList mute;
    mute.ActionSetTarget("/");
    // The guard keeps a second mute from saving volume 0 over the level that __unmute restores.
    mute.GetVar("__bMuted");
    mute.IfNot();
    mute.PushString("__mutevol");
    mute.CallObjectMethod("__theSound.getVolume", 0);
    mute.ActionSetVariable();
    mute.PushInt(0);
    mute.CallObjectMethod("__theSound.setVolume", 1);
    mute.ActionPop();
    mute.SetVar("__bMuted", true);
    mute.EndIf();
    a.ActionDefineFunction("__mute()", mute);
    swf::FActionList unmute;
    unmute.ActionSetTarget("/");
    unmute.GetVar("__bMuted");
    unmute.IfThen();
    unmute.GetVar("__mutevol");
    unmute.CallObjectMethod("__theSound.setVolume", 1);
    unmute.ActionPop();
    unmute.SetVar("__bMuted", false);
    unmute.EndIf();
    a.ActionDefineFunction("__unmute()", unmute);
    a.SetVar("/:__bPlaying", true);
    a.SetVar("__bMuted", false);
    // The name lies beneath the new object on the stack, as ActionSetVariable needs; the 0 is the
    // constructor's argument count.
    a.PushString("__theSound");
    a.PushInt(0);
    a.PushString("Sound");
    a.ActionNewObject();
    a.ActionSetVariable();
    a.SetVar("__iSlide", 0);

    auto toggle = std::make_unique<swf::FSprite>();
    toggle->ShowFrame();  // 0: empty
    toggle->FrameActions().ActionSetTarget("");
    toggle->FrameActions().ActionStop();
    toggle->ShowFrame();  // 1
    CallPath(toggle->FrameActions(), "/__play");
    toggle->FrameActions().ActionStop();
    toggle->ShowFrame();  // 2
    CallPath(toggle->FrameActions(), "/__pause");
    toggle->FrameActions().ActionStop();
    toggle->ShowFrame();  // 3
    StepCommand(toggle->FrameActions(), 1);
    toggle->ShowFrame();  // 4
    StepCommand(toggle->FrameActions(), -1);
    toggle->ShowFrame();  // 5
    swf::FActionList& restart = toggle->FrameActions();
    // The root is the target for the jump to "__start"; the target is then reset so that the
    // rewind moves this sprite.
    restart.ActionSetTarget("/");
    restart.PushString("__start");
    GotoWithPlayState(restart);
    restart.ActionSetTarget("");
    restart.ActionGotoFrame(0);
    toggle->ShowFrame();  // 6
    return movie.AddDef(std::move(toggle))->id;
}

void SlideStartActions(swf::FActionList& a, int n) {
    // The old number must be saved before it is overwritten: going from slide 2 to 3 leaves
    // __iPrev 2 and __iSlide 3.
    a.GetVar("__iSlide");
    a.SetVarFromStack("__iPrev");
    a.SetVar("__iSlide", n);
    a.SetVar("/:__pctTransition", 100);
}

void TransitionActions(swf::FActionList& a, int percent) {
    a.SetVar("/:__pctTransition", percent);
}

}  // namespace testmovies
