/*
 * Turns a parsed script into the action list, covering values, names and functions. Run first
 * records imports and classes, since name lookup depends on both tables, and then emits the
 * classes and the statements. Names are resolved against scope_, which holds the registers,
 * locals, class and open loops of the function being generated. FunctionValue sets up a new scope
 * from what Analyze finds in the body, generates the body under it and then restores the outer
 * one. The target version decides which actions and constants may be emitted, and Need stops the
 * compile where a construct requires a later one.
 */
#include "tools/asc/Generator.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <functional>

namespace asc {

namespace {

// Windows-1252's characters 0x80-0x9F; the five gaps map to themselves.
const std::uint16_t kCp1252High[32] = {0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                       0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x8D,   0x017D, 0x8F,
                                       0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                       0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178};

// The code points of UTF-8 text (the lexer made it, so it is well formed).
std::vector<std::uint32_t> CodePoints(const std::string& s) {
    std::vector<std::uint32_t> out;
    for (std::size_t i = 0; i < s.size();) {
        const unsigned char c = s[i];
        // n counts the bytes that follow the lead byte, and the shifted mask keeps the lead byte's
        // own bits. For C3 A9, n is 1, C3 & 1F gives 3, and 3 << 6 | 29 gives E9.
        int n = c < 0x80 ? 0 : c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
        std::uint32_t cp = n == 0 ? c : c & (0x3F >> n);
        for (int k = 1; k <= n && i + k < s.size(); ++k) cp = cp << 6 | (s[i + k] & 0x3F);
        out.push_back(cp);
        i += n + 1;
    }
    return out;
}

// The shortest text that reads back as the same double.
std::string NumberText(double d) {
    char buffer[64];
    // to_chars writes no terminating zero, so r.ptr marks the end of the text.
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, d);
    return std::string(buffer, r.ptr);
}

}  // namespace

// Generation starts in the script's own scope, and Statement compares scope_ with &top_ to tell
// whether it is still there.
Generator::Generator(const Options& options, swf::FActionList& out)
    : options_(options), v_(options.version), out_(out), scope_(&top_) {}

void Generator::Need(int version, Position pos, const std::string& what) const {
    if (v_ < version) throw CompileError(pos, what + " needs SWF " + std::to_string(version) + " or later");
}

// Up to SWF 4, 0.5 goes out as a float, while 0.1, which a float would change, goes out as the
// text "0.1". Later versions use an integer where nothing is lost and a double otherwise.
void Generator::PushNumber(double d) {
    if (v_ <= 4) {
        // Flash 4 pushes strings and floats only; a float where it holds the value exactly.
        if (!std::isnan(d) && static_cast<double>(static_cast<float>(d)) == d)
            out_.PushFloat(static_cast<float>(d));
        else
            out_.PushString(NumberText(d));
        return;
    }
    // Negative zero stays a double because an integer would lose its sign. 3.0 becomes the integer
    // 3, while 2.5 and 3000000000 stay doubles.
    if (d == std::floor(d) && d >= -2147483648.0 && d <= 2147483647.0 && !(d == 0 && std::signbit(d)))
        out_.PushInt(static_cast<std::int32_t>(d));
    else
        out_.PushDouble(d);
}

void Generator::PushString(const std::string& utf8, Position pos) {
    out_.PushString(Encode(utf8, pos));
}

// From SWF 6 on, strings stay UTF-8. Before that each character becomes one byte, and a character
// the code page lacks stops the compile instead of being replaced.
std::string Generator::Encode(const std::string& utf8, Position pos) const {
    if (v_ >= 6) return utf8;
    // Movies up to SWF 5 hold strings in the Windows code page.
    std::string bytes;
    for (std::uint32_t cp : CodePoints(utf8)) {
        // ASCII and A0-FF have the same numbers in Unicode and in the code page.
        if (cp < 0x80 || (cp >= 0xA0 && cp < 0x100)) {
            bytes += static_cast<char>(cp);
            continue;
        }
        int found = -1;
        // The table index plus 0x80 is the byte: the bullet U+2022 stands at index 21 and becomes
        // 0x95.
        for (int k = 0; k < 32; ++k)
            if (kCp1252High[k] == cp) found = 0x80 + k;
        if (found < 0) {
            char hex[16];
            std::snprintf(hex, sizeof hex, "U+%04X", cp);
            throw CompileError(pos, std::string("character ") + hex + " has no Windows-1252 byte (SWF " +
                                        std::to_string(v_) + " strings are in the code page)");
        }
        bytes += static_cast<char>(found);
    }
    return bytes;
}

void Generator::PushBool(bool value) {
    // SWF 4 has no boolean constant, so 1 and 0 stand in for it.
    if (v_ <= 4)
        PushNumber(value ? 1 : 0);
    else
        out_.PushBool(value);
}

void Generator::PushUndefined(Position pos) {
    Need(5, pos, "undefined");
    out_.PushUndefined();
}

// Returns 0 for a name without a register. That is unambiguous because named registers start at 1,
// register 0 being kept for short-lived values.
int Generator::RegisterOf(const std::string& name) const {
    const auto it = scope_->registers.find(name);
    return it == scope_->registers.end() ? 0 : it->second;
}

const ClassDecl* Generator::FindClass(const std::string& fullName) const {
    const auto it = classes_.find(fullName);
    return it == classes_.end() ? nullptr : it->second;
}

// A dotted name is taken as it is, then imports are tried, then the script's own classes. With
// a.b.C imported, "C" gives "a.b.C". An empty result means that the name is not known as a class.
std::string Generator::ClassPath(const std::string& name) const {
    if (name.find('.') != std::string::npos) return name;
    const auto imported = imports_.find(name);
    if (imported != imports_.end()) return imported->second;
    return FindClass(name) ? name : "";
}

// Gives 1 for an instance member, 2 for a static one and 0 for neither. A local of the same name
// hides the member.
int Generator::ClassMember(const std::string& name) const {
    return scope_->locals.count(name) ? 0 : MemberOf(scope_->cls, name);
}

// Searches the class and then its superclasses as far as the script declares them; members of a
// class from elsewhere are not found. The owner is set at each step, so it names the declaring
// class only when the result is not 0.
int Generator::MemberOf(const ClassDecl* cls, const std::string& name, const ClassDecl** owner) const {
    std::set<const ClassDecl*> seen;
    // The seen set ends the walk when classes extend each other in a circle.
    for (const ClassDecl* c = cls; c && seen.insert(c).second;) {
        if (owner) *owner = c;
        for (const ClassVar& v : c->vars)
            if (v.name == name) return v.isStatic ? 2 : 1;
        for (const auto& m : c->methods)
            if (m->name == name && !m->isConstructor) return m->isStatic ? 2 : 1;
        const std::string super = ClassPath(c->superName);
        c = super.empty() ? nullptr : FindClass(super);
    }
    return 0;
}

// The first part is read as a variable and each later one as a member of the value before it:
// a.b.C becomes a, then its b, then that object's C.
void Generator::PushPath(const std::string& dotted, Position pos) {
    std::size_t start = 0;
    bool first = true;
    for (;;) {
        const std::size_t dot = dotted.find('.', start);
        PushString(dotted.substr(start, dot == std::string::npos ? std::string::npos : dot - start), pos);
        if (first) {
            out_.ActionGetVariable();
            first = false;
        } else {
            out_.ActionGetMember();
        }
        if (dot == std::string::npos) return;
        start = dot + 1;
    }
}

// Uses only the first count parts, so a caller can stop short of the full path. The list must hold
// at least that many, and a count of 0 leaves just _global on the stack.
void Generator::PushGlobalPath(const std::vector<std::string>& parts, std::size_t count, Position pos) {
    PushString("_global", pos);
    out_.ActionGetVariable();
    for (std::size_t i = 0; i < count; ++i) {
        PushString(parts[i], pos);
        out_.ActionGetMember();
    }
}

void Generator::PushThis(Position pos) {
    Need(5, pos, "'this'");
    // The register is set only in a function that preloads it; elsewhere the word is looked up as
    // a variable.
    if (scope_->thisReg) {
        out_.PushRegister(static_cast<std::uint8_t>(scope_->thisReg));
        return;
    }
    PushString("this", pos);
    out_.ActionGetVariable();
}

void Generator::PushSuper(Position pos) {
    Need(6, pos, "'super'");
    if (scope_->superReg) {
        out_.PushRegister(static_cast<std::uint8_t>(scope_->superReg));
        return;
    }
    PushString("super", pos);
    out_.ActionGetVariable();
}

void Generator::PushClassObject(const std::string& member, Position pos) {
    // A static member is read from the class that declares it.
    const ClassDecl* owner = scope_->cls;
    // If B extends A and A declares the static member, the path pushed is A's. The member must
    // exist, as it does when ReadName calls this after ClassMember has found it.
    MemberOf(scope_->cls, member, &owner);
    PushPath(owner->name, pos);
}

// The order of the lookups is the scoping rule: a register, then a local by name, then the
// preloaded words, class members and imported classes, and last a plain variable. A local
// therefore hides everything that follows it.
void Generator::ReadName(const std::string& name, Position pos) {
    if (const int reg = RegisterOf(name)) {
        out_.PushRegister(static_cast<std::uint8_t>(reg));
        return;
    }
    const bool local = scope_->locals.count(name) > 0;
    if (!local) {
        const std::pair<const char*, int> preloaded[] = {{"arguments", scope_->argumentsReg},
                                                         {"_root", scope_->rootReg},
                                                         {"_parent", scope_->parentReg},
                                                         {"_global", scope_->globalReg}};
        // A word without a register in this function falls through to the later lookups.
        for (const auto& [word, reg] : preloaded) {
            if (name == word && reg) {
                out_.PushRegister(static_cast<std::uint8_t>(reg));
                return;
            }
        }
        if (name == "newline") {
            PushString("\n", pos);
            return;
        }
        if (const int member = ClassMember(name)) {
            if (member == 1)
                PushThis(pos);
            else
                PushClassObject(name, pos);
            PushString(name, pos);
            out_.ActionGetMember();
            return;
        }
        const std::string path = ClassPath(name);
        // Only a name that stands for a longer path is expanded here; a class without a package is
        // read as an ordinary variable.
        if (!path.empty() && path != name) {
            PushPath(path, pos);
            return;
        }
    }
    PushString(name, pos);
    out_.ActionGetVariable();
}

// Walks the body twice. The first walk gathers the declared names and the second looks at their
// uses, because a var further down still hides a word such as _root above it.
Generator::Usage Generator::Analyze(const Function& f) const {
    Usage u;
    std::set<std::string> declared;
    auto declare = [&](const std::string& name) {
        // Keeps each name once and in order of first appearance, which later fixes the register it
        // gets.
        if (declared.insert(name).second) u.vars.push_back(name);
    };
    std::set<std::string> locals;
    for (const Param& p : f.params) locals.insert(p.name);

    std::function<void(const StmtList&)> collect = [&](const StmtList& body) {
        for (const auto& s : body) {
            if (!s) continue;
            if (s->kind == Stmt::Var)
                for (const auto& n : s->names) declare(n);
            if (s->kind == Stmt::ForIn && s->declared) declare(s->names[0]);
            if (s->kind == Stmt::FunctionDecl) declare(s->function->name);
            for (const auto& c : s->catches) declare(c.name);
            if (s->init && s->init->kind == Stmt::Var)
                for (const auto& n : s->init->names) declare(n);
            collect(s->body);
            collect(s->other);
            collect(s->finallyBody);
            for (const auto& c : s->cases) collect(c.body);
            for (const auto& c : s->catches) collect(c.body);
        }
    };
    collect(f.body);
    for (const auto& v : u.vars) locals.insert(v);

    // A function inside a method belongs to no class itself and takes the enclosing one.
    // FunctionValue applies the same rule, and the two must agree for members to be resolved
    // alike.
    const ClassDecl* cls = f.cls ? f.cls : scope_->cls;

    std::function<void(const Expr*)> expr;
    std::function<void(const StmtList&)> stmts;
    expr = [&](const Expr* e) {
        // A var without an initializer or a for without a condition leaves a null entry.
        if (!e) return;
        switch (e->kind) {
            case Expr::This:
                u.thisUsed = true;
                break;
            case Expr::Super:
                u.superUsed = true;
                break;
            case Expr::FunctionExpr:
                u.nested = true;
                // The inner function is analyzed when its own code is generated, so its uses of
                // this or super do not count here.
                return;
            case Expr::Name:
                if (!locals.count(e->text)) {
                    if (e->text == "arguments")
                        u.argumentsUsed = true;
                    else if (e->text == "_root")
                        u.rootUsed = true;
                    else if (e->text == "_parent")
                        u.parentUsed = true;
                    else if (e->text == "_global")
                        u.globalUsed = true;
                    else if (MemberOf(cls, e->text) == 1)
                        u.thisUsed = true;
                }
                break;
            case Expr::Call:
                // These calls can reach a variable by a name known only at run time, so locals
                // must keep their names and unused words may not be suppressed.
                if (e->a[0]->kind == Expr::Name && (e->a[0]->text == "eval" || e->a[0]->text == "set") &&
                    !locals.count(e->a[0]->text))
                    u.eval = true;
                break;
            default:
                break;
        }
        for (const auto& c : e->a) expr(c.get());
    };
    stmts = [&](const StmtList& body) {
        for (const auto& s : body) {
            if (!s) continue;
            if (s->kind == Stmt::FunctionDecl) u.nested = true;
            if (s->kind == Stmt::With) u.with = true;
            for (const auto& e : s->e) expr(e.get());
            if (s->init) {
                for (const auto& e : s->init->e) expr(e.get());
            }
            stmts(s->body);
            stmts(s->other);
            stmts(s->finallyBody);
            for (const auto& c : s->cases) {
                expr(c.test.get());
                stmts(c.body);
            }
            for (const auto& c : s->catches) stmts(c.body);
        }
    };
    stmts(f.body);
    // FunctionValue may add a super() call that the body does not contain, and that call needs the
    // register.
    if (f.isConstructor && f.cls && !f.cls->superName.empty()) u.superUsed = true;
    return u;
}

// Emits the function header, then the body under a fresh scope, and places the end label behind
// it. An unnamed function is left on the stack as a value, while a named one is stored under its
// name.
void Generator::FunctionValue(const Function& f, bool named) {
    Need(5, f.pos, "a function");
    const Usage u = Analyze(f);
    Scope s;
    s.inFunction = true;
    s.cls = f.cls ? f.cls : scope_->cls;
    s.isStatic = f.cls ? f.isStatic : scope_->isStatic;
    for (const Param& p : f.params) s.locals.insert(p.name);
    for (const auto& v : u.vars) s.locals.insert(v);
    const int end = out_.NewLabel();
    const std::string name = named ? f.name : "";
    if (options_.defineFunction2 && v_ >= 7) {
        s.df2 = true;
        std::uint16_t flags = 0;
        // Register 0 stays free for StoreRegister and Scratch(), so numbering starts at 1.
        int next = 1;
        auto preload = [&](bool used, std::uint16_t preloadFlag, std::uint16_t suppressFlag, int& reg) {
            if (used) {
                flags |= preloadFlag;
                reg = next++;
            } else if (!u.eval) {
                flags |= suppressFlag;
            }
        };
        // The player fills the preloaded registers in this same order, so the calls must not be
        // rearranged. With only this and _root used, this gets 1, _root gets 2 and the first
        // parameter gets 3.
        preload(u.thisUsed, swf::kPreloadThis, swf::kSuppressThis, s.thisReg);
        preload(u.argumentsUsed, swf::kPreloadArguments, swf::kSuppressArguments, s.argumentsReg);
        preload(u.superUsed, swf::kPreloadSuper, swf::kSuppressSuper, s.superReg);
        preload(u.rootUsed, swf::kPreloadRoot, 0, s.rootReg);
        preload(u.parentUsed, swf::kPreloadParent, 0, s.parentReg);
        preload(u.globalUsed, swf::kPreloadGlobal, 0, s.globalReg);
        // Locals live in registers unless a closure, a with block or eval could reach them
        // by name.
        const bool inRegisters = !u.eval && !u.with && !u.nested;
        std::vector<swf::FFunction2Param> params;
        for (const Param& p : f.params) {
            int reg = 0;
            // The limit keeps the register count within a byte. A parameter without a register is
            // listed with 0 and arrives as a named variable, as does the second of two parameters
            // with the same name.
            if (inRegisters && next < 255 && !s.registers.count(p.name)) {
                reg = next++;
                s.registers[p.name] = reg;
            }
            params.push_back({static_cast<std::uint8_t>(reg), p.name});
        }
        // A var that repeats a parameter keeps the parameter's register. Names left over once the
        // registers run out stay ordinary locals.
        if (inRegisters)
            for (const auto& v : u.vars)
                if (!s.registers.count(v) && next < 255) s.registers[v] = next++;
        // next is one above the highest register in use, which makes it the count including
        // register 0.
        out_.ActionDefineFunction2(name, static_cast<std::uint8_t>(next), flags, params, end);
    } else {
        std::vector<std::string> params;
        for (const Param& p : f.params) params.push_back(p.name);
        out_.ActionDefineFunction(name, params, end);
    }
    Scope* saved = scope_;
    scope_ = &s;
    if (f.isConstructor && f.cls && !f.cls->superName.empty()) {
        // A constructor that does not call super() calls it first.
        bool calls = false;
        // Only a super(...) call standing as its own statement directly in the body counts. One
        // inside an if block does not.
        for (const auto& st : f.body)
            if (st->kind == Stmt::ExprStmt && st->e[0]->kind == Expr::Call &&
                st->e[0]->a[0]->kind == Expr::Super)
                calls = true;
        if (!calls) {
            // CallMethod takes the name, the object and the argument count from the top down. An
            // undefined name calls the object itself, here the superclass constructor, and the
            // result is dropped.
            PushNumber(0);
            PushSuper(f.pos);
            out_.PushUndefined();
            out_.ActionCallMethod();
            out_.ActionPop();
        }
    }
    Statements(f.body, true);
    // s lives only in this call, so scope_ must point back to the outer scope before returning.
    scope_ = saved;
    out_.Label(end);
}

void Generator::Run(const Program& program) {
    for (const auto& s : program.body) {
        if (s->kind == Stmt::Import) {
            const std::string& path = s->text;
            // For a.b.C the short name is C. Without a dot, rfind gives npos, and adding 1 wraps
            // to 0, so the whole text is kept.
            const std::string last = path.substr(path.rfind('.') + 1);
            if (last != "*") imports_[last] = path;
        }
        if (s->kind == Stmt::Class) classes_[s->cls->name] = s->cls.get();
    }
    // Wildcard imports name the classes of this script in that package.
    for (const auto& s : program.body) {
        if (s->kind != Stmt::Import || s->text.size() < 2 || s->text.substr(s->text.size() - 2) != ".*")
            continue;
        // The final dot stays in the prefix: a.b.* gives "a.b.", which matches a.b.C but not
        // a.b.c.D, where another dot follows. This needs the full class table, hence the second
        // loop over the body.
        const std::string package = s->text.substr(0, s->text.size() - 1);
        for (const auto& [full, cls] : classes_)
            if (full.rfind(package, 0) == 0 && full.find('.', package.size()) == std::string::npos)
                imports_[full.substr(package.size())] = full;
    }
    // Classes come first so that the script's statements can use them wherever they are declared.
    Classes(program);
    Statements(program.body, true);
}

}  // namespace asc
