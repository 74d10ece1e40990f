#pragma once
// The syntax tree of a script: expressions, statements, functions, AS2 classes and raw
// action blocks. Nodes own their children; every node knows where it starts.

#include <memory>
#include <string>
#include <vector>

#include "tools/asc/CompileError.h"

namespace asc {

struct Expr;
struct Stmt;
struct Function;
struct ClassDecl;
using ExprPtr = std::unique_ptr<Expr>;
using StmtPtr = std::unique_ptr<Stmt>;
using StmtList = std::vector<StmtPtr>;

struct Expr {
    enum Kind {
        Number,  // number
        String,  // text
        Bool,    // number: 1 true, 0 false
        Null,
        Undefined,
        Name,  // text
        This,
        Super,
        Member,        // a[0].text (a.b)
        Index,         // a[0][a[1]]
        Call,          // a[0](a[1...])
        New,           // new a[0](a[1...])
        Unary,         // text a[0]: ! - + ~ typeof void delete
        Binary,        // a[0] text a[1]
        Logical,       // a[0] && a[1], a[0] || a[1]
        Assign,        // a[0] text a[1]; text "=" or a compound operator "+=" ...
        Update,        // text "++" or "--" a[0]; prefix
        Conditional,   // a[0] ? a[1] : a[2]
        FunctionExpr,  // function
        Array,         // [a...]
        Object,        // {keys[i]: a[i]}
        Comma,         // a[0], a[1]
    } kind;
    Position pos;
    std::string text;
    double number = 0;
    bool prefix = false;
    std::vector<ExprPtr> a;
    std::vector<std::string> keys;
    std::shared_ptr<Function> function;

    Expr(Kind kind, Position pos) : kind(kind), pos(pos) {}
};

// One instruction of a raw-action block: the action name (lower case) and its operands as
// the parser read them; the code generator turns them into records.
struct AsmOperand {
    enum Kind { Number, String, Name, Typed } kind;  // Typed: prefix:value, e.g. r:1 c:0 f:1.5 d:2
    std::string text;  // a name, a string's value, the prefix of a typed value, a number's source
    double number = 0;
    bool isInteger = false;  // written without a point or exponent
    std::string typedText;   // a typed value's text after the prefix (a number's source or a name)
};

struct AsmInstr {
    Position pos;
    std::string op;  // lower case; "label" for a label definition (operand 0 its name)
    std::vector<AsmOperand> operands;
    // Blocks of function, function2, with and try: their instructions (try: up to three).
    std::vector<std::vector<AsmInstr>> blocks;
    // function2's parameters with their registers, try's catch target.
    std::vector<std::pair<int, std::string>> params;
    std::vector<std::string> flags;
    int registerCount = -1;
    bool hasCatch = false, hasFinally = false;
    AsmOperand catchTarget;
};

struct Param {
    std::string name;
    Position pos;
};

struct Function {
    std::string name;  // empty for an expression
    Position pos;
    std::vector<Param> params;
    StmtList body;
    // AS2 class members.
    ClassDecl* cls = nullptr;
    bool isStatic = false;
    bool isConstructor = false;
    enum Accessor { None, Getter, Setter } accessor = None;
};

struct CatchClause {
    std::string name;
    std::string type;  // empty: catches everything
    Position pos;
    StmtList body;
};

struct Stmt {
    enum Kind {
        ExprStmt,  // e[0]
        Var,       // names[i] = e[i] (e[i] null without a value)
        If,        // if (e[0]) body else other
        While,     // while (e[0]) body
        DoWhile,   // do body while (e[0])
        For,       // for (init; e[0]; e[1]) body; null parts allowed
        ForIn,     // for (name or e[0] in e[1]) body; declared: var name
        Switch,    // switch (e[0]) cases
        Break,
        Continue,
        Return,         // e[0] or none
        With,           // with (e[0]) body
        Try,            // try body catches finally
        Throw,          // e[0]
        Block,          // body
        FunctionDecl,   // function
        Class,          // cls
        Import,         // text: a.b.C or a.b.*
        TellTarget,     // tellTarget (e[0]) body
        IfFrameLoaded,  // ifFrameLoaded (e[0]) body
        Asm,            // asm
        Empty,
    } kind;
    Position pos;
    std::vector<ExprPtr> e;
    std::vector<std::string> names;
    std::vector<Position> namePos;
    bool declared = false;
    StmtList body;
    StmtList other;
    StmtPtr init;  // For: a Var or ExprStmt
    std::string text;
    struct Case {
        ExprPtr test;  // null for default
        StmtList body;
    };
    std::vector<Case> cases;
    std::vector<CatchClause> catches;
    bool hasFinally = false;
    StmtList finallyBody;
    std::shared_ptr<Function> function;
    std::shared_ptr<ClassDecl> cls;
    std::vector<AsmInstr> asm_;

    Stmt(Kind kind, Position pos) : kind(kind), pos(pos) {}
};

struct ClassVar {
    std::string name;
    Position pos;
    bool isStatic = false;
    ExprPtr init;
};

struct ClassDecl {
    bool isInterface = false;
    std::string name;  // full: a.b.C
    Position pos;
    std::string superName;  // as written
    std::vector<std::string> interfaces;
    std::vector<ClassVar> vars;
    std::vector<std::shared_ptr<Function>> methods;  // the constructor among them
    // Members in source order for emission: index into vars (>= 0) or methods (encoded ~i).
    std::vector<int> order;
};

struct Program {
    StmtList body;
};

}  // namespace asc
