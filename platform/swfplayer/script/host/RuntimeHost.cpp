#include "platform/swfplayer/script/host/RuntimeHost.h"

#include <QTransform>
#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/AsciiCase.h"
#include "platform/NumberCast.h"
#include "platform/Utf8.h"
#include "platform/swfplayer/avm1/Interp.h"
#include "platform/swfplayer/avm1/globals/System.h"
#include "platform/swfplayer/display/Geometry.h"
#include "platform/swfplayer/render/Renderer.h"
#include "platform/swfplayer/script/input/TextInput.h"

namespace swfplayer::script {

namespace {

constexpr double kDeg = 180 / 3.14159265358979323846;

constexpr const char* kPropertyNames[] = {
    "_x",          "_y",     "_xscale",      "_yscale",    "_currentframe", "_totalframes",  "_alpha",
    "_visible",    "_width", "_height",      "_rotation",  "_target",       "_framesloaded", "_name",
    "_droptarget", "_url",   "_highquality", "_focusrect", "_soundbuftime", "_quality",      "_xmouse",
    "_ymouse"};
constexpr int kPropertyCount = 22;
// What a goto costs against the action budget: it runs the display list's commands, about
// as long as a few hundred plain actions.
constexpr std::uint64_t kGotoWork = 256;
// An address a script opens is read through some times over (see GetUrl).
constexpr std::size_t kAddressCharsPerUnit = 2;
// What copying or comparing a name or label costs: an action's time for every 16 characters,
// so that a loop over names of megabytes ends at the budget as any other.
std::uint64_t TextWork(std::size_t length) {
    return length / 16 + 1;
}

bool SameLinearPart(const QTransform& a, const QTransform& b) {
    // A rotation set to an infinity leaves NaN in the matrix: still the one the values made.
    const auto same = [](double x, double y) { return x == y || (std::isnan(x) && std::isnan(y)); };
    return same(a.m11(), b.m11()) && same(a.m12(), b.m12()) && same(a.m21(), b.m21()) &&
           same(a.m22(), b.m22());
}

// The scales and rotation a script set while the matrix they made stands, else the matrix's.
DisplayObject::ScriptScale ScaleOf(const DisplayObject& d) {
    const QTransform& m = d.matrix;
    if (d.scriptScale && SameLinearPart(d.scriptScale->made, m)) return *d.scriptScale;
    const double xTurn = std::atan2(m.m12(), m.m11()), yTurn = std::atan2(-m.m21(), m.m22());
    return {m, std::hypot(m.m11(), m.m12()) * 100, std::hypot(m.m21(), m.m22()) * 100, xTurn * kDeg,
            yTurn - xTurn};
}

// As a script reads them: kept from then on while the matrix stands (a matrix set through
// a Transform keeps them, as Flash does, once they were read or set).
const DisplayObject::ScriptScale& KeptScale(DisplayObject& d) {
    d.scriptScale = ScaleOf(d);
    return *d.scriptScale;
}

// Builds the matrix from scales and rotation, keeping its translation and the skew of the
// y axis (a mirrored placement stays mirrored), and keeps the values as set.
void SetScale(DisplayObject& d, DisplayObject::ScriptScale s) {
    const double xTurn = s.rotation / kDeg, yTurn = xTurn + s.skew;
    d.matrix = QTransform(s.xscale / 100 * std::cos(xTurn), s.xscale / 100 * std::sin(xTurn),
                          -s.yscale / 100 * std::sin(yTurn), s.yscale / 100 * std::cos(yTurn), d.matrix.dx(),
                          d.matrix.dy());
    s.made = d.matrix;
    d.scriptScale = s;
}

// Pixels to whole twips, cut toward zero as the format stores positions; a value past the
// 32-bit range (infinities among them) becomes its lowest, as in Flash Player.
double Twips(double pixels) {
    const double twips = std::trunc(pixels * 20);
    return twips >= -2147483648.0 && twips <= 2147483647.0 ? twips : -2147483648.0;
}

// A text field's position in twips wraps around 32 bits instead (infinities are 0).
double PositionTwips(const DisplayObject& d, double pixels) {
    return d.type == ObjectType::EditText ? WrappedInt32(pixels * 20) : Twips(pixels);
}

}  // namespace

RuntimeHost& HostOf(avm1::Interp& in) {
    return static_cast<RuntimeHost&>(in.Host());
}

RuntimeHost::RuntimeHost() = default;
// The interpreter (and its heap) goes before its host: nothing to unregister.
RuntimeHost::~RuntimeHost() = default;

void RuntimeHost::Attach(avm1::Interp& in) {
    in_ = &in;
    for (const char* name : kPropertyNames) propertyNames_.push_back(in.Intern(name));
    lockRoot_ = in.Intern("_lockroot");
    rootsId_ = in.GetHeap().AddRoots([this](avm1::Tracer& t) { TraceRoots(t); });
    in.GetHeap().AddWeakTable([this] { SweepTable(); });
}

void RuntimeHost::TraceRoots(avm1::Tracer& tracer) {
    // The objects of display objects on the display list, the names and prototypes the
    // host uses.
    for (const auto& [key, object] : objects_)
        if (object->Live()) tracer.Mark(object);
    for (avm1::String* name : propertyNames_) tracer.Mark(name);
    tracer.Mark(lockRoot_);
    tracer.Mark(clipProto);
    tracer.Mark(videoProto);
    tracer.Mark(buttonProto);
    tracer.Mark(textFieldProto);
    for (avm1::Object* o : kept) tracer.Mark(o);
    for (const auto& [name, c] : classes) tracer.Mark(c);
}

void RuntimeHost::SweepTable() {
    std::erase_if(objects_, [](const auto& entry) { return !avm1::Heap::IsMarked(entry.second); });
    std::erase_if(vacant_, [](const auto& entry) { return !avm1::Heap::IsMarked(entry.second); });
}

void RuntimeHost::Gone(DisplayObject& d) {
    const auto it = objects_.find({&d.runtime, d.serial});
    if (it != objects_.end() && it->second->Live() == &d) vacant_.emplace(it->second->Path(), it->second);
}

void RuntimeHost::SetLevel(int level, Runtime* runtime) {
    if (runtime) {
        levels_[level] = runtime;
        return;
    }
    // The level's display objects go with its runtime, without going one by one.
    for (const auto& [key, object] : objects_)
        if (object->Level() == level && object->Live()) vacant_.emplace(object->Path(), object);
    levels_.erase(level);
}

Runtime* RuntimeHost::LevelRuntime(int level) const {
    const auto it = levels_.find(level);
    return it == levels_.end() ? nullptr : it->second;
}

std::shared_ptr<MemoryBudget> RuntimeHost::Budget() const {
    const Runtime* level0 = LevelRuntime(0);
    return level0 ? level0->SharedBudget() : nullptr;
}

int RuntimeHost::LevelOf(const Runtime& runtime) const {
    for (const auto& [level, r] : levels_)
        if (r == &runtime) return level;
    return 0;
}

Clip* RuntimeHost::LevelClip(int n) {
    if (Runtime* r = LevelRuntime(n)) return &r->Root();
    return n > 0 && levelRoot ? levelRoot(n) : nullptr;
}

int RuntimeHost::LevelName(std::string_view n, bool ignoreCase) {
    const bool prefix = ignoreCase ? ascii::StartsWithIgnoringCase(n, "_level") : n.starts_with("_level");
    if (!prefix || n.size() == 6 || n.size() > 10) return -1;
    int level = 0;
    for (std::size_t i = 6; i < n.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(n[i]))) return -1;
        level = level * 10 + (n[i] - '0');
    }
    return level;
}

namespace {

// The names from the object up to (not with) its root, joined by separator in that order from
// the root down, each after a separator; made in one piece, as a path may be long.
std::string JoinedNames(const DisplayObject& object, char separator, const DisplayObject*& root) {
    std::vector<const DisplayObject*> chain;
    std::size_t length = 0;
    int guard = 0;
    const DisplayObject* p = &object;
    for (; p->parent && guard < 256; p = ParentOf(*p), ++guard) {
        chain.push_back(p);
        length += 1 + p->name.size();
    }
    root = p;
    std::string path;
    path.reserve(length);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) (path += separator) += (*it)->name.Text();
    return path;
}

}  // namespace

std::string RuntimeHost::SlashPath(const DisplayObject& object) {
    const DisplayObject* root = nullptr;
    std::string path = JoinedNames(object, '/', root);
    return path.empty() ? std::string("/") : path;
}

std::string RuntimeHost::DotPath(const DisplayObject& object) const {
    const DisplayObject* root = nullptr;
    const std::string names = JoinedNames(object, '.', root);
    return "_level" + std::to_string(LevelOf(root->runtime)) + names;
}

ClipObject* RuntimeHost::ObjectOf(DisplayObject& d) {
    const auto key = std::make_pair(static_cast<const Runtime*>(&d.runtime), d.serial);
    const auto it = objects_.find(key);
    if (it != objects_.end() && it->second->Live() == &d) return it->second;
    avm1::Object* proto = d.type == ObjectType::Sprite     ? clipProto
                          : d.type == ObjectType::Button   ? buttonProto
                          : d.type == ObjectType::EditText ? textFieldProto
                                                           : in_->protos.object;
    if (d.type == ObjectType::Video && videoProto) proto = videoProto;
    // A clip's prototype is what the global MovieClip holds now, when a script replaced it.
    if (d.type == ObjectType::Sprite)
        if (const avm1::Value now = in_->ClassPrototype(in_->Intern("MovieClip")); now.IsObject())
            proto = now.o;
    const auto kind = d.type == ObjectType::Sprite ? avm1::ObjectKind::Clip : avm1::ObjectKind::Display;
    std::string path = DotPath(d);
    in_->Spend(TextWork(path.size()));
    // An object whose display object is gone from this path takes this one.
    auto [from, to] = vacant_.equal_range(path);
    for (auto it = from; it != to; ++it) {
        ClipObject* o = it->second;
        if (o->Live() || !o->Is(kind)) continue;
        vacant_.erase(it);
        if (const auto old = objects_.find(o->BoundTo()); old != objects_.end() && old->second == o)
            objects_.erase(old);
        o->Rebind(d.runtime.HandleOf(d), LevelOf(d.runtime), proto);
        objects_[key] = o;
        NameVersion(d, o);
        return o;
    }
    auto* o = in_->GetHeap().Make<ClipObject>(proto, kind, d.runtime.HandleOf(d), LevelOf(d.runtime),
                                              std::move(path));
    objects_[key] = o;
    NameVersion(d, o);
    return o;
}

void RuntimeHost::NameVersion(DisplayObject& d, ClipObject* o) {
    // _level0 holds the player's version as a variable of its own, listed by for..in.
    if (&d != &d.runtime.Root() || LevelRuntime(0) != &d.runtime) return;
    avm1::String* name = in_->Intern("$version");
    if (!o->Own().Find(name, true)) in_->DefineOwn(o, name, avm1::Value(in_->Intern(avm1::PlayerVersion())));
}

DisplayObject* RuntimeHost::DisplayOf(avm1::Object* object) {
    ClipObject* c = AsClip(object);
    return c ? c->Resolve(*this) : nullptr;
}

Clip* RuntimeHost::ClipOf(avm1::Object* object) {
    DisplayObject* d = DisplayOf(object);
    return d && d->type == ObjectType::Sprite ? static_cast<Clip*>(d) : nullptr;
}

DisplayObject* RuntimeHost::FindPath(const std::string& path) {
    if (in_) in_->Spend(path.size() / 16);  // a gone object's path, walked on each access
    std::size_t dot = path.find('.');
    const int level = LevelName(path.substr(0, dot), true);
    if (level < 0) return nullptr;
    DisplayObject* at = LevelClip(level);
    while (at && dot != std::string::npos) {
        const std::size_t next = path.find('.', dot + 1);
        const std::string name =
            path.substr(dot + 1, next == std::string::npos ? std::string::npos : next - dot - 1);
        at = ChildNamed(*at, name);
        dot = next;
    }
    return at;
}

DisplayObject* RuntimeHost::ResolveFrom(DisplayObject* from, const std::string& path) {
    if (!from) return nullptr;
    // Charged for its length, as a name looked up is: hosts resolve paths outside scripts too.
    if (in_) in_->Spend(TextWork(path.size()));
    const bool dots = path.find('/') == std::string::npos;
    const bool ignoreCase = in_ ? in_->Version() < 7 : VersionOf(*from) < 7;
    DisplayObject* at = from;
    Clip& root = RootOf(*at);  // "/" and "_root" are the root of the timeline's own level
    std::size_t i = 0;
    if (!path.empty() && path[0] == '/') {
        at = &root;
        i = 1;
    }
    int steps = 0;
    while (i <= path.size() && at) {
        if (++steps > 10000) return nullptr;
        // ".." is the parent in every syntax; dot paths would split it into empty parts.
        if (path.compare(i, 2, "..") == 0 &&
            (i + 2 == path.size() || path[i + 2] == '/' || path[i + 2] == ':')) {
            at = ParentOf(*at);
            i += 3;
            continue;
        }
        std::size_t end = path.find_first_of(dots ? "./" : "/", i);
        if (end == std::string::npos) end = path.size();
        std::string part = path.substr(i, end - i);
        i = end + 1;
        if (!part.empty() && part.back() == ':') part.pop_back();
        if (part.empty() || part == ".") continue;
        const std::string key = ignoreCase ? ascii::Lower(part) : part;
        if (key == "_root") {
            at = &root;
        } else if (const int level = LevelName(part, ignoreCase); level >= 0) {
            at = LevelClip(level);
        } else if (key == "_parent") {
            at = ParentOf(*at);
        } else if (key == "this") {
        } else if (at->type == ObjectType::Sprite || at->type == ObjectType::EditText) {
            at = ChildNamed(*at, part);
        } else {
            return nullptr;
        }
        if (end == path.size()) break;
    }
    return at;
}

int RuntimeHost::PropertyIndex(avm1::String* name) {
    if (!name || name->Empty() || name->At(0) != '_') return -1;
    if (!name->Interned()) name = in_->Str().Intern(name);
    // Their case never matters, in any version.
    for (int i = 0; i < kPropertyCount; ++i)
        if (propertyNames_[i]->Folded() == name->Folded()) return i;
    return -1;
}

avm1::Value RuntimeHost::Property(DisplayObject& d, int index) {
    const QTransform& m = d.matrix;
    auto text = [this](const std::string& s) { return avm1::Value(in_->Str().MakeUtf8(s)); };
    switch (index) {
        case 0:
            return m.dx() / 20;
        case 1:
            return m.dy() / 20;
        case 2:
            return KeptScale(d).xscale;
        case 3:
            return KeptScale(d).yscale;
        case 4:
            return d.type == ObjectType::Sprite ? static_cast<Clip&>(d).frame + 1.0 : 1.0;
        case 5:
        case 12:
            return d.type == ObjectType::Sprite ? static_cast<double>(static_cast<Clip&>(d).FrameCount())
                                                : 1.0;
        case 6:
            return d.color.am * 100.0;
        case 7:
            return in_->Version() >= 5 ? avm1::Value(d.visible) : avm1::Value(d.visible ? 1 : 0);
        case 8:
        case 9: {
            // Flash keeps the box in whole twips: 12.3456 reads back as 12.35.
            const QRectF box = d.matrix.mapRect(LocalBounds(d));
            const double extent = index == 8 ? std::round(box.right()) - std::round(box.left())
                                             : std::round(box.bottom()) - std::round(box.top());
            return extent / 20;
        }
        case 10:
            return KeptScale(d).rotation;
        case 11:
            return text(SlashPath(d));
        case 13:
            return text(d.name);
        case 14:
            return text(DropTargetOf(*this, d));
        case 15:
            return text(Runtime::UrlOf(d));
        case 16:
            return 1.0;
        case 17:
            return FocusRectProperty(*in_, d);
        case 18:
            return 5.0;
        case 19:
            return text("HIGH");
        case 20:
        case 21: {
            bool ok = false;
            const QTransform inverse = WorldOf(d).inverted(&ok);
            const QPointF p = inverse.map(mouse);
            return std::round((index == 20 ? p.x() : p.y()) / 20);
        }
        default:
            return {};
    }
}

void RuntimeHost::SetProperty(DisplayObject& d, int index, const avm1::Value& v) {
    if (index == 13) {
        avm1::String* name = in_->ToString(v);
        in_->Work(TextWork(name->Length()));
        const std::string old = d.name.Text();
        d.name = name->ToUtf8();
        // A button's parts name their button's clip as parent without being its children.
        if (Clip* parent = d.parent;
            parent && parent->children.count(d.depth) && parent->children.at(d.depth).get() == &d)
            parent->Reindexed(d, old, d.depth);
        const auto it = objects_.find({&d.runtime, d.serial});
        if (it != objects_.end() && it->second->Live() == &d) {
            std::string path = DotPath(d);
            in_->Work(TextWork(path.size()));
            const std::size_t before = it->second->Path().capacity();
            if (path.size() > before) in_->GetHeap().Charge(path.size() - before);
            it->second->SetPath(std::move(path));
        }
        return;
    }
    if (index == 17) SetFocusRectProperty(*in_, d, v);
    if (index < 0 || index > 10 || v.IsNullish()) return;  // undefined and null change nothing
    const double n = in_->ToNumber(v);
    if (std::isnan(n)) return;  // nor does any value that is not a number
    if (index == 7) {
        d.visible = n != 0;
        // Hiding the focused object takes the focus away from it.
        if (!d.visible && Focused(*in_) == &d) MoveFocus(*in_, nullptr);
        return;
    }
    QTransform& m = d.matrix;
    DisplayObject::ScriptScale scale = ScaleOf(d);
    switch (index) {
        case 0:
            m = QTransform(m.m11(), m.m12(), m.m21(), m.m22(), PositionTwips(d, n), m.dy());
            break;
        case 1:
            m = QTransform(m.m11(), m.m12(), m.m21(), m.m22(), m.dx(), PositionTwips(d, n));
            break;
        case 2:
            scale.xscale = n;
            SetScale(d, scale);
            break;
        case 3:
            scale.yscale = n;
            SetScale(d, scale);
            break;
        case 6:
            // The colour transform holds its multipliers in 1/256 steps.
            d.color.am = static_cast<float>(std::trunc(std::clamp(n * 2.56, -32768.0, 32767.0)) / 256);
            break;
        case 8:
        case 9: {
            const QRectF box = d.matrix.mapRect(LocalBounds(d));
            const double size = index == 8 ? box.width() : box.height();
            if (size > 0) {
                (index == 8 ? scale.xscale : scale.yscale) *= n * 20 / size;
                SetScale(d, scale);
            }
            break;
        }
        case 10: {
            // Kept within -180 to 180, as players read it back; a finite angle past the 32-bit
            // range counts as its end.
            const double turn = std::isfinite(n) ? std::clamp(n, -2147483648.0, 2147483647.0) : n;
            double degrees = std::fmod(turn, 360);
            if (degrees > 180) degrees -= 360;
            if (degrees < -180) degrees += 360;
            scale.rotation = degrees;
            SetScale(d, scale);
            break;
        }
        default:
            break;
    }
}

// --- avm1::DisplayHost ---

avm1::Object* RuntimeHost::Child(avm1::Object* parent, avm1::String* name) {
    DisplayObject* d = DisplayOf(parent);
    DisplayObject* child = d ? ChildNamed(*d, name->ToUtf8()) : nullptr;
    return child ? ObjectOf(NamedObject(*in_, *d, *child)) : nullptr;
}

bool RuntimeHost::ReadsAsClip(avm1::Object* object) {
    const ClipObject* clip = AsClip(object);
    if (!clip) return false;
    const DisplayObject* d = clip->Resolve(*this);
    return !d || d->type == ObjectType::Sprite;
}

DisplayObject& RuntimeHost::NamedObject(avm1::Interp& in, DisplayObject& parent, DisplayObject& child) {
    // Before version 6 a text field is no object of its own: its name reads as its timeline.
    return child.type == ObjectType::EditText && in.Version() < 6 ? parent : child;
}

avm1::Object* RuntimeHost::Root(avm1::Object* timeline) {
    DisplayObject* d = DisplayOf(timeline);
    if (d) return ObjectOf(RootOf(*d));
    Clip* level0 = LevelClip(0);
    return level0 ? ObjectOf(*level0) : nullptr;
}

Clip& RuntimeHost::RootOf(DisplayObject& object) {
    if (!in_) return object.runtime.Root();
    // Each clip asked costs a lookup of its object and of a member: _root read from deep in
    // nested clips is charged for them.
    std::uint64_t asked = 0;
    struct Charge {
        avm1::Interp& in;
        const std::uint64_t& asked;
        ~Charge() { in.Spend(asked / 2); }
    } charge{*in_, asked};
    auto locked = [&](DisplayObject& d) {
        ++asked;
        const auto it = objects_.find(std::make_pair(static_cast<const Runtime*>(&d.runtime), d.serial));
        if (it == objects_.end() || it->second->Live() != &d) return false;
        const avm1::Property* lock = it->second->Own().Find(lockRoot_, false);
        return lock && !lock->IsAccessor() && in_->ToBoolean(lock->Get());
    };
    // From SWF 7 any clip with _lockroot set is _root to what lies inside it; before, only
    // the root of a movie loaded into a clip.
    if (in_->Version() >= 7) {
        DisplayObject* d = &object;
        for (int guard = 0; d && guard < 256; ++guard, d = d->parent)
            if (d->type == ObjectType::Sprite && d->parent && locked(*d)) return static_cast<Clip&>(*d);
    }
    Clip* root = &object.runtime.Root();
    for (int guard = 0; root->parent && guard < 256; ++guard) {
        if (locked(*root)) break;
        root = &root->parent->runtime.Root();
    }
    return *root;
}

avm1::Object* RuntimeHost::Parent(avm1::Object* timeline) {
    DisplayObject* d = DisplayOf(timeline);
    DisplayObject* up = d ? ParentOf(*d) : nullptr;
    return up ? ObjectOf(*up) : nullptr;
}

avm1::Object* RuntimeHost::Level(int n) {
    Clip* c = n >= 0 ? LevelClip(n) : nullptr;
    return c ? ObjectOf(*c) : nullptr;
}

avm1::String* RuntimeHost::TargetPath(avm1::Object* clip) {
    DisplayObject* d = DisplayOf(clip);
    return d ? in_->Str().MakeUtf8(DotPath(*d)) : nullptr;
}

avm1::Value RuntimeHost::GetProperty(avm1::Object* clip, int index) {
    DisplayObject* d = DisplayOf(clip);
    return d && index >= 0 && index < kPropertyCount ? Property(*d, index) : avm1::Value();
}

void RuntimeHost::SetProperty(avm1::Object* clip, int index, const avm1::Value& value) {
    if (DisplayObject* d = DisplayOf(clip)) SetProperty(*d, index, value);
}

void RuntimeHost::Goto(Clip& clip, int frame, bool play) {
    in_->Work(kGotoWork);
    clip.runtime.Goto(clip, frame, play);
}

void RuntimeHost::GotoFrame(avm1::Object* clip, int frame, bool play) {
    Clip* c = ClipOf(clip);
    if (c && frame >= 0) Goto(*c, frame, play);
}

bool RuntimeHost::GotoLabel(avm1::Object* clip, avm1::String* label, bool play) {
    Clip* c = ClipOf(clip);
    if (!c) return false;
    in_->Work(TextWork(label->Length()));
    const int frame = c->timeline->FindLabel(label->ToUtf8(), in_->Version() < 7);
    if (frame < 0) return false;
    Goto(*c, frame, play);
    return true;
}

void RuntimeHost::Play(avm1::Object* clip) {
    if (Clip* c = ClipOf(clip)) c->playing = true;
}

void RuntimeHost::Stop(avm1::Object* clip) {
    if (Clip* c = ClipOf(clip)) c->playing = false;
}

void RuntimeHost::NextFrame(avm1::Object* clip) {
    if (Clip* c = ClipOf(clip)) Goto(*c, c->frame + 1, false);
}

void RuntimeHost::PrevFrame(avm1::Object* clip) {
    if (Clip* c = ClipOf(clip)) Goto(*c, std::max(0, c->frame - 1), false);
}

int RuntimeHost::CurrentFrame(avm1::Object* clip) {
    Clip* c = ClipOf(clip);
    return c ? std::max(0, c->frame) : 0;
}

// The whole movie is loaded before it plays.
bool RuntimeHost::FrameLoaded(avm1::Object*, int) {
    return true;
}

avm1::FrameScripts RuntimeHost::ScriptsOf(avm1::Object* clip, const avm1::Value& frame) {
    avm1::FrameScripts scripts;
    Clip* c = ClipOf(clip);
    if (!c) return scripts;
    scripts.version = VersionOf(*c);
    int index = -1;
    if (frame.IsString()) {
        in_->Work(TextWork(frame.s->Length()));
        const std::string label = frame.s->ToUtf8();
        char* end = nullptr;
        const long n = std::strtol(label.c_str(), &end, 10);
        index = !label.empty() && !*end ? ClampedInt<int>(double(n)) - 1
                                        : c->timeline->FindLabel(label, in_->Version() < 7);
    } else {
        const double n = in_->ToNumber(frame);
        if (std::isnan(n)) return scripts;
        index = ClampedInt<int>(n) - 1;
    }
    if (index < 0 || index >= c->FrameCount()) return scripts;
    for (const FrameCommand& command : c->timeline->frames[static_cast<std::size_t>(index)].commands)
        if (command.type == FrameCommand::Action)
            scripts.blocks.emplace_back(command.bytes.data(), command.bytes.size());
    return scripts;
}

namespace {

using Names = std::unordered_map<std::string, std::uint16_t>;

Names::const_iterator FindName(const Names& names, const std::string& name) {
    auto it = names.find(name);
    if (it != names.end()) return it;
    const std::string lower = ascii::Lower(name);
    return std::find_if(names.begin(), names.end(),
                        [&](const auto& entry) { return ascii::Lower(entry.first) == lower; });
}

const SpriteCharacter* SpriteOf(const Movie& movie, std::uint16_t id) {
    const Character* c = movie.Find(id);
    return c && c->kind == CharacterKind::Sprite ? static_cast<const SpriteCharacter*>(c) : nullptr;
}

}  // namespace

const SpriteCharacter* RuntimeHost::Exported(const Movie& movie, const std::string& name, int framesReached) {
    const auto it = FindName(movie.exports, name);
    if (it == movie.exports.end()) return nullptr;
    if (const auto frame = movie.exportFrames.find(it->first);
        frame != movie.exportFrames.end() && frame->second >= framesReached)
        return nullptr;
    return SpriteOf(movie, it->second);
}

const SpriteCharacter* RuntimeHost::Exported(const Movie& movie, const Names& names,
                                             const std::string& name) {
    const auto it = FindName(names, name);
    return it == names.end() ? nullptr : SpriteOf(movie, it->second);
}

void RuntimeHost::RemoveClip(Clip& clip) {
    const int depth = ScriptDepth(clip);
    if (clip.removed || !clip.parent || depth < 0 || depth >= kRemovableBelow) return;
    // A clip waiting for its unload event may have been replaced at its depth already.
    const auto at = clip.parent->children.find(clip.depth);
    if (at != clip.parent->children.end() && at->second.get() == &clip)
        clip.runtime.Remove(*clip.parent, clip.depth);
}

// The action's depth is the tag depth (the compiler adds the 16384 a script depth lies above).
void RuntimeHost::CloneSprite(avm1::Object* source, avm1::String* name, int depth) {
    DisplayObject* d = DisplayOf(source);
    const int scriptDepth = depth - kDepthOffset;
    if (!d || scriptDepth < kLowestDepth || scriptDepth > kHighestDepth) return;
    if (d->type == ObjectType::EditText) {
        // Fields keep the depth scripts give them, as createTextField's do.
        DuplicateField(static_cast<EditTextObject&>(*d), name->ToUtf8(), scriptDepth);
        return;
    }
    if (d->type != ObjectType::Sprite) return;
    auto* clip = static_cast<Clip*>(d);
    if (Clip* copy = clip->runtime.Duplicate(*clip, name->ToUtf8(), depth)) Made(*copy, nullptr, nullptr);
}

// A text field copied with its text, formats and settings, as its clip's own child.
void RuntimeHost::DuplicateField(EditTextObject& source, const std::string& name, int depth) {
    Clip* parent = source.parent;
    if (!parent || (parent->children.count(depth) && parent->children.at(depth).get() == &source)) return;
    auto copy = std::make_unique<EditTextObject>(&source.Field(), parent, source.runtime);
    EditTextObject& c = *copy;
    c.name = name;
    c.matrix = source.matrix;
    c.color = source.color;
    c.filters = source.filters;
    c.blend = source.blend;
    c.cacheAsBitmap = source.cacheAsBitmap;
    c.visible = source.visible;
    c.opaqueBackground = source.opaqueBackground;
    c.bounds = source.bounds;
    c.content = source.content;
    c.newFormat = source.newFormat;
    c.SetStyles(source.Styles());
    c.wordWrap = source.wordWrap;
    c.multiline = source.multiline;
    c.password = source.password;
    c.border = source.border;
    c.background = source.background;
    c.html = source.html;
    c.embedFonts = source.embedFonts;
    c.selectable = source.selectable;
    c.editable = source.editable;
    c.condenseWhite = source.condenseWhite;
    c.mouseWheelEnabled = source.mouseWheelEnabled;
    c.autoSize = source.autoSize;
    c.borderColor = source.borderColor;
    c.backgroundColor = source.backgroundColor;
    c.maxChars = source.maxChars;
    c.restrictRule = source.restrictRule;
    c.antiAliasType = source.antiAliasType;
    c.gridFitType = source.gridFitType;
    c.sharpness = source.sharpness;
    c.thickness = source.thickness;
    c.SetVariable(source.variable);
    c.Changed();
    source.runtime.Insert(*parent, depth, std::move(copy));
}

void RuntimeHost::RemoveSprite(avm1::Object* clip) {
    if (Clip* c = ClipOf(clip)) RemoveClip(*c);
}

void RuntimeHost::StartDrag(avm1::Object* clip, bool lockCenter, const double* rect) {
    if (DisplayObject* d = DisplayOf(clip)) StartDragging(*this, *d, lockCenter, rect);
}

void RuntimeHost::EndDrag() {
    StopDragging(*this);
}

void RuntimeHost::GetUrl(const avm1::UrlRequest& request) {
    // The address and its window are copied, lowered and read through several times over
    // before it is opened, loaded or refused: work by their length (a unit for every few
    // characters), not one action.
    if (in_) in_->Work((request.url.size() + request.target.size()) / kAddressCharsPerUnit + 1);
    std::string window = request.target;
    if (request.loadTarget && window.empty()) window = "_level0";
    if (ascii::StartsWithIgnoringCase(request.url, "fscommand:")) {
        FsCommand(request.url.substr(10), request.target);
        return;
    }
    if (load && load(request)) return;
    if (getUrl) getUrl(request.url, window);
}

void RuntimeHost::FsCommand(const std::string& command, const std::string& args) {
    if (fscommand) fscommand(command, args);
}

void RuntimeHost::Trace(const std::string& line) {
    if (trace) trace(line);
}

void RuntimeHost::Log(const std::string& line) {
    if (log) log(line);
}

// Whole milliseconds, as getTimer counts them: the owner's clock, or the frame clock (the
// ticks of level 0 at its frame rate, so that timers and getTimer keep step with the frames
// however fast they are drawn, and runs are reproducible).
double RuntimeHost::Timer() {
    if (clock) return std::floor(clock());
    const Runtime* level0 = LevelRuntime(0);
    if (!level0) return 0;
    return std::floor(static_cast<double>(level0->TickCount()) * 1000 /
                      std::max(level0->GetMovie().frameRate, 0.01f));
}

double RuntimeHost::Random() {
    return std::uniform_real_distribution<double>(0.0, 1.0)(random_);
}

void RuntimeHost::StopSounds() {
    if (stopSounds) stopSounds();
}

}  // namespace swfplayer::script
