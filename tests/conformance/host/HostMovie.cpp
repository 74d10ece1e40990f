#include "tests/conformance/host/HostMovie.h"

#include "swf/ActionList.h"
#include "swf/Actions.h"
#include "swf/Movie.h"
#include "swf/OutputStream.h"
#include "swf/Tag.h"
#include "tests/conformance/tests/ExternalCallbacks.h"

namespace rig {

namespace {

constexpr const char* kShow = "_level1";
constexpr int kCurrentFrame = 4;  // property indices of GetProperty
constexpr int kFramesLoaded = 12;

// Pops a target path and makes it the timeline the following actions act on.
void SetTargetFromStack(swf::FActionList& list) {
    list.AddAction(swf::FActionSimple::Get(0x20));  // ActionSetTarget2
}

// Makes the show's root the current timeline: there "/" and plain names are the show's
// own, as in the player control where the show is the root.
void EnterShow(swf::FActionList& list) {
    list.PushString(kShow);
    SetTargetFromStack(list);
}

// Back in the host's timeline, returning the value on top of the stack (kept in register
// 0 across the change of timeline).
void ReturnToHost(swf::FActionList& list) {
    list.ActionStoreRegister(0);
    list.ActionPop();
    list.ActionSetTarget("");
    list.PushRegister(0);
    list.ActionReturn();
}

// SetBackgroundColor: the stage colour the show is drawn on.
class BackgroundTag : public swf::FTag {
  public:
    explicit BackgroundTag(swf::FColor color) : FTag(swf::kTagSetBackgroundColor), color_(color) {}
    void Write(swf::FOutputStream& stream) override {
        swf::FOutputStream body;
        color_.Write(body, false);
        WriteTag(stream, body);
    }

  private:
    swf::FColor color_;
};

swf::FActionList Callbacks() {
    swf::FActionList a;

    swf::FActionList frames;
    frames.GetProperty(kFramesLoaded, kShow);
    frames.ActionReturn();
    RegisterCallback(a, "ShowFrames", "()", frames);

    swf::FActionList get;
    get.GetVar("name");
    EnterShow(get);
    get.ActionGetVariable();
    ReturnToHost(get);
    RegisterCallback(a, "GetVariable", "(name)", get);

    // gotoAndStop in the target timeline: GotoFrame2 counts frames from 1.
    swf::FActionList gotoFrame;
    gotoFrame.GetVar("frame");
    gotoFrame.PushInt(1);
    gotoFrame.ActionAdd();
    gotoFrame.GetVar("target");
    SetTargetFromStack(gotoFrame);
    gotoFrame.ActionGotoFrame2(false);
    gotoFrame.ActionSetTarget("");
    RegisterCallback(a, "TGotoFrame", "(target,frame)", gotoFrame);

    swf::FActionList gotoLabel;
    gotoLabel.GetVar("label");
    gotoLabel.GetVar("target");
    SetTargetFromStack(gotoLabel);
    gotoLabel.ActionGotoFrame2(false);
    gotoLabel.ActionSetTarget("");
    RegisterCallback(a, "TGotoLabel", "(target,label)", gotoLabel);

    swf::FActionList play;
    EnterShow(play);
    play.ActionPlay();
    play.ActionSetTarget("");
    RegisterCallback(a, "Play", "()", play);

    swf::FActionList stop;
    EnterShow(stop);
    stop.ActionStop();
    stop.ActionSetTarget("");
    RegisterCallback(a, "Stop", "()", stop);

    swf::FActionList frameNum;
    frameNum.GetProperty(kCurrentFrame, kShow);
    frameNum.PushInt(1);
    frameNum.ActionSubtract();
    frameNum.ActionReturn();
    RegisterCallback(a, "FrameNum", "()", frameNum);
    return a;
}

}  // namespace

void WriteHostMovie(const std::wstring& path, const HostMovie& host) {
    swf::FMovie movie(8);
    movie.AddTag(std::make_unique<BackgroundTag>(host.background));
    swf::FActionList& actions = movie.FrameActions();
    actions = Callbacks();
    actions.ActionGetURL(L"show.swf", L"_level1");  // loadMovieNum
    actions.ActionStop();
    movie.ShowFrame();
    movie.WriteFile(path, host.width * swf::kTwipsPerPixel, host.height * swf::kTwipsPerPixel,
                    host.frameRate);
}

}  // namespace rig
