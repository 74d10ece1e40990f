// XMLNode and XML as Flash Player 8 has them: the node tree with its accessors and methods,
// the parser's status codes, the declarations, toString, and XML.load through the movie's
// loader (onData hands the text to parseXML, then onLoad).
#include <algorithm>
#include <initializer_list>
#include <utility>

#include "platform/swfplayer/avm1/Function.h"
#include "platform/swfplayer/avm1/globals/Natives.h"
#include "platform/swfplayer/script/host/Classes.h"
#include "platform/swfplayer/script/loading/LoadState.h"
#include "platform/swfplayer/script/host/RuntimeHost.h"
#include "platform/swfplayer/script/xml/XmlNode.h"
#include "platform/swfplayer/script/xml/XmlParser.h"

namespace swfplayer::script {

void XmlNode::Trace(avm1::Tracer& tracer) const {
    Object::Trace(tracer);
    if (name) tracer.Mark(name);
    if (value) tracer.Mark(value);
    if (parent) tracer.Mark(parent);
    for (const XmlNode* c : children) tracer.Mark(c);
    if (attributes) tracer.Mark(attributes);
    if (childArray) tracer.Mark(childArray);
    for (const avm1::Value* v : {&contentType, &docTypeDecl, &xmlDecl, &loaded}) tracer.Mark(*v);
}

XmlNode* AsXmlNode(const avm1::Value& v) {
    return v.IsObject() ? dynamic_cast<XmlNode*>(v.o) : nullptr;
}

namespace {

using avm1::Interp;
using avm1::Value;
using Args = std::span<const Value>;

constexpr std::uint16_t kHidden = avm1::property::kDontEnum;

// An object without even a __proto__, as Flash makes a node's attributes and the idMap.
avm1::Object* BareObject(Interp& in) {
    avm1::Object* o = in.NewObject(in.protos.object);
    o->DeleteProto();
    return o;
}

XmlNode* MakeNode(Interp& in, avm1::Object* proto) {
    auto* node = in.GetHeap().Make<XmlNode>(proto);
    node->attributes = BareObject(in);
    return node;
}

// A node scripts may read: not one `new XMLNode()` made without a type and a value.
XmlNode* LiveNode(const Value& v) {
    XmlNode* node = AsXmlNode(v);
    return node && node->initialized ? node : nullptr;
}

// A node the parser or a method makes: unlike one `new` makes, it names XMLNode as its
// constructor itself.
XmlNode* NewNode(Interp& in, int type, avm1::String* text) {
    const LoadState& state = LoadState::Of(in);
    XmlNode* node = MakeNode(in, state.xmlNodeProto);
    if (state.xmlNodeClass)
        in.DefineOwn(node, in.N().constructor, Value(state.xmlNodeClass), avm1::kBuiltinMethod);
    node->type = type;
    (type == 1 ? node->name : node->value) = text;
    return node;
}

Value OrNull(avm1::Object* o) {
    return o ? Value(o) : Value::Null();
}

// The children array scripts hold follows the tree; its elements are read-only to them.
// Each change sets every element again (one a script made writable and changed is the
// child's again), at a cost to the tick: spent rather than checked, so that a script stopped
// for it leaves the array agreeing with the tree.
void ChildrenChanged(Interp& in, XmlNode& node) {
    avm1::ArrayObject* array = node.childArray;
    if (!array) return;
    in.Spend(node.children.size() + 1);
    array->SetLength(in, 0);
    for (std::size_t i = 0; i < node.children.size(); ++i)
        in.DefineOwn(array, in.Str().Index(static_cast<std::uint32_t>(i)),
                     Value(static_cast<avm1::Object*>(node.children[i])), avm1::property::kReadOnly);
    array->SetLength(in, static_cast<double>(node.children.size()));
}

// Sibling lists are found in and moved within at this many nodes a unit of work, a tree's
// depth walked at this many (each a pointer followed).
constexpr std::size_t kSiblingsPerUnit = 64;
// A node's attributes looked through (their values compared) for a unit of work.
constexpr std::size_t kAttributesPerUnit = 16;
constexpr std::uint64_t kAncestorsPerUnit = 4;

std::uint64_t SiblingsWork(const XmlNode* parent) {
    return parent ? parent->children.size() / kSiblingsPerUnit : 0;
}

// Charged before anything changes: a script stopped for it leaves the tree as it was.
void Detach(Interp& in, XmlNode& child) {
    XmlNode* parent = child.parent;
    if (!parent) return;
    in.Work(SiblingsWork(parent));
    auto& siblings = parent->children;
    if (const auto it = std::find(siblings.begin(), siblings.end(), &child); it != siblings.end())
        siblings.erase(it);
    child.parent = nullptr;
    ChildrenChanged(in, *parent);
}

// The nodes walked up from node to the top, or to maybe when it is one of them.
std::uint64_t AncestorsWalked(const XmlNode* maybe, const XmlNode* node, bool& found) {
    std::uint64_t walked = 0;
    found = false;
    for (const XmlNode* p = node; p; p = p->parent, ++walked)
        if (p == maybe) {
            found = true;
            break;
        }
    return walked;
}

// Puts child under parent before `before` (at the end when null).
void Insert(Interp& in, XmlNode& parent, XmlNode& child, XmlNode* before) {
    bool inside = false;
    const std::uint64_t walked = AncestorsWalked(&child, &parent, inside);
    in.Work(walked / kAncestorsPerUnit + (before ? SiblingsWork(&parent) : 0));
    if (inside) return;  // a node inside itself
    Detach(in, child);
    auto at =
        before ? std::find(parent.children.begin(), parent.children.end(), before) : parent.children.end();
    parent.children.insert(at, &child);
    child.parent = &parent;
    in.Charge(sizeof(XmlNode*));
    ChildrenChanged(in, parent);
}

// The text before and after a colon in an element's name.
std::pair<std::u16string, std::u16string> SplitName(Interp& in, const XmlNode& node) {
    if (!node.name) return {};
    in.Str().CountUnits(2 * std::uint64_t(node.name->Length()));  // copied, then searched and cut
    in.ChargeStrings();
    const std::u16string n = node.name->ToU16();
    const auto colon = n.find(u':');
    if (colon == std::u16string::npos) return {u"", n};
    return {n.substr(0, colon), n.substr(colon + 1)};
}

// The namespace the nearest xmlns attribute gives a prefix; null when none.
Value NamespaceFor(Interp& in, XmlNode* node, const std::u16string& prefix) {
    avm1::String* attribute = in.Str().Intern(prefix.empty() ? u"xmlns" : u"xmlns:" + prefix);
    for (XmlNode* n = node; n; n = n->parent) {
        in.Work(1);
        if (!n->attributes) continue;
        if (avm1::Property* p = n->attributes->Own().Find(attribute, true)) return p->Get();
    }
    return Value::Null();
}

// --- the text of a tree, without recursion (scripts may build trees of any depth) ---

// What writing a unit of a text out costs, in units read one by one (Strings::CountUnits):
// copied, escaped and copied again.
constexpr std::uint64_t kEscapedReads = 3;

// A name written out, its copy counted as work.
void AppendName(Interp& in, std::u16string& out, const avm1::String& name) {
    in.Str().CountUnits(name.Length());
    in.ChargeStrings();
    out += name.ToU16();
}

void Grow(Interp& in, const std::u16string& out) {
    if (out.size() > avm1::kMaxStringLength) throw avm1::ScriptAbort{"XML text longer than scripts may hold"};
    in.Work(1);
}

// Appends text escaped; refused before it is copied when the whole would pass what scripts
// may hold (a node's values together may pass it by far).
void AppendEscaped(Interp& in, std::u16string& out, const avm1::String& text) {
    if (out.size() + text.Length() > avm1::kMaxStringLength)
        throw avm1::ScriptAbort{"XML text longer than scripts may hold"};
    in.Str().CountUnits(kEscapedReads * std::uint64_t(text.Length()));
    in.ChargeStrings();
    out += XmlEscape(text.ToU16());
    Grow(in, out);
}

void AppendAttributes(Interp& in, std::u16string& out, XmlNode& node) {
    if (!node.attributes) return;
    // By index: a getter or toString may add attributes while the text is written.
    for (std::size_t i = 0; i < node.attributes->Own().Entries().size(); ++i) {
        const avm1::Property& p = node.attributes->Own().Entries()[i];
        if (!p.name || (p.Flags() & avm1::property::kDontEnum)) continue;
        avm1::String* name = p.name;
        const Value v = in.GetMember(Value(node.attributes), name);
        out += u' ';
        AppendName(in, out, *name);
        out += u"=\"";
        AppendEscaped(in, out, *in.ToString(v));
        out += u'"';
    }
}

std::u16string TreeText(Interp& in, XmlNode& root) {
    std::u16string out;
    struct Step {
        XmlNode* node;
        std::size_t next;
    };
    std::vector<Step> stack;
    auto open = [&](XmlNode& n) {
        if (n.type != 1) {
            if (n.value) AppendEscaped(in, out, *n.value);
            Grow(in, out);
            return;
        }
        if (n.document) {
            for (const char* decl : {"xmlDecl", "docTypeDecl"}) {
                const Value v = in.GetMember(Value(static_cast<avm1::Object*>(&n)), in.Intern(decl));
                if (!v.IsNullish()) out += in.ToString(v)->ToU16();
            }
        }
        if (n.name) {
            out += u'<';
            AppendName(in, out, *n.name);
            AppendAttributes(in, out, n);
            out += n.children.empty() ? u" />" : u">";
        }
        Grow(in, out);
        if (!n.children.empty()) stack.push_back({&n, 0});
    };
    open(root);
    while (!stack.empty()) {
        Step& top = stack.back();
        if (top.next < top.node->children.size()) {
            XmlNode* child = top.node->children[top.next++];
            open(*child);
            continue;
        }
        if (top.node->name) {
            out += u"</";
            AppendName(in, out, *top.node->name);
            out += u'>';
        }
        stack.pop_back();
    }
    return out;
}

XmlNode* Clone(Interp& in, XmlNode& source, bool deep) {
    auto copy = [&](XmlNode& from) {
        XmlNode* n = NewNode(in, from.type, from.type == 1 ? from.name : from.value);
        // Each attribute is a property added.
        in.Work(1 + (from.attributes ? from.attributes->Own().Entries().size() : 0));
        if (from.attributes)
            for (const avm1::Property& p : from.attributes->Own().Entries())
                if (p.name && !p.IsAccessor()) in.DefineOwn(n->attributes, p.name, p.Get(), p.Flags());
        return n;
    };
    XmlNode* root = copy(source);
    if (!deep) return root;
    std::vector<std::pair<XmlNode*, XmlNode*>> work{{&source, root}};
    while (!work.empty()) {
        auto [from, to] = work.back();
        work.pop_back();
        for (XmlNode* c : from->children) {
            XmlNode* made = copy(*c);
            to->children.push_back(made);
            made->parent = to;
            in.Charge(sizeof(XmlNode*));
            work.emplace_back(c, made);
        }
    }
    return root;
}

// --- the parser's tree into nodes ---

class Builder final : public XmlEvents {
  public:
    explicit Builder(Interp& in, XmlNode& document) : in_(in), document_(document), stack_{&document} {}
    void Open(std::u16string name) override {
        in_.Work(kNodeUnits);
        opening_ = NewNode(in_, 1, in_.Str().Make(name));
        id_ = nullptr;
    }
    void Attribute(std::u16string_view name, std::u16string value) override {
        // Each is a name made (hashed, copied, folded), a value made and a property added.
        in_.Work(kAttributeUnits);
        avm1::String* key = in_.Str().Intern(name);
        in_.ChargeStrings();
        // A repeated attribute keeps its first value.
        if (opening_->attributes->Own().Find(key, true)) return;
        avm1::String* v = in_.Str().Make(value);
        in_.DefineOwn(opening_->attributes, key, Value(v));
        if (name == u"id") id_ = v;
    }
    void Opened() override {
        XmlNode* n = opening_;
        Add(n);
        stack_.push_back(n);
        // In the tree by now: a setter the id runs sees the element in place.
        if (id_) SetById(*n, id_);
    }
    void Close() override {
        if (stack_.size() > 1) stack_.pop_back();
    }
    void Text(std::u16string text) override {
        in_.Work(kNodeUnits);
        Add(NewNode(in_, 3, in_.Str().Make(text)));
    }

  private:
    // An element with an id is set by its id on the document itself before version 8, on
    // its idMap (made when the first id comes) from version 8 on; a later element of the same
    // id replaces an earlier one.
    void SetById(XmlNode& n, avm1::String* id) {
        Value on(static_cast<avm1::Object*>(&document_));
        if (in_.Version() >= 8) {
            avm1::String* name = in_.Intern("idMap");
            on = in_.GetMember(on, name);
            if (on.IsUndefined()) {
                on = Value(BareObject(in_));
                in_.SetMember(Value(static_cast<avm1::Object*>(&document_)), name, on);
            }
        }
        in_.SetMember(on, in_.Str().Intern(id), Value(static_cast<avm1::Object*>(&n)));
    }

    void Add(XmlNode* n) {
        XmlNode* parent = stack_.back();
        parent->children.push_back(n);
        n->parent = parent;
        in_.Charge(sizeof(XmlNode*));
    }
    // The work of a node made and of an attribute (besides the strings they make).
    static constexpr std::uint64_t kNodeUnits = 8;
    static constexpr std::uint64_t kAttributeUnits = 8;
    Interp& in_;
    XmlNode& document_;
    std::vector<XmlNode*> stack_;
    XmlNode* opening_ = nullptr;  // the element whose attributes come
    avm1::String* id_ = nullptr;
};

// What reading a unit of the text costs, in units read one by one (Strings::CountUnits):
// copied, then looked at by the tokenizer.
constexpr std::uint64_t kReadsPerUnit = 4;

void ParseInto(Interp& in, XmlNode& document, avm1::String* text) {
    while (!document.children.empty()) {
        document.children.back()->parent = nullptr;
        document.children.pop_back();
    }
    const Value self(static_cast<avm1::Object*>(&document));
    // Read once: a change while the text is read (from an id's setter) counts next time.
    const bool ignoreWhite = in.ToBoolean(in.GetMember(self, in.Intern("ignoreWhite")));
    Builder builder(in, document);
    // The text is copied and read through unit by unit, whatever it holds: paid before.
    in.Str().CountUnits(kReadsPerUnit * std::uint64_t(text->Length()));
    in.Work(1);
    const std::u16string units = text->ToU16();
    const XmlParseResult r = ParseXml(units, ignoreWhite, builder);
    ChildrenChanged(in, document);
    document.xmlDecl = r.hasXmlDecl ? Value(in.Str().Make(r.xmlDecl)) : Value();
    document.docTypeDecl = r.hasDocType ? Value(in.Str().Make(r.docTypeDecl)) : Value();
    document.status = Value(r.status);
}

// --- accessors ---

#define NODE_OR_UNDEFINED           \
    XmlNode* node = LiveNode(self); \
    if (!node) return Value();

Value NodeType(Interp&, Value self, Args) {
    NODE_OR_UNDEFINED
    return Value(node->type);
}

Value NodeName(Interp&, Value self, Args) {
    NODE_OR_UNDEFINED
    return node->type == 1 && node->name ? Value(node->name) : Value::Null();
}

Value SetNodeName(Interp& in, Value self, Args args) {
    NODE_OR_UNDEFINED
    if (node->type == 1) node->name = Arg(args, 0).IsNullish() ? nullptr : in.ToString(Arg(args, 0));
    return Value();
}

Value NodeValue(Interp&, Value self, Args) {
    NODE_OR_UNDEFINED
    return node->type != 1 && node->value ? Value(node->value) : Value::Null();
}

Value SetNodeValue(Interp& in, Value self, Args args) {
    NODE_OR_UNDEFINED
    if (node->type != 1) node->value = Arg(args, 0).IsNullish() ? nullptr : in.ToString(Arg(args, 0));
    return Value();
}

Value FirstChild(Interp&, Value self, Args) {
    NODE_OR_UNDEFINED
    return OrNull(node->children.empty() ? nullptr : node->children.front());
}

Value LastChild(Interp&, Value self, Args) {
    NODE_OR_UNDEFINED
    return OrNull(node->children.empty() ? nullptr : node->children.back());
}

XmlNode* Sibling(Interp& in, XmlNode* node, int step) {
    if (!node->parent) return nullptr;
    const auto& list = node->parent->children;
    const auto it = std::find(list.begin(), list.end(), node);
    in.Work(static_cast<std::size_t>(it - list.begin()) / kSiblingsPerUnit);
    const long at = static_cast<long>(it - list.begin()) + step;
    return at >= 0 && at < static_cast<long>(list.size()) ? list[static_cast<std::size_t>(at)] : nullptr;
}

Value NextSibling(Interp& in, Value self, Args) {
    NODE_OR_UNDEFINED
    return OrNull(Sibling(in, node, 1));
}

Value PreviousSibling(Interp& in, Value self, Args) {
    NODE_OR_UNDEFINED
    return OrNull(Sibling(in, node, -1));
}

Value ParentNode(Interp&, Value self, Args) {
    NODE_OR_UNDEFINED
    return OrNull(node->parent);
}

Value ChildNodes(Interp& in, Value self, Args) {
    NODE_OR_UNDEFINED
    if (!node->childArray) {
        node->childArray = avm1::NewNativeArray(in);
        ChildrenChanged(in, *node);
    }
    return Value(static_cast<avm1::Object*>(node->childArray));
}

Value Attributes(Interp&, Value self, Args) {
    NODE_OR_UNDEFINED
    return OrNull(node->attributes);
}

Value Prefix(Interp& in, Value self, Args) {
    NODE_OR_UNDEFINED
    if (node->type != 1 || !node->name) return Value::Null();
    return Value(in.Str().Make(SplitName(in, *node).first));
}

Value LocalName(Interp& in, Value self, Args) {
    NODE_OR_UNDEFINED
    if (node->type != 1 || !node->name) return Value::Null();
    return Value(in.Str().Make(SplitName(in, *node).second));
}

Value NamespaceUri(Interp& in, Value self, Args) {
    NODE_OR_UNDEFINED
    if (node->type != 1 || !node->name) return Value::Null();
    const Value v = NamespaceFor(in, node, SplitName(in, *node).first);
    return v.IsNull() ? Value(in.Str().Empty()) : v;
}

// --- methods ---

Value AppendChild(Interp& in, Value self, Args args) {
    XmlNode* node = AsXmlNode(self);
    XmlNode* child = AsXmlNode(Arg(args, 0));
    if (node && child) Insert(in, *node, *child, nullptr);
    return Value();
}

Value InsertBefore(Interp& in, Value self, Args args) {
    XmlNode* node = AsXmlNode(self);
    XmlNode* child = AsXmlNode(Arg(args, 0));
    XmlNode* before = AsXmlNode(Arg(args, 1));
    if (!node || !child || !before || before->parent != node || child == before) return Value();
    Insert(in, *node, *child, before);
    return Value();
}

Value RemoveNode(Interp& in, Value self, Args) {
    if (XmlNode* node = AsXmlNode(self)) Detach(in, *node);
    return Value();
}

Value CloneNode(Interp& in, Value self, Args args) {
    NODE_OR_UNDEFINED
    return Value(static_cast<avm1::Object*>(Clone(in, *node, in.ToBoolean(Arg(args, 0)))));
}

Value HasChildNodes(Interp&, Value self, Args) {
    NODE_OR_UNDEFINED
    return Value(!node->children.empty());
}

Value ToString(Interp& in, Value self, Args) {
    NODE_OR_UNDEFINED
    return Value(in.Str().Make(TreeText(in, *node)));
}

Value GetNamespaceForPrefix(Interp& in, Value self, Args args) {
    NODE_OR_UNDEFINED
    return NamespaceFor(in, node, in.ToString(Arg(args, 0))->ToU16());
}

Value GetPrefixForNamespace(Interp& in, Value self, Args args) {
    NODE_OR_UNDEFINED
    avm1::String* uri = in.ToString(Arg(args, 0));
    for (XmlNode* n = node; n; n = n->parent) {
        in.Work(1);
        if (!n->attributes) continue;
        in.Work(n->attributes->Own().Entries().size() / kAttributesPerUnit);
        for (const avm1::Property& p : n->attributes->Own().Entries()) {
            if (!p.name || !p.Get().IsString() || !in.SameStrings(*p.Get().s, *uri)) continue;
            const std::u16string key = p.name->ToU16();
            if (key == u"xmlns") return Value(in.Str().Empty());
            if (key.rfind(u"xmlns:", 0) == 0) return Value(in.Str().Make(key.substr(6)));
        }
    }
    return Value::Null();
}

avm1::Object* AllocateDocument(Interp& in, avm1::Object* proto) {
    XmlNode* n = MakeNode(in, proto);
    n->document = true;
    n->contentType = Value(in.Intern("application/x-www-form-urlencoded"));
    return n;
}

avm1::Object* AllocateBlankNode(Interp& in, avm1::Object* proto) {
    XmlNode* n = MakeNode(in, proto);
    n->initialized = false;
    return n;
}

Value ConstructNode(Interp& in, Value self, Args args) {
    XmlNode* node = AsXmlNode(self);
    if (!node || args.size() < 2) return Value();
    node->initialized = true;
    node->type = in.ToNumber(Arg(args, 0)) == 1 ? 1 : 3;
    avm1::String* text = Arg(args, 1).IsUndefined() ? nullptr : in.ToString(Arg(args, 1));
    (node->type == 1 ? node->name : node->value) = text;
    return Value();
}

// --- XML ---

// parseXML(text): without a text (undefined) the tree stays as it is; null is the text "null".
Value ParseXml(Interp& in, Value self, Args args) {
    XmlNode* node = LiveNode(self);
    if (node && !Arg(args, 0).IsUndefined()) ParseInto(in, *node, in.ToString(Arg(args, 0)));
    return Value();
}

// --- a document's settings: accessors XML.prototype gets when the first document is made ---

XmlNode* DocumentOf(const Value& self) {
    XmlNode* node = LiveNode(self);
    return node && node->document ? node : nullptr;
}

// The settings kept as given.
template <Value XmlNode::*field>
Value GetKept(Interp&, Value self, Args) {
    XmlNode* doc = DocumentOf(self);
    return doc ? doc->*field : Value();
}

template <Value XmlNode::*field>
Value SetKept(Interp&, Value self, Args args) {
    XmlNode* doc = DocumentOf(self);
    if (doc && !Arg(args, 0).IsUndefined()) doc->*field = Arg(args, 0);
    return Value();
}

// The settings kept as a flag or a whole number; undefined leaves them as they are. Flash
// turns an object into text first (its toString runs) before it takes the flag or number.
Value AsFlag(Interp& in, const Value& v) {
    return Value(in.ToBoolean(v));
}

Value AsWhole(Interp& in, const Value& v) {
    return Value(in.ToInt32(v));
}

template <Value XmlNode::*field, Value (*convert)(Interp&, const Value&)>
Value SetConverted(Interp& in, Value self, Args args) {
    XmlNode* doc = DocumentOf(self);
    if (!doc || Arg(args, 0).IsUndefined()) return Value();
    if (args[0].IsObject()) in.ToString(args[0]);
    doc->*field = convert(in, args[0]);
    return Value();
}

// Flash gives XML.prototype (the prototype of the document being made) these accessors
// when `new XML` first runs, not before; one a script set there already stays.
void AddSettings(Interp& in, avm1::Object* proto) {
    struct Setting {
        const char* name;
        avm1::NativeFn get, set;
    };
    static constexpr Setting kSettings[] = {
        {"contentType", GetKept<&XmlNode::contentType>, SetKept<&XmlNode::contentType>},
        {"docTypeDecl", GetKept<&XmlNode::docTypeDecl>, SetKept<&XmlNode::docTypeDecl>},
        {"ignoreWhite", GetKept<&XmlNode::ignoreWhite>, SetConverted<&XmlNode::ignoreWhite, AsFlag>},
        {"loaded", GetKept<&XmlNode::loaded>, SetConverted<&XmlNode::loaded, AsFlag>},
        {"status", GetKept<&XmlNode::status>, SetConverted<&XmlNode::status, AsWhole>},
        {"xmlDecl", GetKept<&XmlNode::xmlDecl>, SetKept<&XmlNode::xmlDecl>},
    };
    for (const Setting& s : kSettings) {
        avm1::String* name = in.Intern(s.name);
        if (proto->Own().Find(name, true)) continue;
        avm1::DefineAccessor(in, proto, name, in.NewNative(s.get), in.NewNative(s.set), kHidden);
    }
}

// new XML(text): undefined parses nothing; the text is parsed as parseXML parses it.
Value ConstructXml(Interp& in, Value self, Args args) {
    NODE_OR_UNDEFINED
    node->document = true;
    if (node->Proto()) AddSettings(in, node->Proto());
    if (!Arg(args, 0).IsUndefined()) ParseInto(in, *node, in.ToString(args[0]));
    return Value();
}

// createElement and createTextNode make nothing (undefined) without a name or a text.
Value CreateElement(Interp& in, Value, Args args) {
    if (Arg(args, 0).IsUndefined()) return Value();
    return Value(static_cast<avm1::Object*>(NewNode(in, 1, in.ToString(Arg(args, 0)))));
}

Value CreateTextNode(Interp& in, Value, Args args) {
    if (Arg(args, 0).IsUndefined()) return Value();
    return Value(static_cast<avm1::Object*>(NewNode(in, 3, in.ToString(Arg(args, 0)))));
}

// ASnative(100, 5): the escaping toString gives text and attribute values.
Value EscapeXml(Interp& in, Value, Args args) {
    if (args.empty()) return Value();
    avm1::String* text = in.ToString(args[0]);
    in.Work(text->Length() / 8 + 1);  // copied, escaped and copied again
    return Value(in.Str().Make(XmlEscape(text->ToU16())));
}

Value DefaultOnData(Interp& in, Value self, Args args) {
    return TakeLoadedData(in, self, Arg(args, 0), "parseXML");
}

Value Nothing(Interp&, Value, Args) {
    return Value();
}

// XMLNode's and XML's members are listed by for..in and may be deleted and replaced, as
// Flash's are; its accessors read undefined on anything but a node.
void Accessor(Interp& in, avm1::Object* proto, const char* name, avm1::NativeFn get,
              avm1::NativeFn set = nullptr) {
    avm1::DefineAccessor(in, proto, in.Intern(name), in.NewNative(get), set ? in.NewNative(set) : nullptr, 0);
}

}  // namespace

// Shared with LoadVars: load(url) queues the file for onData; false without an address.
Value LoadInto(Interp& in, Value self, Args args) {
    if (!self.IsObject() || args.empty() || args[0].IsNullish()) return Value(false);
    LoadState& state = LoadState::Of(in);
    state.CancelFor(self.o);
    in.SetMember(self, in.Intern("loaded"), Value(false));
    in.DefineOwn(self.o, in.Intern("_bytesLoaded"), Value(0), kHidden);
    in.DefineOwn(self.o, in.Intern("_bytesTotal"), Value(), kHidden);
    return Value(state.Queue(in, in.ToString(args[0])->ToUtf8(), LoadState::Kind::Data, self.o));
}

// sendAndLoad(url, target): what is sent goes nowhere (a movie from disk reaches no server);
// the target loads the address as load would, so a local file still answers.
Value SendAndLoad(Interp& in, Value self, Args args) {
    const Value target = Arg(args, 1);
    if (!self.IsObject() || !target.IsObject()) return Value(false);
    return LoadInto(in, target, args.first(1));
}

// send(url, window): a page the browser would show; a movie from disk opens none.
Value Send(Interp& in, Value, Args args) {
    in.Log("not sent: a movie played from disk sends nothing: " + in.ToString(Arg(args, 0))->ToUtf8());
    return Value(false);
}

Value BytesLoaded(Interp& in, Value self, Args) {
    return self.IsObject() ? in.GetMember(self, in.Intern("_bytesLoaded")) : Value();
}

Value BytesTotal(Interp& in, Value self, Args) {
    return self.IsObject() ? in.GetMember(self, in.Intern("_bytesTotal")) : Value();
}

void InstallXml(Interp& in) {
    avm1::Object* node = Class(in, "XMLNode", ConstructNode);
    LoadState::Of(in).xmlNodeProto = node;
    const Value nodeClass = in.GetMember(Value(in.Global()), in.Intern("XMLNode"));
    LoadState::Of(in).xmlNodeClass = nodeClass.o;
    static_cast<avm1::FunctionObject*>(nodeClass.o)->allocate = AllocateBlankNode;
    Accessor(in, node, "nodeType", NodeType);
    Accessor(in, node, "nodeName", NodeName, SetNodeName);
    Accessor(in, node, "nodeValue", NodeValue, SetNodeValue);
    Accessor(in, node, "firstChild", FirstChild);
    Accessor(in, node, "lastChild", LastChild);
    Accessor(in, node, "nextSibling", NextSibling);
    Accessor(in, node, "previousSibling", PreviousSibling);
    Accessor(in, node, "parentNode", ParentNode);
    Accessor(in, node, "childNodes", ChildNodes);
    Accessor(in, node, "attributes", Attributes);
    Accessor(in, node, "prefix", Prefix);
    Accessor(in, node, "localName", LocalName);
    Accessor(in, node, "namespaceURI", NamespaceUri);
    using Natives = std::initializer_list<std::pair<const char*, avm1::NativeFn>>;
    for (const auto& [name, fn] : Natives{{"appendChild", AppendChild},
                                          {"insertBefore", InsertBefore},
                                          {"removeNode", RemoveNode},
                                          {"cloneNode", CloneNode},
                                          {"hasChildNodes", HasChildNodes},
                                          {"toString", ToString},
                                          {"getNamespaceForPrefix", GetNamespaceForPrefix},
                                          {"getPrefixForNamespace", GetPrefixForNamespace}})
        avm1::DefineMethod(in, node, name, fn, 0);

    // XML.prototype is an object XMLNode made: it names XMLNode as its __constructor__ and
    // has no constructor of its own.
    avm1::FunctionObject* xmlClass = in.NewNative(ConstructXml);
    xmlClass->allocate = AllocateDocument;
    avm1::Object* xml = in.NewObject(node);
    in.DefineOwn(xml, in.Intern("__constructor__"), nodeClass, kHidden | avm1::property::kVersion6);
    in.DefineOwn(xmlClass, in.N().prototype, Value(xml), avm1::kBuiltinMethod);
    in.DefineOwn(in.Global(), in.Intern("XML"), Value(static_cast<avm1::Object*>(xmlClass)),
                 avm1::kBuiltinMethod);
    for (const auto& [name, fn] : Natives{{"parseXML", ParseXml},
                                          {"createElement", CreateElement},
                                          {"createTextNode", CreateTextNode},
                                          {"load", LoadInto},
                                          {"sendAndLoad", SendAndLoad},
                                          {"send", Send}})
        avm1::DefineMethod(in, xml, name, fn, 0);
    // The members Flash Player writes in ActionScript have a prototype, as script functions do.
    for (const auto& [name, fn] : Natives{{"getBytesLoaded", BytesLoaded},
                                          {"getBytesTotal", BytesTotal},
                                          {"addRequestHeader", AddRequestHeader},
                                          {"onData", DefaultOnData},
                                          {"onLoad", Nothing}})
        ScriptMethod(in, xml, name, fn);
    avm1::RegisterNative(in, 100, 5, EscapeXml);
}

}  // namespace swfplayer::script
