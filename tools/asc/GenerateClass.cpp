// AS2 classes and interfaces, laid out as Flash's compiler lays them out: package objects
// under _global, the constructor stored there once, Extends, methods on the prototype and
// statics on the constructor, getters and setters through addProperty, the prototype's
// members hidden with ASSetPropFlags, ImplementsOp.
#include <algorithm>

#include "tools/asc/Generator.h"

namespace asc {

namespace {

// Cuts at each dot: "a.b.C" gives a, b and C, and a name without dots gives itself as the only
// part.
std::vector<std::string> Split(const std::string& dotted) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t dot = dotted.find('.', start);
        parts.push_back(dotted.substr(start, dot == std::string::npos ? std::string::npos : dot - start));
        if (dot == std::string::npos) return parts;
        start = dot + 1;
    }
}

}  // namespace

// The set is shared by all the calls, so a class already emitted as the base of an earlier one is
// not emitted again.
void Generator::Classes(const Program& program) {
    std::set<std::string> done;
    for (const auto& s : program.body)
        if (s->kind == Stmt::Class) Class(*s->cls, done);
}

void Generator::Class(const ClassDecl& c, std::set<std::string>& done) {
    // The name goes in before the recursion below, which also ends it should two classes name each
    // other as base.
    if (!done.insert(c.name).second) return;
    Need(6, c.pos, c.isInterface ? "an interface" : "a class");
    // Its base and interfaces of this script first.
    std::vector<std::string> above = c.interfaces;
    if (!c.superName.empty()) above.push_back(c.superName);
    // Bases must exist when Extends or ImplementsOp runs. Names that are not classes of this
    // script are passed over and only looked up when the movie runs.
    for (const std::string& name : above)
        if (const ClassDecl* other = FindClass(ClassPath(name))) Class(*other, done);

    const Position pos = c.pos;
    const std::vector<std::string> parts = Split(c.name);
    const std::size_t n = parts.size();
    auto pathOf = [&](const std::string& name) {
        const std::string path = ClassPath(name);
        return path.empty() ? name : path;
    };
    // if (!_global.a) _global.a = new Object(); ... for each package
    for (std::size_t i = 1; i < n; ++i) {
        const int skip = out_.NewLabel();
        PushGlobalPath(parts, i, pos);
        out_.If(skip);
        PushGlobalPath(parts, i - 1, pos);
        PushString(parts[i - 1], pos);
        PushNumber(0);
        PushString("Object", pos);
        out_.ActionNewObject();
        out_.Action(swf::kActionSetMember);
        out_.Label(skip);
    }
    const int end = out_.NewLabel();
    PushGlobalPath(parts, n, pos);
    // If the class already exists, all of its definition is skipped, static initializers included.
    out_.If(end);

    Scope classScope;
    classScope.cls = &c;
    // The definition runs with no instance at hand, so names in initializers are resolved as in a
    // static method. The scope is a local object, so scope_ has to be put back before the function
    // ends.
    classScope.isStatic = true;
    Scope* saved = scope_;
    scope_ = &classScope;

    // _global.a.C = function (...) {...}
    const Function* ctor = nullptr;
    for (const auto& m : c.methods)
        if (m->isConstructor) ctor = m.get();
    PushGlobalPath(parts, n - 1, pos);
    PushString(parts[n - 1], pos);
    if (ctor) {
        FunctionValue(*ctor, false);
    } else {
        // Without a written constructor the class still needs a function to carry its prototype
        // and statics; an interface gets one too, not marked as a constructor.
        Function empty;
        empty.pos = pos;
        empty.cls = const_cast<ClassDecl*>(&c);
        empty.isConstructor = !c.isInterface;
        FunctionValue(empty, false);
    }
    out_.Action(swf::kActionSetMember);

    auto self = [&] { PushGlobalPath(parts, n, pos); };
    auto prototype = [&] {
        self();
        PushString("prototype", pos);
        out_.ActionGetMember();
    };
    // This must come before the members are stored. Both ways give the class a new prototype
    // object, and anything put on the old one would be lost.
    if (!c.superName.empty()) {
        if (v_ >= 7) {
            self();
            PushPath(pathOf(c.superName), pos);
            out_.Action(swf::kActionExtends);
        } else {
            // What Extends does, for Flash Player 6.
            self();
            PushString("prototype", pos);
            PushNumber(0);
            PushString("Object", pos);
            out_.ActionNewObject();
            out_.Action(swf::kActionSetMember);
            prototype();
            PushString("__proto__", pos);
            PushPath(pathOf(c.superName), pos);
            PushString("prototype", pos);
            out_.ActionGetMember();
            out_.Action(swf::kActionSetMember);
            prototype();
            PushString("__constructor__", pos);
            PushPath(pathOf(c.superName), pos);
            out_.Action(swf::kActionSetMember);
        }
    }

    // Members in the order written; accessors become __get__x and __set__x, then properties.
    std::vector<std::pair<std::string, bool>> properties;  // name, static
    // One list holds both kinds: an index of 0 or more is a variable, a negative one the
    // complement of a method's index, so -1 is method 0 and -3 is method 2.
    for (int index : c.order) {
        if (index >= 0) {
            const ClassVar& v = c.vars[index];
            // A variable that is only declared leaves no trace in the output.
            if (!v.init) continue;
            // An instance variable's initial value goes on the prototype. It is evaluated once,
            // when the class is defined, and an array or object given there is shared by the
            // instances until they assign their own.
            if (v.isStatic)
                self();
            else
                prototype();
            PushString(v.name, v.pos);
            Value(*v.init);
            out_.Action(swf::kActionSetMember);
            continue;
        }
        const Function& m = *c.methods[~index];
        if (m.isConstructor || c.isInterface) continue;
        std::string name = m.name;
        if (m.accessor != Function::None) {
            // Keyed by name and static flag, so a getter and setter pair gives one property while
            // a static and an instance x stay apart.
            const std::pair<std::string, bool> property{m.name, m.isStatic};
            if (std::find(properties.begin(), properties.end(), property) == properties.end())
                properties.push_back(property);
            name = (m.accessor == Function::Getter ? "__get__" : "__set__") + m.name;
        }
        if (m.isStatic)
            self();
        else
            prototype();
        PushString(name, m.pos);
        FunctionValue(m, false);
        out_.Action(swf::kActionSetMember);
    }
    for (const auto& [property, isStatic] : properties) {
        auto has = [&](Function::Accessor accessor) {
            for (const auto& m : c.methods)
                if (m->name == property && m->isStatic == isStatic && m->accessor == accessor) return true;
            return false;
        };
        auto holder = [&] {
            if (isStatic)
                self();
            else
                prototype();
        };
        // holder.addProperty(name, getter, setter); a missing setter makes it read-only.
        if (has(Function::Setter)) {
            holder();
            PushString("__set__" + property, pos);
            out_.ActionGetMember();
        } else {
            out_.PushNull();
        }
        if (has(Function::Getter)) {
            holder();
            PushString("__get__" + property, pos);
            out_.ActionGetMember();
        } else {
            // addProperty wants a function as getter, so a property with only a setter gets an
            // empty one.
            Function empty;
            empty.pos = pos;
            FunctionValue(empty, false);
        }
        PushString(property, pos);
        PushNumber(3);
        holder();
        PushString("addProperty", pos);
        out_.ActionCallMethod();
        out_.ActionPop();
    }
    if (!c.isInterface) {
        // ASSetPropFlags(C.prototype, null, 1): the prototype's members are not enumerated.
        PushNumber(1);
        out_.PushNull();
        prototype();
        PushNumber(3);
        PushString("ASSetPropFlags", pos);
        out_.ActionCallFunction();
        out_.ActionPop();
    }
    if (!c.interfaces.empty() && v_ >= 7) {
        // ImplementsOp pops the class, then the count, then that many interfaces.
        for (const std::string& i : c.interfaces) PushPath(pathOf(i), pos);
        PushNumber(static_cast<double>(c.interfaces.size()));
        self();
        out_.Action(swf::kActionImplementsOp);
    }
    scope_ = saved;
    // Reached by the skipping jump and by the full definition alike, with nothing left on the
    // stack by either.
    out_.Label(end);
}

}  // namespace asc
