#pragma once
// The code generator: the syntax tree into the records of one action list, for one SWF
// version. Flash 4 forms of the operators up to SWF 4, Add2/Equals2/Less2 from SWF 5;
// functions as DefineFunction, or from SWF 7 (when asked) as DefineFunction2 with locals
// in registers and this, arguments, super, _root, _parent and _global preloaded or
// suppressed by use. Function bodies, with and try blocks lie in the list itself, so that
// the writer measures them (labels, swf/ActionLabels.h). Register 0 is the scratch register
// of every expression that needs one.

#include <map>
#include <set>
#include <string>
#include <vector>

#include "swf/ActionList.h"
#include "tools/asc/Ast.h"
#include "tools/asc/Compiler.h"

namespace asc {

class Generator {
  public:
    Generator(const Options& options, swf::FActionList& out);
    void Run(const Program& program);
    // Whether a raw block wrote a constant pool of its own.
    bool ExplicitPool() const { return explicitPool_; }

  private:
    // What a function body uses, found before its head is written.
    struct Usage {
        bool thisUsed = false, argumentsUsed = false, superUsed = false;
        bool rootUsed = false, parentUsed = false, globalUsed = false;
        bool eval = false, with = false, nested = false;
        std::vector<std::string> vars;  // declared in the body, in order, without repeats
    };

    struct Loop {
        int breakLabel;
        int continueLabel;  // -1 for a switch
        bool enumerates;    // a for..in loop: its names are on the stack
    };

    struct Scope {
        bool inFunction = false;
        bool df2 = false;
        std::map<std::string, int> registers;  // locals held in registers
        int thisReg = 0, argumentsReg = 0, superReg = 0, rootReg = 0, parentReg = 0, globalReg = 0;
        std::set<std::string> locals;  // every parameter and declared name
        const ClassDecl* cls = nullptr;
        bool isStatic = false;
        std::vector<Loop> loops;
    };

    // Pushes and checks.
    void Need(int version, Position pos, const std::string& what) const;
    void PushNumber(double value);
    void PushString(const std::string& utf8, Position pos);
    // A string as the movie's version stores it: UTF-8 from SWF 6, Windows-1252 before.
    std::string Encode(const std::string& utf8, Position pos) const;
    void PushBool(bool value);
    void PushUndefined(Position pos);
    void PushInt(int value) { PushNumber(value); }
    void Scratch() { out_.PushRegister(0); }

    // Names.
    int RegisterOf(const std::string& name) const;
    // A member of the enclosing class (or a class above it in this script): 1 instance,
    // 2 static, 0 none. Locals hide members.
    int ClassMember(const std::string& name) const;
    int MemberOf(const ClassDecl* cls, const std::string& name, const ClassDecl** owner = nullptr) const;
    const ClassDecl* FindClass(const std::string& fullName) const;
    std::string ClassPath(const std::string& name) const;    // full name of a known class, or ""
    void PushPath(const std::string& dotted, Position pos);  // a.b.c as variable and members
    void PushGlobalPath(const std::vector<std::string>& parts, std::size_t count, Position pos);
    void PushThis(Position pos);
    void PushSuper(Position pos);
    void PushClassObject(const std::string& member, Position pos);  // the class holding a static member
    void ReadName(const std::string& name, Position pos);

    // Expressions: Value leaves one value on the stack, Effect none.
    void Value(const Expr& e);
    void Effect(const Expr& e);
    void Assign(const Expr& e, bool wantValue);
    void Update(const Expr& e, bool wantValue);
    void Call(const Expr& e, bool wantValue);
    void New(const Expr& e);
    void Unary(const Expr& e);
    void BinaryOp(const Expr& e);
    void Logical(const Expr& e);
    void Arguments(const Expr& call, std::size_t first);  // reversed, then the count
    // The object and key of a member target ([o, k] on the stack); false for a variable.
    bool MemberTarget(const Expr& target);
    // [o, k] -> [o, k, o[k]]
    void DuplicateMember(const Expr& target);
    void StoreTarget(const Expr& target, const std::string& name, bool wantValue, int reg, bool member);
    void Operator(const std::string& op, Position pos);
    bool Builtin(const Expr& call, bool wantValue);
    void FunctionValue(const Function& f, bool named);

    // Statements.
    void Statements(const StmtList& body, bool hoist);
    void Statement(const Stmt& s);
    void Var(const Stmt& s);
    void If(const Stmt& s);
    void Loops(const Stmt& s);
    void ForIn(const Stmt& s);
    void Switch(const Stmt& s);
    void Jump(const Stmt& s);
    void Return(const Stmt& s);
    void Try(const Stmt& s);
    void StoreEnumerated(const Stmt& s);  // the for..in variable from register 0
    void PopEnumeration();

    // Functions and classes.
    Usage Analyze(const Function& f) const;
    void Classes(const Program& program);
    void Class(const ClassDecl& c, std::set<std::string>& done);
    struct AsmLabel {
        int id;
        bool placed;
    };
    using AsmLabels = std::map<std::string, AsmLabel>;
    void Asm(const std::vector<AsmInstr>& code, AsmLabels& labels);

    const Options& options_;
    const int v_;
    swf::FActionList& out_;
    Scope* scope_;
    Scope top_;
    std::map<std::string, std::string> imports_;  // short name -> full name
    std::map<std::string, const ClassDecl*> classes_;
    bool explicitPool_ = false;
};

}  // namespace asc
