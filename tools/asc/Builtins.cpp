// The Flash 4 and 5 built-in functions that compile to actions of their own.
#include <algorithm>
#include <cctype>

#include "tools/asc/Generator.h"

namespace asc {

namespace {

// The numbered properties of GetProperty and SetProperty.
const char* const kProperties[] = {
    "_x",          "_y",     "_xscale",      "_yscale",    "_currentframe", "_totalframes",  "_alpha",
    "_visible",    "_width", "_height",      "_rotation",  "_target",       "_framesloaded", "_name",
    "_droptarget", "_url",   "_highquality", "_focusrect", "_soundbuftime", "_quality",      "_xmouse",
    "_ymouse"};

// Matches without regard to case, and takes the property bare or quoted: _Alpha and "_alpha" both
// give 6. The position in kProperties is itself the number the actions take, so entries there must
// keep their order. Gives -1 for any other expression, since the property has to be known at
// compile time.
int PropertyIndex(const Expr& e) {
    if (e.kind != Expr::Name && e.kind != Expr::String) return -1;
    std::string name = e.text;
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    // The bound is written out by hand and must change together with the length of kProperties.
    for (int i = 0; i < 22; ++i)
        if (name == kProperties[i]) return i;
    return -1;
}

// A built-in's name, the argument counts it accepts and its lowest SWF version. Builtin checks a
// call against these before it emits anything.
struct Form {
    const char* name;
    int minArgs, maxArgs;
    int version;  // the first version that has it
};

// Names match exactly, case included. A name added here also needs a branch in Builtin or an entry
// in its unary table, because the last branch there treats an unknown name as a one-argument
// action.
const Form kForms[] = {
    {"trace", 1, 1, 4},
    {"getTimer", 0, 0, 4},
    {"gotoAndPlay", 1, 1, 1},
    {"gotoAndStop", 1, 1, 1},
    {"play", 0, 0, 1},
    {"stop", 0, 0, 1},
    {"nextFrame", 0, 0, 1},
    {"prevFrame", 0, 0, 1},
    {"toggleHighQuality", 0, 0, 1},
    {"stopAllSounds", 0, 0, 1},
    {"getProperty", 2, 2, 4},
    {"setProperty", 3, 3, 4},
    {"duplicateMovieClip", 3, 3, 4},
    {"removeMovieClip", 1, 1, 4},
    {"startDrag", 1, 6, 4},
    {"stopDrag", 0, 0, 4},
    {"getURL", 1, 3, 1},
    {"loadMovie", 2, 3, 4},
    {"loadMovieNum", 2, 3, 4},
    {"loadVariables", 2, 3, 4},
    {"loadVariablesNum", 2, 3, 4},
    {"unloadMovie", 1, 1, 4},
    {"unloadMovieNum", 1, 1, 3},
    {"fscommand", 1, 2, 3},
    {"eval", 1, 1, 4},
    {"set", 2, 2, 4},
    {"targetPath", 1, 1, 5},
    {"chr", 1, 1, 4},
    {"ord", 1, 1, 4},
    {"mbchr", 1, 1, 4},
    {"mbord", 1, 1, 4},
    {"int", 1, 1, 4},
    {"length", 1, 1, 4},
    {"mblength", 1, 1, 4},
    {"substring", 3, 3, 4},
    {"mbsubstring", 3, 3, 4},
    {"random", 1, 1, 4},
    {"Number", 1, 1, 5},
    {"String", 1, 1, 5},
    {"call", 1, 1, 4},
};

bool IsLiteralString(const Expr& e) {
    return e.kind == Expr::String;
}

// Turns the optional method argument into GetURL2's number: 0 when it is left out, 1 for GET, 2
// for POST, in any letter case. The number is fixed in the action, so the argument must be a
// string literal and not a computed value.
int Method(const Expr* e) {
    if (!e) return 0;
    if (e->kind != Expr::String) throw CompileError(e->pos, "the method must be \"GET\" or \"POST\"");
    std::string m = e->text;
    std::transform(m.begin(), m.end(), m.begin(), [](unsigned char c) { return std::toupper(c); });
    if (m == "GET") return 1;
    if (m == "POST") return 2;
    throw CompileError(e->pos, "the method must be \"GET\" or \"POST\"");
}

}  // namespace

// Emits the call as dedicated actions and returns true, or returns false with nothing emitted so
// that the caller can compile an ordinary call. The caller must already have ruled out locals and
// class members of the same name. Each branch emits its actions and sets value if a result stays
// on the stack; the last lines then match the stack to wantValue.
bool Generator::Builtin(const Expr& call, bool wantValue) {
    const std::string& name = call.a[0]->text;
    const Form* form = nullptr;
    for (const Form& f : kForms)
        if (name == f.name) form = &f;
    if (!form) return false;
    // call.a[0] is the callee, so the arguments start at index 1.
    const int count = static_cast<int>(call.a.size()) - 1;
    if (count < form->minArgs || count > form->maxArgs) {
        // Number(a, b) and friends with other counts are ordinary calls.
        if (name == "Number" || name == "String" || name == "int" || name == "length") return false;
        throw CompileError(
            call.pos, "'" + name + "' takes " + std::to_string(form->minArgs) +
                          (form->maxArgs != form->minArgs ? " to " + std::to_string(form->maxArgs) : "") +
                          " arguments");
    }
    // Checked after the argument count, so a call that falls back to an ordinary one is not held
    // to the built-in's version.
    Need(form->version, call.pos, "'" + name + "'");
    auto arg = [&](int i) -> const Expr& { return *call.a[i + 1]; };
    // Null stands for an argument the call left out; Method and the literal tests below rely on
    // that.
    auto optional = [&](int i) -> const Expr* { return i < count ? call.a[i + 1].get() : nullptr; };
    bool value = false;  // whether the form leaves a value
    using namespace swf;

    if (name == "trace") {
        Value(arg(0));
        out_.Action(kActionTrace);
    } else if (name == "getTimer") {
        out_.ActionGetTime();
        value = true;
    } else if (name == "gotoAndPlay" || name == "gotoAndStop") {
        const bool play = name == "gotoAndPlay";
        const Expr& frame = arg(0);
        // A whole literal frame fits GotoFrame, whose operand is a 16-bit number counted from 0.
        // gotoAndPlay(5) writes 4, and the limit 65536 writes 65535. The range test comes first,
        // so the cast to int only sees values it can hold. Something like 2.5 or 0 goes to the
        // expression branch.
        if (frame.kind == Expr::Number && frame.number >= 1 && frame.number <= 65536 &&
            frame.number == static_cast<int>(frame.number)) {
            out_.ActionGotoFrame(static_cast<std::uint16_t>(frame.number - 1));
            if (play) out_.ActionPlay();
        } else if (frame.kind == Expr::String) {
            // A literal string is taken as a frame label and stored in the action itself, with
            // nothing pushed.
            out_.ActionGotoLabel(Encode(frame.text, frame.pos));
            if (play) out_.ActionPlay();
        } else {
            Need(4, call.pos, "'" + name + "' with an expression");
            Value(frame);
            // GotoFrame2 takes the frame from the stack and carries the play flag itself, so no
            // separate Play follows.
            out_.ActionGotoFrame2(play);
        }
    } else if (name == "play") {
        out_.ActionPlay();
    } else if (name == "stop") {
        out_.ActionStop();
    } else if (name == "nextFrame") {
        out_.ActionNextFrame();
    } else if (name == "prevFrame") {
        out_.ActionPreviousFrame();
    } else if (name == "toggleHighQuality") {
        out_.Action(kActionToggleQuality);
    } else if (name == "stopAllSounds") {
        out_.Action(kActionStopSounds);
    } else if (name == "getProperty" || name == "setProperty") {
        // Looked up before anything is emitted. The actions expect the target, then the property
        // number, then for setProperty the new value on top.
        const int index = PropertyIndex(arg(1));
        if (index < 0) throw CompileError(arg(1).pos, "not a property name");
        Value(arg(0));
        PushNumber(index);
        if (name == "setProperty") {
            Value(arg(2));
            out_.ActionSetProperty();
        } else {
            out_.Action(kActionGetProperty);
            value = true;
        }
    } else if (name == "duplicateMovieClip") {
        // Script depths lie 16384 above the timeline's.
        Value(arg(0));
        Value(arg(1));
        Value(arg(2));
        // The sum is made at run time because the depth may be any expression: a depth of 3
        // becomes 16387. CloneSprite then finds source, new name and depth, with the depth on top.
        PushNumber(16384);
        out_.Action(v_ <= 4 ? kActionAdd : kActionAdd2);
        out_.Action(kActionCloneSprite);
    } else if (name == "removeMovieClip") {
        Value(arg(0));
        out_.Action(kActionRemoveSprite);
    } else if (name == "startDrag") {
        // The table can only express a range, so 3, 4 and 5 are refused here: the four bounds come
        // all together or not at all.
        if (count != 1 && count != 2 && count != 6)
            throw CompileError(call.pos, "'startDrag' takes 1, 2 or 6 arguments");
        if (count == 6) {
            // StartDrag pops the target, the lock flag and the constrain flag, and the bounds only
            // if that flag is true. They are therefore pushed in the reverse order, bounds first
            // and target last.
            for (int i = 2; i < 6; ++i) Value(arg(i));
            PushBool(true);
        } else {
            PushBool(false);
        }
        if (count >= 2)
            Value(arg(1));
        else
            PushBool(false);
        Value(arg(0));
        out_.Action(kActionStartDrag);
    } else if (name == "stopDrag") {
        out_.Action(kActionEndDrag);
    } else if (name == "getURL") {
        const Expr* window = optional(1);
        const int method = Method(optional(2));
        // GetURL holds its two strings inside the action and has no method, so it serves only when
        // both are literals and no method is given. Every other case needs GetURL2, which takes
        // them from the stack.
        if (IsLiteralString(arg(0)) && (!window || IsLiteralString(*window)) && method == 0) {
            out_.AddAction(new FActionGetURL(Encode(arg(0).text, arg(0).pos),
                                             window ? Encode(window->text, window->pos) : ""));
        } else {
            Need(4, call.pos, "'getURL' with an expression");
            Value(arg(0));
            if (window)
                Value(*window);
            else
                PushString("", call.pos);
            out_.ActionGetURL2(method, false, false);
        }
    } else if (name == "loadMovie" || name == "loadVariables" || name == "unloadMovie") {
        const bool unload = name == "unloadMovie";
        // Unloading is loading an empty URL into the target, so unloadMovie's only argument is the
        // target and not the URL.
        if (unload)
            PushString("", call.pos);
        else
            Value(arg(0));
        Value(arg(unload ? 0 : 1));
        // The second flag says that the target is a clip path, the third that the result is
        // variables and not a movie.
        out_.ActionGetURL2(unload ? 0 : Method(optional(2)), true, name == "loadVariables");
    } else if (name == "loadMovieNum" || name == "loadVariablesNum" || name == "unloadMovieNum") {
        const bool unload = name == "unloadMovieNum";
        const Expr& level = arg(unload ? 0 : 1);
        const int method = unload ? 0 : Method(optional(2));
        // A whole, non-negative literal level has its target name built here: level 2 becomes
        // "_level2".
        const bool literalLevel =
            level.kind == Expr::Number && level.number >= 0 && level.number == static_cast<int>(level.number);
        const std::string levelName =
            literalLevel ? "_level" + std::to_string(static_cast<int>(level.number)) : "";
        // loadVariablesNum can't take the short form, since GetURL has no flag for loading
        // variables.
        if (name != "loadVariablesNum" && literalLevel && method == 0 &&
            (unload || IsLiteralString(arg(0)))) {
            out_.AddAction(new FActionGetURL(unload ? "" : Encode(arg(0).text, arg(0).pos), levelName));
        } else {
            Need(4, call.pos, "'" + name + "' with an expression");
            if (unload)
                PushString("", call.pos);
            else
                Value(arg(0));
            if (literalLevel) {
                PushString(levelName, level.pos);
            } else {
                // The level is only known at run time, so the script itself joins "_level" and the
                // number. Flash 4 needs the string action for this, as its Add is numeric; Add2
                // joins when one side is a string.
                PushString("_level", level.pos);
                Value(level);
                out_.Action(v_ <= 4 ? kActionStringAdd : kActionAdd2);
            }
            out_.ActionGetURL2(method, false, name == "loadVariablesNum");
        }
    } else if (name == "fscommand") {
        const Expr* args = optional(1);
        if (IsLiteralString(arg(0)) && (!args || IsLiteralString(*args))) {
            // A command travels as a URL with the FSCommand: prefix, and its arguments take the
            // place of the window.
            out_.AddAction(new FActionGetURL("FSCommand:" + Encode(arg(0).text, arg(0).pos),
                                             args ? Encode(args->text, args->pos) : ""));
        } else {
            Need(4, call.pos, "'fscommand' with an expression");
            PushString("FSCommand:", call.pos);
            Value(arg(0));
            out_.Action(v_ <= 4 ? kActionStringAdd : kActionAdd2);
            if (args)
                Value(*args);
            else
                PushString("", call.pos);
            out_.ActionGetURL2(0, false, false);
        }
    } else if (name == "eval") {
        Value(arg(0));
        out_.ActionGetVariable();
        value = true;
    } else if (name == "set") {
        Value(arg(0));
        Value(arg(1));
        // SetVariable consumes both name and value, so the value is first copied to register 0 and
        // then read back as the result. Returning here skips the final adjustment, which would
        // push an undefined on top of it.
        if (wantValue && v_ >= 5) {
            out_.ActionStoreRegister(0);
            out_.ActionSetVariable();
            Scratch();
            return true;
        }
        out_.ActionSetVariable();
    } else if (name == "call") {
        Value(arg(0));
        // Call has a code in the range that carries a length in the SWF format, so it is given an
        // explicit empty body although it has no operands.
        out_.ActionRaw(kActionCall, {});
    } else {
        // One value in, one out.
        static const std::pair<const char*, int> unary[] = {
            {"targetPath", kActionTargetPath}, {"chr", kActionAsciiToChar},
            {"ord", kActionCharToAscii},       {"mbchr", kActionMBAsciiToChar},
            {"mbord", kActionMBCharToAscii},   {"int", kActionToInteger},
            {"length", kActionStringLength},   {"mblength", kActionMBStringLength},
            {"random", kActionRandomNumber},   {"Number", kActionToNumber},
            {"String", kActionToString}};
        if (name == "substring" || name == "mbsubstring") {
            // The extract actions pop the count first, then the start, then the string, which is
            // the source order pushed as it stands.
            for (int i = 0; i < 3; ++i) Value(arg(i));
            out_.Action(name == "substring" ? kActionStringExtract : kActionMBStringExtract);
        } else {
            Value(arg(0));
            // Exactly one word matches, because the names handled above never get here and the
            // table holds each remaining one once.
            for (const auto& [word, code] : unary)
                if (name == word) out_.Action(code);
        }
        value = true;
    }
    // Keeps the promise made to the caller: one value when wanted, none otherwise. getTimer() as a
    // statement has its result popped, and play() inside an expression yields undefined.
    if (value && !wantValue) out_.ActionPop();
    if (!value && wantValue) PushUndefined(call.pos);
    return true;
}

}  // namespace asc
