/*
 * Builds the syntax tree by recursive descent over the token list, without backtracking. Run reads
 * statements until the End token; the statement methods call the expression methods, which descend
 * from comma and assignment through the operator levels to primaries. All of them share one cursor
 * that moves only forward, and choices are made by peeking a few tokens ahead. A statement method
 * is entered with its keyword still unread and leaves the cursor on the first token after its
 * construct. The first error throws, so no partial tree comes back.
 */
#include "tools/asc/Parser.h"

#include <algorithm>
#include <set>

#include "tools/asc/Lexer.h"

namespace asc {

namespace {

// Words that cannot name a variable.
const std::set<std::string> kReserved = {
    "break",  "case",    "catch",      "class",     "continue", "default",    "delete",       "do",
    "else",   "extends", "false",      "finally",   "for",      "function",   "if",           "implements",
    "import", "in",      "instanceof", "interface", "new",      "null",       "return",       "super",
    "switch", "this",    "throw",      "true",      "try",      "typeof",     "var",          "void",
    "while",  "with",    "and",        "or",        "not",      "eq",         "ne",           "lt",
    "gt",     "le",      "ge",         "add",       "asm",      "tellTarget", "ifFrameLoaded"};

// The token list does not change after construction, so the Token references taken throughout the
// parser stay valid while the cursor moves on. The list must end with an End token, as Tokenize
// provides: lookahead is clamped to the last token, and Run stops on End.
class Parser {
  public:
    explicit Parser(std::vector<Token> tokens) : t_(std::move(tokens)) {}

    Program Run() {
        Program program;
        while (!At(TokenKind::End)) program.body.push_back(Statement());
        return program;
    }

  private:
    // Tokens.
    const Token& Peek(int ahead = 0) const { return t_[std::min(i_ + ahead, t_.size() - 1)]; }
    bool At(TokenKind k) const { return Peek().kind == k; }
    bool AtPunct(const char* p) const { return Peek().IsPunct(p); }
    bool AtName(const char* n) const { return Peek().IsName(n); }
    // Stays on the last token instead of running past it, so End can be read repeatedly without
    // leaving the list.
    const Token& Next() {
        const Token& t = t_[i_];
        if (i_ + 1 < t_.size()) ++i_;
        return t;
    }
    bool AcceptPunct(const char* p) {
        if (!AtPunct(p)) return false;
        Next();
        return true;
    }
    bool AcceptName(const char* n) {
        if (!AtName(n)) return false;
        Next();
        return true;
    }
    [[noreturn]] void Fail(const Token& at, const std::string& message) {
        throw CompileError(at.pos, message);
    }
    static std::string Describe(const Token& t) {
        switch (t.kind) {
            case TokenKind::End:
                return "the end of the script";
            case TokenKind::String:
                return "a string";
            case TokenKind::Number:
                return "'" + t.text + "'";
            default:
                return "'" + t.text + "'";
        }
    }
    const Token& ExpectPunct(const char* p) {
        if (!AtPunct(p)) Fail(Peek(), std::string("expected '") + p + "' but found " + Describe(Peek()));
        return Next();
    }
    void ExpectWord(const char* n) {
        if (!AtName(n)) Fail(Peek(), std::string("expected '") + n + "' but found " + Describe(Peek()));
        Next();
    }
    std::string Identifier(const char* what = "a name") {
        const Token& t = Peek();
        if (t.kind != TokenKind::Name || kReserved.count(t.text))
            Fail(t, std::string("expected ") + what + " but found " + Describe(t));
        Next();
        return t.text;
    }
    // a.b.C
    std::string DottedName() {
        // Only the first part is checked against the reserved words; after a point a keyword is a
        // plain name, so a.default passes.
        std::string name = Identifier();
        while (AtPunct(".") && Peek(1).kind == TokenKind::Name) {
            Next();
            name += "." + Next().text;
        }
        return name;
    }
    // A statement ends with ';', or without one before a line break, '}' or the end.
    void EndStatement() {
        if (AcceptPunct(";")) return;
        if (AtPunct("}") || At(TokenKind::End) || Peek().lineBefore) return;
        Fail(Peek(), "expected ';' but found " + Describe(Peek()));
    }
    // ': Type' after a name, dropped.
    void SkipType() {
        // A colon is the only sign of a type; without one nothing is consumed. Types leave no
        // trace in the tree, except in catch clauses, which read theirs themselves.
        if (!AcceptPunct(":")) return;
        if (AtName("Function") || AtName("Void") || Peek().kind == TokenKind::Name)
            DottedName();
        else
            Fail(Peek(), "expected a type name but found " + Describe(Peek()));
    }

    // Statements.
    StmtPtr Statement() {
        // The first token decides. A brace opens a block here, not an object literal, and a word
        // with no branch of its own falls through to the expression statement at the end.
        const Token& t = Peek();
        const Position pos = t.pos;
        if (t.IsPunct("{")) {
            auto s = std::make_unique<Stmt>(Stmt::Block, pos);
            s->body = Block();
            return s;
        }
        if (t.IsPunct(";")) {
            Next();
            return std::make_unique<Stmt>(Stmt::Empty, pos);
        }
        if (t.kind == TokenKind::Name) {
            const std::string& w = t.text;
            if (w == "var") return VarStatement(true);
            if (w == "if") return IfStatement();
            if (w == "while") {
                Next();
                auto s = std::make_unique<Stmt>(Stmt::While, pos);
                s->e.push_back(Condition());
                s->body.push_back(Statement());
                return s;
            }
            if (w == "do") {
                Next();
                auto s = std::make_unique<Stmt>(Stmt::DoWhile, pos);
                s->body.push_back(Statement());
                ExpectWord("while");
                s->e.push_back(Condition());
                EndStatement();
                return s;
            }
            if (w == "for") return ForStatement();
            if (w == "switch") return SwitchStatement();
            if (w == "break" || w == "continue") {
                Next();
                auto s = std::make_unique<Stmt>(w == "break" ? Stmt::Break : Stmt::Continue, pos);
                EndStatement();
                return s;
            }
            if (w == "return") {
                Next();
                auto s = std::make_unique<Stmt>(Stmt::Return, pos);
                // A line break after return ends it, so a value on the next line becomes a
                // statement of its own and this node holds no expression.
                if (!AtPunct(";") && !AtPunct("}") && !At(TokenKind::End) && !Peek().lineBefore)
                    s->e.push_back(Expression());
                EndStatement();
                return s;
            }
            if (w == "with" || w == "tellTarget" || w == "ifFrameLoaded") {
                Next();
                auto s = std::make_unique<Stmt>(w == "with"         ? Stmt::With
                                                : w == "tellTarget" ? Stmt::TellTarget
                                                                    : Stmt::IfFrameLoaded,
                                                pos);
                s->e.push_back(Condition());
                s->body.push_back(Statement());
                return s;
            }
            if (w == "try") return TryStatement();
            if (w == "throw") {
                Next();
                auto s = std::make_unique<Stmt>(Stmt::Throw, pos);
                if (Peek().lineBefore) Fail(Peek(), "a line break cannot follow 'throw'");
                s->e.push_back(Expression());
                EndStatement();
                return s;
            }
            if (w == "function" && Peek(1).kind == TokenKind::Name) {
                Next();
                auto s = std::make_unique<Stmt>(Stmt::FunctionDecl, pos);
                s->function = FunctionRest(pos, Identifier("a function name"));
                return s;
            }
            if (w == "class" || w == "interface" || w == "dynamic" || w == "intrinsic")
                return ClassStatement();
            if (w == "import") {
                Next();
                auto s = std::make_unique<Stmt>(Stmt::Import, pos);
                // import a.b.* gives the text a.b.* and the star can only come last, because the
                // loop stops there. Each part must be a name that is not reserved, unlike in
                // DottedName.
                s->text = Identifier();
                while (AcceptPunct(".")) {
                    if (AcceptPunct("*")) {
                        s->text += ".*";
                        break;
                    }
                    s->text += "." + Identifier();
                }
                EndStatement();
                return s;
            }
            if (w == "asm" && Peek(1).IsPunct("{")) {
                Next();
                auto s = std::make_unique<Stmt>(Stmt::Asm, pos);
                s->asm_ = AsmBlock();
                return s;
            }
            // These words are consumed by the methods for if, switch and try, so meeting one here
            // means that no such statement is waiting for it.
            if (w == "else" || w == "case" || w == "default" || w == "catch" || w == "finally")
                Fail(t, "'" + w + "' without its statement");
        }
        auto s = std::make_unique<Stmt>(Stmt::ExprStmt, pos);
        s->e.push_back(Expression());
        EndStatement();
        return s;
    }

    StmtList Block() {
        ExpectPunct("{");
        StmtList body;
        while (!AtPunct("}")) {
            if (At(TokenKind::End)) Fail(Peek(), "expected '}' but found the end of the script");
            body.push_back(Statement());
        }
        Next();
        return body;
    }

    ExprPtr Condition() {
        ExpectPunct("(");
        ExprPtr e = Expression();
        ExpectPunct(")");
        return e;
    }

    // var a[:T] [= e], b ...; end: whether the statement ends here (not in a for head).
    StmtPtr VarStatement(bool end) {
        // names, namePos and e grow together, one entry for each variable, and a variable without
        // a value gets a null expression, so one index means the same variable in all three: var
        // a, b = 2 gives the names a and b, and null and 2 in e. Assignment reads the value rather
        // than Expression, because a comma here starts the next variable.
        const Position pos = Next().pos;
        auto s = std::make_unique<Stmt>(Stmt::Var, pos);
        do {
            s->namePos.push_back(Peek().pos);
            s->names.push_back(Identifier("a variable name"));
            SkipType();
            s->e.push_back(AcceptPunct("=") ? Assignment(!end) : nullptr);
        } while (AcceptPunct(","));
        if (end) EndStatement();
        return s;
    }

    StmtPtr IfStatement() {
        const Position pos = Next().pos;
        auto s = std::make_unique<Stmt>(Stmt::If, pos);
        s->e.push_back(Condition());
        s->body.push_back(Statement());
        // The else goes to the nearest open if: in if (a) if (b) x(); else y(); the inner call
        // takes it before the outer one can look.
        if (AcceptName("else")) s->other.push_back(Statement());
        return s;
    }

    StmtPtr ForStatement() {
        // Tells the forms apart in steps: var with a name and in is an enumeration, any other var
        // starts an ordinary loop, and for a bare expression the choice falls only after it has
        // been read, on whether in follows.
        const Position pos = Next().pos;
        ExpectPunct("(");
        // for (var x in o), for (x in o), for (a.b in o)
        if (AtName("var") && Peek(1).kind == TokenKind::Name &&
            (Peek(2).IsName("in") || (Peek(2).IsPunct(":") && Peek(4).IsName("in")))) {
            Next();
            auto s = std::make_unique<Stmt>(Stmt::ForIn, pos);
            s->declared = true;
            s->namePos.push_back(Peek().pos);
            s->names.push_back(Identifier("a variable name"));
            SkipType();
            ExpectWord("in");
            // The target slot stays null for a declared variable, whose name is in names, so that
            // e[1] is the enumerated object in both forms.
            s->e.push_back(nullptr);
            s->e.push_back(Expression());
            ExpectPunct(")");
            s->body.push_back(Statement());
            return s;
        }
        StmtPtr init;
        if (AtName("var")) {
            init = VarStatement(false);
        } else if (!AtPunct(";")) {
            const Position at = Peek().pos;
            ExprPtr e = Expression(true);
            if (AcceptName("in")) {
                if (e->kind != Expr::Name && e->kind != Expr::Member && e->kind != Expr::Index)
                    throw CompileError(at, "the left of 'in' must be a variable or a member");
                auto s = std::make_unique<Stmt>(Stmt::ForIn, pos);
                s->e.push_back(std::move(e));
                s->e.push_back(Expression());
                ExpectPunct(")");
                s->body.push_back(Statement());
                return s;
            }
            init = std::make_unique<Stmt>(Stmt::ExprStmt, at);
            init->e.push_back(std::move(e));
        }
        auto s = std::make_unique<Stmt>(Stmt::For, pos);
        s->init = std::move(init);
        ExpectPunct(";");
        // Both slots are filled even when a part is omitted, with null, so e[0] is the condition
        // and e[1] the step even in for (;;).
        s->e.push_back(AtPunct(";") ? nullptr : Expression());
        ExpectPunct(";");
        s->e.push_back(AtPunct(")") ? nullptr : Expression());
        ExpectPunct(")");
        s->body.push_back(Statement());
        return s;
    }

    StmtPtr SwitchStatement() {
        const Position pos = Next().pos;
        auto s = std::make_unique<Stmt>(Stmt::Switch, pos);
        s->e.push_back(Condition());
        ExpectPunct("{");
        bool sawDefault = false;
        while (!AcceptPunct("}")) {
            // A case whose test stays null is the default. Cases keep their source order, and the
            // default may stand anywhere among them.
            Stmt::Case c;
            if (AcceptName("case")) {
                c.test = Expression();
            } else if (AtName("default")) {
                if (sawDefault) Fail(Peek(), "a second 'default' in one switch");
                Next();
                sawDefault = true;
            } else {
                Fail(Peek(), "expected 'case', 'default' or '}' but found " + Describe(Peek()));
            }
            ExpectPunct(":");
            // The body runs to the next label or the closing brace. An empty body is kept, so case
            // 1: case 2: f(); gives two entries, the first with no statements.
            while (!AtName("case") && !AtName("default") && !AtPunct("}")) {
                if (At(TokenKind::End)) Fail(Peek(), "expected '}' but found the end of the script");
                c.body.push_back(Statement());
            }
            s->cases.push_back(std::move(c));
        }
        return s;
    }

    StmtPtr TryStatement() {
        const Position pos = Next().pos;
        auto s = std::make_unique<Stmt>(Stmt::Try, pos);
        s->body = Block();
        while (AtName("catch")) {
            CatchClause c;
            c.pos = Next().pos;
            ExpectPunct("(");
            c.name = Identifier("a variable name");
            if (AcceptPunct(":")) c.type = DottedName();
            ExpectPunct(")");
            c.body = Block();
            s->catches.push_back(std::move(c));
        }
        if (AcceptName("finally")) {
            // The flag tells an empty finally block from none at all; both leave finallyBody
            // empty.
            s->hasFinally = true;
            s->finallyBody = Block();
        }
        if (s->catches.empty() && !s->hasFinally) Fail(Peek(), "'try' needs 'catch' or 'finally'");
        return s;
    }

    // After "function name": (params)[:T] { body }.
    std::shared_ptr<Function> FunctionRest(Position pos, std::string name) {
        auto f = std::make_shared<Function>();
        f->name = std::move(name);
        f->pos = pos;
        ExpectPunct("(");
        if (!AtPunct(")")) {
            do {
                Param p;
                p.pos = Peek().pos;
                p.name = Identifier("a parameter name");
                SkipType();
                f->params.push_back(std::move(p));
            } while (AcceptPunct(","));
        }
        ExpectPunct(")");
        SkipType();
        f->body = Block();
        return f;
    }

    StmtPtr ClassStatement() {
        const Position pos = Peek().pos;
        while (AcceptName("dynamic") || AcceptName("intrinsic")) {
        }
        auto cls = std::make_shared<ClassDecl>();
        cls->pos = pos;
        if (AcceptName("interface")) {
            cls->isInterface = true;
        } else {
            ExpectWord("class");
        }
        cls->name = DottedName();
        if (AcceptName("extends")) {
            cls->superName = DottedName();
            if (cls->isInterface)
                while (AcceptPunct(",")) cls->interfaces.push_back(DottedName());
        }
        if (cls->isInterface && !cls->superName.empty()) {
            // For interface A extends B, C the state here is B in superName and C in interfaces.
            // Moving B to the front gives B, C in source order and leaves superName empty, so that
            // superName is only set for a class.
            cls->interfaces.insert(cls->interfaces.begin(), cls->superName);
            cls->superName.clear();
        }
        if (!cls->isInterface && AcceptName("implements")) {
            do cls->interfaces.push_back(DottedName());
            while (AcceptPunct(","));
        }
        ExpectPunct("{");
        // For a.b.C this is C. Without a point rfind returns npos, and npos + 1 wraps to 0, so the
        // whole name is kept.
        const std::string shortName = cls->name.substr(cls->name.rfind('.') + 1);
        while (!AcceptPunct("}")) {
            if (At(TokenKind::End)) Fail(Peek(), "expected '}' but found the end of the script");
            if (AcceptPunct(";")) continue;
            bool isStatic = false;
            for (;;) {
                if (AcceptName("public") || AcceptName("private")) continue;
                if (AcceptName("static")) {
                    isStatic = true;
                    continue;
                }
                break;
            }
            const Position at = Peek().pos;
            if (AcceptName("var")) {
                do {
                    ClassVar v;
                    v.pos = Peek().pos;
                    v.isStatic = isStatic;
                    v.name = Identifier("a member name");
                    SkipType();
                    if (AcceptPunct("=")) v.init = Assignment();
                    // order records the members in source order across the two lists: a variable
                    // as its index, a method as the complement of its index. The first variable is
                    // 0 and the first method ~0 = -1, so the sign tells the lists apart and ~
                    // gives the index back. It must be pushed before the member, while size() is
                    // still the new index.
                    cls->order.push_back(static_cast<int>(cls->vars.size()));
                    cls->vars.push_back(std::move(v));
                } while (AcceptPunct(","));
                EndStatement();
                continue;
            }
            if (!AcceptName("function"))
                Fail(Peek(), "expected 'var' or 'function' but found " + Describe(Peek()));
            Function::Accessor accessor = Function::None;
            // get and set are accessor words only when a name follows, so function get() still
            // declares a method called get.
            if ((AtName("get") || AtName("set")) && Peek(1).kind == TokenKind::Name)
                accessor = Next().text == "get" ? Function::Getter : Function::Setter;
            const std::string name = Identifier("a method name");
            std::shared_ptr<Function> f;
            if (cls->isInterface) {
                f = std::make_shared<Function>();
                f->name = name;
                ExpectPunct("(");
                while (!AcceptPunct(")")) Next();
                SkipType();
                EndStatement();
            } else {
                f = FunctionRest(at, name);
            }
            // A plain pointer back to the class, which holds the method in its methods list; a
            // shared pointer here would form a cycle. It stays valid as long as the ClassDecl
            // lives, also after cls is moved into the statement.
            f->cls = cls.get();
            f->isStatic = isStatic;
            f->accessor = accessor;
            // A constructor is recognised by the short name: in class a.b.C the method C is one,
            // unless it is static or an accessor.
            f->isConstructor = !isStatic && accessor == Function::None && name == shortName;
            cls->order.push_back(~static_cast<int>(cls->methods.size()));
            cls->methods.push_back(std::move(f));
        }
        auto s = std::make_unique<Stmt>(Stmt::Class, pos);
        s->cls = std::move(cls);
        return s;
    }

    // Expressions. noIn: the left part of a for head, where "in" ends the expression.
    ExprPtr Expression(bool noIn = false) {
        // a, b, c nests to the left: the first turn joins a and b, the second joins that with c.
        ExprPtr e = Assignment(noIn);
        while (AtPunct(",")) {
            auto c = std::make_unique<Expr>(Expr::Comma, Next().pos);
            c->a.push_back(std::move(e));
            c->a.push_back(Assignment(noIn));
            e = std::move(c);
        }
        return e;
    }

    static bool IsAssignOp(const Token& t) {
        static const std::set<std::string> ops = {
            "=", "+=", "-=", "*=", "/=", "%=", "&=", "|=", "^=", "<<=", ">>=", ">>>="};
        return t.kind == TokenKind::Punct && ops.count(t.text);
    }

    ExprPtr Assignment(bool noIn = false) {
        // The left side is parsed as an ordinary expression and checked only once an operator
        // follows. The recursion on the right makes a = b = c group as a = (b = c).
        ExprPtr left = Conditional(noIn);
        if (!IsAssignOp(Peek())) return left;
        const Token& op = Next();
        if (left->kind != Expr::Name && left->kind != Expr::Member && left->kind != Expr::Index)
            throw CompileError(left->pos, "cannot assign to this expression");
        auto e = std::make_unique<Expr>(Expr::Assign, op.pos);
        e->text = op.text;
        e->a.push_back(std::move(left));
        e->a.push_back(Assignment(noIn));
        return e;
    }

    ExprPtr Conditional(bool noIn) {
        // Both branches are read by Assignment, so a ? b : c ? d : e groups to the right, and a
        // branch may hold an assignment without parentheses. Without a question mark the binary
        // expression is returned as it is.
        ExprPtr c = Binary(0, noIn);
        if (!AtPunct("?")) return c;
        auto e = std::make_unique<Expr>(Expr::Conditional, Next().pos);
        e->a.push_back(std::move(c));
        e->a.push_back(Assignment());
        ExpectPunct(":");
        e->a.push_back(Assignment(noIn));
        return e;
    }

    // Binary operator levels, lowest first; words are the deprecated Flash 4/5 operators.
    static int Level(const Token& t, bool noIn) {
        static const std::vector<std::vector<std::string>> levels = {
            {"||", "or"},
            {"&&", "and"},
            {"|"},
            {"^"},
            {"&"},
            {"==", "!=", "===", "!==", "eq", "ne"},
            {"<", ">", "<=", ">=", "instanceof", "lt", "gt", "le", "ge"},
            {"<<", ">>", ">>>"},
            {"+", "-", "add"},
            {"*", "/", "%"}};
        // A string token with the text + must not be taken for an operator, so only punctuators
        // and names are looked up. The row index is the level: || is 0 and * is 9. The result -1
        // matches no level and so ends the loops in Binary.
        if (t.kind != TokenKind::Punct && t.kind != TokenKind::Name) return -1;
        if (noIn && t.text == "in") return -1;
        for (std::size_t i = 0; i < levels.size(); ++i)
            if (std::find(levels[i].begin(), levels[i].end(), t.text) != levels[i].end())
                return static_cast<int>(i);
        return -1;
    }

    // Reads one operand from the next tighter level, then joins further operands as long as the
    // next operator is of exactly this level. For 1 + 2 * 3, level 8 reads 1 and sees +, and its
    // right operand comes from level 9, which takes 2 * 3 whole. For a - b - c the loop wraps
    // twice, giving (a - b) - c.
    ExprPtr Binary(int level, bool noIn) {
        // The table in Level has ten rows, 0 to 9, so level 10 lies past the tightest operators. A
        // row added there needs this number changed too.
        if (level == 10) return Unary();
        ExprPtr left = Binary(level + 1, noIn);
        while (Level(Peek(), noIn) == level) {
            const Token& op = Next();
            // The words or and and become the symbols, so the tree holds one spelling for them.
            // Other word operators such as eq and add keep their text, which sets them apart from
            // == and +.
            std::string text = op.text == "or" ? "||" : op.text == "and" ? "&&" : op.text;
            auto e =
                std::make_unique<Expr>(text == "||" || text == "&&" ? Expr::Logical : Expr::Binary, op.pos);
            e->text = text;
            e->a.push_back(std::move(left));
            e->a.push_back(Binary(level + 1, noIn));
            left = std::move(e);
        }
        return left;
    }

    ExprPtr Unary() {
        // Prefix operators nest by recursion, so !-x is ! around -x. The operand is a unary
        // expression and not a binary one, which makes -a * b group as (-a) * b.
        const Token& t = Peek();
        static const std::set<std::string> puncts = {"!", "-", "+", "~"};
        static const std::set<std::string> words = {"typeof", "void", "delete", "not"};
        if ((t.kind == TokenKind::Punct && puncts.count(t.text)) ||
            (t.kind == TokenKind::Name && words.count(t.text))) {
            Next();
            // A negative number literal stays a number.
            if (t.text == "-" && At(TokenKind::Number)) {
                // Built straight from the token, without a Unary node. Postfix is still called, so
                // -3++ fails on its target check instead of leaving the ++ unread.
                auto n = std::make_unique<Expr>(Expr::Number, t.pos);
                n->number = -Next().number;
                return Postfix(std::move(n));
            }
            auto e = std::make_unique<Expr>(Expr::Unary, t.pos);
            e->text = t.text == "not" ? "!" : t.text;
            e->a.push_back(Unary());
            // The operand has to be read first, since only the finished node shows whether it
            // names something that can be deleted; delete f() is refused.
            if (e->text == "delete" && e->a[0]->kind != Expr::Name && e->a[0]->kind != Expr::Member &&
                e->a[0]->kind != Expr::Index)
                throw CompileError(e->a[0]->pos, "'delete' needs a variable or a member");
            return e;
        }
        if (t.IsPunct("++") || t.IsPunct("--")) {
            Next();
            auto e = std::make_unique<Expr>(Expr::Update, t.pos);
            e->text = t.text;
            e->prefix = true;
            e->a.push_back(Unary());
            CheckTarget(*e->a[0]);
            return e;
        }
        return Postfix(CallOrMember());
    }

    void CheckTarget(const Expr& e) {
        if (e.kind != Expr::Name && e.kind != Expr::Member && e.kind != Expr::Index)
            throw CompileError(e.pos, "cannot assign to this expression");
    }

    ExprPtr Postfix(ExprPtr e) {
        // A ++ on a new line belongs to the next statement: with a on one line and ++b on the
        // next, b is incremented and a is left alone.
        if ((AtPunct("++") || AtPunct("--")) && !Peek().lineBefore) {
            const Token& t = Next();
            CheckTarget(*e);
            auto u = std::make_unique<Expr>(Expr::Update, t.pos);
            u->text = t.text;
            u->a.push_back(std::move(e));
            return u;
        }
        return e;
    }

    std::vector<ExprPtr> Arguments() {
        // Each argument is read by Assignment, so commas separate arguments instead of forming a
        // Comma expression. A trailing comma is an error here, unlike in array and object
        // literals.
        ExpectPunct("(");
        std::vector<ExprPtr> args;
        if (!AtPunct(")")) {
            do args.push_back(Assignment());
            while (AcceptPunct(","));
        }
        ExpectPunct(")");
        return args;
    }

    // Reads a primary or a new expression, then wraps it in one node for each member, index or
    // call that follows. For a.b(1).c the tree grows outwards: Member b of a, a Call of that with
    // 1, then Member c of the call.
    ExprPtr CallOrMember() {
        ExprPtr e;
        if (AtName("new")) {
            const Position pos = Next().pos;
            auto n = std::make_unique<Expr>(Expr::New, pos);
            // a[0] is the constructor and the arguments follow it. MemberOnly stops at a
            // parenthesis, so in new A.B(1) the (1) belongs to new; without parentheses the node
            // just has no arguments.
            n->a.push_back(MemberOnly());
            if (AtPunct("("))
                for (auto& arg : Arguments()) n->a.push_back(std::move(arg));
            e = std::move(n);
        } else {
            e = Primary();
        }
        for (;;) {
            if (AtPunct(".")) {
                const Position pos = Next().pos;
                auto m = std::make_unique<Expr>(Expr::Member, pos);
                const Token& name = Peek();
                if (name.kind != TokenKind::Name)
                    Fail(name, "expected a member name but found " + Describe(name));
                Next();
                m->text = name.text;
                m->a.push_back(std::move(e));
                e = std::move(m);
            } else if (AtPunct("[")) {
                const Position pos = Next().pos;
                auto m = std::make_unique<Expr>(Expr::Index, pos);
                m->a.push_back(std::move(e));
                m->a.push_back(Expression());
                ExpectPunct("]");
                e = std::move(m);
            } else if (AtPunct("(")) {
                auto c = std::make_unique<Expr>(Expr::Call, e->pos);
                c->a.push_back(std::move(e));
                for (auto& arg : Arguments()) c->a.push_back(std::move(arg));
                e = std::move(c);
            } else {
                return e;
            }
        }
    }

    // The constructor part of "new": a primary with members, no call.
    ExprPtr MemberOnly() {
        // The loop below repeats the one in CallOrMember without the call branch, so a change to
        // member syntax has to be made in both.
        ExprPtr e;
        if (AtName("new")) {
            e = CallOrMember();
        } else {
            e = Primary();
        }
        for (;;) {
            if (AtPunct(".")) {
                const Position pos = Next().pos;
                auto m = std::make_unique<Expr>(Expr::Member, pos);
                const Token& name = Peek();
                if (name.kind != TokenKind::Name)
                    Fail(name, "expected a member name but found " + Describe(name));
                Next();
                m->text = name.text;
                m->a.push_back(std::move(e));
                e = std::move(m);
            } else if (AtPunct("[")) {
                const Position pos = Next().pos;
                auto m = std::make_unique<Expr>(Expr::Index, pos);
                m->a.push_back(std::move(e));
                m->a.push_back(Expression());
                ExpectPunct("]");
                e = std::move(m);
            } else {
                return e;
            }
        }
    }

    ExprPtr Primary() {
        // Branches that find nothing to read break out of the switch before consuming anything, so
        // the error at the end describes the offending token.
        const Token& t = Peek();
        switch (t.kind) {
            case TokenKind::Number: {
                Next();
                auto e = std::make_unique<Expr>(Expr::Number, t.pos);
                e->number = t.number;
                return e;
            }
            case TokenKind::String: {
                Next();
                auto e = std::make_unique<Expr>(Expr::String, t.pos);
                e->text = t.text;
                return e;
            }
            case TokenKind::Punct:
                if (t.text == "(") {
                    Next();
                    ExprPtr e = Expression();
                    ExpectPunct(")");
                    return e;
                }
                if (t.text == "[") return ArrayLiteral();
                if (t.text == "{") return ObjectLiteral();
                break;
            case TokenKind::Name: {
                const std::string& w = t.text;
                if (w == "true" || w == "false") {
                    Next();
                    auto e = std::make_unique<Expr>(Expr::Bool, t.pos);
                    e->number = w == "true";
                    return e;
                }
                if (w == "null") return Simple(Expr::Null);
                if (w == "undefined") return Simple(Expr::Undefined);
                if (w == "this") return Simple(Expr::This);
                if (w == "super") return Simple(Expr::Super);
                if (w == "function") {
                    Next();
                    auto e = std::make_unique<Expr>(Expr::FunctionExpr, t.pos);
                    std::string name;
                    if (Peek().kind == TokenKind::Name && !AtPunct("(")) name = Identifier();
                    e->function = FunctionRest(t.pos, "");
                    (void)name;  // a function expression's own name is not bound
                    return e;
                }
                // Of the words handled above all but undefined are reserved, so this test has to
                // come after them.
                if (kReserved.count(w)) break;
                Next();
                auto e = std::make_unique<Expr>(Expr::Name, t.pos);
                e->text = w;
                return e;
            }
            case TokenKind::End:
                break;
        }
        Fail(t, "expected an expression but found " + Describe(t));
    }

    ExprPtr Simple(Expr::Kind kind) { return std::make_unique<Expr>(kind, Next().pos); }

    ExprPtr ArrayLiteral() {
        auto e = std::make_unique<Expr>(Expr::Array, Next().pos);
        // A comma is asked for only when the closing bracket does not follow, so [1, 2,] has two
        // elements. An empty place, as in [1,,2], fails because Assignment needs an expression.
        while (!AcceptPunct("]")) {
            e->a.push_back(Assignment());
            if (!AtPunct("]")) ExpectPunct(",");
        }
        return e;
    }

    ExprPtr ObjectLiteral() {
        auto e = std::make_unique<Expr>(Expr::Object, Next().pos);
        while (!AcceptPunct("}")) {
            // keys and a run in parallel, one key for each value. Reserved words are allowed as
            // keys because only the kind is tested, and a repeated key gets an entry of its own.
            const Token& key = Peek();
            if (key.kind == TokenKind::Name || key.kind == TokenKind::String)
                e->keys.push_back(key.text);
            else if (key.kind == TokenKind::Number)
                e->keys.push_back(key.text);
            else
                Fail(key, "expected a property name but found " + Describe(key));
            Next();
            ExpectPunct(":");
            e->a.push_back(Assignment());
            if (!AtPunct("}")) ExpectPunct(",");
        }
        return e;
    }

    // Raw actions: instructions up to the closing brace.
    std::vector<AsmInstr> AsmBlock() {
        ExpectPunct("{");
        std::vector<AsmInstr> out;
        while (!AcceptPunct("}")) {
            if (At(TokenKind::End)) Fail(Peek(), "expected '}' but found the end of the script");
            if (AcceptPunct(";")) continue;
            out.push_back(AsmInstruction());
        }
        return out;
    }

    bool AsmEnd() const { return AtPunct(";") || AtPunct("}") || At(TokenKind::End) || Peek().lineBefore; }

    AsmOperand AsmValue() {
        // Reads one operand: a number, a string, a name, or a word and a colon before a number or
        // name, which becomes Typed. A minus may stand before a number or a name but not before a
        // string.
        AsmOperand o;
        const Token& t = Peek();
        bool negative = false;
        if (t.IsPunct("-")) {
            Next();
            negative = true;
        }
        const Token& v = Peek();
        if (v.kind == TokenKind::Number) {
            Next();
            o.kind = AsmOperand::Number;
            o.number = negative ? -v.number : v.number;
            o.text = (negative ? "-" : "") + v.text;
            // The source text decides, not the value: neither 2.0 nor 1e3 is an integer. The 0x
            // tests are needed because a hexadecimal digit can look like an exponent: 0x1E holds
            // an E, yet is an integer.
            o.isInteger = v.text.find_first_of(".eE") == std::string::npos || v.text.rfind("0x", 0) == 0 ||
                          v.text.rfind("0X", 0) == 0;
            return o;
        }
        if (v.kind == TokenKind::String && !negative) {
            Next();
            o.kind = AsmOperand::String;
            o.text = v.text;
            return o;
        }
        if (v.kind == TokenKind::Name) {
            Next();
            if (!negative && AtPunct(":") && !Peek().lineBefore) {
                Next();
                o.kind = AsmOperand::Typed;
                o.text = v.text;
                AsmOperand inner = AsmValue();
                if (inner.kind == AsmOperand::Typed || inner.kind == AsmOperand::String)
                    Fail(v, "expected a number after '" + v.text + ":'");
                // The outer text already holds the word before the colon, so the inner spelling
                // goes to typedText: t:-5 gives text t, typedText -5, number -5 and isInteger
                // true.
                o.typedText = inner.text;
                o.number = inner.number;
                o.isInteger = inner.isInteger;
                return o;
            }
            o.kind = AsmOperand::Name;
            o.text = (negative ? "-" : "") + v.text;
            return o;
        }
        Fail(v, "expected an operand but found " + Describe(v));
    }

    AsmInstr AsmInstruction() {
        AsmInstr in;
        const Token& op = Peek();
        in.pos = op.pos;
        if (op.kind != TokenKind::Name) Fail(op, "expected an action name but found " + Describe(op));
        Next();
        // A colon on the same line makes the word a label. It is stored as an instruction with the
        // op label, which keeps its place among the others. The label's own text keeps its case,
        // since lowering happens only below.
        if (AtPunct(":") && !Peek().lineBefore) {
            Next();
            in.op = "label";
            AsmOperand o;
            o.kind = AsmOperand::Name;
            o.text = op.text;
            in.operands.push_back(o);
            return in;
        }
        in.op = op.text;
        // Action names are matched without regard to case. Taking an unsigned char keeps
        // std::tolower defined for bytes above 0x7F.
        std::transform(in.op.begin(), in.op.end(), in.op.begin(),
                       [](unsigned char c) { return std::tolower(c); });
        if (in.op == "function" || in.op == "function2") {
            // The name is pushed even when none is written, as an empty string, so operands[0]
            // exists for both function forms.
            AsmOperand name;
            name.kind = AsmOperand::String;
            if (At(TokenKind::String) || At(TokenKind::Name)) name.text = Next().text;
            in.operands.push_back(name);
            ExpectPunct("(");
            while (!AcceptPunct(")")) {
                // r:2 x puts parameter x in register 2, and a plain x gets 0. Only r with a colon
                // after it counts as a prefix, so a parameter may itself be called r.
                int reg = 0;
                if (AtName("r") && Peek(1).IsPunct(":")) {
                    Next();
                    Next();
                    if (!At(TokenKind::Number)) Fail(Peek(), "expected a register number");
                    reg = static_cast<int>(Next().number);
                }
                if (!At(TokenKind::Name))
                    Fail(Peek(), "expected a parameter name but found " + Describe(Peek()));
                in.params.emplace_back(reg, Next().text);
                if (!AtPunct(")")) ExpectPunct(",");
            }
            if (in.op == "function2") {
                // The count has to come before the flags: the flag loop takes each name up to the
                // brace, so the word registers after a flag would itself be taken as a flag.
                if (AcceptName("registers")) {
                    if (!At(TokenKind::Number)) Fail(Peek(), "expected the register count");
                    in.registerCount = static_cast<int>(Next().number);
                }
                while (At(TokenKind::Name)) in.flags.push_back(Next().text);
            }
            in.blocks.push_back(AsmBlock());
            return in;
        }
        if (in.op == "with") {
            in.blocks.push_back(AsmBlock());
            return in;
        }
        if (in.op == "try") {
            in.blocks.push_back(AsmBlock());
            // A try gets three blocks even when parts are left out: the body, the catch and the
            // finally at indices 0, 1 and 2. hasCatch and hasFinally tell an empty written block
            // from an absent one.
            in.blocks.emplace_back();
            in.blocks.emplace_back();
            if (AcceptName("catch")) {
                in.hasCatch = true;
                in.catchTarget = AsmValue();
                in.blocks[1] = AsmBlock();
            }
            if (AcceptName("finally")) {
                in.hasFinally = true;
                in.blocks[2] = AsmBlock();
            }
            return in;
        }
        // Operands are not checked against the action name here. Commas between them may be left
        // out, and a line break after a comma still ends the instruction.
        while (!AsmEnd()) {
            in.operands.push_back(AsmValue());
            AcceptPunct(",");
        }
        return in;
    }

    std::vector<Token> t_;
    std::size_t i_ = 0;
};

}  // namespace

Program Parse(const std::string& source) {
    // The token list is moved into a temporary parser and dies with it, so the tree copies the
    // texts it keeps instead of pointing into the list. Errors from the lexer pass through as the
    // same CompileError.
    return Parser(Tokenize(source)).Run();
}

}  // namespace asc
