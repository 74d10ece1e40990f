/*
 * Queues what scripts ask to load and hands the finished loads back to them, with all state in one
 * LoadState object stored on the interpreter's global object. Queue files an entry under the id
 * the loader gives, and RunLoads matches results to entries by that id and completes them
 * according to their kind. A movie load whose picture has to wait sits in unpaid and goes ahead of
 * new results. LoadedText turns loaded bytes into a string, and DecodeVariables splits such a
 * string into members of an object. Cancelling has to clear both waiting and unpaid.
 */
#include "platform/swfplayer/script/loading/LoadState.h"

#include "platform/swfplayer/avm1/globals/Escape.h"
#include "platform/swfplayer/avm1/globals/System.h"
#include "platform/swfplayer/script/host/Classes.h"
#include "platform/swfplayer/script/host/RuntimeHost.h"

namespace swfplayer::script {

// Makes the state on first use and finds it again through a property of the global object. The
// name starts with a control character, so no ordinary script identifier clashes with it, and the
// flags keep it out of enumeration and from being deleted or overwritten. The cast checks that the
// property really holds a LoadState.
LoadState& LoadState::Of(avm1::Interp& in) {
    avm1::String* name = in.Intern("\x01loading");
    if (avm1::Property* p = in.Global()->Own().Find(name, true); p && p->Get().IsObject())
        if (auto* state = dynamic_cast<LoadState*>(p->Get().o)) return *state;
    auto* state = in.GetHeap().Make<LoadState>();
    in.DefineOwn(in.Global(), name, avm1::Value(static_cast<avm1::Object*>(state)),
                 avm1::property::kDontEnum | avm1::property::kDontDelete | avm1::property::kReadOnly |
                     avm1::property::kVersion10);
    // A loader without a folder stands in until StartLoading, so Queue can use the pointer without
    // a null test.
    state->loader = std::make_unique<load::Loader>(std::filesystem::path());
    return *state;
}

bool LoadState::Queue(avm1::Interp& in, std::string_view url, Kind kind, avm1::Object* target) {
    // A movie or picture comes a tick later than text: it plays from the next tick.
    const std::uint64_t id = loader->Request(url, kind == Kind::Movie);
    // An id of 0 means the loader refused the request, so no entry is made and the caller gets
    // false. The URL is cut to 200 characters to keep the log line short.
    if (id == 0) {
        in.Log("too many loads waiting; not loaded: " + std::string(url.substr(0, 200)));
        return false;
    }
    waiting.push_back(Waiting{id, kind, target});
    // The level that asked is kept with the entry, so CancelAskedBy can drop the load later.
    waiting.back().asker = AskingLevel(in);
    in.Charge(sizeof(Waiting));
    return true;
}

// Only requests older than the given id are dropped: with before at 7, ids 5 and 6 go while 7 and
// later ones stay. A new load can thus clear its predecessors without cancelling itself.
void LoadState::CancelFor(avm1::Object* target, std::uint64_t before) {
    std::erase_if(waiting, [&](const Waiting& w) {
        if (w.target != target || w.id >= before) return false;
        loader->Cancel(w.id);
        return true;
    });
    // These results have already left the loader, so there is nothing to cancel there and erasing
    // them is enough.
    std::erase_if(unpaid,
                  [&](const Completion& c) { return c.waiting.target == target && c.waiting.id < before; });
}

void LoadState::CancelAskedBy(int level) {
    std::erase_if(waiting, [&](const Waiting& w) {
        if (w.asker != level) return false;
        loader->Cancel(w.id);
        return true;
    });
    std::erase_if(unpaid, [&](const Completion& c) { return c.waiting.asker == level; });
    std::erase_if(clipLoads, [&](const ClipLoad& l) { return l.asker == level; });
}

// The level whose script is running, or -1 when the current target is not a display object.
int AskingLevel(avm1::Interp& in) {
    avm1::Object* target = in.CurrentTarget();
    RuntimeHost& host = HostOf(in);
    DisplayObject* d = target ? host.DisplayOf(target) : nullptr;
    if (!d) return -1;
    const Runtime* runtime = &d->runtime;
    // A movie loaded into a clip has a runtime of its own, hosted by another. The climb ends at
    // the outermost one, which is the one that belongs to a level.
    for (int depth = 0; runtime->Host() && depth < 64; ++depth) runtime = runtime->Host();
    return host.LevelOf(*runtime);
}

// The entries hold plain pointers to script objects, and a pending load may be the last thing that
// refers to one. A new member that points to a script object has to be marked here too, or the
// collector may free it while the load is still waiting.
void LoadState::Trace(avm1::Tracer& tracer) const {
    Object::Trace(tracer);
    auto mark = [&](const Waiting& w) {
        if (w.target) tracer.Mark(w.target);
        if (w.loader) tracer.Mark(w.loader);
        if (w.from) tracer.Mark(w.from);
    };
    for (const Waiting& w : waiting) mark(w);
    for (const Completion& c : unpaid) mark(c.waiting);
    for (const ClipLoad& l : clipLoads) tracer.Mark(l.loader);
    for (const ClipInit& l : clipInits) tracer.Mark(l.loader);
    if (xmlNodeProto) tracer.Mark(xmlNodeProto);
    if (xmlNodeClass) tracer.Mark(xmlNodeClass);
    if (clipLoaderProto) tracer.Mark(clipLoaderProto);
    for (avm1::Object* o : sharedObjects) tracer.Mark(o);
}

// Counts capacity, not size, since a vector keeps its allocated room after entries are erased.
std::size_t LoadState::Bytes() const {
    return sizeof(*this) + waiting.capacity() * sizeof(Waiting) + unpaid.capacity() * sizeof(Completion) +
           clipLoads.capacity() * sizeof(ClipLoad) + clipInits.capacity() * sizeof(ClipInit) +
           sharedObjects.capacity() * sizeof(void*);
}

void StartLoading(avm1::Interp& in, const std::filesystem::path& folder,
                  const std::filesystem::path& moviePath) {
    LoadState& state = LoadState::Of(in);
    // The old loader goes away here, so the entries that waited for its answers must be cleared
    // with it. The prototypes and shared objects are kept.
    state.loader = std::make_unique<load::Loader>(folder);
    state.moviePath = moviePath;
    state.waiting.clear();
    state.unpaid.clear();
    state.clipLoads.clear();
    state.clipInits.clear();
}

namespace {

// UTF-8 as Flash takes loaded text: every well-formed sequence is its character, and a byte
// that starts none stands for itself in the code page, so that one stray Latin-1 letter
// leaves the rest of the file as it was written.
std::u16string Utf8Units(std::string_view b) {
    std::u16string units;
    units.reserve(b.size());
    std::size_t i = 0;
    while (i < b.size()) {
        const auto c = static_cast<std::uint8_t>(b[i]);
        // The first byte tells how many bytes follow. C0 and C1 could only start overlong forms
        // and F5 upwards would pass U+10FFFF, so they give -1, as do bytes that can only continue
        // a sequence.
        const int more = c < 0x80                ? 0
                         : c >= 0xC2 && c < 0xE0 ? 1
                         : c >= 0xE0 && c < 0xF0 ? 2
                         : c >= 0xF0 && c < 0xF5 ? 3
                                                 : -1;
        // The length bits are masked off and each further byte adds six bits. For E2 82 AC, the 2
        // left of the first byte becomes 0x82 and then 0x20AC, the euro sign.
        char32_t code = more == 0 ? c : more == 1 ? c & 0x1F : more == 2 ? c & 0x0F : c & 0x07;
        // A sequence cut off by the end of the data is not well formed, and this test also keeps
        // the loop from reading past the end.
        bool ok = more >= 0 && i + more < b.size();
        for (int k = 1; ok && k <= more; ++k) {
            const auto n = static_cast<std::uint8_t>(b[i + k]);
            ok = (n & 0xC0) == 0x80;
            code = code << 6 | (n & 0x3F);
        }
        // Overlong forms, surrogates and code points past U+10FFFF are not characters.
        ok = ok && !(more == 2 && (code < 0x800 || (code >= 0xD800 && code < 0xE000))) &&
             !(more == 3 && (code < 0x10000 || code > 0x10FFFF));
        // Only one byte is used up on failure, so the bytes after it get their own chance. E9
        // followed by "t" gives the code page's character for E9 and then a plain "t".
        if (!ok) {
            units.push_back(avm1::CodePageUnit(c));
            ++i;
            continue;
        }
        if (code >= 0x10000) {
            // Splits the code point into a surrogate pair. U+1F600 less 0x10000 is 0xF600, whose
            // upper part 0x3D gives D83D and whose lower ten bits 0x200 give DE00.
            code -= 0x10000;
            units.push_back(char16_t(0xD800 + (code >> 10)));
            units.push_back(char16_t(0xDC00 + (code & 0x3FF)));
        } else {
            units.push_back(char16_t(code));
        }
        i += more + 1;
    }
    return units;
}

}  // namespace

avm1::String* LoadedText(avm1::Interp& in, const std::vector<std::uint8_t>& bytes) {
    in.Work(bytes.size() / 16 + 1);
    std::u16string units;
    std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (in.Version() < 6) {
        // Version 5 knows no byte-order marks: the code page throughout.
        text = text.substr(0, text.find('\0'));
        return in.Str().MakeCodePage(text);
    }
    if (bytes.size() >= 2 &&
        ((bytes[0] == 0xFF && bytes[1] == 0xFE) || (bytes[0] == 0xFE && bytes[1] == 0xFF))) {
        const bool little = bytes[0] == 0xFF;
        units.reserve(bytes.size() / 2);
        // Starts after the two-byte mark, and an odd byte at the end is dropped. FF FE 41 00 is
        // little-endian and gives the single unit 0x0041, "A".
        for (std::size_t i = 2; i + 1 < bytes.size(); i += 2)
            units.push_back(little ? char16_t(bytes[i] | bytes[i + 1] << 8)
                                   : char16_t(bytes[i] << 8 | bytes[i + 1]));
    } else if (text.substr(0, 3) == "\xEF\xBB\xBF") {
        units = Utf8Units(text.substr(3));
    } else if (avm1::UseCodepage(in)) {
        // The code page setting counts only for text without a byte-order mark, since both marks
        // are tested before it.
        return in.Str().MakeCodePage(text.substr(0, text.find('\0')));
    } else {
        units = Utf8Units(text);
    }
    // The text ends at its first NUL, as a C string would.
    units.resize(std::min(units.size(), units.find(u'\0')));
    return in.Str().Make(units);
}

// Pairs are split at "&" and at the first "=" before unescaping, so an escaped %26 or %3D stays
// part of its value. From "a=1&b&=2&c=x=y" come a as "1", b as an empty string and c as "x=y",
// while "=2" is skipped for want of a name.
void DecodeVariables(avm1::Interp& in, avm1::Object* target, avm1::String* text) {
    const std::u16string units = text->ToU16();
    in.Work(units.size() / 8 + 1);
    std::size_t at = 0;
    // After the last pair, at is one past the size, which ends the loop. A trailing "&" gives one
    // more empty pair, which is skipped.
    while (at <= units.size()) {
        std::size_t end = units.find(u'&', at);
        if (end == std::u16string::npos) end = units.size();
        const std::u16string_view pair(units.data() + at, end - at);
        at = end + 1;
        if (pair.empty()) continue;
        const std::size_t eq = pair.find(u'=');
        avm1::String* name = avm1::Unescape(in.Str(), *in.Str().Make(pair.substr(0, eq)), in.Version());
        avm1::String* value =
            eq == std::u16string_view::npos
                ? in.Str().Empty()
                : avm1::Unescape(in.Str(), *in.Str().Make(pair.substr(eq + 1)), in.Version());
        if (name->Empty()) continue;
        in.SetMember(avm1::Value(target), in.Str().Intern(name), avm1::Value(value));
        in.Work(1);
    }
}

}  // namespace swfplayer::script

namespace swfplayer::script {

namespace {

constexpr std::uint32_t kDataEvent = 0x100;  // onClipEvent(data)

// The clip a path names now, for variables asked for before it was there.
avm1::Object* VariablesTarget(avm1::Interp& in, const LoadState::Waiting& w) {
    RuntimeHost& host = HostOf(in);
    DisplayObject* from = w.from ? host.DisplayOf(w.from) : nullptr;
    // The path is taken relative to the clip that asked if that clip is still there, otherwise it
    // is looked up without a starting clip.
    DisplayObject* d = from ? host.ResolveFrom(from, w.path) : host.FindPath(w.path);
    if (!d || (d->type != ObjectType::Sprite && d->type != ObjectType::EditText)) {
        in.Log("variables not loaded: no clip at " + w.path);
        return nullptr;
    }
    return host.ObjectOf(*d);
}

void SetBytes(avm1::Interp& in, avm1::Object* target, double loaded, double total) {
    // Not enumerable, so a script that loops over the loaded variables does not meet the byte
    // counts among them.
    in.DefineOwn(target, in.Intern("_bytesLoaded"), avm1::Value(loaded), avm1::property::kDontEnum);
    in.DefineOwn(target, in.Intern("_bytesTotal"), avm1::Value(total), avm1::property::kDontEnum);
}

// Variables into a clip (onClipEvent(data) and onData follow) or a text field (nothing
// follows).
void CompleteVariables(avm1::Interp& in, avm1::Object* target, const load::Loader::Result& r) {
    RuntimeHost& host = HostOf(in);
    // The target may have been removed between the request and its completion, so it is looked up
    // again here.
    if (!r.ok || !target || !host.DisplayOf(target)) return;  // Flash tells nothing of a failed load
    Clip* clip = host.ClipOf(target);
    DecodeVariables(in, target, LoadedText(in, r.bytes));
    if (!clip) return;
    const int version = clip->runtime.GetMovie().version;
    for (const ClipAction& a : clip->clipActions) {
        if (!(a.events & kDataEvent)) continue;
        // Each block can remove the clip, so its presence is checked before the next one runs and
        // again before onData.
        if (!host.ClipOf(target)) return;
        in.RunBlock(target, a.actions, version);
    }
    if (host.ClipOf(target)) in.CallFromHost(target, in.Intern("onData"));
}

}  // namespace

void RunLoads(avm1::Interp& in) {
    LoadState& state = LoadState::Of(in);
    avm1::NativeScope hold(in);
    // A script that throws here ends this step only, and the queued loads below still get their
    // turn.
    try {
        RunClipLoads(in);
        RunClipInits(in);
    } catch (const avm1::ScriptAbort& a) {
        in.Log(a.why);
    } catch (const avm1::ScriptThrow&) {
    }
    // One load at a time, each paid from the tick's budget as it completes: once the budget is
    // spent the loads left wait for a tick that can pay them, and once the movie's memory is
    // spent (it is stopped at the end of the tick) nothing more loads. A picture the work left
    // in the tick cannot decode waits for a tick that can, and until it has completed no
    // other load comes in.
    const std::shared_ptr<MemoryBudget> memory = HostOf(in).Budget();
    // EndTick is called from a destructor, so it runs on every way out of the loop, the early
    // returns included.
    struct TickEnd {
        load::Loader& loader;
        ~TickEnd() { loader.EndTick(); }
    } tickEnd{*state.loader};
    while (!in.Spent() && !(memory && memory->Spent())) {
        if (in.StopRequested()) return;  // the program is ending: nothing more completes
        LoadState::Completion due;
        if (!state.unpaid.empty()) {
            due = std::move(state.unpaid.front());
            state.unpaid.erase(state.unpaid.begin());
        } else {
            std::optional<load::Loader::Result> next = state.loader->Next();
            if (!next) return;
            const auto it = std::find_if(state.waiting.begin(), state.waiting.end(),
                                         [&](const LoadState::Waiting& w) { return w.id == next->id; });
            // A result without an entry was cancelled after it had been asked for, so it is
            // dropped.
            if (it == state.waiting.end()) continue;
            due = {*it, std::move(*next)};
            // The entry leaves the list before any script runs, because a handler may start or
            // cancel loads and so change the same vector.
            state.waiting.erase(it);
        }
        if (due.waiting.kind == LoadState::Kind::Movie && PictureWaits(in, due)) {
            // Goes back to the front, so it keeps its turn and is tried first on a later tick.
            state.unpaid.insert(state.unpaid.begin(), std::move(due));
            return;
        }
        const LoadState::Waiting w = due.waiting;
        const load::Loader::Result& r = due.result;
        // An unload is carried out below whatever its result says, so a failed one is not worth a
        // log line.
        if (!r.ok && w.kind != LoadState::Kind::Unload) in.Log("not loaded: " + r.why);
        // Each load has its own try, so a failing handler does not keep the loads after it from
        // completing.
        try {
            switch (w.kind) {
                case LoadState::Kind::Data: {
                    const double size = static_cast<double>(r.bytes.size());
                    if (r.ok) SetBytes(in, w.target, size, size);
                    // A file read from disk has no HTTP status: Flash reports 0, before onData.
                    const avm1::Value status(0);
                    in.CallFromHost(w.target, in.Intern("onHTTPStatus"),
                                    std::span<const avm1::Value>(&status, 1));
                    // A failed load passes undefined to onData, while an empty file passes an
                    // empty string. TakeLoadedData tells failure from success by that difference.
                    const avm1::Value text = r.ok ? avm1::Value(LoadedText(in, r.bytes)) : avm1::Value();
                    in.CallFromHost(w.target, in.Intern("onData"), std::span<const avm1::Value>(&text, 1));
                    break;
                }
                case LoadState::Kind::StyleSheet:
                    CompleteStyleSheet(in, w.target,
                                       r.ok ? avm1::Value(LoadedText(in, r.bytes)) : avm1::Value());
                    break;
                case LoadState::Kind::Variables:
                    // A target known when the load was asked for is used as it is. Otherwise the
                    // path is resolved only now, when the clip may have come into being.
                    CompleteVariables(in, w.target ? w.target : VariablesTarget(in, w), r);
                    break;
                case LoadState::Kind::Movie:
                    CompleteClipLoad(in, w, r);
                    break;
                case LoadState::Kind::Unload:
                    // The clip may have gone already, and one without a parent is left alone.
                    if (Clip* clip = HostOf(in).ClipOf(w.target); clip && clip->parent)
                        UnloadClip(in, *clip, true, w.id);
                    break;
            }
        } catch (const avm1::ScriptAbort& a) {
            in.Log(a.why);
        } catch (const avm1::ScriptThrow&) {
        }
    }
}

// Undefined text means the load failed: onLoad gets false and neither the reader nor loaded is
// touched. On success the reader method runs first, then loaded becomes true, then onLoad gets
// true, so the handler finds the data parsed and the flag set.
avm1::Value TakeLoadedData(avm1::Interp& in, avm1::Value self, const avm1::Value& text, const char* reader) {
    if (!self.IsObject()) return {};
    if (text.IsUndefined()) {
        const avm1::Value failed(false);
        in.CallMethod(self, in.Intern("onLoad"), std::span<const avm1::Value>(&failed, 1));
        return {};
    }
    // The reader is called by name on the object, so a method that a script has put in its place
    // is the one that runs.
    in.CallMethod(self, in.Intern(reader), std::span<const avm1::Value>(&text, 1));
    in.SetMember(self, in.Intern("loaded"), avm1::Value(true));
    const avm1::Value ok(true);
    in.CallMethod(self, in.Intern("onLoad"), std::span<const avm1::Value>(&ok, 1));
    return {};
}

}  // namespace swfplayer::script
