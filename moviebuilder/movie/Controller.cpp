// The show controller every movie carries on its root timeline, and the names the hosts,
// the control bar and the mouse actions drive it by: "__play", "__pause", "__step(inc)",
// "__mute", "__unmute", "MouseInRect(l,t,r,b)", the root variables and the "__togglepp"
// sprite whose frames 2 to 6 are the hosts' commands.

#include "moviebuilder/movie/FlashSlideShow.h"
#include "moviebuilder/movie/MovieDepths.h"
#include "swf/DisplayList.h"

namespace {

// Property indexes for GetProperty. The empty path used with them means the current target, so the
// mouse position is in that timeline's own coordinates.
constexpr int kXMouse = 20;
constexpr int kYMouse = 21;

// Label on the stack: stay stopped while paused, play while playing.
void GotoKeepingState(swf::FActionList& a) {
    // The "/:" prefix reaches the root's variable whatever the current target is. One of the two
    // branches runs, and its goto takes the label off the stack.
    a.GetVar("/:__bPlaying");
    a.IfNot();
    a.ActionGotoFrame2(false);
    a.Else();
    a.ActionGotoFrame2(true);
    a.EndIf();
}

swf::FActionList PlayFunction(bool withButtons, bool play) {
    swf::FActionList body;
    body.SetVar("/:__bPlaying", play);
    if (withButtons) {
        body.ActionSetTarget("/__vcr/btnPlay");
        body.ActionGotoFrame(play ? 3 : 2);
    }
    // The target may still be the button here. Without this reset the play or stop below would act
    // on btnPlay and leave the timeline as it was.
    body.ActionSetTarget("");
    if (play)
        body.ActionPlay();
    else
        body.ActionStop();
    return body;
}

// The sum is numeric and comes before the string join: with __iSlide at 3 and inc at -1 the stack
// ends with "__slide2", the form of label that BeginSlideLabel writes. The root target makes both
// the variable and the goto refer to the root timeline.
swf::FActionList StepFunction() {
    swf::FActionList body;
    body.ActionSetTarget("/");
    body.PushString("__slide");
    body.GetVar("__iSlide");
    body.GetVar("inc");
    body.ActionAdd();
    body.ActionStringAdd();
    GotoKeepingState(body);
    body.ActionSetTarget("");
    return body;
}

// The test of __bMuted makes a repeated call do nothing. Without it a second mute would store
// volume 0 in __mutevol, and unmuting could not bring back the earlier level.
swf::FActionList MuteFunction(bool withButtons, bool mute) {
    swf::FActionList body;
    body.ActionSetTarget("/");
    body.GetVar("__bMuted");
    if (mute) {
        body.IfNot();
        // The name is pushed before the volume is read, because ActionSetVariable takes the value
        // from the top of the stack and the name from below it.
        body.PushString("__mutevol");
        body.CallObjectMethod("__theSound.getVolume", 0);
        body.ActionSetVariable();
        body.PushInt(0);
        body.CallObjectMethod("__theSound.setVolume", 1);
    } else {
        body.IfThen();
        body.GetVar("__mutevol");
        body.CallObjectMethod("__theSound.setVolume", 1);
    }
    // Both branches end in setVolume, so one pop drops its return value for either. The flag and
    // the button change inside the same condition.
    body.ActionPop();
    body.SetVar("__bMuted", mute);
    if (withButtons) {
        // As the play toggle: frame 3 shows its second button (unmute), frame 4 its first.
        body.ActionSetTarget("__vcr/btnMute");
        body.ActionGotoFrame(mute ? 2 : 3);
    }
    body.EndIf();
    body.ActionSetTarget("");
    return body;
}

}  // namespace

namespace controller {

// A call leaves a return value on the stack even if the function returns nothing, so the pop keeps
// the stack level.
void CallAndPop(swf::FActionList& list, const std::string& path) {
    list.CallFunctionPath(0, path);
    list.ActionPop();
}

// The call takes its operands in this order: argument, argument count, name. The root target lets
// the bare name "__step" be found when the caller is a sprite.
void CallStep(swf::FActionList& a, int inc) {
    a.ActionSetTarget("/");
    a.PushInt(inc);
    a.PushInt(1);
    a.PushString("__step");
    a.ActionCallFunction();
    a.ActionPop();
    a.ActionSetTarget("");
}

// The label must already be on the stack. Modes 1 and 2 call the controller function after the
// goto, so that __bPlaying and the play button agree with the timeline; other modes follow the
// flag as it stands.
void AddGotoWithPlayState(swf::FActionList& list, int mode) {
    switch (mode) {
        case 1:
            list.ActionGotoFrame2(true);
            CallAndPop(list, "/__play");
            break;
        case 2:
            list.ActionGotoFrame2(false);
            CallAndPop(list, "/__pause");
            break;
        default:
            GotoKeepingState(list);
            break;
    }
}

// All four comparisons are strict, so the border counts as outside: with l at 10 and r at 50, x at
// 10 fails and x at 11 passes.
swf::FActionList ActionsMouseInRect() {
    swf::FActionList a;
    a.GetProperty(kYMouse, "");
    a.GetVar("t");
    a.ActionGreater();
    a.GetProperty(kYMouse, "");
    a.GetVar("b");
    a.ActionLess();
    a.ActionAnd();
    a.GetProperty(kXMouse, "");
    a.GetVar("l");
    a.ActionGreater();
    a.ActionAnd();
    a.GetProperty(kXMouse, "");
    a.GetVar("r");
    a.ActionLess();
    a.ActionAnd();
    a.IfNot();
    a.PushBool(false);
    a.ActionReturn();
    a.EndIf();
    a.PushBool(true);
    a.ActionReturn();
    return a;
}

// In "a^(b)c" the opening is at 1 and the bracket at 4, so the name is the one character at 3.
// Empty names are skipped, repeated ones are kept, and an opening without a closing bracket ends
// the search.
std::vector<std::wstring> FindTextVariableNames(const std::wstring& text) {
    std::vector<std::wstring> names;
    std::size_t at = 0;
    for (;;) {
        const std::size_t open = text.find(L"^(", at);
        if (open == std::wstring::npos) break;
        const std::size_t close = text.find(L')', open + 2);
        if (close == std::wstring::npos) break;
        if (close > open + 2) names.push_back(text.substr(open + 2, close - open - 2));
        at = close + 1;
    }
    return names;
}

void PushTextWithVariables(swf::FActionList& list, const FlashSlideShow& movie, const std::wstring& text) {
    // The empty string gives the first ActionStringAdd something to join to, so exactly one string
    // is left on the stack, even for empty text.
    list.PushString("");
    std::size_t at = 0;
    for (;;) {
        const std::size_t open = text.find(L"^(", at);
        if (open == std::wstring::npos) break;
        const std::size_t close = text.find(L')', open + 2);
        if (close == std::wstring::npos) break;
        if (open > at) {
            list.PushString(text.substr(at, open - at));
            list.ActionStringAdd();
        }
        const std::string variable = movie.FindTextVariable(text.substr(open + 2, close - open - 2));
        // A name without a variable adds nothing, so its whole placeholder vanishes from the
        // result.
        if (!variable.empty()) {
            list.GetVar(variable);
            list.ActionStringAdd();
        }
        at = close + 1;
    }
    // The tail also covers an unclosed "^(", which therefore stays in the text as written.
    if (at < text.size()) {
        list.PushString(text.substr(at));
        list.ActionStringAdd();
    }
}

}  // namespace controller

void FlashSlideShow::AddController(bool withButtons) {
    swf::FActionList a;
    a.ActionDefineFunction("__play", PlayFunction(withButtons, true));
    a.ActionDefineFunction("__pause", PlayFunction(withButtons, false));
    a.ActionDefineFunction("__step(inc)", StepFunction());
    a.ActionDefineFunction("__mute", MuteFunction(withButtons, true));
    a.ActionDefineFunction("__unmute", MuteFunction(withButtons, false));
    a.SetVar("/:__bPlaying", true);
    a.SetVar("__bMuted", false);
    // The variable's name waits on the stack under the new object until ActionSetVariable joins
    // them. The 0 is the argument count: a Sound made without a target governs the volume of the
    // whole movie.
    a.PushString("__theSound");
    a.PushInt(0);
    a.PushString("Sound");
    a.ActionNewObject();
    a.ActionSetVariable();
    a.ActionDefineFunction("MouseInRect(l,t,r,b)", controller::ActionsMouseInRect());
    DoAction(a);

    // Frames 2 to 6 are the hosts' commands. Each goes back to frame 0 when done, so that
    // the same command sent twice runs twice (a goto to the frame the sprite stands on runs
    // nothing).
    auto sprite = std::make_unique<swf::FSprite>();
    sprite->ShowFrame();  // 0: empty
    swf::FActionList& f = sprite->FrameActions();
    f.ActionSetTarget("");
    f.ActionStop();
    // The stop on frame 1 keeps the sprite from running on into the command frames when the movie
    // starts.
    sprite->ShowFrame();                                   // 1
    for (const char* command : {"/__play", "/__pause"}) {  // 2, 3
        controller::CallAndPop(f, command);
        f.ActionStop();
        f.ActionGotoFrame(0);
        sprite->ShowFrame();
    }
    for (int inc : {1, -1}) {  // 4, 5
        controller::CallStep(f, inc);
        f.ActionSetTarget("");
        f.ActionGotoFrame(0);
        sprite->ShowFrame();
    }
    // The goto must move the root and not this sprite, hence the target change around it.
    f.ActionSetTarget("/");  // 6
    f.PushString("__start");
    GotoKeepingState(f);
    f.ActionSetTarget("");
    f.ActionGotoFrame(0);
    sprite->ShowFrame();
    const int id = AddDefTag(std::move(sprite))->id;
    PlaceObject(std::uint16_t(id), std::uint16_t(depth::kController), "__togglepp");
}

void FlashSlideShow::SetSlideIndex(int n) {
    swf::FActionList& a = FrameActions();
    // The old index is saved before it is overwritten: going from slide 2 to 3 leaves __iPrev at 2
    // and __iSlide at 3.
    a.GetVar("__iSlide");
    a.SetVarFromStack("__iPrev");
    a.SetVar("__iSlide", n);
}

void FlashSlideShow::BeginSlideLabel(int n) {
    FrameLabel("__slide" + std::to_string(n), false);
    SetSlideIndex(n);
}

void FlashSlideShow::GotoLabelAndPlay(const std::string& label) {
    swf::FActionList a;
    a.ActionGotoLabel(label);
    controller::CallAndPop(a, "/__play");
    DoAction(a);
}

std::string FlashSlideShow::MakeGlobalVarName() {
    return "_g_" + std::to_string(globalNameCounter_++);
}

// The first entry with the name wins. An empty result means not found, which PushTextWithVariables
// tests for.
std::string FlashSlideShow::FindTextVariable(const std::wstring& name) const {
    for (const auto& [n, variable] : textVariables_)
        if (n == name) return variable;
    return {};
}
