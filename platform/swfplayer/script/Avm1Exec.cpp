// The action loop of the interpreter.
#include <algorithm>
#include <optional>
#include <chrono>
#include <cmath>

#include "platform/ByteOrder.h"
#include "platform/Utf8.h"
#include "platform/swfplayer/script/Avm1.h"
#include "platform/swfplayer/script/Avm1Frame.h"
#include "platform/swfplayer/movie/Error.h"
#include "platform/NumberCast.h"
#include "platform/swfplayer/movie/Reader.h"

namespace swfplayer::avm1 {

// Runs the bytecode of one frame: a loop takes an opcode from f.code and carries it out against
// the frame's operand stack, registers, scope and target clip. Opcodes from 0x80 up bring a length
// and an argument block; lower ones have none. Execute enters itself again for Try blocks, on the
// same frame with narrowed bounds, and for another timeline frame's actions, on a new frame. The
// action budget and call depth belong to the interpreter, so nested runs draw on the same counts.
// A script's own exceptions travel as ScriptThrow, which Try catches, while exceeded limits leave
// as ScriptAbort.
std::string NumberToString(double n);

// The caller prepares code, begin, end, pc, base and scope in the frame. The outcome is left there
// too: result and returned after a return action, and pc at the place where control stopped, which
// the Try action reads to tell a normal end from a jump. Damaged code ends the run quietly with a
// plain return, not with an exception.
void Interpreter::Execute(Frame& f) {
    CheckNativeStack();
    // The frame's stack and registers count as held memory while it runs (try blocks run
    // their ranges of the same frame).
    const bool registered = frames_.empty() || frames_.back() != &f;
    // A Try block calls Execute with the frame that is already at the back of the list, so the
    // test above keeps it from being entered, and later removed, twice.
    if (registered) frames_.push_back(&f);
    // Removal sits in a destructor because the loop can be left by ScriptThrow or ScriptAbort as
    // well as by return. Nested runs take their own entries off first, so the back is this frame
    // again when it is popped.
    struct Unregister {
        std::vector<const Frame*>& frames;
        bool registered;
        ~Unregister() {
            if (registered) frames.pop_back();
        }
    } unregister{frames_, registered};
    const int version = version_;
    auto& st = f.stack;
    // An empty stack yields undefined, so an action with too few operands still runs, on undefined
    // values, and no handler has to check the depth first.
    auto pop = [&]() -> Value {
        if (st.empty()) return Value();
        Value v = std::move(st.back());
        st.pop_back();
        return v;
    };
    // Values reach the operand stack through here so that the depth limit, the work for copying
    // string bytes and the memory charge are applied in one place. The limit is tested before the
    // value is stored.
    auto push = [&](Value v) {
        if (st.size() >= limits_.stack) throw ScriptAbort{"stack overflow"};
        Work(v.s.size());
        Charge(sizeof(Value) + v.s.size());
        st.push_back(std::move(v));
    };
    // Before version 5 the comparison and logic actions answer with the numbers 1 and 0, from
    // version 5 on with real booleans. Some newer actions, such as 0x48 and 0x66, push a boolean
    // directly whatever the version.
    auto pushBool = [&](bool b) { version >= 5 ? push(Value(b)) : push(Value(b ? 1 : 0)); };
    auto num = [&](const Value& v) { return ToNumber(v); };
    auto str = [&](const Value& v) { return ToString(v); };
    // Reduces an object to something that can be added or compared. A boxed value gives up its
    // content and a clip becomes its string; for other objects a valueOf written in script is
    // called with no arguments, while a missing or native one leads to the string form. The
    // script's valueOf may itself return an object, so callers must not assume that the result is
    // a primitive.
    auto primitive = [&](const Value& v) -> Value {
        if (v.type != Value::ObjectRef) return v;
        if (v.o->kind == Object::Boxed) return v.o->boxed;
        if (v.o->kind == Object::Clip) return Value(str(v));
        const Value valueOf = GetMember(v, "valueOf");
        if (valueOf.type == Value::ObjectRef && valueOf.o->function && !valueOf.o->function->native) {
            std::vector<Value> none;
            return Call(valueOf.o, v.o, none, Target(f));
        }
        return Value(str(v));
    };
    // Equality with conversion, used by 0x49, and by 0x66 once that has found the types equal.
    // Values of the same type are compared at once; otherwise each round converts one step and
    // tries again. For true == "1", true becomes the number 1, the string is read as a number, and
    // 1 == 1 holds.
    auto looseEquals = [&](Value a, Value b) -> bool {
        // The bound matters when valueOf keeps returning objects: after three rounds the values
        // count as unequal. Ordinary cases settle sooner, for example an object against a string
        // turns into two strings in the first round and is compared in the second.
        for (int round = 0; round < 3; ++round) {
            if (a.type == b.type) {
                switch (a.type) {
                    case Value::Undefined:
                    case Value::Null:
                        return true;
                    case Value::Bool:
                        return a.b == b.b;
                    case Value::Number:
                        // NaN is unequal to itself here, as in IEEE arithmetic.
                        return a.n == b.n;
                    case Value::String:
                        return a.s == b.s;
                    case Value::ObjectRef:
                        // One clip can be wrapped by several script objects, so two clips are
                        // compared by the display object behind their handles and not by the
                        // wrapper's address.
                        if (a.o->kind == Object::Clip && b.o->kind == Object::Clip)
                            return *a.o->clip == *b.o->clip;
                        return a.o == b.o;
                }
            }
            const bool an = a.type == Value::Undefined || a.type == Value::Null;
            const bool bn = b.type == Value::Undefined || b.type == Value::Null;
            // Undefined and null equal each other and nothing else. This has to come before the
            // conversions below, which could otherwise turn them into numbers or strings that
            // match.
            if (an || bn) return an && bn;
            if (a.type == Value::Bool) a = Value(a.b ? 1 : 0);
            if (b.type == Value::Bool) b = Value(b.b ? 1 : 0);
            if (a.type == Value::ObjectRef) a = primitive(a);
            if (b.type == Value::ObjectRef) b = primitive(b);
            if (a.type == Value::Number && b.type == Value::String) return a.n == num(b);
            if (a.type == Value::String && b.type == Value::Number) return num(a) == b.n;
        }
        return false;
    };
    // Asks for the target anew at each use, because the SetTarget actions change it in the middle
    // of a run. The result can be null, and the clip actions then do nothing.
    auto target = [&]() { return Target(f); };
    // Turns an operand into a display object: a clip value directly, an empty path as the current
    // target, and other text as a path from the target, or from the base clip when there is no
    // target. The result may be null, since a clip's handle can hold null and a path can fail to
    // resolve, so callers test it.
    auto clipOf = [&](const Value& v) -> DisplayObject* {
        if (IsClipValue(v)) return *v.o->clip;
        const std::string path = str(v);
        if (path.empty()) return target();
        return ResolvePath(path, target() ? target() : static_cast<Clip*>(*f.base),
                           path.find('/') == std::string::npos);
    };
    auto wideLength = [](const std::string& s) { return utf8::Decode(s).size(); };

    // The lower bound counts as much as the upper one: inside a Try block begin and end cover that
    // block alone, and a jump to either side ends this run with pc at the jump's target. The flag
    // stops the loop after a return made inside a nested Try block.
    while (f.pc >= f.begin && f.pc < std::min(f.end, f.code.size()) && !f.returned) {
        // The budget is a member and is not reset here, so loops, Try blocks and nested frames use
        // it up together. A backward jump that never ends is stopped by it.
        if (actionsLeft_ == 0) throw ScriptAbort{"the script ran too long"};
        --actionsLeft_;
        while (!f.with.empty() && f.pc >= f.with.back().first) f.with.pop_back();
        const std::uint8_t op = f.code[f.pc++];
        Reader args;
        // The length is two bytes, low byte first, followed by that many argument bytes. With the
        // opcode at 10 and a length of 4, the arguments fill 13 to 16 and pc ends at 17. A length
        // or block that runs past the code ends the run.
        if (op >= 0x80) {
            if (f.pc + 2 > f.code.size()) return;
            const std::size_t length = byteorder::LoadLE16(f.code.data() + f.pc);
            f.pc += 2;
            if (f.pc + length > f.code.size()) return;
            args = Reader(f.code.data() + f.pc, length);
            // Moving pc on before the action runs makes it point to the next action. Jump offsets,
            // function bodies, With ranges and Try blocks below are all counted from there, and an
            // action that leaves some of its arguments unread is still passed over whole.
            f.pc += length;
        }
        switch (op) {
            case 0x00:
                return;
            case 0x04:  // NextFrame
                if (Clip* c = target()) c->runtime.Goto(*c, c->frame + 1, false);
                break;
            case 0x05:  // PrevFrame
                if (Clip* c = target()) c->runtime.Goto(*c, std::max(0, c->frame - 1), false);
                break;
            case 0x06:
                if (Clip* c = target()) c->playing = true;
                break;
            case 0x07:
                if (Clip* c = target()) c->playing = false;
                break;
            case 0x08:  // ToggleQuality
                break;
            case 0x09:
                // The host's callbacks are optional, so each is tested before it is called;
                // without one the action does nothing, or gives 0 for the time.
                if (host_.stopSounds) host_.stopSounds();
                break;
            case 0x0A: {
                // The right operand is on top. Declarators in one declaration are initialized from
                // left to right, so b really is popped first; as two arguments of a single call
                // the order of the pops would not be fixed.
                const double b = num(pop()), a = num(pop());
                push(a + b);
                break;
            }
            case 0x0B: {
                const double b = num(pop()), a = num(pop());
                push(a - b);
                break;
            }
            case 0x0C: {
                const double b = num(pop()), a = num(pop());
                push(a * b);
                break;
            }
            case 0x0D: {
                const double b = num(pop()), a = num(pop());
                // Below version 5 a division by zero gives a text. Later versions push the
                // floating-point result, so 1 / 0 is Infinity and 0 / 0 is NaN.
                if (b == 0 && version < 5)
                    push(Value("#ERROR#"));
                else
                    push(a / b);
                break;
            }
            case 0x0E: {
                const double b = num(pop()), a = num(pop());
                pushBool(a == b);
                break;
            }
            case 0x0F: {
                const double b = num(pop()), a = num(pop());
                pushBool(a < b);
                break;
            }
            case 0x10: {
                // Both operands are popped before the logic is applied. Popping inside the &&
                // expression would leave one on the stack whenever the first value decided the
                // result.
                const bool b = ToBoolean(pop()), a = ToBoolean(pop());
                pushBool(a && b);
                break;
            }
            case 0x11: {
                const bool b = ToBoolean(pop()), a = ToBoolean(pop());
                pushBool(a || b);
                break;
            }
            case 0x12:
                pushBool(!ToBoolean(pop()));
                break;
            case 0x13: {
                const std::string b = str(pop()), a = str(pop());
                pushBool(a == b);
                break;
            }
            case 0x14:
            case 0x31:
                // 0x14 counts bytes of the UTF-8 text and 0x31 counts decoded characters: a lone é
                // is 2 for the first and 1 for the second.
                push(static_cast<double>(op == 0x31 ? wideLength(str(pop())) : str(pop()).size()));
                break;
            case 0x15:
            case 0x35: {  // substring: string, 1-based index, count
                const double count = num(pop()), index = num(pop());
                const std::wstring s = utf8::Decode(str(pop()));
                // Holding the start between 0 and the length keeps substr from throwing
                // out_of_range. For "hello" with index 2 and count 3, from is 1 and the result is
                // "ell".
                const long from = ClampedInt<long>(index - 1, 0, static_cast<long>(s.size()));
                // A negative or NaN count means the rest of the string. A count beyond the end
                // needs no care here, because substr stops at the end.
                const long n = std::isnan(count) || count < 0 ? static_cast<long>(s.size())
                                                              : ClampedInt<long>(count, 0, 1000000000);
                push(utf8::Encode(s.substr(from, n)));
                break;
            }
            case 0x17:
                pop();
                break;
            case 0x18: {
                const double d = num(pop());
                // Truncation goes toward zero, so -2.7 becomes -2, and NaN becomes 0.
                push(std::isnan(d) ? 0.0 : std::trunc(d));
                break;
            }
            case 0x1C: {
                const std::string name = str(pop());
                push(GetVar(f, name));
                break;
            }
            case 0x1D: {
                // The value lies above the name, so it must be popped first. 0x23, 0x3C, 0x43 and
                // 0x4F follow the same order.
                Value v = pop();
                const std::string name = str(pop());
                SetVar(f, name, std::move(v));
                break;
            }
            case 0x20: {  // SetTarget2
                const Value t = pop();
                const std::string path = IsClipValue(t) ? std::string() : str(t);
                if (IsClipValue(t)) {
                    f.target = t.o->clip;
                    f.targetSet = true;
                } else if (path.empty()) {
                    // An empty path drops the override and returns the frame to its default
                    // target.
                    f.targetSet = false;
                } else {
                    // Paths start at the frame's base clip, not at the current target, so
                    // successive SetTarget actions replace one another and do not build on each
                    // other.
                    DisplayObject* d =
                        ResolvePath(path, static_cast<Clip*>(*f.base), path.find('/') == std::string::npos);
                    // A path that finds nothing stores a handle holding null and still sets
                    // targetSet. That keeps a failed lookup distinct from the reset made by an
                    // empty path.
                    f.target = d ? d->runtime.HandleOf(*d) : std::make_shared<DisplayObject*>(nullptr);
                    f.targetSet = true;
                }
                break;
            }
            case 0x21: {
                const std::string b = str(pop()), a = str(pop());
                // The combined size is tested before the strings are joined, so an oversized
                // result is never built.
                if (a.size() + b.size() > kMaxStringBytes) throw ScriptAbort{"string too long"};
                push(a + b);
                break;
            }
            case 0x22: {
                const int index = ClampedInt<int>(num(pop()));
                DisplayObject* d = clipOf(pop());
                push(d ? GetProperty(d, index) : Value());
                break;
            }
            case 0x23: {
                Value v = pop();
                const int index = ClampedInt<int>(num(pop()));
                if (DisplayObject* d = clipOf(pop())) SetProperty(d, index, v);
                break;
            }
            case 0x24: {  // CloneSprite: depth, target, source
                pop();
                pop();
                pop();
                break;
            }
            case 0x25:  // RemoveSprite
                // A clip is removed through its parent, so one without a parent stays. A clip
                // whose createdFrame is zero or more is left alone too.
                if (DisplayObject* d = clipOf(pop()); d && d->parent && d->createdFrame < 0)
                    d->runtime.Remove(*d->parent, d->depth);
                break;
            case 0x26: {
                const std::string line = str(pop());
                if (host_.trace) host_.trace(line);
                break;
            }
            case 0x27: {  // StartDrag: target, lock, constrain [rect]
                pop();
                pop();
                if (ToBoolean(pop()))
                    for (int i = 0; i < 4; ++i) pop();
                break;
            }
            case 0x28:
                break;
            case 0x29: {
                const std::string b = str(pop()), a = str(pop());
                // Strings are ordered byte by byte, not by language or by numeric value: "10"
                // comes before "9", and "Z" before "a".
                pushBool(a < b);
                break;
            }
            case 0x2A:  // Throw
                // Unwinds to the catch clause of the nearest Try action, or out of Execute if
                // there is none. The guards declared along the way restore frame bounds, call
                // depth and the frame list.
                throw ScriptThrow{pop()};
            case 0x2B: {  // CastOp
                Value o = pop();
                pop();
                push(o);
                break;
            }
            case 0x2C: {
                const int n = ClampedInt(num(pop()), 0, 1000);
                for (int i = 0; i < n + 1; ++i) pop();
                break;
            }
            case 0x30: {
                const double max = num(pop());
                // The lower bound of 1 prevents a remainder by zero. For 6 the result lies between
                // 0 and 5, and for zero or negative operands it is 0.
                const int m = std::max(1, ClampedInt<int>(max));
                push(static_cast<double>(std::rand() % m));
                break;
            }
            case 0x32:
            case 0x36: {
                const std::wstring s = utf8::Decode(str(pop()));
                // An empty string has no first character and gives 0. 0x32 keeps the low eight
                // bits of the character, 0x36 the whole value.
                push(s.empty() ? 0.0 : static_cast<double>(op == 0x32 ? (s[0] & 0xff) : s[0]));
                break;
            }
            case 0x33:
            case 0x37: {
                const double c = num(pop());
                std::string s;
                // The mask limits the number to 21 bits, the width of the largest Unicode code
                // point. The number 65 gives "A".
                utf8::Append(s, static_cast<char32_t>(ClampedInt<std::uint32_t>(c) & 0x1fffff));
                push(s);
                break;
            }
            case 0x34:
                push(host_.timeMs ? host_.timeMs() : 0.0);
                break;
            case 0x3A: {  // Delete: object, name
                const std::string name = str(pop());
                const Value o = pop();
                // Anything but an object gives false, and the && keeps Remove from being called on
                // it.
                pushBool(o.type == Value::ObjectRef && o.o->Remove(Key(name)));
                break;
            }
            case 0x3B: {
                const std::string name = str(pop());
                bool removed = false;
                // A local variable hides one of the same name on the clip, so the clip's object is
                // tried only when nothing was removed from the activation.
                if (f.activation) removed = f.activation->Remove(Key(name));
                if (!removed)
                    if (Clip* c = target()) removed = ClipObject(*c)->Remove(Key(name));
                pushBool(removed);
                break;
            }
            case 0x3C: {  // DefineLocal
                Value v = pop();
                const std::string name = str(pop());
                // With an activation the variable is local to the running function. Without one
                // the code is outside a function, and the ordinary assignment path is used.
                if (f.activation)
                    f.activation->Set(Key(name), std::move(v));
                else
                    SetVar(f, name, std::move(v));
                break;
            }
            case 0x41: {
                const std::string name = str(pop());
                // A declaration without a value must not wipe out an existing local, so undefined
                // is stored just when the name is not there yet. Outside a function nothing
                // happens.
                if (f.activation && !f.activation->Find(Key(name))) f.activation->Set(Key(name), Value());
                break;
            }
            case 0x3D: {  // CallFunction: name, count, args
                const std::string name = str(pop());
                const int n = ClampedInt(num(pop()), 0, 10000);
                std::vector<Value> callArgs;
                // The first argument is on top of the stack, so popping in a row fills the vector
                // in call order. The clamp on n turns a negative count into 0 and bounds the loop.
                for (int i = 0; i < n; ++i) callArgs.push_back(pop());
                const Value fn = GetVar(f, name);
                if (fn.type == Value::ObjectRef && fn.o->kind == Object::FunctionKind) {
                    // A plain function call receives the target clip's object as its this value,
                    // or null when there is no target.
                    Object* self = target() ? ClipObject(*target()) : nullptr;
                    push(Call(fn.o, self, std::move(callArgs), target()));
                } else {
                    // A failed call still pushes undefined, so the code that follows finds exactly
                    // one result on the stack.
                    push(Value());
                }
                break;
            }
            case 0x3E:
                f.result = pop();
                // The flag has to outlive this return: when the action sits inside a Try block, it
                // tells the outer Execute on the same frame to stop as well.
                f.returned = true;
                return;
            case 0x3F: {
                const double b = num(pop()), a = num(pop());
                // The remainder takes the sign of the left operand, so -7 and 3 give -1. A zero
                // divisor gives NaN.
                push(std::fmod(a, b));
                break;
            }
            case 0x40: {  // NewObject: name, count, args
                const std::string name = str(pop());
                const int n = ClampedInt(num(pop()), 0, 10000);
                std::vector<Value> callArgs;
                for (int i = 0; i < n; ++i) callArgs.push_back(pop());
                const Value ctor = GetVar(f, name);
                if (ctor.type != Value::ObjectRef || ctor.o->kind != Object::FunctionKind) {
                    push(Value());
                    break;
                }
                // The new object inherits from the constructor's prototype member, which 0x54
                // later looks for on the chain. If that member is not an object, the common object
                // prototype stands in.
                const Value protoValue = GetMember(ctor, "prototype");
                Object* o = NewObject(Object::Plain,
                                      protoValue.type == Value::ObjectRef ? protoValue.o : objectProto);
                const Value made = Call(ctor.o, o, std::move(callArgs), target());
                // A native constructor may build and return its own object, which then replaces o.
                // What a script constructor returns is ignored.
                push(made.type == Value::ObjectRef && ctor.o->function->native ? made : Value(o));
                break;
            }
            case 0x42: {
                const int n = ClampedInt(num(pop()), 0, 100000);
                std::vector<Value> elements;
                // The top of the stack becomes element 0, as with call arguments.
                for (int i = 0; i < n; ++i) elements.push_back(pop());
                push(NewArray(std::move(elements)));
                break;
            }
            case 0x43: {
                const int n = ClampedInt(num(pop()), 0, 100000);
                Object* o = NewObject();
                for (int i = 0; i < n; ++i) {
                    Value v = pop();
                    o->Set(Key(str(pop())), std::move(v));
                }
                push(o);
                break;
            }
            case 0x44: {
                const Value v = pop();
                const char* type = "undefined";
                switch (v.type) {
                    case Value::Null:
                        type = "null";
                        break;
                    case Value::Bool:
                        type = "boolean";
                        break;
                    case Value::Number:
                        type = "number";
                        break;
                    case Value::String:
                        type = "string";
                        break;
                    case Value::ObjectRef:
                        type = v.o->kind == Object::Clip           ? "movieclip"
                               : v.o->kind == Object::FunctionKind ? "function"
                                                                   : "object";
                        break;
                    default:
                        break;
                }
                push(type);
                break;
            }
            case 0x45: {
                const Value v = pop();
                // Being a clip value does not mean that the clip still exists: the handle can hold
                // null, hence the second test of d below.
                DisplayObject* d = IsClipValue(v) ? *v.o->clip : nullptr;
                push(d ? GetProperty(d, 11) : Value());
                break;
            }
            case 0x46:
            case 0x55: {  // Enumerate, Enumerate2
                const Value v = op == 0x46 ? GetVar(f, str(pop())) : pop();
                // Null goes in first, beneath the names, and marks the end for the script's loop,
                // which pops names until it meets null. A value that is not an object leaves just
                // this mark, so such a loop ends at once.
                push(Value::Null_());
                if (v.type != Value::ObjectRef) break;
                // Indexes are pushed as text, like other member names: an array holding elements 0
                // and 2 gives "0" and "2". A clip also lists its named children further down.
                if (v.o->kind == Object::Array)  // the elements held, not the holes
                    v.o->elements.ForEach(
                        [&](std::uint32_t i, const Value&) { push(NumberToString(double(i))); });
                for (const auto& [name, value] : v.o->props) push(name);
                if (v.o->kind == Object::Clip)
                    if (DisplayObject* d = *v.o->clip; d && d->type == ObjectType::Sprite)
                        for (auto& [depth, child] : static_cast<Clip*>(d)->children)
                            if (!child->name.empty()) push(child->name);
                break;
            }
            case 0x47: {
                const Value b = primitive(pop()), a = primitive(pop());
                // One string among the reduced operands is enough to join instead of add: 1 and
                // "2" give "12", while 1 and 2 give 3. Objects are reduced first, so a boxed
                // string joins too.
                if (a.type == Value::String || b.type == Value::String) {
                    std::string s = str(a);
                    const std::string t = str(b);
                    if (s.size() + t.size() > kMaxStringBytes) throw ScriptAbort{"string too long"};
                    push(s + t);
                } else {
                    push(num(a) + num(b));
                }
                break;
            }
            case 0x48:
            case 0x67: {  // Less2, Greater
                Value b = primitive(pop()), a = primitive(pop());
                // a > b is worked out as b < a, so one comparison serves both opcodes. The swap
                // comes after both operands are reduced and so leaves the order of valueOf calls
                // unchanged.
                if (op == 0x67) std::swap(a, b);
                // Two strings compare by bytes, and any other pair as numbers: "10" < "9" is true,
                // but 10 < "9" is false.
                if (a.type == Value::String && b.type == Value::String) {
                    push(Value(a.s < b.s));
                } else {
                    const double x = num(a), y = num(b);
                    // A comparison with NaN has no answer and gives undefined instead of false.
                    if (std::isnan(x) || std::isnan(y))
                        push(Value());
                    else
                        push(Value(x < y));
                }
                break;
            }
            case 0x49: {
                const Value b = pop(), a = pop();
                pushBool(looseEquals(a, b));
                break;
            }
            case 0x4A:
                push(num(pop()));
                break;
            case 0x4B:
                push(str(pop()));
                break;
            case 0x4C: {
                // With nothing to duplicate, one undefined is pushed, in line with what pop gives
                // on an empty stack.
                if (st.empty()) {
                    push(Value());
                    break;
                }
                Value top = st.back();
                push(std::move(top));
                break;
            }
            case 0x4D:
                // With fewer than two values the stack is left as it is.
                if (st.size() >= 2) std::swap(st[st.size() - 1], st[st.size() - 2]);
                break;
            case 0x4E: {
                const std::string name = str(pop());
                const Value o = pop();
                push(GetMember(o, name));
                break;
            }
            case 0x4F: {
                Value v = pop();
                const std::string name = str(pop());
                const Value o = pop();
                SetMember(o, name, std::move(v));
                break;
            }
            case 0x50:
                push(num(pop()) + 1);
                break;
            case 0x51:
                push(num(pop()) - 1);
                break;
            case 0x52:
            case 0x53: {  // CallMethod, NewMethod: name, object, count, args
                const Value nameValue = pop();
                const Value o = pop();
                const int n = ClampedInt(num(pop()), 0, 10000);
                std::vector<Value> callArgs;
                for (int i = 0; i < n; ++i) callArgs.push_back(pop());
                // An undefined name is turned into an empty one here, before str could make text
                // of it. An empty name means that the object operand is itself the function to
                // call.
                const std::string name = nameValue.IsUndefined() ? std::string() : str(nameValue);
                const Value fn = name.empty() ? o : GetMember(o, name);
                if (fn.type != Value::ObjectRef || fn.o->kind != Object::FunctionKind) {
                    push(Value());
                    break;
                }
                if (op == 0x53) {
                    const Value protoValue = GetMember(fn, "prototype");
                    Object* made = NewObject(
                        Object::Plain, protoValue.type == Value::ObjectRef ? protoValue.o : objectProto);
                    Call(fn.o, made, std::move(callArgs), target());
                    push(made);
                    break;
                }
                Object* self = o.type == Value::ObjectRef ? o.o : nullptr;
                // A string, number or boolean has no object to serve as this, so a temporary boxed
                // one is made with the matching prototype. The primitive helper unwraps it again
                // when it is used in arithmetic. Undefined and null leave self as null.
                if (o.type == Value::String || o.type == Value::Number || o.type == Value::Bool) {
                    self = NewObject(Object::Boxed, o.type == Value::String   ? stringProto
                                                    : o.type == Value::Number ? numberProto
                                                                              : booleanProto);
                    self->boxed = o;
                }
                push(Call(fn.o, self, std::move(callArgs), target()));
                break;
            }
            case 0x54: {  // InstanceOf
                const Value ctor = pop(), o = pop();
                bool is = false;
                if (o.type == Value::ObjectRef && ctor.type == Value::ObjectRef) {
                    const Value proto = GetMember(ctor, "prototype");
                    // The walk starts at the object's prototype, not at the object itself. Scripts
                    // can link prototypes into a ring, so it ends after 64 steps.
                    int guard = 0;
                    for (Object* p = o.o->proto; p && guard < 64; p = p->proto, ++guard)
                        if (proto.type == Value::ObjectRef && p == proto.o) is = true;
                }
                push(Value(is));
                break;
            }
            case 0x60:
            case 0x61:
            case 0x62:
            case 0x63:
            case 0x64:
            case 0x65: {
                // Both operands are wrapped into 32 signed bits before the operation. The result
                // goes back as a double, which holds each signed or unsigned 32-bit value exactly.
                const std::int32_t b = WrappedInt32(num(pop())), a = WrappedInt32(num(pop()));
                double r = 0;
                switch (op) {
                    case 0x60:
                        r = a & b;
                        break;
                    case 0x61:
                        r = a | b;
                        break;
                    case 0x62:
                        r = a ^ b;
                        break;
                    case 0x63:
                        // The shift is done unsigned, so bits can move into the sign position
                        // without signed overflow: 1 shifted by 31 gives -2147483648. Counts are
                        // masked to 0 to 31 in all three shifts, so a count of 33 acts as 1.
                        r = static_cast<std::int32_t>(static_cast<std::uint32_t>(a) << (b & 31));
                        break;
                    case 0x64:
                        r = a >> (b & 31);
                        break;
                    default:
                        // Zeros come in from the left and the result stays unsigned: -1 shifted by
                        // 28 gives 15. 0x64 above keeps the sign, so -8 shifted by 1 gives -4.
                        r = static_cast<std::uint32_t>(a) >> (b & 31);
                        break;
                }
                push(r);
                break;
            }
            case 0x66: {
                const Value b = pop(), a = pop();
                // With the types known to be equal, looseEquals decides in its first switch and
                // converts nothing.
                push(Value(a.type == b.type && looseEquals(a, b)));
                break;
            }
            case 0x68: {
                const std::string b = str(pop()), a = str(pop());
                push(Value(a > b));
                break;
            }
            case 0x69: {  // Extends: superclass, subclass
                const Value super = pop(), sub = pop();
                if (sub.type == Value::ObjectRef && super.type == Value::ObjectRef) {
                    // The subclass gets a fresh object as its prototype, linked to the
                    // superclass's prototype. Members added to the subclass later therefore do not
                    // appear on the superclass, while lookups and 0x54 still reach it through the
                    // chain.
                    Object* proto = NewObject();
                    const Value superProto = GetMember(super, "prototype");
                    if (superProto.type == Value::ObjectRef) proto->proto = superProto.o;
                    proto->Set(Key("constructor"), super);
                    sub.o->Set(Key("prototype"), proto);
                }
                break;
            }
            // --- actions with arguments ---
            case 0x81:
                // The frame number in the arguments counts from 0 and is passed on as it is,
                // unlike the 1-based numbers that 0x9E takes from the stack.
                if (Clip* c = target()) c->runtime.Goto(*c, args.U16(), false);
                break;
            case 0x83: {
                const std::string url = args.CString(), window = args.CString();
                GetUrl(f, url, window, 0);
                break;
            }
            case 0x87: {
                const int r = args.U8();
                if (r < static_cast<int>(f.registers.size())) {
                    // The value is copied and stays on the stack; scripts that want it gone pop it
                    // themselves. A register number outside the frame's set is ignored.
                    f.registers[r] = st.empty() ? Value() : st.back();
                    Work(f.registers[r].s.size());
                    Charge(f.registers[r].s.size());
                }
                break;
            }
            case 0x88: {
                const int n = args.U16();
                // A new pool replaces the old one completely. Functions defined earlier are not
                // affected, since each took its own copy.
                f.pool.clear();
                // The count comes from the code, so reading also stops when the arguments run out,
                // and the pool may then hold fewer strings than announced.
                for (int i = 0; i < n && !args.AtEnd(); ++i) f.pool.push_back(args.CString());
                break;
            }
            case 0x8A: {  // WaitForFrame: every frame is loaded
                args.U16();
                break;
            }
            case 0x8B: {
                const std::string path = args.CString();
                if (path.empty()) {
                    f.targetSet = false;
                } else {
                    DisplayObject* d =
                        ResolvePath(path, static_cast<Clip*>(*f.base), path.find('/') == std::string::npos);
                    f.target = d ? d->runtime.HandleOf(*d) : std::make_shared<DisplayObject*>(nullptr);
                    f.targetSet = true;
                }
                break;
            }
            case 0x8C:
                if (Clip* c = target()) {
                    const int frame = c->timeline->FindLabel(args.CString(), version < 7);
                    // A negative result means that the label was not found, and the clip stays
                    // where it is.
                    if (frame >= 0) c->runtime.Goto(*c, frame, false);
                }
                break;
            case 0x8D:
                pop();
                break;
            case 0x8E:
            case 0x9B: {  // DefineFunction2, DefineFunction
                auto fn = std::make_unique<Function>();
                const std::string name = args.CString();
                const int n = args.U16();
                // The order of reads is fixed by the format: name and parameter count, then for
                // 0x8E the register count and flags, then the parameters, each led by its register
                // number in 0x8E, and last the body size.
                if (op == 0x8E) {
                    fn->function2 = true;
                    fn->registerCount = args.U8();
                    fn->flags = args.U16();
                }
                for (int i = 0; i < n; ++i) {
                    if (op == 0x8E) fn->paramRegisters.push_back(args.U8());
                    fn->params.push_back(args.CString());
                }
                const std::size_t size = args.U16();
                if (f.pc + size > f.code.size()) return;
                // The body is a view into this frame's code, not a copy, so those bytes must live
                // as long as the function can be called. Moving pc past the body keeps it from
                // running at the point of definition.
                fn->body = f.code.subspan(f.pc, size);
                f.pc += size;
                // The function closes over the scope in force here: the frame's chain plus the
                // running function's activation, if there is one. This is how an inner function
                // still reaches the outer one's locals after that has returned.
                fn->scope = f.scope;
                if (f.activation) fn->scope.push_back(f.activation);
                fn->base = target() ? target()->runtime.HandleOf(*target()) : f.base;
                // Copied because a later 0x88 may replace the frame's pool, while push actions in
                // the body go on using indexes into this one.
                fn->pool = f.pool;
                std::size_t bytes = sizeof(Function) + fn->scope.size() * sizeof(Object*);
                for (const auto* strings : {&fn->pool, &fn->params})
                    for (const std::string& s : *strings) bytes += sizeof(s) + s.size();
                Charge(bytes);
                Object* o = NewObject(Object::FunctionKind, functionProto);
                o->function = std::move(fn);
                o->Set("prototype", NewObject());
                // A function without a name is an expression, so its value is pushed. A named one
                // is a declaration and pushes nothing: it becomes a local inside a function and an
                // ordinary variable elsewhere.
                if (name.empty())
                    push(o);
                else if (f.activation)
                    f.activation->Set(Key(name), o);
                else
                    SetVar(f, name, o);
                break;
            }
            case 0x8F: {  // Try: flags, the three block sizes, where the caught value goes
                const int flags = args.U8();
                const std::size_t trySize = args.U16(), catchSize = args.U16(), finallySize = args.U16();
                const bool hasCatch = flags & 1, hasFinally = flags & 2;
                int catchRegister = -1;
                std::string catchName;
                if (flags & 4)
                    catchRegister = args.U8();
                else
                    catchName = args.CString();
                // The blocks follow this action back to back. With pc at 100 and sizes 20, 10 and
                // 5, the catch block starts at 120, the finally block at 130, and the code goes on
                // at 135.
                const std::size_t tryStart = f.pc, catchStart = tryStart + trySize;
                const std::size_t finallyStart = catchStart + catchSize, after = finallyStart + finallySize;
                if (after > std::min(f.end, f.code.size())) return;  // blocks past the code: damaged
                // Each block runs in a nested Execute and so uses native stack. The count is kept
                // on the frame, raised for the time a block runs.
                if (f.tries >= 16) throw ScriptAbort{"try blocks nested too deep"};
                // Runs one block; returns where control left it (its end, or a jump's target).
                auto block = [&](std::size_t from, std::size_t to) {
                    const std::size_t begin = f.begin, end = f.end;
                    f.begin = from;
                    f.end = to;
                    f.pc = from;
                    ++f.tries;
                    // Puts the outer bounds back even when the block throws; otherwise the catch
                    // and finally blocks would return to an outer loop confined to this one. pc is
                    // left alone on purpose, since it carries the answer to where control went.
                    struct Restore {
                        Frame& f;
                        std::size_t begin, end;
                        ~Restore() {
                            f.begin = begin;
                            f.end = end;
                            --f.tries;
                        }
                    } restore{f, begin, end};
                    Execute(f);
                    return f.pc;
                };
                // Holds the place to go on from. A block that ends at its own end leaves it at
                // after; one that jumps out replaces it, so a jump from the try block to 150 still
                // runs the finally block first and then goes to 150.
                std::size_t next = after;
                std::optional<ScriptThrow> thrown;
                // Script exceptions are held back until the finally block has run. A ScriptAbort
                // is not caught, so scripts cannot hold up a limit and no finally block runs for
                // it.
                try {
                    if (const std::size_t left = block(tryStart, catchStart); left != catchStart) next = left;
                } catch (ScriptThrow& t) {
                    thrown = std::move(t);
                }
                if (thrown && hasCatch) {
                    Value caught = std::move(thrown->value);
                    // Cleared so that from here on it stands for an exception thrown by the catch
                    // block itself. Without a catch block the first exception stays in it and is
                    // thrown again below.
                    thrown.reset();
                    if (catchRegister >= 0) {
                        if (catchRegister < static_cast<int>(f.registers.size()))
                            f.registers[catchRegister] = caught;
                    } else if (f.activation) {
                        f.activation->Set(Key(catchName), caught);
                    } else {
                        SetVar(f, catchName, caught);
                    }
                    try {
                        if (const std::size_t left = block(catchStart, finallyStart); left != finallyStart)
                            next = left;
                    } catch (ScriptThrow& t) {
                        thrown = std::move(t);
                    }
                }
                if (hasFinally) {
                    // The flag must be down while the finally block runs, because the main loop
                    // does not start with it set. It is joined again afterwards, so a return from
                    // the try or catch block still takes effect, as does one from the finally
                    // block.
                    const bool returned = std::exchange(f.returned, false);
                    if (const std::size_t left = block(finallyStart, after); left != after) next = left;
                    f.returned = f.returned || returned;
                }
                // The order settles which outcome wins: a pending exception comes before a return,
                // and a return before a jump. An exception thrown by the finally block itself
                // leaves from there and replaces the pending one.
                if (thrown) throw std::move(*thrown);
                if (f.returned) return;
                f.pc = next;
                break;
            }
            case 0x94: {
                const std::size_t size = args.U16();
                const Value o = pop();
                // The entry records where the block ends: with pc at 50 and a size of 30, the main
                // loop drops it once pc reaches 80. If the operand is no object or 16 entries are
                // open, no entry is made, but the block's actions still run.
                if (o.type == Value::ObjectRef && f.with.size() < 16) f.with.emplace_back(f.pc + size, o.o);
                break;
            }
            case 0x96: {
                // One action can push several values: the block is a run of type bytes, each
                // followed by its value, read until the arguments end. The last one read ends up
                // on top.
                while (!args.AtEnd()) {
                    const int type = args.U8();
                    switch (type) {
                        case 0:
                            push(Value(args.CString()));
                            break;
                        case 1:
                            push(Value(static_cast<double>(args.Float())));
                            break;
                        case 2:
                            push(Value::Null_());
                            break;
                        case 3:
                            push(Value());
                            break;
                        case 4: {
                            const int r = args.U8();
                            // A register number beyond the frame's set gives undefined, and so
                            // does a pool index beyond the pool in types 8 and 9.
                            push(r < static_cast<int>(f.registers.size()) ? f.registers[r] : Value());
                            break;
                        }
                        case 5:
                            push(Value(args.U8() != 0));
                            break;
                        case 6:
                            push(Value(args.Double()));
                            break;
                        case 7:
                            push(Value(static_cast<double>(args.S32())));
                            break;
                        case 8:
                        case 9: {
                            const int i = type == 8 ? args.U8() : args.U16();
                            push(i < static_cast<int>(f.pool.size()) ? Value(f.pool[i]) : Value());
                            break;
                        }
                        default:
                            // The size of an unknown type's value cannot be known, so the rest of
                            // the block could not be read in step. The script is stopped here.
                            throw ScriptAbort{"unknown push type"};
                    }
                }
                break;
            }
            case 0x99:
            case 0x9D: {
                const int offset = args.S16();
                // The condition is popped for 0x9D alone; the && keeps an unconditional jump from
                // touching the stack.
                if (op == 0x9D && !ToBoolean(pop())) break;
                // The offset is signed and counts from the action after this one: with pc at 40
                // and an offset of -12 the run goes on at 28. The sum is formed as a signed number
                // so that a target before the start shows up as negative.
                const long to = static_cast<long>(f.pc) + offset;
                // A target equal to the code size is allowed and simply ends the loop. Targets
                // beyond either end stop the run.
                if (to < 0 || to > static_cast<long>(f.code.size())) return;
                f.pc = static_cast<std::size_t>(to);
                break;
            }
            case 0x9A: {  // GetURL2: url, target
                const int flags = args.U8();
                const std::string window = str(pop()), url = str(pop());
                if (flags & 0x40) {  // load a movie into a clip target
                    GetUrl(f, url, window.empty() ? "_level0" : window, flags & 3);
                } else {
                    GetUrl(f, url, window, flags & 3);
                }
                break;
            }
            case 0x9E: {  // Call: a frame's actions
                const Value frame = pop();
                Clip* c = target();
                if (!c) break;
                int n = -1;
                // Text is tried as a label first and as a number after that. "5" without such a
                // label means the fifth frame, index 4. The number 0 becomes -1, which the range
                // check below rejects.
                if (frame.type == Value::String) {
                    n = c->timeline->FindLabel(frame.s, version < 7);
                    if (n < 0) n = ClampedInt<int>(num(frame), 0, 65536) - 1;
                } else {
                    n = ClampedInt<int>(num(frame), 0, 65536) - 1;
                }
                if (n >= 0 && n < c->FrameCount())
                    for (const FrameCommand& cmd : c->timeline->frames[n].commands)
                        if (cmd.type == FrameCommand::Action) {
                            // Each action block gets a frame of its own, with an empty stack and
                            // just the global object in scope, so it cannot see the caller's
                            // locals. A return inside it ends that block alone, and the frame's
                            // next action block still runs.
                            Frame called;
                            called.code = cmd.bytes;
                            called.base = c->runtime.HandleOf(*c);
                            called.scope = {global};
                            // Execute is entered directly here, so this branch has to count the
                            // depth itself. It stops two frames that call each other. The guard
                            // lowers the count again even if the called actions throw.
                            if (depth_ >= limits_.calls) throw ScriptAbort{"calls nested too deep"};
                            ++depth_;
                            struct Leave {
                                int& d;
                                ~Leave() { --d; }
                            } leave{depth_};
                            Execute(called);
                        }
                break;
            }
            case 0x9F: {
                const int flags = args.U8();
                // The two extra bytes are there just when bit 2 of the flags is set; otherwise the
                // bias is 0.
                const int bias = (flags & 2) ? args.U16() : 0;
                Goto(target(), pop(), flags & 1, bias);
                break;
            }
            default:
                break;  // unknown actions are skipped by their length
        }
    }
}

}  // namespace swfplayer::avm1
