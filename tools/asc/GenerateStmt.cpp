// Statements: control flow as labels and jumps of the one list.
#include "tools/asc/Generator.h"

namespace asc {

// With hoist set, as for a script or function body, declarations go out in a first pass and the
// second pass skips them, so each is defined once. Nested blocks pass false, and Statement then
// defines a function where it stands.
void Generator::Statements(const StmtList& body, bool hoist) {
    // Function declarations are defined before the statements around them run.
    if (hoist)
        for (const auto& s : body)
            if (s->kind == Stmt::FunctionDecl) FunctionValue(*s->function, true);
    for (const auto& s : body)
        if (!(hoist && s->kind == Stmt::FunctionDecl)) Statement(*s);
}

void Generator::Statement(const Stmt& s) {
    switch (s.kind) {
        case Stmt::ExprStmt:
            Effect(*s.e[0]);
            return;
        case Stmt::Var:
            Var(s);
            return;
        case Stmt::If:
            If(s);
            return;
        case Stmt::While:
        case Stmt::DoWhile:
        case Stmt::For:
            Loops(s);
            return;
        case Stmt::ForIn:
            ForIn(s);
            return;
        case Stmt::Switch:
            Switch(s);
            return;
        case Stmt::Break:
        case Stmt::Continue:
            Jump(s);
            return;
        case Stmt::Return:
            Return(s);
            return;
        case Stmt::With: {
            Need(5, s.pos, "'with'");
            // ActionWith takes the object off the stack, and the end label tells it how far the
            // block reaches.
            Value(*s.e[0]);
            const int end = out_.NewLabel();
            out_.ActionWith(end);
            Statements(s.body, false);
            out_.Label(end);
            return;
        }
        case Stmt::Try:
            Try(s);
            return;
        case Stmt::Throw:
            Need(7, s.pos, "'throw'");
            Value(*s.e[0]);
            out_.Action(swf::kActionThrow);
            return;
        case Stmt::Block:
            Statements(s.body, false);
            return;
        case Stmt::FunctionDecl:
            FunctionValue(*s.function, true);
            return;
        case Stmt::Class:
            if (scope_ != &top_) throw CompileError(s.pos, "a class must be at the top level of the script");
            return;  // defined before the script's statements
        case Stmt::Import:
            return;
        case Stmt::TellTarget:
            // A literal target is stored inside the action itself. Any other expression has to go
            // through the stack, which needs SWF 4.
            if (s.e[0]->kind == Expr::String) {
                out_.ActionSetTarget(Encode(s.e[0]->text, s.e[0]->pos));
            } else {
                Need(4, s.pos, "'tellTarget' with an expression");
                Value(*s.e[0]);
                out_.Action(swf::kActionSetTarget2);
            }
            Statements(s.body, false);
            out_.ActionSetTarget("");
            return;
        case Stmt::IfFrameLoaded: {
            const int end = out_.NewLabel();
            const Expr& frame = *s.e[0];
            // Script frames count from 1 and the action's 16-bit field from 0, so 1 becomes 0 and
            // 65536 becomes 65535. A literal outside that range takes the stack form below.
            if (frame.kind == Expr::Number && frame.number >= 1 && frame.number <= 65536) {
                out_.ActionWaitForFrame(static_cast<std::uint16_t>(frame.number - 1), end);
            } else {
                Need(4, s.pos, "'ifFrameLoaded' with an expression");
                Value(frame);
                out_.ActionWaitForFrame2(end);
            }
            Statements(s.body, false);
            out_.Label(end);
            return;
        }
        case Stmt::Asm: {
            AsmLabels labels;
            Asm(s.asm_, labels);
            // Checked only after the whole block, so that a jump may stand before the label it
            // goes to.
            for (const auto& [name, label] : labels)
                if (!label.placed) throw CompileError(s.pos, "label '" + name + "' is used but never placed");
            return;
        }
        case Stmt::Empty:
            return;
    }
}

// A name is stored in one of three ways: in its register, with SetVariable up to SWF 4, which has
// no local variables, or as a local from SWF 5 on. Only the last emits anything for a name without
// an initializer.
void Generator::Var(const Stmt& s) {
    for (std::size_t i = 0; i < s.names.size(); ++i) {
        const std::string& name = s.names[i];
        const Expr* init = s.e[i].get();
        if (const int reg = RegisterOf(name)) {
            if (!init) continue;
            Value(*init);
            // StoreRegister copies the value and leaves it on the stack, so the pop must follow.
            out_.ActionStoreRegister(static_cast<std::uint8_t>(reg));
            out_.ActionPop();
        } else if (v_ <= 4) {
            if (!init) continue;
            // The name goes below its value, since SetVariable takes the value first and then the
            // name. DefineLocal expects the same order.
            PushString(name, s.namePos[i]);
            Value(*init);
            out_.ActionSetVariable();
        } else {
            PushString(name, s.namePos[i]);
            if (init) {
                Value(*init);
                out_.Action(swf::kActionDefineLocal);
            } else {
                out_.Action(swf::kActionDefineLocal2);
            }
        }
    }
}

void Generator::If(const Stmt& s) {
    const int otherwise = out_.NewLabel();
    Value(*s.e[0]);
    // The conditional jump is taken on true, so the test is negated to skip the body when it
    // fails.
    out_.ActionNot();
    out_.If(otherwise);
    Statements(s.body, false);
    if (s.other.empty()) {
        out_.Label(otherwise);
        return;
    }
    const int end = out_.NewLabel();
    out_.Jump(end);
    out_.Label(otherwise);
    Statements(s.other, false);
    out_.Label(end);
}

void Generator::Loops(const Stmt& s) {
    // A continue in a while loop goes straight to top. In a for loop it must go to next, where the
    // update runs, and in a do-while to next, where the test stands.
    const int top = out_.NewLabel(), next = out_.NewLabel(), end = out_.NewLabel();
    if (s.kind == Stmt::For && s.init) {
        if (s.init->kind == Stmt::Var)
            Var(*s.init);
        else
            Effect(*s.init->e[0]);
    }
    out_.Label(top);
    // A for loop without a condition emits no test and ends only through a jump or return out of
    // its body.
    if (s.kind != Stmt::DoWhile && s.e[0]) {
        Value(*s.e[0]);
        out_.ActionNot();
        out_.If(end);
    }
    // The entry is there only while the body is generated, so a break or continue after the loop
    // finds the enclosing one.
    scope_->loops.push_back({end, s.kind == Stmt::While ? top : next, false});
    Statements(s.body, false);
    scope_->loops.pop_back();
    out_.Label(next);
    if (s.kind == Stmt::DoWhile) {
        // The test comes after the body and jumps back on true, so it needs no Not.
        Value(*s.e[0]);
        out_.If(top);
    } else {
        if (s.kind == Stmt::For && s.e[1]) Effect(*s.e[1]);
        out_.Jump(top);
    }
    out_.Label(end);
}

// Each round compares the top of the stack with a fresh null, and the comparison consumes both.
// With "b", "a" and null left, it takes three rounds, the last one removing the null. The top must
// already be a name or that null, since a value lying above them would be dropped too.
void Generator::PopEnumeration() {
    // Pops the names left by Enumerate down to and with its null.
    const int again = out_.NewLabel();
    out_.Label(again);
    out_.PushNull();
    out_.Action(swf::kActionEquals2);
    out_.ActionNot();
    out_.If(again);
}

void Generator::ForIn(const Stmt& s) {
    Need(5, s.pos, "'for..in'");
    const Expr& object = *s.e[1];
    if (v_ >= 6) {
        Value(object);
        out_.Action(swf::kActionEnumerate2);
    } else {
        // SWF 5 enumerates a variable given by its path.
        std::string path;
        // Walks from the last member inwards and builds the text from its end: for a.b.c it holds
        // ".c", then ".b.c", then "a.b.c". A base held in a register has no variable to look up by
        // name, so it ends in the error.
        for (const Expr* x = &object;; x = x->a[0].get()) {
            if (x->kind == Expr::Name && !RegisterOf(x->text)) {
                path = x->text + path;
                break;
            }
            if (x->kind != Expr::Member)
                throw CompileError(object.pos, "SWF 5 enumerates only a variable path");
            path = "." + x->text + path;
        }
        PushString(path, object.pos);
        out_.Action(swf::kActionEnumerate);
    }
    const int top = out_.NewLabel(), clean = out_.NewLabel(), end = out_.NewLabel();
    out_.Label(top);
    // The comparison with null consumes the name, so a copy is kept in register 0 for
    // StoreEnumerated. When the null itself comes up it is consumed as well, and the jump to end
    // needs no cleaning.
    out_.ActionStoreRegister(0);
    out_.PushNull();
    out_.Action(swf::kActionEquals2);
    out_.If(end);
    StoreEnumerated(s);
    // A break leaves names on the stack and so goes to clean, while a continue goes to top for the
    // next name. The true flag lets Return know that this loop has names to remove.
    scope_->loops.push_back({clean, top, true});
    Statements(s.body, false);
    scope_->loops.pop_back();
    out_.Jump(top);
    out_.Label(clean);
    PopEnumeration();
    out_.Label(end);
}

// Stores the name saved in register 0 into the loop variable, which is either an expression or,
// when there is none, the name in the statement. It has to run before the body, which may use
// register 0 for something else.
void Generator::StoreEnumerated(const Stmt& s) {
    const Expr* target = s.e[0].get();
    const std::string name = target ? (target->kind == Expr::Name ? target->text : "") : s.names[0];
    const Position pos = target ? target->pos : s.namePos[0];
    if (!name.empty()) {
        if (const int reg = RegisterOf(name)) {
            Scratch();
            out_.ActionStoreRegister(static_cast<std::uint8_t>(reg));
            out_.ActionPop();
            return;
        }
    }
    // SetMember needs the object and the member name below the value, so the target is emitted
    // before Scratch().
    if (target && MemberTarget(*target)) {
        Scratch();
        out_.Action(swf::kActionSetMember);
        return;
    }
    PushString(name, pos);
    Scratch();
    if (s.declared)
        out_.Action(swf::kActionDefineLocal);
    else
        out_.ActionSetVariable();
}

// Emits the comparisons first, then a short stub for each match, then the bodies in source order,
// so that one body falls through into the next. A default may stand anywhere: its test entry is
// -1, and it is reached only after the other tests have failed.
void Generator::Switch(const Stmt& s) {
    Need(5, s.pos, "'switch'");
    const int end = out_.NewLabel();
    std::vector<int> tests, bodies;
    int defaultBody = -1;
    Value(*s.e[0]);
    for (const auto& c : s.cases) {
        bodies.push_back(out_.NewLabel());
        if (!c.test) {
            defaultBody = bodies.back();
            tests.push_back(-1);
            continue;
        }
        tests.push_back(out_.NewLabel());
        // The comparison consumes one copy, and the other has to stay for the next case.
        out_.ActionPushDuplicate();
        Value(*c.test);
        out_.Action(v_ >= 6 ? swf::kActionStrictEquals : swf::kActionEquals2);
        out_.If(tests.back());
    }
    // No case matched, so the switch value is dropped here. The stubs drop it on the other path,
    // and the bodies start with a clean stack either way.
    out_.ActionPop();
    out_.Jump(defaultBody >= 0 ? defaultBody : end);
    // A matched case drops the value it was compared with, then runs from its body.
    for (std::size_t i = 0; i < s.cases.size(); ++i) {
        if (tests[i] < 0) continue;
        out_.Label(tests[i]);
        out_.ActionPop();
        out_.Jump(bodies[i]);
    }
    // The -1 makes Jump pass over this entry for a continue, which then reaches the loop around
    // the switch.
    scope_->loops.push_back({end, -1, false});
    for (std::size_t i = 0; i < s.cases.size(); ++i) {
        out_.Label(bodies[i]);
        Statements(s.cases[i].body, false);
    }
    scope_->loops.pop_back();
    out_.Label(end);
}

// Searches from the innermost entry outwards. The list belongs to the current scope, so a function
// body cannot jump to a loop outside that function.
void Generator::Jump(const Stmt& s) {
    const bool isBreak = s.kind == Stmt::Break;
    for (auto it = scope_->loops.rbegin(); it != scope_->loops.rend(); ++it) {
        if (isBreak) {
            out_.Jump(it->breakLabel);
            return;
        }
        if (it->continueLabel >= 0) {
            out_.Jump(it->continueLabel);
            return;
        }
    }
    throw CompileError(s.pos, isBreak ? "'break' outside a loop or switch" : "'continue' outside a loop");
}

void Generator::Return(const Stmt& s) {
    Need(5, s.pos, "'return'");
    if (s.e.empty())
        out_.PushUndefined();
    else
        Value(*s.e[0]);
    int enumerations = 0;
    for (const Loop& l : scope_->loops) enumerations += l.enumerates ? 1 : 0;
    // The result lies above the names, so it waits in register 0 while they are popped. Each
    // enumeration ends in its own null, so two nested for..in loops take two calls.
    if (enumerations) {
        // The names of open for..in loops leave the stack first.
        out_.ActionStoreRegister(0);
        out_.ActionPop();
        for (int i = 0; i < enumerations; ++i) PopEnumeration();
        Scratch();
    }
    out_.ActionReturn();
}

void Generator::Try(const Stmt& s) {
    Need(7, s.pos, "'try'");
    swf::FTryBlocks b;
    b.hasCatch = !s.catches.empty();
    b.hasFinally = s.hasFinally;
    b.catchLabel = out_.NewLabel();
    b.finallyLabel = out_.NewLabel();
    b.endLabel = out_.NewLabel();
    // The action has room for one caught name, so the first clause's name holds the value for all
    // of them. In catch (a:A) followed by catch (b:B), the second tests a against B and then
    // copies it to b.
    const std::string caught = b.hasCatch ? s.catches[0].name : "";
    const int caughtReg = b.hasCatch ? RegisterOf(caught) : 0;
    if (caughtReg) {
        b.catchInRegister = true;
        b.catchRegister = static_cast<std::uint8_t>(caughtReg);
    } else {
        b.catchName = Encode(caught, s.pos);
    }
    // A try or catch block that ends goes on at the finally block without a jump: the player
    // skips the catch block itself.
    out_.ActionTry(b);
    Statements(s.body, false);
    out_.Label(b.catchLabel);
    bool rethrow = false;
    for (std::size_t i = 0; i < s.catches.size(); ++i) {
        const CatchClause& c = s.catches[i];
        const int next = out_.NewLabel();
        // A clause without a type takes whatever arrives and so has no test.
        if (!c.type.empty()) {
            ReadName(caught, c.pos);
            const std::string path = ClassPath(c.type);
            PushPath(path.empty() ? c.type : path, c.pos);
            out_.Action(swf::kActionInstanceOf);
            out_.ActionNot();
            out_.If(next);
        }
        if (c.name != caught) {
            if (const int reg = RegisterOf(c.name)) {
                ReadName(caught, c.pos);
                out_.ActionStoreRegister(static_cast<std::uint8_t>(reg));
                out_.ActionPop();
            } else {
                PushString(c.name, c.pos);
                ReadName(caught, c.pos);
                out_.Action(swf::kActionDefineLocal);
            }
        }
        Statements(c.body, false);
        rethrow = !c.type.empty();
        // Skips the remaining clauses and the rethrow. A last clause without a type has neither
        // after it and runs on into the finally block.
        if (rethrow || i + 1 < s.catches.size()) out_.Jump(b.finallyLabel);
        out_.Label(next);
    }
    if (rethrow) {
        // No clause took the value: it goes on up.
        ReadName(caught, s.pos);
        out_.Action(swf::kActionThrow);
    }
    out_.Label(b.finallyLabel);
    Statements(s.finallyBody, false);
    out_.Label(b.endLabel);
}

}  // namespace asc
