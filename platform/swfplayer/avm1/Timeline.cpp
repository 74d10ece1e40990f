// The actions on timelines, through the DisplayHost: gotos, play and stop, the numbered
// properties, clones, drags, loading and fscommand, the frames other actions wait for or
// call, and SetTarget.
#include <cmath>

#include "platform/AsciiCase.h"
#include "platform/NumberCast.h"
#include "platform/swfplayer/avm1/Convert.h"
#include "platform/swfplayer/avm1/Frame.h"
#include "platform/swfplayer/avm1/Interp.h"

namespace swfplayer::avm1 {

namespace {

constexpr int kPropertyCount = 22;  // _x ... _ymouse

// The property of a numbered index, cut toward zero (-0.5 is _x); -1 for none (NaN, out of
// range).
int PropertyIndex(double n) {
    // The lower test is against -1, not 0, so that -0.5 still passes and becomes 0. At the top
    // 21.9 becomes 21, while 22 gives -1.
    if (std::isnan(n) || n <= -1 || n >= kPropertyCount) return -1;
    return ClampedInt<int>(n, 0, kPropertyCount - 1);
}

}  // namespace

void Interp::DoGetProperty(Frame& f) {
    const double index = ToNumber(Pop(f));
    const Value target = Pop(f);
    Object* clip = ClipOf(f, target);
    const int i = PropertyIndex(index);
    // A result is pushed even when there is no clip or no such property, so the action takes two
    // values off the stack and leaves one in every case.
    Push(clip && i >= 0 ? host_.GetProperty(clip, i) : Value());
}

void Interp::DoSetProperty(Frame& f) {
    const Value value = Pop(f);
    const double index = ToNumber(Pop(f));
    const Value target = Pop(f);
    Object* clip = ClipOf(f, target);
    const int i = PropertyIndex(index);
    if (clip && i >= 0) host_.SetProperty(clip, i, value);
}

// Splits "path:frame" at its last colon. Both references are in and out: without a string or a
// colon they stay as the caller set them, so its own clip serves as the default. "a:b:3" resolves
// "a:b" as the clip and leaves "3" as the frame, still a string. A path that is empty or not found
// makes clip null, which callers must test.
void Interp::FrameOfPath(Frame& f, Object*& clip, Value& frame) {
    if (!frame.IsString()) return;
    String* s = frame.s;
    std::uint32_t colon = s->Length();
    for (std::uint32_t i = 0; i < s->Length(); ++i)
        if (s->At(i) == u':') colon = i;
    if (colon == s->Length()) return;
    clip = colon > 0 ? ResolveTargetPath(f, strings_.Substring(s, 0, colon)) : nullptr;
    frame = Value(strings_.Substring(s, colon + 1, s->Length() - colon - 1));
}

void Interp::SetTargetPath(Frame& f, String* path) {
    if (path->Empty()) {
        SetTarget(f, nullptr, false);
        return;
    }
    // From the timeline the code belongs to, whatever the target is now.
    SetTarget(f, nullptr, false);
    Object* t = ResolveTargetPath(f, path);
    // The last argument tells a path that named nothing from a plain reset, which also passes null
    // but with false.
    SetTarget(f, t, t == nullptr);
}

void Interp::DoGoto(Frame& f, const Value& frame, bool play, int bias) {
    Object* clip = Target(f);
    Value which = frame;
    if (frame.IsString()) {
        FrameOfPath(f, clip, which);
        // Text that reads as a number is a frame number, any other text a label. Labels go to the
        // host as they are, without the bias.
        const double n = avm1::StringToNumber(*which.s, 7);
        if (std::isnan(n)) {
            if (clip) host_.GotoLabel(clip, which.s, play);
            return;
        }
        which = Value(n);
    }
    if (!clip) return;
    const double n = ToNumber(which);
    // Frames count from 1: a goto to frame 0 or before does nothing, not even stop.
    if (std::isnan(n) || std::trunc(n) + bias < 1) return;
    // The host counts frames from 0: 2.9 with no bias gives 1, and with a bias of 10 gives 11.
    // Infinity passes the test above and is held to the upper bound here.
    host_.GotoFrame(clip, ClampedInt<int>(std::trunc(n) - 1 + bias, 0, 0xFFFFFF), play);
}

void Interp::DoGetUrl(Frame& f, String* url, String* target, int flags) {
    const std::string address = url->ToUtf8();
    // The prefix matches in any case and is 10 characters long. What follows it is the command,
    // the target string is its argument, and no request is made.
    if (ascii::StartsWithIgnoringCase(address, "fscommand:")) {
        host_.FsCommand(address.substr(10), target->ToUtf8());
        return;
    }
    UrlRequest request;
    request.url = address;
    request.target = target->ToUtf8();
    // The flags pack three fields: 0xC1 is method 1 with both load bits set. The plain GetURL
    // action passes 0, so it has none of them.
    request.method = flags & 3;
    request.loadTarget = (flags & 0x40) != 0;
    request.loadVariables = (flags & 0x80) != 0;
    request.from = Target(f) ? Target(f) : f.base;
    host_.GetUrl(request);
}

void Interp::RunTimelineCode(Object* timeline, Code* code) {
    Frame f;
    f.code = code;
    f.base = f.target = timeline;
    f.self = Value(timeline);
    f.version = code->Version();
    // The code's operands start above what the caller has on the stack.
    f.stackBase = sp_;
    // Four registers of its own.
    f.regBase = registers_.size();
    // regBase is the size before the resize, the index of the first new register: with 8 in use,
    // the frame gets 8 to 11.
    f.regCount = 4;
    registers_.resize(registers_.size() + 4);
    struct Restore {
        int& version;
        int saved;
        ~Restore() { version = saved; }
    } restore{version_, version_};
    // The old version is saved in restore before this line overwrites it, and comes back on every
    // way out, an exception included.
    version_ = f.version;
    RunFrame(f);
}

void Interp::DoCallFrame(Frame& f, const Value& frame) {
    Object* clip = Target(f);
    Value which = frame;
    FrameOfPath(f, clip, which);
    if (!clip) return;
    const FrameScripts scripts = host_.ScriptsOf(clip, which);
    for (const auto& block : scripts.blocks) {
        if (block.empty()) continue;
        // Each block that isn't empty counts as a call of its own. The guard is declared after
        // EnterCall, so LeaveCall runs only once EnterCall has returned.
        EnterCall();
        struct Leave {
            Interp& in;
            ~Leave() { in.LeaveCall(); }
        } leave{*this};
        // A version of 0 from the host means none is given, and the block runs under the caller's.
        RunTimelineCode(clip, CodeFor(block, scripts.version ? scripts.version : f.version));
    }
}

void Interp::DoTimelineAction(Frame& f, const Instr& ins) {
    // May be null. Actions on the clip then do nothing, but the cases below still pop their
    // operands, which keeps the stack in step.
    Object* clip = Target(f);
    switch (ins.op) {
        case op::NextFrame:
            if (clip) host_.NextFrame(clip);
            break;
        case op::PrevFrame:
            if (clip) host_.PrevFrame(clip);
            break;
        case op::Play:
            if (clip) host_.Play(clip);
            break;
        case op::Stop:
            if (clip) host_.Stop(clip);
            break;
        case op::ToggleQuality:
            host_.ToggleQuality();
            break;
        case op::StopSounds:
            host_.StopSounds();
            break;
        case op::GotoFrame:
            if (clip) host_.GotoFrame(clip, ins.u16, false);
            break;
        case op::GotoLabel:
            if (clip) host_.GotoLabel(clip, f.code->Str(ins.a), false);
            break;
        case op::GotoFrame2: {
            const Value frame = Pop(f);
            // Bit 0 says whether to play on; u16 is a bias only when bit 1 is set.
            DoGoto(f, frame, (ins.flags & 1) != 0, (ins.flags & 2) ? ins.u16 : 0);
            break;
        }
        case op::Call:
            DoCallFrame(f, Pop(f));
            break;
        case op::SetTarget:
            SetTargetPath(f, f.code->Str(ins.a));
            break;
        case op::SetTarget2: {
            // A clip is found again by its path: the first clip of that name.
            SetTargetPath(f, ToString(Pop(f)));
            break;
        }
        case op::GetURL:
            DoGetUrl(f, f.code->Str(ins.a), f.code->Str(ins.a + 1), 0);
            break;
        case op::GetURL2: {
            String* target = ToString(Pop(f));
            String* url = ToString(Pop(f));
            DoGetUrl(f, url, target, ins.flags);
            break;
        }
        case op::CloneSprite: {
            const double depth = ToNumber(Pop(f));
            String* name = ToString(Pop(f));
            Object* source = ClipOf(f, Pop(f));
            if (source) host_.CloneSprite(source, name, ClampedInt<int>(depth, -0x7FFFFFFF, 0x7FFFFFFF));
            break;
        }
        case op::RemoveSprite:
            if (Object* c = ClipOf(f, Pop(f))) host_.RemoveSprite(c);
            break;
        case op::StartDrag: {
            Object* c = ClipOf(f, Pop(f));
            const bool lock = ToBoolean(Pop(f));
            const bool constrain = ToBoolean(Pop(f));
            double rect[4];
            // The four bounds are on the stack only when constrain is true, the last on top, so
            // they are popped from rect[3] down. They must come off even when there is no clip to
            // drag.
            if (constrain) {
                rect[3] = ToNumber(Pop(f));
                rect[2] = ToNumber(Pop(f));
                rect[1] = ToNumber(Pop(f));
                rect[0] = ToNumber(Pop(f));
            }
            if (c) host_.StartDrag(c, lock, constrain ? rect : nullptr);
            break;
        }
        case op::EndDrag:
            host_.EndDrag();
            break;
        case op::WaitForFrame:
        case op::WaitForFrame2: {
            // WaitForFrame carries a frame counted from 0; WaitForFrame2 pops one counted from 1,
            // so 3 becomes 2.
            const int frame = ins.op == op::WaitForFrame
                                  ? ins.u16
                                  : ClampedInt<int>(std::trunc(ToNumber(Pop(f))) - 1, 0, 0xFFFFFF);
            std::uint32_t next = ins.next;
            // For a frame not yet loaded, flags is the number of actions to skip: each step moves
            // to the instruction that starts where the current one ends. Without a clip nothing is
            // skipped.
            if (clip && !host_.FrameLoaded(clip, frame))
                for (int i = 0; i < ins.flags; ++i) next = f.code->IndexAt(f.code->At(next).end);
            f.pc = next;
            break;
        }
        default:
            break;
    }
}

}  // namespace swfplayer::avm1
