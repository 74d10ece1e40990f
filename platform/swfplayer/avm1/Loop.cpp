// The action loop: every action of versions 1 to 8 on the shared operand stack. Timeline
// actions, calls, objects, try and with live in LoopActions.cpp.
#include <cmath>

#include "platform/NumberCast.h"
#include "platform/swfplayer/avm1/Frame.h"
#include "platform/swfplayer/avm1/Interp.h"

namespace swfplayer::avm1 {

namespace {

// What Flash 4 divisions by zero gave.
constexpr std::string_view kError = "#ERROR#";

// The shift comes back as a double because the unsigned form can exceed the int32 range: -1
// shifted right by 0 in the default arm is 4294967295.
double Shift(std::int32_t a, std::uint32_t count, std::uint8_t opcode) {
    // Only the low five bits count, so 33 shifts by 1 and 32 by 0. C++ leaves a shift of a 32-bit
    // value by 32 or more undefined, so the mask must come first.
    count &= 31;
    switch (opcode) {
        case op::BitLShift:
            // Shifting as unsigned lets bits reach and pass the sign bit without signed overflow;
            // 1 shifted by 31 becomes -2147483648 after the cast back.
            return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) << count);
        case op::BitRShift:
            return a >> count;
        default:
            return static_cast<std::uint32_t>(a) >> count;
    }
}

}  // namespace

void Interp::Execute(Frame& f, std::uint32_t begin, std::uint32_t end) {
    Code* const code = f.code;
    // Comparisons of Flash 4 movies give 1 and 0.
    const bool flash4 = f.version <= 4;
    // For the older comparison and logic actions, which exist in Flash 4 too. Equals2,
    // StrictEquals and InstanceOf push a real Boolean in every version and do not go through here.
    auto pushBool = [&](bool b) { Push(flash4 ? Value(b ? 1.0 : 0.0) : Value(b)); };
    // Reads the top value without removing it. The test against f.stackBase keeps a frame with no
    // operands of its own from reading those below it on the shared stack; it gets a default Value
    // instead.
    auto top = [&]() { return sp_ > f.stackBase ? stack_[sp_ - 1] : Value(); };
    while (!f.returned) {
        // The instruction is fetched before the range test, so f.pc has to be valid for At even
        // when it has just left the range.
        const Instr ins = code->At(f.pc);
        if (ins.offset < begin || ins.offset >= end) return;
        // Tested before the count goes down, so with 1 left one more action runs and the next one
        // throws, and the counter never steps below 0 here.
        if (actionsLeft_ == 0) throw ScriptAbort{"the script ran too long"};
        if (--pollIn_ == 0) Poll();
        --actionsLeft_;
        // Done before the action pops anything: at this point the loop holds no operand in a local
        // variable, where it would be off the stack.
        if (heap_.CollectionWanted()) SafePoint();
        switch (ins.op) {
            case op::End:
            case op::Damaged:
                // Ends the frame and not just this range, so a loop further out on the same frame
                // stops too. f.result keeps what it had.
                f.returned = true;
                return;
            case op::Nop:
                break;
            case op::Push: {
                // One action may push thousands of values.
                if (ins.b >= kPushedPerUnit) Work(ins.b / kPushedPerUnit);
                // ins.a is the index of the first item and ins.b their count. They go on in order,
                // so the last item ends on top.
                const PushItem* items = code->Pushes() + ins.a;
                for (std::uint32_t i = 0; i < ins.b; ++i) {
                    const PushItem& item = items[i];
                    switch (item.kind) {
                        case PushItem::Constant:
                            Push(item.value);
                            break;
                        case PushItem::Register:
                            // A register number outside the frame's own window still pushes a
                            // value, so the stack depth stays what the following actions expect.
                            Push(item.index < f.regCount ? registers_[f.regBase + item.index] : Value());
                            break;
                        case PushItem::Pool:
                            // The same holds with no pool set or an index past its end: a default
                            // Value takes the place.
                            Push(f.pool && item.index < f.pool->size() ? (*f.pool)[item.index] : Value());
                            break;
                    }
                }
                break;
            }
            case op::Pop:
                Pop(f);
                break;
            case op::PushDuplicate:
                Push(top());
                break;
            case op::StackSwap: {
                // Declarators in one declaration are evaluated left to right, so a is the old top.
                // With 1 below 2, a is 2 and b is 1; pushing a and then b leaves 2 below 1. The
                // two-operand cases below rely on the same order.
                const Value a = Pop(f), b = Pop(f);
                Push(a);
                Push(b);
                break;
            }
            case op::ConstantPool:
                // Keeps a pointer into the code's pools, which later Push actions read until
                // another ConstantPool replaces it.
                f.pool = &code->Pool(ins.a);
                break;
            case op::StoreRegister:
                // The value stays on the stack. ins.flags carries the register number here, and
                // one out of range stores nothing.
                if (ins.flags < f.regCount) registers_[f.regBase + ins.flags] = top();
                break;
            case op::Jump:
                // ins.b is in the same terms as ins.next, and continue keeps the step at the
                // bottom of the loop from overwriting it.
                f.pc = ins.b;
                continue;
            case op::If:
                // The condition is popped whether or not the branch is taken.
                if (ToBoolean(Pop(f))) {
                    f.pc = ins.b;
                    continue;
                }
                break;

            // Flash 4 arithmetic and logic, on numbers.
            case op::Add:
            case op::Subtract:
            case op::Multiply:
            case op::Divide: {
                // Add and Multiply convert the left operand first, the others the right.
                const Value vb = Pop(f), va = Pop(f);
                double a = 0, b = 0;
                // Both operands are off the stack before either is converted. The order can be
                // seen when a conversion runs script, such as an object's valueOf.
                if (ins.op == op::Add || ins.op == op::Multiply) {
                    a = ToNumber(va);
                    b = ToNumber(vb);
                } else {
                    b = ToNumber(vb);
                    a = ToNumber(va);
                }
                if (ins.op == op::Add) {
                    Push(Value(a + b));
                } else if (ins.op == op::Subtract) {
                    Push(Value(a - b));
                } else if (ins.op == op::Multiply) {
                    Push(Value(a * b));
                } else if (b == 0 && flash4) {
                    // A divisor of -0 also compares equal to 0 and gives the string. From version
                    // 5 on the division follows floating point: 1 / 0 is Infinity and 0 / 0 is
                    // NaN.
                    Push(Value(strings_.InternLatin1(kError)));
                } else {
                    Push(Value(a / b));
                }
                break;
            }
            case op::Equals: {
                // The right operand is converted first here. NaN equals nothing, itself included.
                const double b = ToNumber(Pop(f)), a = ToNumber(Pop(f));
                pushBool(a == b);
                break;
            }
            case op::Less: {
                const Value vb = Pop(f), va = Pop(f);
                // Unlike Equals, the left operand is converted first, so both are popped before
                // any conversion. A NaN on either side gives false.
                const double a = ToNumber(va);
                pushBool(a < ToNumber(vb));
                break;
            }
            case op::And: {
                // Both operands are popped and converted before the test, so there is no short
                // circuit and the stack always loses two values.
                const bool b = ToBoolean(Pop(f)), a = ToBoolean(Pop(f));
                pushBool(a && b);
                break;
            }
            case op::Or: {
                const bool b = ToBoolean(Pop(f)), a = ToBoolean(Pop(f));
                pushBool(a || b);
                break;
            }
            case op::Not:
                pushBool(!ToBoolean(Pop(f)));
                break;
            case op::ToInteger:  // int(): cut and wrapped through 32 bits
                // -3.7 becomes -3, and 2147483648 wraps to -2147483648.
                Push(Value(double(ToInt32(Pop(f)))));
                break;

            // Flash 4 strings.
            case op::StringEquals:
            case op::StringLess:
            case op::StringGreater: {
                String* b = ToString(Pop(f));
                String* a = ToString(Pop(f));
                const int c = CompareStrings(*a, *b);
                // The right operand was on top, so a negative c means the lower string sorts
                // first.
                pushBool(ins.op == op::StringEquals ? c == 0 : ins.op == op::StringLess ? c < 0 : c > 0);
                break;
            }
            case op::StringAdd: {
                String* b = ToString(Pop(f));
                String* a = ToString(Pop(f));
                // Added in 64 bits so that two long lengths cannot wrap around and pass the test,
                // and checked before the joined string is built.
                if (std::uint64_t(a->Length()) + b->Length() > kMaxStringLength)
                    throw ScriptAbort{"a string grew past its limit"};
                Push(Value(Concat(a, b)));
                break;
            }
            case op::StringLength:
            case op::MBStringLength:
                Push(Value(static_cast<double>(ToString(Pop(f))->Length())));
                break;
            case op::StringExtract:
            case op::MBStringExtract: {
                // Index and count are 32-bit integers (NaN and the infinities 0); a negative
                // count takes the rest of the string.
                const std::int32_t count = ToInt32(Pop(f));
                const std::int32_t index = ToInt32(Pop(f));
                String* s = ToString(Pop(f));
                const std::uint32_t length = s->Length();
                // Script counts characters from 1. Subtracting in double avoids overflow at the
                // lowest int32; an index of 0 or less starts at the first character and one past
                // the end starts at the end. For "hello" and index 2, from is 1.
                const auto from = ClampedInt<std::uint32_t>(double(index) - 1, 0, length);
                // The count is cut to what remains: for "hello", index 4 and count 10, from is 3
                // and n is 2, giving "lo". A count of -1 gives the same.
                const std::uint32_t n =
                    count < 0 ? length - from : ClampedInt<std::uint32_t>(count, 0, length - from);
                Push(Value(Substring(s, from, n)));
                break;
            }
            case op::CharToAscii:
            case op::MBCharToAscii: {
                String* s = ToString(Pop(f));
                // An empty string has no first unit to read, so it gives NaN rather than 0.
                Push(s->Empty() ? Value(NAN) : Value(static_cast<double>(s->At(0))));
                break;
            }
            case op::AsciiToChar:
            case op::MBAsciiToChar: {
                // Only the low 16 bits are kept: 65601 becomes 65, the letter A.
                const auto unit = static_cast<std::uint16_t>(ToInt32(Pop(f)));
                // Version 5's chr takes the code's low byte (none for a 0).
                if (unit == 0 || (ins.op == op::AsciiToChar && f.version <= 5 && (unit & 0xFF) == 0)) {
                    // 256 has a low byte of 0, so AsciiToChar gives an empty string up to version
                    // 5, while version 6 makes the character with code 256.
                    Push(Value(strings_.Empty()));
                } else if (ins.op == op::AsciiToChar && f.version <= 5) {
                    // 321 is 0x141, so its low byte 0x41 gives the letter A.
                    const char byte = static_cast<char>(unit & 0xFF);
                    Push(Value(strings_.MakeCodePage(std::string_view(&byte, 1))));
                } else {
                    Push(Value(strings_.Repeat(static_cast<char16_t>(unit), 1)));
                }
                break;
            }

            // Variables.
            case op::GetVariable: {
                const Value name = Pop(f);
                String* key = Key(name);
                // An empty name reads as a default Value without a lookup.
                Push(key->Empty() ? Value() : GetVar(f, key));
                break;
            }
            case op::SetVariable: {
                const Value value = Pop(f);
                const Value name = Pop(f);
                // Both operands are popped before the name is tested, so a dropped assignment
                // leaves the stack balanced.
                if (String* key = Key(name); !key->Empty()) SetVar(f, key, value);
                break;
            }
            case op::DefineLocal: {
                const Value value = Pop(f);
                const Value name = Pop(f);
                DefineLocal(f, Key(name), value);
                break;
            }
            case op::DefineLocal2: {
                String* name = Key(Pop(f));
                // A declaration without a value must not wipe a variable that already exists: if x
                // holds 5, declaring it again leaves 5. With no callee the variable is a member of
                // f.target, and nothing happens when there is no target; otherwise the activation
                // object is checked, if the frame has one.
                if (!f.callee) {
                    Object* t = f.target;
                    if (t && !HasOwnMember(t, name)) SetMember(Value(t), name, Value());
                } else if (!f.activation || !HasOwnMember(f.activation, name)) {
                    DefineLocal(f, name, Value());
                }
                break;
            }
            case op::Delete: {
                String* name = Key(Pop(f));
                const Value object = Pop(f);
                // Deleting from a value that is not an object gives false.
                pushBool(object.IsObject() && DeleteMember(object.o, name));
                break;
            }
            case op::Delete2:
                pushBool(DeleteVar(f, Key(Pop(f))));
                break;

            // Flash 5 operators.
            case op::Add2: {
                const Value b = Pop(f), a = Pop(f);
                // The operands go in unconverted, since whether this adds numbers or joins strings
                // depends on both of them.
                Push(Add2(a, b));
                break;
            }
            case op::Less2: {
                const Value b = Pop(f), a = Pop(f);
                // Less2 and Greater return a Value rather than a bool, and it is pushed as it
                // comes.
                Push(Less2(a, b));
                break;
            }
            case op::Greater: {
                const Value b = Pop(f), a = Pop(f);
                Push(Greater(a, b));
                break;
            }
            case op::Equals2: {
                const Value b = Pop(f), a = Pop(f);
                Push(Value(Equals2(a, b)));
                break;
            }
            case op::StrictEquals: {
                const Value b = Pop(f), a = Pop(f);
                Push(Value(StrictEquals(a, b)));
                break;
            }
            case op::Modulo: {
                const double b = ToNumber(Pop(f)), a = ToNumber(Pop(f));
                // The result takes the sign of the left operand: -7 modulo 3 is -1. A right
                // operand of 0 gives NaN.
                Push(Value(std::fmod(a, b)));
                break;
            }
            case op::Increment:
                Push(Value(ToNumber(Pop(f)) + 1));
                break;
            case op::Decrement:
                Push(Value(ToNumber(Pop(f)) - 1));
                break;
            case op::ToNumber:
                Push(Value(ToNumber(Pop(f))));
                break;
            case op::ToString:
                Push(Value(ToString(Pop(f))));
                break;
            case op::TypeOf:
                Push(Value(TypeOf(Pop(f))));
                break;
            case op::InstanceOf: {
                // The constructor lies on top of the object, the reverse of the argument order of
                // InstanceOf.
                const Value constructor = Pop(f), object = Pop(f);
                Push(Value(InstanceOf(object, constructor)));
                break;
            }
            case op::BitAnd:
            case op::BitOr:
            case op::BitXor: {
                // Operands wrap to 32 bits and the result is signed, so 2147483648 | 0 gives
                // -2147483648.
                const std::int32_t b = ToInt32(Pop(f)), a = ToInt32(Pop(f));
                const std::int32_t r = ins.op == op::BitAnd  ? (a & b)
                                       : ins.op == op::BitOr ? (a | b)
                                                             : (a ^ b);
                Push(Value(static_cast<double>(r)));
                break;
            }
            case op::BitLShift:
            case op::BitRShift:
            case op::BitURShift: {
                // A count of -1 becomes 4294967295, which Shift masks to 31.
                const std::uint32_t count = ToUint32(Pop(f));
                const std::int32_t a = ToInt32(Pop(f));
                // For -1 and an unsigned shift by 0, r is 4294967295 and is then folded to -1; a
                // shift by 1 gives 2147483647, which already fits. The fold goes through uint32
                // because converting a double beyond the int32 range straight to int32 is
                // undefined.
                double r = Shift(a, count, ins.op);
                // The result is kept as a signed integer: only a shift by 0 shows it.
                if (ins.op == op::BitURShift) r = static_cast<std::int32_t>(static_cast<std::uint32_t>(r));
                Push(Value(r));
                break;
            }

            // Objects and members.
            case op::GetMember: {
                const Value name = Pop(f);
                const Value object = Pop(f);
                // A member with no name is never stored nor read (undefined names one before
                // version 7).
                String* key = Key(name);
                Push(key->Empty() ? Value() : GetMember(object, key));
                break;
            }
            case op::SetMember: {
                const Value value = Pop(f);
                const Value name = Pop(f);
                const Value object = Pop(f);
                if (String* key = Key(name); !key->Empty()) SetMember(object, key, value);
                break;
            }
            case op::InitArray:
                // Nothing is popped here: this handler and the ones like it get the frame and must
                // take their operands off the stack themselves.
                DoInitArray(f);
                break;
            case op::InitObject:
                DoInitObject(f);
                break;
            case op::NewObject:
                DoNewObject(f, false);
                // The flag tells the plain form from the method form, as it does for DoCall.
                break;
            case op::NewMethod:
                DoNewObject(f, true);
                break;
            case op::CallFunction:
                DoCall(f, false);
                break;
            case op::CallMethod:
                DoCall(f, true);
                break;
            case op::Return:
                // The value is popped into the frame before f.returned is set, and that flag stops
                // every loop running on this frame.
                f.result = Pop(f);
                f.returned = true;
                return;
            case op::DefineFunction:
            case op::DefineFunction2:
                DoDefineFunction(f, ins);
                // continue skips the step to ins.next, so DoDefineFunction must itself leave f.pc
                // at the action to run next; otherwise this one would run again. The same holds
                // for DoTry and DoWith.
                continue;
            case op::Enumerate:
                DoEnumerate(f, false);
                break;
            case op::Enumerate2:
                DoEnumerate(f, true);
                break;
            case op::Extends:
                DoExtends(f);
                break;
            case op::CastOp:
                DoCastOp(f);
                break;
            case op::ImplementsOp:
                DoImplementsOp(f);
                break;
            case op::Throw:
                // The exception leaves with f.pc still on this action, so whoever catches it has
                // to set where the frame goes on.
                throw ScriptThrow{Pop(f)};
            case op::Try:
                DoTry(f, ins);
                continue;
            case op::With:
                DoWith(f, ins);
                continue;
            case op::Trace: {
                String* text = TraceText(Pop(f));
                strings_.CountUnits(text->Length());  // written out unit by unit
                // The length is counted and charged before the host writes, so a long text is paid
                // for before it costs anything.
                ChargeStrings();
                host_.Trace(text->ToLogText());
                break;
            }
            case op::TargetPath: {
                const Value v = Pop(f);
                // Only clips have a path. Other values, and a null answer from the host, push a
                // default Value.
                String* path = v.IsObject() && v.o->Is(ObjectKind::Clip) ? host_.TargetPath(v.o) : nullptr;
                Push(path ? Value(path) : Value());
                break;
            }
            case op::GetTime:
                Push(Value(host_.Timer()));
                break;
            case op::RandomNumber: {
                const double max = ToInteger(Pop(f));
                // With a max of 10 and a random value of 0.57, the product 5.7 is cut to 5. A max
                // of 0, below 0 or NaN fails the test and gives 0.
                Push(Value(max > 0 ? std::floor(host_.Random() * max) : 0.0));
                break;
            }
            case op::GetProperty:
                DoGetProperty(f);
                break;
            case op::SetProperty:
                DoSetProperty(f);
                break;
            default:
                DoTimelineAction(f, ins);
                // These two can skip actions, so DoTimelineAction sets f.pc for them and the step
                // below must not undo it.
                if (ins.op == op::WaitForFrame || ins.op == op::WaitForFrame2) continue;
                break;
        }
        // The one place where an action that ends in break moves on.
        f.pc = ins.next;
    }
}

}  // namespace swfplayer::avm1
