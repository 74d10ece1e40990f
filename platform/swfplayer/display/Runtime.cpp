#include "platform/swfplayer/display/Runtime.h"

#include <algorithm>
#include <climits>
#include <unordered_set>
#include <utility>

#include "platform/AsciiCase.h"

namespace swfplayer {

namespace {
// Bounds the work of one tick on hostile movies: actions queued.
constexpr std::size_t kMaxPending = 100000;
// What putting a child's name in the index takes, in a script's action units (a name made
// and hashed, a node made, each child's object read from wherever it lies).
constexpr std::uint64_t kIndexUnitsPerChild = 32;
// The tick's work on the display list, in action units (an ordinary action takes a few
// dozen nanoseconds): an object made (a clip besides gets its script object and its events
// and frame set up), an object gone, a child moved on a tick, a frame's command run or
// walked for a frame reached backwards.
constexpr std::uint64_t kObjectUnits = 128;
constexpr std::uint64_t kClipUnits = 512;
constexpr std::uint64_t kGoneUnits = 32;
constexpr std::uint64_t kAdvanceUnits = 8;
constexpr std::uint64_t kCommandUnits = 4;

// The timeline of a clip a script makes empty: one frame with nothing in it.
const Timeline& EmptyTimeline() {
    static const Timeline empty = [] {
        Timeline t;
        t.frames.resize(1);
        return t;
    }();
    return empty;
}

// Whether the object or a clip it stands in has been removed (waiting to unload).
bool OffTheList(const DisplayObject& object) {
    int guard = 0;
    for (const DisplayObject* d = &object; d && guard < 256; d = d->parent, ++guard)
        if (d->type == ObjectType::Sprite && static_cast<const Clip*>(d)->removed) return true;
    return false;
}

// A placement that names another character at a taken depth puts it in place of the one
// there only among graphics (shapes, morphs, static text), as Flash does; over a clip, a
// button or a field, or with one of those, it only moves what is there.
bool Swaps(const Character* from, const Character* to) {
    const auto graphic = [](const Character* c) {
        return c && (c->kind == CharacterKind::Shape || c->kind == CharacterKind::Morph ||
                     c->kind == CharacterKind::Text);
    };
    return from != to && graphic(from) && graphic(to);
}

// Whether the object stands in its parent's list (a leaving clip still does).
bool Listed(const DisplayObject& object) {
    if (!object.parent) return false;
    const auto it = object.parent->children.find(object.depth);
    return it != object.parent->children.end() && it->second.get() == &object;
}

// A hash of a name with its ASCII letters in lower case, for the index of children's names.
std::uint64_t FoldedHash(std::string_view name) {
    std::uint64_t h = 14695981039346656037ull;
    for (char c : name) h = (h ^ static_cast<unsigned char>(ascii::Lower(c))) * 1099511628211ull;
    return h;
}

int Nesting(const Clip* parent) {
    int nesting = 0;
    for (const Clip* p = parent; p; p = p->parent) ++nesting;
    return nesting;
}
}  // namespace

DisplayObject::DisplayObject(ObjectType t, const Character* c, Clip* p, Runtime& rt)
    : type(t), character(c), parent(p), runtime(rt), name(rt.SharedBudget()) {}

void DisplayObject::Apply(const Place& p) {
    if (p.matrix) matrix = *p.matrix;
    if (p.color) color = *p.color;
    if (p.ratio) ratio = *p.ratio;
    if (p.name) name = *p.name;
    if (p.clipDepth) clipDepth = *p.clipDepth;
    if (p.filters) filters = *p.filters;
    if (p.blend) blend = *p.blend;
    if (p.cacheAsBitmap) cacheAsBitmap = *p.cacheAsBitmap;
    if (p.opaqueBackground) opaqueBackground = p.opaqueBackground;
    if (p.visible) visible = *p.visible;
    // The events of a placement that names another character over this clip are that
    // character's, which is not placed (see Swaps).
    const bool another = p.move && p.character && (!character || *p.character != character->id);
    if (!p.clipActions.empty() && type == ObjectType::Sprite && !another)
        static_cast<Clip*>(this)->clipActions = p.clipActions;
}

std::string DisplayObject::Path() const {
    std::vector<const DisplayObject*> chain;
    std::size_t length = 7;
    for (const DisplayObject* d = this; ParentOf(*d); d = ParentOf(*d)) {
        chain.push_back(d);
        length += 1 + d->name.size();
    }
    std::string path;
    path.reserve(length);
    path = "_level0";
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) (path += '.') += (*it)->name.Text();
    return path;
}

namespace {
// Takes the entry of name at depth out of a clip's index; false when it is not there.
bool ForgetName(std::unordered_multimap<std::uint64_t, int>& names, std::string_view name, int depth) {
    auto [from, to] = names.equal_range(FoldedHash(name));
    for (auto it = from; it != to; ++it)
        if (it->second == depth) {
            names.erase(it);
            return true;
        }
    return false;
}
}  // namespace

void Clip::Indexed(const DisplayObject& added) {
    if (namesFor + 1 != children.size()) return;  // rebuilt when next asked
    if (!added.name.empty()) names.emplace(FoldedHash(added.name), added.depth);
    namesFor = children.size();
}

void Clip::Unindexed(const DisplayObject& leaving) {
    if (namesFor != children.size()) return;
    if (!leaving.name.empty() && !ForgetName(names, leaving.name, leaving.depth)) {
        Unindex();
        return;
    }
    namesFor = children.size() - 1;
}

void Clip::Reindexed(const DisplayObject& child, const std::string& name, int depth) {
    if (namesFor != children.size()) return;
    if (!name.empty() && !ForgetName(names, name, depth)) {
        Unindex();
        return;
    }
    if (!child.name.empty()) names.emplace(FoldedHash(child.name), child.depth);
}

DisplayObject* Clip::Child(const std::string& wanted) const {
    // Shapes and static text keep an empty name: no name finds them.
    if (wanted.empty()) return nullptr;
    // Scripts look names up all the time (every variable of a timeline): through the index,
    // not along the whole list.
    if (namesFor != children.size()) {
        // Made again after a change that could not keep it: a script that changes and looks
        // up names among many children pays for each child.
        if (runtime.workHandler) runtime.workHandler(children.size() * kIndexUnitsPerChild);
        names.clear();
        for (const auto& [depth, child] : children)
            if (!child->name.empty()) names.emplace(FoldedHash(child->name), depth);
        namesFor = children.size();
    }
    const bool ignoreCase = runtime.GetMovie().version < 7;
    auto [from, to] = names.equal_range(FoldedHash(wanted));
    DisplayObject* found = nullptr;
    for (auto it = from; it != to; ++it) {
        const auto child = children.find(it->second);
        if (child == children.end()) continue;
        DisplayObject* d = child->second.get();
        if ((ignoreCase ? ascii::EqualIgnoringCase(d->name, wanted) : d->name == wanted) &&
            (!found || d->depth < found->depth))
            found = d;
    }
    return found;
}

DisplayObject* ChildNamed(const DisplayObject& o, const std::string& name) {
    if (o.type == ObjectType::Sprite) return static_cast<const Clip&>(o).Child(name);
    if (o.type == ObjectType::EditText) {
        const auto& field = static_cast<const EditTextObject&>(o);
        return field.pictures ? field.pictures->Child(name) : nullptr;
    }
    return nullptr;
}

Runtime::Runtime(std::shared_ptr<const Movie> movie, std::shared_ptr<MemoryBudget> budget)
    : movie_(std::move(movie)),
      shared_(std::make_shared<Shared>(budget ? std::move(budget) : std::make_shared<MemoryBudget>())) {
    ownedRoot_ = std::make_unique<Clip>(nullptr, movie_->root, nullptr, *this);
    root_ = ownedRoot_.get();
    root_->serial = ++serial_;
    videos_.SetBudget(shared_->budget);
}

Runtime::Runtime(std::shared_ptr<const Movie> movie, Runtime& host)
    : Runtime(std::move(movie), host.SharedBudget()) {
    host_ = &host;
    shared_ = host.shared_;
    ++shared_->loadedMovies;
    actionHandler = host.actionHandler;
    soundHandler = host.soundHandler;
    clipEventHandler = host.clipEventHandler;
    eventHandler = host.eventHandler;
    hasUnload = host.hasUnload;
    leaveHandler = host.leaveHandler;
    workHandler = host.workHandler;
    goneHandler = host.goneHandler;
}

Runtime::~Runtime() {
    for (auto& [object, handle] : handles_) *handle = nullptr;
    if (host_) --shared_->loadedMovies;
}

ObjectHandle Runtime::HandleOf(DisplayObject& object) {
    if (&object.runtime != this) return object.runtime.HandleOf(object);
    auto& h = handles_[&object];
    if (!h) h = std::make_shared<DisplayObject*>(&object);
    return h;
}

void Runtime::Forget(DisplayObject& object) {
    if (&object.runtime != this) {
        object.runtime.Forget(object);
        return;
    }
    --shared_->alive;
    Spend(kGoneUnits);
    if (goneHandler) goneHandler(object);
    auto it = handles_.find(&object);
    if (it != handles_.end()) {
        *it->second = nullptr;
        handles_.erase(it);
    }
    auto forgetList = [this](DisplayList& list) {
        for (auto& [d, child] : list) Forget(*child);
    };
    if (object.type == ObjectType::Sprite) {
        static_cast<Clip&>(object).removed = true;
        forgetList(static_cast<Clip&>(object).children);
    }
    if (object.type == ObjectType::Button) forgetList(static_cast<ButtonObject&>(object).children);
    if (object.type == ObjectType::EditText)
        if (Clip* holder = static_cast<EditTextObject&>(object).pictures.get()) Forget(*holder);
}

void Runtime::QueuePictures(EditTextObject& field) {
    auto& due = shared_->picturesDue;
    // Without a script host nothing takes the list: the fields gone leave it.
    if (due.size() >= 1024) std::erase_if(due, [](const ObjectHandle& h) { return !*h; });
    due.push_back(HandleOf(field));
}

std::vector<ObjectHandle> Runtime::TakePicturesDue() {
    return std::exchange(shared_->picturesDue, {});
}

Clip& Runtime::PictureHolder(EditTextObject& field) {
    if (&field.runtime != this) return field.runtime.PictureHolder(field);
    if (!field.pictures) {
        field.pictures = std::make_unique<Clip>(nullptr, EmptyTimeline(), field.parent, *this);
        field.pictures->pictureField = &field;
        field.pictures->serial = ++serial_;
        field.pictures->frame = 0;
        field.pictures->playing = false;
        ++shared_->alive;
    }
    return *field.pictures;
}

void Runtime::Remove(Clip& clip, int depth) {
    if (&clip.runtime != this) {
        clip.runtime.Remove(clip, depth);
        return;
    }
    auto it = clip.children.find(depth);
    if (it == clip.children.end()) return;
    if (leaveHandler) {
        // The handler runs scripts, which may change the list.
        const ObjectHandle object = HandleOf(*it->second);
        leaveHandler(*it->second);
        it = clip.children.find(depth);
        if (it == clip.children.end() || it->second.get() != *object) return;
    }
    Unlist(clip.children, it);
}

void Runtime::Unlist(DisplayList& list, DisplayList::iterator it, bool stays) {
    Clip* parent = it->second->parent;
    const bool own = parent && &parent->children == &list;
    if (own) parent->Unindexed(*it->second);
    DisplayObject& object = *it->second;
    // Flash keeps such a clip listed below the others until its unload handlers have run:
    // scripts still find it by name, before a new clip of the same name.
    const int leavingDepth = kLeavingDepth - ScriptDepth(object) + kDepthOffset;
    std::vector<Clip*> unloads;
    const bool waits = stays && own && !parent->removed && object.type == ObjectType::Sprite &&
                       Unloads(static_cast<Clip&>(object), unloads, 0);
    if (waits && pending.size() + unloads.size() <= kMaxPending && !list.count(leavingDepth)) {
        auto& clip = static_cast<Clip&>(object);
        clip.removed = true;
        auto node = list.extract(it);
        node.key() = leavingDepth;
        clip.depth = leavingDepth;
        list.insert(std::move(node));
        parent->Indexed(clip);  // listed again at its leaving depth
        KeepWaiting(clip, std::unordered_set<const Clip*>(unloads.begin(), unloads.end()), 0);
        for (Clip* c : unloads) pending.push_back({HandleOf(*c), nullptr, kUnloadEvent});
        leaving_.push_back(HandleOf(clip));
        return;
    }
    std::unique_ptr<DisplayObject> taken = std::move(it->second);
    list.erase(it);
    Retire(std::move(taken));
}

bool Runtime::KeepWaiting(Clip& clip, const std::unordered_set<const Clip*>& unloads, int nesting) {
    // Of a clip that waits for unload handlers, only what leads to them stays: the other
    // objects inside go at once.
    bool keeps = unloads.count(&clip) > 0;
    for (auto it = clip.children.begin(); it != clip.children.end();) {
        DisplayObject& child = *it->second;
        const bool waits =
            child.type == ObjectType::Sprite && &child.runtime == this &&
            (static_cast<Clip&>(child).removed ||
             (nesting < kMaxNesting && KeepWaiting(static_cast<Clip&>(child), unloads, nesting + 1)));
        if (waits) {
            keeps = true;
            ++it;
            continue;
        }
        clip.Unindexed(child);
        std::unique_ptr<DisplayObject> taken = std::move(it->second);
        it = clip.children.erase(it);
        Forget(*taken);
        removed_.push_back(std::move(taken));
    }
    return keeps;
}

bool Runtime::Unloads(Clip& clip, std::vector<Clip*>& out, int nesting) {
    // The clips inside first, in depth order, then the clip; one leaving already has its
    // events queued.
    bool waits = false;
    if (nesting <= kMaxNesting)
        for (auto& [depth, child] : clip.children) {
            if (child->type != ObjectType::Sprite || &child->runtime != this) continue;
            auto& inside = static_cast<Clip&>(*child);
            waits = (inside.removed || Unloads(inside, out, nesting + 1)) || waits;
        }
    if (hasUnload && hasUnload(clip)) {
        out.push_back(&clip);
        waits = true;
    }
    return waits;
}

void Runtime::Purge() {
    const std::vector<ObjectHandle> leaving = std::move(leaving_);
    leaving_.clear();
    for (const ObjectHandle& h : leaving) {
        DisplayObject* object = *h;
        if (!object || !Listed(*object)) continue;
        Clip& parent = *object->parent;
        auto it = parent.children.find(object->depth);
        parent.Unindexed(*object);
        std::unique_ptr<DisplayObject> taken = std::move(it->second);
        parent.children.erase(it);
        Forget(*taken);
        removed_.push_back(std::move(taken));
    }
}

void Runtime::Retire(std::unique_ptr<DisplayObject> object) {
    if (object->type == ObjectType::Sprite) {
        auto& clip = static_cast<Clip&>(*object);
        clip.removed = true;  // it stops playing now
        if (hasUnload && hasUnload(clip) && pending.size() < kMaxPending) {
            pending.push_back({HandleOf(clip), nullptr, kUnloadEvent});
            removed_.push_back(std::move(object));
            return;
        }
    }
    Forget(*object);
    removed_.push_back(std::move(object));
}

void Runtime::QueueLoad(Clip& clip) {
    if (pending.size() >= kMaxPending) return;
    const std::size_t at = std::min(firstFrameAt_, pending.size());
    pending.insert(pending.begin() + static_cast<std::ptrdiff_t>(at), {HandleOf(clip), nullptr, kLoadEvent});
}

void Runtime::QueueFirst(Clip& clip, std::uint32_t event) {
    if (pending.size() >= kMaxPending) return;
    pending.push_front({HandleOf(clip), nullptr, event});
    ++firstFrameAt_;
}

bool Runtime::Room(const Clip* parent, bool nests) {
    shared_->objects.Set((std::size_t(std::max(shared_->alive, 0)) + 1) * kObjectBytes);
    if (shared_->alive >= kMaxObjects) {
        if (!notedObjects_)
            Note("too many objects alive (" + std::to_string(kMaxObjects) + "); no more are made");
        notedObjects_ = true;
        return false;
    }
    // A button's parts name the button's clip as their parent: the buttons being made count.
    if (nests && Nesting(parent) + buttonNesting_ > kMaxNesting) {
        if (!notedNesting_)
            Note("clips nested deeper than " + std::to_string(kMaxNesting) + "; no deeper ones are made");
        notedNesting_ = true;
        return false;
    }
    return true;
}

Clip* Runtime::MakeClip(Clip& parent, const SpriteCharacter* sprite, const std::string& name, int depth) {
    if (&parent.runtime != this) return parent.runtime.MakeClip(parent, sprite, name, depth);
    if (parent.removed || !Room(&parent, true)) return nullptr;
    auto clip = std::make_unique<Clip>(sprite, sprite ? sprite->timeline : EmptyTimeline(), &parent, *this);
    ++shared_->alive;
    Spend(kObjectUnits + kClipUnits);
    clip->depth = depth;
    clip->serial = ++serial_;
    clip->name = name;
    if (auto it = parent.children.find(depth); it != parent.children.end()) Unlist(parent.children, it);
    Clip* raw = clip.get();
    parent.children.emplace(depth, std::move(clip));
    parent.Indexed(*raw);
    // Made between ticks: it shows its first frame now and moves with the next tick. An
    // empty clip has entered no frame yet.
    const std::size_t mark = pending.size();
    if (sprite) EnterFrame(*raw, 0);
    firstFrameAt_ = mark;
    return raw;
}

Clip* Runtime::Duplicate(Clip& source, const std::string& name, int depth) {
    Clip* parent = source.parent;
    if (!parent || source.removed) return nullptr;
    if (&parent->runtime != this) return parent->runtime.Duplicate(source, name, depth);
    const auto* sprite = static_cast<const SpriteCharacter*>(source.character);
    if (source.timeline != &EmptyTimeline() && !sprite) return nullptr;
    // Kept before a replacement at the depth may let the source go.
    const QTransform matrix = source.matrix;
    const ColorTransform color = source.color;
    const std::vector<Filter> filters = source.filters;
    const std::vector<ClipAction> actions = source.clipActions;
    const int blend = source.blend;
    const bool cache = source.cacheAsBitmap, visible = source.visible;
    const std::optional<QColor> background = source.opaqueBackground;
    if (parent->children.count(depth) && parent->children.at(depth).get() == &source) return nullptr;
    // What scripts drew goes with the copy, open fill and pen too.
    std::unique_ptr<Drawing> drawing = source.drawing ? source.drawing->Copy(SharedBudget()) : nullptr;
    Clip* copy = MakeClip(*parent, sprite, name, depth);
    if (!copy) return nullptr;
    copy->matrix = matrix;
    copy->color = color;
    copy->filters = filters;
    copy->clipActions = actions;
    copy->blend = blend;
    copy->cacheAsBitmap = cache;
    copy->visible = visible;
    copy->opaqueBackground = background;
    copy->drawing = std::move(drawing);
    return copy;
}

void Runtime::MoveToDepth(DisplayObject& object, int depth) {
    if (!object.parent || object.depth == depth) return;
    if (object.type == ObjectType::Sprite && static_cast<Clip&>(object).removed) return;
    DisplayList& list = object.parent->children;
    auto from = list.find(object.depth);
    if (from == list.end() || from->second.get() != &object) return;
    const int old = object.depth;
    Clip& parent = *object.parent;
    auto node = list.extract(from);
    DisplayObject* swapped = nullptr;
    if (auto to = list.find(depth); to != list.end()) {
        auto other = list.extract(to);
        other.key() = old;
        other.mapped()->depth = old;
        other.mapped()->createdFrame = -1;
        swapped = other.mapped().get();
        list.insert(std::move(other));
    }
    node.key() = depth;
    node.mapped()->depth = depth;
    // Moved by a script: the timeline no longer rebuilds it.
    node.mapped()->createdFrame = -1;
    list.insert(std::move(node));
    // The index follows both once the list holds them all again (it checks its count).
    if (swapped) parent.Reindexed(*swapped, swapped->name, depth);
    parent.Reindexed(object, object.name, old);
}

DisplayObject* Runtime::Insert(Clip& clip, int depth, std::unique_ptr<DisplayObject> object) {
    if (&clip.runtime != this) return clip.runtime.Insert(clip, depth, std::move(object));
    Remove(clip, depth);
    // A handler the removal ran (the focus leaving) may have put another object there: it
    // goes too, or it would be dropped while still listed and reachable.
    if (auto it = clip.children.find(depth); it != clip.children.end()) Unlist(clip.children, it);
    // Counted as every object is, so that its going (Forget) leaves the count true.
    if (!Room(&clip, false)) return nullptr;
    ++shared_->alive;
    Spend(kObjectUnits);
    object->depth = depth;
    object->serial = ++serial_;
    object->parent = &clip;
    DisplayObject& placed = *object;
    clip.children[depth] = std::move(object);
    clip.Indexed(placed);
    return &placed;
}

std::unique_ptr<DisplayObject> Runtime::Create(std::uint16_t id, Clip* parent, int depth) {
    const Character* c = movie_->Find(id);
    if (!c) {
        Note("placed character " + std::to_string(id) + " is not defined");
        return nullptr;
    }
    const bool nests = c->kind == CharacterKind::Sprite || c->kind == CharacterKind::Button;
    if (!Room(parent, nests)) return nullptr;
    std::unique_ptr<DisplayObject> object;
    switch (c->kind) {
        case CharacterKind::Shape:
            object = std::make_unique<DisplayObject>(ObjectType::Shape, c, parent, *this);
            break;
        case CharacterKind::Morph:
            object = std::make_unique<DisplayObject>(ObjectType::Morph, c, parent, *this);
            break;
        case CharacterKind::Text:
            object = std::make_unique<DisplayObject>(ObjectType::Text, c, parent, *this);
            break;
        case CharacterKind::EditText: {
            auto e =
                std::make_unique<EditTextObject>(static_cast<const EditTextCharacter*>(c), parent, *this);
            object = std::move(e);
            break;
        }
        case CharacterKind::Sprite: {
            object =
                std::make_unique<Clip>(c, static_cast<const SpriteCharacter*>(c)->timeline, parent, *this);
            break;
        }
        case CharacterKind::Button: {
            object = std::make_unique<ButtonObject>(static_cast<const ButtonCharacter*>(c), parent, *this);
            break;
        }
        case CharacterKind::Video:
            object = std::make_unique<VideoObject>(static_cast<const VideoCharacter*>(c), parent, *this);
            break;
        default:
            Note("character " + std::to_string(id) + " cannot be placed");
            return nullptr;
    }
    ++shared_->alive;
    Spend(object->type == ObjectType::Sprite ? kObjectUnits + kClipUnits : kObjectUnits);
    object->depth = depth;
    object->serial = ++serial_;
    if (object->type == ObjectType::Button) {
        auto& b = static_cast<ButtonObject&>(*object);
        b.state = 0;
        SetButtonState(b, ButtonObject::Up);
    }
    return object;
}

void Runtime::NameInstance(DisplayObject& object) {
    // Players name what scripts can reach "instance1", "instance2"... in placing order.
    const bool reachable = object.type == ObjectType::Sprite || object.type == ObjectType::Button ||
                           object.type == ObjectType::EditText;
    if (reachable && object.name.empty()) object.name = "instance" + std::to_string(++instances_);
}

void Runtime::SetButtonState(ButtonObject& b, int state) {
    if (b.state == state) return;
    b.state = state;
    for (auto& [d, child] : b.children) Forget(*child);
    b.children.clear();
    struct Nested {
        int& count;
        ~Nested() { --count; }
    } nested{++buttonNesting_};
    for (const ButtonRecord& rec : b.Button().records) {
        if (!(rec.states & state) || b.children.count(rec.depth)) continue;
        if (rec.character == b.character->id) continue;  // a button inside itself
        auto child = Create(rec.character, b.parent, rec.depth);
        if (!child) continue;
        child->matrix = rec.matrix;
        child->color = rec.color;
        child->filters = rec.filters;
        child->blend = rec.blend;
        if (child->type == ObjectType::Sprite) {
            auto& clip = static_cast<Clip&>(*child);
            EnterFrame(clip, 0);
            clip.skipAdvance = true;
        }
        b.children.emplace(rec.depth, std::move(child));
    }
}

void Runtime::Queue(Clip& clip, int frame) {
    if (frame < 0 || frame >= clip.FrameCount()) return;
    for (const FrameCommand& c : clip.timeline->frames[frame].commands) QueueCommand(clip, c);
}

void Runtime::QueueCommand(Clip& clip, const FrameCommand& c) {
    if (c.type == FrameCommand::InitAction) {
        if (pendingInit.size() < kMaxPending) pendingInit.push_back({HandleOf(clip), &c});
    } else if (c.type == FrameCommand::Action) {
        if (pending.size() < kMaxPending) pending.push_back({HandleOf(clip), &c});
    } else if ((c.type == FrameCommand::StartSound || c.type == FrameCommand::StreamBlock) && soundHandler) {
        soundHandler(clip, c);
    }
}

void Runtime::RunDisplay(Clip& clip, int frame, bool queue) {
    if (frame < 0 || frame >= clip.FrameCount()) return;
    if (&clip == root_) rootFramesReached_ = std::max(rootFramesReached_, frame + 1);
    const ObjectHandle self = HandleOf(clip);
    RunInitActions(clip, frame);
    if (!*self) return;
    // Scripts queue in the frame's tag order: a script written before a placement runs
    // before the placed clip's first frame, as Flash does.
    Spend(clip.timeline->frames[frame].commands.size() * kCommandUnits);
    for (const FrameCommand& c : clip.timeline->frames[frame].commands) {
        if (clip.removed) return;
        if (c.type == FrameCommand::PlaceObject)
            Place(clip, c.place, frame);
        else if (c.type == FrameCommand::RemoveObject)
            Remove(clip, c.depth);
        else if (queue && c.type != FrameCommand::InitAction)
            QueueCommand(clip, c);
    }
}

void Runtime::RunInitActions(Clip& clip, int frame) {
    // A frame's init actions run as the frame is reached, skipped or not, before it places
    // anything: the classes they register are those of the clips the same frame places.
    if (!actionHandler) return;
    const ObjectHandle self = HandleOf(clip);
    ++running_;          // what they remove is let go at the end of RunPending, not under this frame
    if (&clip == root_)  // those of the movies it imports from, as its import's frame comes
        for (const Movie::LentInit& init : movie_->lentInits) {
            if (!*self || clip.removed) break;
            if (init.frame == frame) actionHandler(clip, init.command);
        }
    for (const FrameCommand& c : clip.timeline->frames[frame].commands) {
        if (!*self || clip.removed) break;
        if (c.type == FrameCommand::InitAction) actionHandler(clip, c);
    }
    --running_;
}

void Runtime::Place(Clip& clip, const swfplayer::Place& p, int frame) {
    auto it = clip.children.find(p.depth);
    DisplayObject* existing = it == clip.children.end() ? nullptr : it->second.get();
    if (!p.move || !existing) {
        // A placement on a taken depth is ignored, and so is a move at an empty one.
        if (existing || p.move || !p.character) return;
        auto object = Create(*p.character, &clip, p.depth);
        if (!object) return;
        object->Apply(p);
        NameInstance(*object);
        object->createdFrame = frame;
        DisplayObject* raw = object.get();
        clip.children.emplace(p.depth, std::move(object));
        clip.Indexed(*raw);
        if (raw->type == ObjectType::Sprite) {
            auto& child = static_cast<Clip&>(*raw);
            const std::size_t mark = pending.size();
            EnterFrame(child, 0);
            child.skipAdvance = true;
            firstFrameAt_ = mark;
            if (clipEventHandler) clipEventHandler(child);
        }
        return;
    }
    if (p.character && Swaps(existing->character, movie_->Find(*p.character))) {
        // A new instance that keeps the placement.
        auto object = Create(*p.character, &clip, p.depth);
        if (!object) return;
        object->matrix = existing->matrix;
        object->color = existing->color;
        object->ratio = existing->ratio;
        object->name = existing->name;
        object->clipDepth = existing->clipDepth;
        object->filters = existing->filters;
        object->createdFrame = frame;
        object->Apply(p);
        DisplayObject* raw = object.get();
        clip.Unindexed(*existing);
        std::unique_ptr<DisplayObject> old = std::move(it->second);
        it->second = std::move(object);
        clip.Indexed(*raw);
        Retire(std::move(old));
        return;
    }
    const std::string name = existing->name;
    existing->Apply(p);
    if (existing->name != name) clip.Reindexed(*existing, name, existing->depth);
}

void Runtime::EnterFrame(Clip& clip, int frame) {
    clip.frame = frame;
    if (&clip == root_ && frame + 1 == clip.FrameCount()) rootReachedLastFrame_ = true;
    RunDisplay(clip, frame, true);
}

void Runtime::Rebuild(Clip& clip, int target) {
    // What playing from the first frame to the target would leave at each depth.
    struct Planned {
        std::uint16_t character = 0;
        int created = 0;
        std::vector<const swfplayer::Place*> places;  // every placement since its creation
    };
    std::map<int, Planned> plan;
    for (int f = 0; f <= target; ++f) {
        Spend(clip.timeline->frames[f].commands.size() * kCommandUnits);
        for (const FrameCommand& c : clip.timeline->frames[f].commands) {
            if (c.type == FrameCommand::RemoveObject) {
                plan.erase(c.depth);
            } else if (c.type == FrameCommand::PlaceObject) {
                const swfplayer::Place& p = c.place;
                auto it = plan.find(p.depth);
                if (!p.move || it == plan.end()) {
                    if (it != plan.end() || p.move || !p.character) continue;
                    plan[p.depth] = Planned{*p.character, f, {&p}};
                } else if (p.character &&
                           Swaps(movie_->Find(it->second.character), movie_->Find(*p.character))) {
                    it->second.character = *p.character;
                    it->second.created = f;
                    it->second.places.push_back(&p);
                } else {
                    it->second.places.push_back(&p);
                }
            }
        }
    }
    // Keep the instances that the target frame holds unchanged since their creation;
    // remove the rest (objects made by scripts stay).
    auto goes = [&](int depth, const DisplayObject& child) {
        if (child.type == ObjectType::Sprite && static_cast<const Clip&>(child).removed)
            return false;  // leaving already
        auto p = plan.find(depth);
        // A clip whose content was loaded stays where its placement still stands.
        const bool placed = child.type == ObjectType::Sprite && static_cast<const Clip&>(child).loaded;
        // What scripts made or moved stays, except among the timeline's own depths.
        if (child.createdFrame < 0) return depth >= 0 && depth < kDepthOffset;
        return !((p != plan.end() && child.createdFrame == p->second.created &&
                  (placed || (child.character && child.character->id == p->second.character))));
    };
    if (leaveHandler) {
        // The focus leaves what goes first; the handler runs scripts, so the list is walked
        // again after it.
        std::vector<ObjectHandle> going;
        for (const auto& [depth, child] : clip.children)
            if (goes(depth, *child)) going.push_back(HandleOf(*child));
        const ObjectHandle self = HandleOf(clip);
        for (const ObjectHandle& h : going)
            if (*h) leaveHandler(**h);
        if (!*self || clip.removed) return;
    }
    for (auto it = clip.children.begin(); it != clip.children.end();) {
        if (goes(it->first, *it->second)) {
            auto next = std::next(it);
            Unlist(clip.children, it);
            it = next;
        } else {
            ++it;
        }
    }
    std::vector<ObjectHandle> placed;
    for (auto& [depth, planned] : plan) {
        auto it = clip.children.find(depth);
        if (it != clip.children.end()) {
            if (it->second->createdFrame < 0) continue;
            DisplayObject& child = *it->second;
            child.matrix = QTransform();
            child.color = ColorTransform();
            child.ratio = 0;
            child.clipDepth = 0;
            child.filters.clear();
            const std::string name = child.name;
            for (const swfplayer::Place* p : planned.places) child.Apply(*p);
            if (child.name != name) clip.Reindexed(child, name, depth);
            continue;
        }
        auto object = Create(planned.character, &clip, depth);
        if (!object) continue;
        for (const swfplayer::Place* p : planned.places) object->Apply(*p);
        NameInstance(*object);
        object->createdFrame = planned.created;
        DisplayObject* raw = object.get();
        clip.children.emplace(depth, std::move(object));
        clip.Indexed(*raw);
        if (raw->type == ObjectType::Sprite) {
            EnterFrame(static_cast<Clip&>(*raw), 0);
            static_cast<Clip&>(*raw).skipAdvance = true;
            placed.push_back(HandleOf(*raw));
        }
    }
    clip.frame = target;
    Queue(clip, target);
    for (const ObjectHandle& h : placed) {
        firstFrameAt_ = pending.size();
        if (*h && clipEventHandler) clipEventHandler(static_cast<Clip&>(**h));
    }
}

void Runtime::Goto(Clip& clip, int frame, bool play) {
    clip.playing = play;
    if (clip.FrameCount() == 0) return;
    // Past the last frame the clip shows its last without running that frame's scripts and
    // sounds, as Flash Player does.
    const bool past = frame >= clip.FrameCount();
    frame = std::clamp(frame, 0, clip.FrameCount() - 1);
    if (frame == clip.frame) return;
    if (frame > clip.frame) {
        for (int f = clip.frame + 1; f < frame && !clip.removed; ++f) RunDisplay(clip, f, false);
        if (clip.removed) return;
        clip.frame = frame;
        RunDisplay(clip, frame, !past);
        return;
    }
    Rebuild(clip, frame);
}

void Runtime::Advance(Clip& clip) {
    // Children move first, so their frame scripts run before their parent's, as in Flash.
    const ObjectHandle self = HandleOf(clip);
    AdvanceChildren(clip.children);
    if (!*self || clip.removed) return;
    if (clip.skipAdvance) {
        clip.skipAdvance = false;
        return;
    }
    if (!clip.playing || clip.frame < 0) return;
    const int next = clip.frame + 1;
    if (next < clip.FrameCount()) {
        EnterFrame(clip, next);
    } else if (&clip == root_ && !loop) {
        clip.playing = false;
    } else if (clip.FrameCount() > 1) {
        Rebuild(clip, 0);
    }
    // What this frame placed has shown its first frame in this tick and moves from the next.
    if (*self && !clip.removed) Settle(clip.children);
}

void Runtime::Settle(DisplayList& list) {
    for (auto& [depth, child] : list) {
        if (child->type == ObjectType::Button) {
            Settle(static_cast<ButtonObject&>(*child).children);
        } else if (child->type == ObjectType::Sprite && static_cast<Clip&>(*child).skipAdvance) {
            static_cast<Clip&>(*child).skipAdvance = false;
            Settle(static_cast<Clip&>(*child).children);
        }
    }
}

void Runtime::AdvanceChildren(DisplayList& list) {
    // The newest instance moves first, as Flash runs its list of clips from the one made last.
    std::vector<std::pair<std::uint64_t, ObjectHandle>> made;
    for (auto& [depth, child] : list)
        if (child->type == ObjectType::Sprite || child->type == ObjectType::Button ||
            (child->type == ObjectType::EditText && static_cast<EditTextObject&>(*child).pictures))
            made.emplace_back(child->serial, HandleOf(*child));
    Spend(made.size() * kAdvanceUnits);
    std::sort(made.begin(), made.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<ObjectHandle> order;
    order.reserve(made.size());
    for (auto& [serial, h] : made) order.push_back(std::move(h));
    for (const ObjectHandle& h : order) {
        DisplayObject* object = *h;
        if (!object || (object->type == ObjectType::Sprite && static_cast<Clip*>(object)->removed)) continue;
        if (object->type == ObjectType::Sprite && &object->runtime != this) {
            object->runtime.AdvanceLoaded();
        } else if (object->type == ObjectType::Sprite) {
            Advance(static_cast<Clip&>(*object));
        } else if (object->type == ObjectType::EditText) {
            // The clips of a field's pictures play as its children.
            auto& field = static_cast<EditTextObject&>(*object);
            Advance(*field.pictures);
            if (*h) field.PicturesLoaded();
        } else {
            AdvanceChildren(static_cast<ButtonObject&>(*object).children);
        }
    }
}

void Runtime::Tick() {
    Purge();
    ++ticks_;
    movie_->Bitmaps().NewTick();
    if (root_->frame < 0) {
        EnterFrame(*root_, 0);
        // A level's own load event follows its first frame's actions (from version 6,
        // where clips have onLoad methods).
        if (movie_->version >= 6 && pending.size() < kMaxPending)
            pending.push_back({HandleOf(*root_), nullptr, kLoadEvent});
        AdvanceChildren(root_->children);
    } else {
        Advance(*root_);
    }
    RunPending();
}

void Runtime::AdvanceLoaded() {
    Purge();
    ++ticks_;
    movie_->Bitmaps().NewTick();
    if (root_->frame >= 0) {
        Advance(*root_);
        return;
    }
    firstFrameAt_ = pending.size();
    EnterFrame(*root_, 0);
    QueueLoad(*root_);
    AdvanceChildren(root_->children);
}

bool Runtime::RunLoadedPending() {
    std::erase_if(loaded_, [](const ObjectHandle& h) { return !*h; });
    const std::vector<ObjectHandle> roots = loaded_;
    bool ran = false;
    for (const ObjectHandle& h : roots) {
        if (!*h) continue;
        Runtime& loaded = (*h)->runtime;
        if (loaded.pending.empty() && loaded.pendingInit.empty() && loaded.loaded_.empty()) continue;
        loaded.RunPending();
        ran = true;
    }
    return ran;
}

void Runtime::RunPending() {
    // A loaded movie's actions run with its host's, from the level down.
    if (host_ && running_ == 0 && host_->running_ == 0) {
        Runtime* top = host_;
        while (top->host_) top = top->host_;
        top->RunPending();
        return;
    }
    ++running_;
    // Init actions go before the frame actions waiting. Actions may queue more (gotos);
    // the cap ends a movie that keeps doing so.
    std::size_t budget = kMaxPending;
    while (budget--) {
        std::deque<Pending>* queue = !pendingInit.empty() ? &pendingInit
                                     : !pending.empty()   ? &pending
                                                          : nullptr;
        if (!queue) {
            // The movies loaded into clips may queue more here (and the reverse).
            if (!RunLoadedPending() || (pending.empty() && pendingInit.empty())) break;
            continue;
        }
        Pending p = queue->front();
        queue->pop_front();
        DisplayObject* object = *p.clip;
        if (!object) continue;
        auto& clip = static_cast<Clip&>(*object);
        if (p.event == kUnloadEvent && !p.stays) {
            if (eventHandler) eventHandler(clip, p.event);
            if (*p.clip && !Listed(clip)) Forget(clip);  // a listed one goes with Purge
            continue;
        }
        if (OffTheList(clip)) continue;
        if (p.command && actionHandler)
            actionHandler(clip, *p.command);
        else if (!p.command && eventHandler)
            eventHandler(clip, p.event);
    }
    if (!pending.empty() || !pendingInit.empty()) {
        Note("frame actions keep queueing more; the rest dropped");
        for (const Pending& p : pending)
            if (p.event == kUnloadEvent && !p.stays && *p.clip && !Listed(**p.clip)) Forget(**p.clip);
        pending.clear();
        pendingInit.clear();
    }
    if (--running_ == 0)
        while (!removed_.empty()) removed_.pop_back();  // children before the parents they may point to
}

}  // namespace swfplayer

namespace swfplayer {

Clip* Runtime::Replace(Clip& target, std::unique_ptr<Clip> clip) {
    Clip* parent = target.parent;
    auto it = parent->children.find(target.depth);
    if (it == parent->children.end() || it->second.get() != &target) return nullptr;
    clip->parent = parent;
    clip->depth = target.depth;
    clip->name = target.name;
    clip->matrix = target.matrix;
    clip->scriptScale = target.scriptScale;
    clip->color = target.color;
    clip->ratio = target.ratio;
    clip->clipDepth = target.clipDepth;
    clip->filters = target.filters;
    clip->blend = target.blend;
    clip->cacheAsBitmap = target.cacheAsBitmap;
    clip->opaqueBackground = target.opaqueBackground;
    clip->visible = target.visible;
    clip->createdFrame = target.createdFrame;
    clip->sound = target.sound;
    clip->scrollRect = target.scrollRect;
    clip->clipActions = target.clipActions;
    clip->loaded = true;
    Clip* raw = clip.get();
    std::unique_ptr<DisplayObject> old = std::move(it->second);
    it->second = std::move(clip);
    parent->Unindex();
    // The old content goes as a removed clip goes (its unload event, if it has handlers).
    parent->runtime.Retire(std::move(old));
    return raw;
}

Clip* Runtime::LoadMovieInto(Clip& target, std::shared_ptr<const Movie> movie, std::string movieUrl) {
    if (&target.runtime != this)
        return target.runtime.LoadMovieInto(target, std::move(movie), std::move(movieUrl));
    if (!target.parent || target.removed) return nullptr;
    Runtime& host = target.parent->runtime;
    int nesting = 0;
    for (const Runtime* r = &host; r->host_; r = r->host_) ++nesting;
    if (nesting >= kMaxLoadedNesting) {
        Note("movies loaded inside loaded movies deeper than " + std::to_string(kMaxLoadedNesting) +
             "; not loaded: " + movieUrl);
        return nullptr;
    }
    if (shared_->loadedMovies >= kMaxLoadedMovies) {
        Note("more than " + std::to_string(kMaxLoadedMovies) +
             " movies loaded into clips; not loaded: " + movieUrl);
        return nullptr;
    }
    if (!host.Room(target.parent, false)) return nullptr;
    auto loaded = std::shared_ptr<Runtime>(new Runtime(std::move(movie), host));
    loaded->url = std::move(movieUrl);
    std::unique_ptr<Clip> root = std::move(loaded->ownedRoot_);
    root->loadedRuntime = loaded;
    ++shared_->alive;
    Clip* placed = host.Replace(target, std::move(root));
    if (!placed) {
        loaded->ownedRoot_.reset();
        return nullptr;
    }
    host.loaded_.push_back(loaded->HandleOf(*placed));
    return placed;
}

void Runtime::UnloadContent(Clip& clip) {
    if (&clip.runtime != this) {
        clip.runtime.UnloadContent(clip);
        return;
    }
    if (clip.removed) return;
    clip.Unindex();
    while (!clip.children.empty()) Unlist(clip.children, clip.children.begin(), false);
    clip.timeline = &EmptyTimeline();
    clip.frame = 0;
    clip.loaded = true;
    clip.loadedBytes = 0;
    if (hasUnload && hasUnload(clip) && pending.size() < kMaxPending)
        pending.push_back({HandleOf(clip), nullptr, kUnloadEvent, true});
}

void Runtime::UnloadLevel() {
    if (!root_ || host_) return;
    std::vector<Clip*> unloads;
    Unloads(*root_, unloads, 0);
    // The level's own handlers first, then those of the clips inside.
    if (!unloads.empty() && unloads.back() == root_)
        std::rotate(unloads.begin(), unloads.end() - 1, unloads.end());
    for (Clip* c : unloads)
        if (pending.size() < kMaxPending)  // the root stays the level's until the level goes
            pending.push_back({HandleOf(*c), nullptr, kUnloadEvent, c == root_});
    RunPending();
}

Clip* Runtime::LoadPictureInto(Clip& target, std::shared_ptr<BitmapData> picture, std::string pictureUrl) {
    if (!target.parent || target.removed) return nullptr;
    Runtime& host = target.parent->runtime;
    if (!host.Room(target.parent, false)) return nullptr;
    auto clip = std::make_unique<Clip>(nullptr, EmptyTimeline(), target.parent, host);
    clip->serial = ++host.serial_;
    clip->frame = 0;
    clip->pictureUrl = std::move(pictureUrl);
    ++shared_->alive;
    Clip* placed = host.Replace(target, std::move(clip));
    if (placed && picture) {
        auto bitmap = std::make_unique<BitmapObject>(std::move(picture), placed, host);
        host.Insert(*placed, kLowestDepth + kDepthOffset, std::move(bitmap));
    }
    return placed;
}

const std::string& Runtime::UrlOf(const DisplayObject& object) {
    // A picture's clip plays in the runtime of the movie it was loaded into.
    int guard = 0;
    for (const DisplayObject* d = &object; d && &d->runtime == &object.runtime && guard < 256;
         d = d->parent, ++guard)
        if (d->type == ObjectType::Sprite && !static_cast<const Clip*>(d)->pictureUrl.empty())
            return static_cast<const Clip*>(d)->pictureUrl;
    return object.runtime.url;
}

}  // namespace swfplayer
