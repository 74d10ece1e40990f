// Expressions: each leaves one value on the stack (Value) or none (Effect).
#include "tools/asc/Generator.h"

namespace asc {

// Emits code that leaves exactly one value above what the stack held before. Operands are emitted
// by recursion, so any expression can stand in for another, and callers count on this balance when
// they lay out the operands of an action.
void Generator::Value(const Expr& e) {
    switch (e.kind) {
        case Expr::Number:
            PushNumber(e.number);
            return;
        case Expr::String:
            PushString(e.text, e.pos);
            return;
        case Expr::Bool:
            PushBool(e.number != 0);
            return;
        case Expr::Null:
            Need(5, e.pos, "null");
            out_.PushNull();
            return;
        case Expr::Undefined:
            PushUndefined(e.pos);
            return;
        case Expr::Name:
            ReadName(e.text, e.pos);
            return;
        case Expr::This:
            PushThis(e.pos);
            return;
        case Expr::Super:
            PushSuper(e.pos);
            return;
        case Expr::Member:
        case Expr::Index:
            Need(5, e.pos, "a member");
            if (e.a[0]->kind == Expr::Super)
                PushSuper(e.pos);
            else
                Value(*e.a[0]);
            if (e.kind == Expr::Member)
                PushString(e.text, e.pos);
            else
                Value(*e.a[1]);
            out_.ActionGetMember();
            return;
        case Expr::Call:
            Call(e, true);
            return;
        case Expr::New:
            New(e);
            return;
        case Expr::Unary:
            Unary(e);
            return;
        case Expr::Binary:
            BinaryOp(e);
            return;
        case Expr::Logical:
            Logical(e);
            return;
        case Expr::Assign:
            Assign(e, true);
            return;
        case Expr::Update:
            Update(e, true);
            return;
        case Expr::Conditional: {
            // The third operand is emitted first because If jumps when the condition holds. Only
            // one branch runs, so a single value remains at the end label.
            const int then = out_.NewLabel(), end = out_.NewLabel();
            Value(*e.a[0]);
            out_.If(then);
            Value(*e.a[2]);
            out_.Jump(end);
            out_.Label(then);
            Value(*e.a[1]);
            out_.Label(end);
            return;
        }
        case Expr::FunctionExpr:
            FunctionValue(*e.function, false);
            return;
        case Expr::Array:
            Need(5, e.pos, "an array literal");
            // InitArray pops the count and then element 0 first, so the elements go on in reverse:
            // [1, 2, 3] pushes 3, 2, 1 and the count 3. The side effects of the elements happen in
            // that order too.
            for (auto it = e.a.rbegin(); it != e.a.rend(); ++it) Value(**it);
            PushNumber(static_cast<double>(e.a.size()));
            out_.Action(swf::kActionInitArray);
            return;
        case Expr::Object:
            Need(5, e.pos, "an object literal");
            // Each name lies below its value. The keys run parallel to the values, and the number
            // pushed afterwards counts pairs, not stack entries.
            for (std::size_t i = 0; i < e.a.size(); ++i) {
                PushString(e.keys[i], e.pos);
                Value(*e.a[i]);
            }
            PushNumber(static_cast<double>(e.a.size()));
            out_.Action(swf::kActionInitObject);
            return;
        case Expr::Comma:
            Effect(*e.a[0]);
            Value(*e.a[1]);
            return;
    }
}

// Assignments, updates and calls are told that no value is wanted, which spares them saving a
// result only to drop it. Anything else is evaluated and popped, so its side effects still happen.
void Generator::Effect(const Expr& e) {
    switch (e.kind) {
        case Expr::Assign:
            Assign(e, false);
            return;
        case Expr::Update:
            Update(e, false);
            return;
        case Expr::Call:
            Call(e, false);
            return;
        case Expr::Comma:
            Effect(*e.a[0]);
            Effect(*e.a[1]);
            return;
        default:
            Value(e);
            out_.ActionPop();
            return;
    }
}

// Prepares a place to read, write or delete. True means the object and, on top of it, the key are
// on the stack; false means nothing was pushed and the caller must treat the target as a plain
// variable.
bool Generator::MemberTarget(const Expr& target) {
    if (target.kind == Expr::Name) {
        const int member = ClassMember(target.text);
        // A variable kept in a register hides a class member of the same name.
        if (!member || RegisterOf(target.text)) return false;
        // 1 marks an instance member, found on this; any other nonzero answer is a static, found
        // on the class object.
        if (member == 1)
            PushThis(target.pos);
        else
            PushClassObject(target.text, target.pos);
        PushString(target.text, target.pos);
        return true;
    }
    Need(5, target.pos, "a member");
    if (target.a[0]->kind == Expr::Super)
        PushSuper(target.pos);
    else
        Value(*target.a[0]);
    if (target.kind == Expr::Member)
        PushString(target.text, target.pos);
    else
        Value(*target.a[1]);
    return true;
}

void Generator::DuplicateMember(const Expr& target) {
    // [o, k] -> [o, k, o, k] -> [o, k, o[k]]; a named member needs no register.
    if (target.kind == Expr::Index) {
        // The key is saved in register 0 because it may be a computed value that must not be
        // evaluated twice. From [o, k] the stack goes to [o], [o, o], [o, o, k], [o, k, o] and [o,
        // k, o, k]. Whatever register 0 held before is lost.
        out_.ActionStoreRegister(0);
        out_.ActionPop();
        out_.ActionPushDuplicate();
        Scratch();
        out_.Action(swf::kActionStackSwap);
        Scratch();
    } else {
        const std::string& name = target.text;
        // The name is a constant, so it is dropped and pushed again where needed: [o], [o, o], [o,
        // o, k], [o, k, o], then k once more.
        out_.ActionPop();
        out_.ActionPushDuplicate();
        PushString(name, target.pos);
        out_.Action(swf::kActionStackSwap);
        PushString(name, target.pos);
    }
    out_.ActionGetMember();
}

// Ends an assignment with the new value on top of the stack. Below it must lie nothing for a
// register, the name for a variable, or the object and key for a member. Afterwards one copy of
// the value is left if it is wanted, none otherwise.
void Generator::StoreTarget(const Expr& target, const std::string& name, bool wantValue, int reg,
                            bool member) {
    if (reg) {
        // StoreRegister leaves its value on the stack, so it is the unwanted case that takes an
        // extra step.
        out_.ActionStoreRegister(static_cast<std::uint8_t>(reg));
        if (!wantValue) out_.ActionPop();
        return;
    }
    // Flash 4 has no registers to hold a copy, so the result is read back from the variable.
    if (v_ <= 4) {
        out_.ActionSetVariable();
        if (wantValue) ReadName(name, target.pos);
        return;
    }
    // Must come before the store, which consumes the value.
    if (wantValue) out_.ActionStoreRegister(0);
    if (member)
        out_.Action(swf::kActionSetMember);
    else
        out_.ActionSetVariable();
    if (wantValue) Scratch();
}

void Generator::Assign(const Expr& e, bool wantValue) {
    const Expr& target = *e.a[0];
    // Drops the final = of a compound operator: ">>>=" becomes ">>>", and a plain "=" gives an
    // empty op.
    const std::string op = e.text == "=" ? "" : e.text.substr(0, e.text.size() - 1);
    const int reg = target.kind == Expr::Name ? RegisterOf(target.text) : 0;
    bool member = false;
    if (reg) {
        if (!op.empty()) out_.PushRegister(static_cast<std::uint8_t>(reg));
    } else {
        member = MemberTarget(target);
        if (!member) PushString(target.text, target.pos);
        // The old value is read before the right side is evaluated. x += 2 builds "x", the value
        // of x and 2; the operator turns the last two into the sum, which leaves name and value
        // ready for the store.
        if (!op.empty()) {
            if (member)
                DuplicateMember(target);
            else
                ReadName(target.text, target.pos);
        }
    }
    Value(*e.a[1]);
    if (!op.empty()) Operator(op, e.pos);
    StoreTarget(target, target.kind == Expr::Name ? target.text : "", wantValue, reg, member);
}

// Handles ++ and --, where the prefix form yields the new value and the postfix form the old one.
// Each of the three routes below, registers, Flash 4 variables and later variables or members,
// saves the right one at its own point.
void Generator::Update(const Expr& e, bool wantValue) {
    const Expr& target = *e.a[0];
    const bool up = e.text == "++";
    auto step = [&] {
        // Increment and Decrement came with SWF 5, so Flash 4 adds or subtracts 1.
        if (v_ <= 4) {
            PushNumber(1);
            if (up)
                out_.ActionAdd();
            else
                out_.ActionSubtract();
        } else {
            out_.Action(up ? swf::kActionIncrement : swf::kActionDecrement);
        }
    };
    const int reg = target.kind == Expr::Name ? RegisterOf(target.text) : 0;
    if (reg) {
        const auto r = static_cast<std::uint8_t>(reg);
        // For r++ with r at 5 the stack goes 5, then 5 5, then 5 6. The 6 is stored and popped,
        // which leaves the old 5. For ++r the first push is left out and the 6 itself stays.
        if (wantValue && !e.prefix) out_.PushRegister(r);
        out_.PushRegister(r);
        step();
        out_.ActionStoreRegister(r);
        if (!wantValue || !e.prefix) out_.ActionPop();
        return;
    }
    const bool member = MemberTarget(target);
    if (member) {
        DuplicateMember(target);
    } else {
        // The old value goes below the name, where SetVariable doesn't reach it, and is left over
        // as the result.
        if (v_ <= 4 && wantValue && !e.prefix) ReadName(target.text, target.pos);
        PushString(target.text, target.pos);
        ReadName(target.text, target.pos);
    }
    if (v_ <= 4) {
        step();
        out_.ActionSetVariable();
        if (wantValue && e.prefix) ReadName(target.text, target.pos);
        return;
    }
    // Register 0 takes the value before the step for postfix and after it for prefix.
    // DuplicateMember has finished with the register by this point, so reusing it here does no
    // harm.
    if (wantValue && !e.prefix) out_.ActionStoreRegister(0);
    step();
    if (wantValue && e.prefix) out_.ActionStoreRegister(0);
    if (member)
        out_.Action(swf::kActionSetMember);
    else
        out_.ActionSetVariable();
    if (wantValue) Scratch();
}

// first is the index in call.a of the first argument, 1 when a[0] is the callee. f(1, 2) pushes 2,
// 1 and then the count 2, as the call and construct actions expect.
void Generator::Arguments(const Expr& call, std::size_t first) {
    // Flash evaluates arguments last first, as they are pushed.
    for (std::size_t i = call.a.size(); i > first; --i) Value(*call.a[i - 1]);
    PushNumber(static_cast<double>(call.a.size() - first));
}

// Tries the meanings of a call in order: a built-in, a cast, then a real call by name, by member
// or by value. Locals and class members are ruled out before built-ins are tried, so a script's
// own function named play or trace is the one called.
void Generator::Call(const Expr& e, bool wantValue) {
    const Expr& callee = *e.a[0];
    const bool name = callee.kind == Expr::Name;
    const bool local = name && scope_->locals.count(callee.text);
    const int member = name ? ClassMember(callee.text) : 0;
    const std::string path = name && !local ? ClassPath(callee.text) : "";
    // A false answer means that nothing was emitted, so going on from here is sound.
    if (name && !local && !member && Builtin(e, wantValue)) return;
    Need(5, e.pos, "a function call");
    // A class of this script called with one value is a cast.
    if (!path.empty() && FindClass(path) && e.a.size() == 2 && v_ >= 7) {
        PushPath(path, callee.pos);
        Value(*e.a[1]);
        out_.Action(swf::kActionCastOp);
        if (!wantValue) out_.ActionPop();
        return;
    }
    // Arguments and their count lie deepest, below the object and method name, so they are
    // evaluated before the callee is.
    Arguments(e, 1);
    // A name takes this route unless it sits in a register or stands for a class under a longer
    // path. CallFunction looks up only the bare name, so those cases are evaluated as values
    // further down.
    if (name && !RegisterOf(callee.text) && (member || path.empty() || path == callee.text)) {
        if (member) {
            if (member == 1)
                PushThis(callee.pos);
            else
                PushClassObject(callee.text, callee.pos);
            PushString(callee.text, callee.pos);
            out_.ActionCallMethod();
        } else {
            PushString(callee.text, callee.pos);
            out_.ActionCallFunction();
        }
    } else if (callee.kind == Expr::Member || callee.kind == Expr::Index) {
        if (callee.a[0]->kind == Expr::Super)
            PushSuper(callee.pos);
        else
            Value(*callee.a[0]);
        if (callee.kind == Expr::Member)
            PushString(callee.text, callee.pos);
        else
            Value(*callee.a[1]);
        out_.ActionCallMethod();
    } else {
        // super(...), a register, a class by its path or any other value: called as a function.
        Value(callee);
        // With an undefined method name, CallMethod calls the object on the stack itself.
        out_.PushUndefined();
        out_.ActionCallMethod();
    }
    if (!wantValue) out_.ActionPop();
}

// Follows the layout of Call: arguments and count first, then what to construct. A plain name is
// looked up by NewObject; a class in a package or a member needs its holder and name for
// NewMethod.
void Generator::New(const Expr& e) {
    Need(5, e.pos, "'new'");
    const Expr& ctor = *e.a[0];
    Arguments(e, 1);
    if (ctor.kind == Expr::Name && !RegisterOf(ctor.text) && !ClassMember(ctor.text)) {
        // A local of the same name hides the class.
        const std::string path = scope_->locals.count(ctor.text) ? "" : ClassPath(ctor.text);
        const std::size_t dot = path.rfind('.');
        if (dot == std::string::npos) {
            PushString(ctor.text, ctor.pos);
            out_.ActionNewObject();
        } else {
            // For a class at a.b.C this pushes the object a.b and then the name "C".
            PushPath(path.substr(0, dot), ctor.pos);
            PushString(path.substr(dot + 1), ctor.pos);
            out_.Action(swf::kActionNewMethod);
        }
    } else if (ctor.kind == Expr::Member || ctor.kind == Expr::Index) {
        Value(*ctor.a[0]);
        if (ctor.kind == Expr::Member)
            PushString(ctor.text, ctor.pos);
        else
            Value(*ctor.a[1]);
        out_.Action(swf::kActionNewMethod);
    } else {
        Value(ctor);
        // As in Call, the undefined name makes the action construct from the value itself.
        out_.PushUndefined();
        out_.Action(swf::kActionNewMethod);
    }
}

void Generator::Unary(const Expr& e) {
    const std::string& op = e.text;
    const Expr& x = *e.a[0];
    if (op == "!") {
        Value(x);
        out_.ActionNot();
    } else if (op == "-") {
        // There is no negate action, so -x is computed as 0 - x; the zero must go on first to be
        // the left operand.
        PushNumber(0);
        Value(x);
        out_.ActionSubtract();
    } else if (op == "+") {
        if (v_ <= 4) {
            // ToNumber isn't available in Flash 4, where adding to 0 does the conversion.
            PushNumber(0);
            Value(x);
            out_.ActionAdd();
        } else {
            Value(x);
            out_.Action(swf::kActionToNumber);
        }
    } else if (op == "~") {
        Need(5, e.pos, "'~'");
        Value(x);
        // This number has all 32 bits set, and XOR with it flips each bit: ~5 gives -6.
        PushNumber(4294967295.0);
        out_.Action(swf::kActionBitXor);
    } else if (op == "typeof") {
        Need(5, e.pos, "'typeof'");
        Value(x);
        out_.Action(swf::kActionTypeOf);
    } else if (op == "void") {
        Need(5, e.pos, "'void'");
        Value(x);
        out_.ActionPop();
        out_.PushUndefined();
    } else if (op == "delete") {
        Need(5, e.pos, "'delete'");
        if (x.kind == Expr::Name && RegisterOf(x.text)) {
            // A register can't be deleted, so the expression is simply false and the variable
            // keeps its value.
            out_.PushBool(false);
        } else if (MemberTarget(x)) {
            // Delete takes an object and a key, Delete2 only a name; what MemberTarget answered
            // decides which one fits the stack.
            out_.Action(swf::kActionDelete);
        } else {
            PushString(x.text, x.pos);
            out_.Action(swf::kActionDelete2);
        }
    }
}

// Combines the two topmost values, the left operand below the right. Assign and BinaryOp share it,
// so a op= b and a op b use the same action. Comparisons are not covered, because BinaryOp handles
// them before it calls here.
void Generator::Operator(const std::string& op, Position pos) {
    using namespace swf;
    const bool flash4 = v_ <= 4;
    auto simple = [&](int code) { out_.Action(code); };
    // In Flash 4 + only adds numbers, and text is joined with the add operator. Add2 does either,
    // depending on its operands.
    if (op == "+")
        simple(flash4 ? kActionAdd : kActionAdd2);
    else if (op == "-")
        simple(kActionSubtract);
    else if (op == "*")
        simple(kActionMultiply);
    else if (op == "/")
        simple(kActionDivide);
    else if (op == "%") {
        Need(5, pos, "'%'");
        simple(kActionModulo);
    } else if (op == "&" || op == "|" || op == "^" || op == "<<" || op == ">>" || op == ">>>") {
        Need(5, pos, "'" + op + "'");
        simple(op == "&"    ? kActionBitAnd
               : op == "|"  ? kActionBitOr
               : op == "^"  ? kActionBitXor
               : op == "<<" ? kActionBitLShift
               : op == ">>" ? kActionBitRShift
                            : kActionBitURShift);
    } else if (op == "add") {
        simple(kActionStringAdd);
    } else {
        throw CompileError(pos, "'" + op + "' cannot be a compound assignment");
    }
}

// Comparisons without an action of their own are made from the opposite one and a Not: a >= b is
// emitted as not a < b, and a != b as not a == b. Whatever is no comparison goes on to Operator
// with both operands in place.
void Generator::BinaryOp(const Expr& e) {
    using namespace swf;
    const std::string& op = e.text;
    const Expr& a = *e.a[0];
    const Expr& b = *e.a[1];
    const bool flash4 = v_ <= 4;
    // a > b: Greater from SWF 6; before, b < a (SWF 5 swaps the operands on the stack, Flash 4
    // pushes them the other way round).
    auto greater = [&](int less, int greaterCode) {
        if (v_ >= 6 && greaterCode) {
            Value(a);
            Value(b);
            out_.Action(greaterCode);
        } else if (flash4) {
            // Flash 4 has no StackSwap, so here b is evaluated before a. The SWF 5 way keeps the
            // source order of evaluation and swaps only the results.
            Value(b);
            Value(a);
            out_.Action(less);
        } else {
            Value(a);
            Value(b);
            out_.Action(kActionStackSwap);
            out_.Action(less);
        }
    };
    if (op == ">" || op == "<=") {
        greater(flash4 ? kActionLess : kActionLess2, kActionGreater);
        if (op == "<=") out_.ActionNot();
        return;
    }
    if (op == "gt" || op == "le") {
        // StringLess compares as text in each version, so unlike the numeric pair above it needs
        // no choice by version.
        greater(kActionStringLess, kActionStringGreater);
        if (op == "le") out_.ActionNot();
        return;
    }
    if (op == "instanceof") Need(6, e.pos, "'instanceof'");
    if (op == "===" || op == "!==") Need(6, e.pos, "'" + op + "'");
    Value(a);
    Value(b);
    if (op == "==" || op == "!=") {
        // Equals compares as numbers, while Equals2 takes the types of its operands into account.
        out_.Action(flash4 ? kActionEquals : kActionEquals2);
        if (op == "!=") out_.ActionNot();
    } else if (op == "===" || op == "!==") {
        out_.Action(kActionStrictEquals);
        if (op == "!==") out_.ActionNot();
    } else if (op == "<" || op == ">=") {
        out_.Action(flash4 ? kActionLess : kActionLess2);
        if (op == ">=") out_.ActionNot();
    } else if (op == "eq" || op == "ne") {
        out_.Action(kActionStringEquals);
        if (op == "ne") out_.ActionNot();
    } else if (op == "lt" || op == "ge") {
        out_.Action(kActionStringLess);
        if (op == "ge") out_.ActionNot();
    } else if (op == "instanceof") {
        out_.Action(kActionInstanceOf);
    } else {
        Operator(op, e.pos);
    }
}

// The right side is only evaluated when the left one does not decide the result. If pops the value
// it tests, so what is to remain as the result has to be on the stack besides it.
void Generator::Logical(const Expr& e) {
    const bool isAnd = e.text == "&&";
    const int end = out_.NewLabel();
    if (v_ <= 4) {
        // Flash 4 has no duplicate: the result is a truth value.
        const int shortcut = out_.NewLabel();
        Value(*e.a[0]);
        // For && the jump is taken when the left side is false, so the test is inverted; for ||
        // the value is tested as it is.
        if (isAnd) out_.ActionNot();
        out_.If(shortcut);
        Value(*e.a[1]);
        // Two Nots turn any value into a truth value without changing its sense, so both paths
        // give the same kind of result.
        out_.ActionNot();
        out_.ActionNot();
        out_.Jump(end);
        out_.Label(shortcut);
        // The shortcut is taken by a false left side of && or a true one of ||, so the result is
        // known: false for &&, true for ||.
        PushBool(!isAnd);
        out_.Label(end);
        return;
    }
    Value(*e.a[0]);
    // The copy is used up by the test and the original stays as the result, so 5 || 7 yields 5 and
    // not true. In 0 || 7 the jump is not taken, the 0 is popped and 7 takes its place.
    out_.ActionPushDuplicate();
    if (isAnd) out_.ActionNot();
    out_.If(end);
    out_.ActionPop();
    Value(*e.a[1]);
    out_.Label(end);
}

}  // namespace asc
