// SharedObject.getLocal: a movie's data kept between runs under the player's per-user data
// folder (SharedObjectStore), one file per object in Flash's .sol layout (AMF0 values).
// flush writes it now and says whether it could; the objects a movie got are written again
// when it goes. Past the 100 KB Flash allows a site without asking, flush refuses (this
// player has no settings dialog to ask with): the allowance is the site's, for all the
// objects of all its movies (counted as the disk spends blocks on them, measured under the
// site's lock at each write, whatever other players wrote), so a movie of many objects stops
// where one of a large one does.
#include <cmath>
#include <cstring>
#include <map>
#include <optional>

#include "platform/swfplayer/load/SharedObjectStore.h"
#include "platform/swfplayer/script/host/Classes.h"
#include "platform/swfplayer/script/loading/LoadState.h"
#include "platform/swfplayer/script/host/RuntimeHost.h"

namespace swfplayer::script {

namespace {

using avm1::Interp;
using avm1::Value;
using Args = std::span<const Value>;
using Bytes = std::vector<std::uint8_t>;

constexpr int kMaxDepth = 64;
// What looking at one entry of the site's folder costs, in actions: a call to the file
// system takes microseconds, as long as some thousand actions.
constexpr std::uint64_t kWorkPerSiteEntry = 1000;
// A write: a few calls (its file's size, the folders on its way, the file written and renamed).
constexpr std::uint64_t kWorkPerWrite = 8 * kWorkPerSiteEntry;

// --- AMF0 ---

void U16(Bytes& out, std::size_t v) {
    out.push_back(static_cast<std::uint8_t>(v >> 8));
    out.push_back(static_cast<std::uint8_t>(v));
}
void U32(Bytes& out, std::size_t v) {
    for (int shift : {24, 16, 8, 0}) out.push_back(static_cast<std::uint8_t>(v >> shift));
}
void Double(Bytes& out, double d) {
    std::uint64_t bits;
    std::memcpy(&bits, &d, 8);
    for (int shift = 56; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(bits >> shift));
}
void Utf8(Bytes& out, const std::string& s, bool lengthWord32 = false) {
    if (lengthWord32)
        U32(out, s.size());
    else
        U16(out, std::min<std::size_t>(s.size(), 0xFFFF));
    out.insert(
        out.end(), s.begin(),
        s.begin() + static_cast<long>(lengthWord32 ? s.size() : std::min<std::size_t>(s.size(), 0xFFFF)));
}

// Writes values as AMF0 and counts their length. AMF0 writes a repeated object once and
// then by reference, but every string whole: the bytes past keep are only counted, so an
// array of a thousand references to one long string is measured without being copied.
class Writer {
  public:
    Writer(Interp& in, std::size_t keep) : in_(in), keep_(keep) {}

    // The object's own plain members (accessors and hidden members left out).
    // Flash writes no functions, not even their names.
    static bool Kept(const Value& v) { return !v.IsObject() || !v.o->Is(avm1::ObjectKind::Function); }

    void Members(avm1::Object* o, int depth) {
        for (const avm1::Property& p : o->Own().Entries()) {
            if (!p.name || p.IsAccessor() || (p.Flags() & avm1::property::kDontEnum) || !Kept(p.Get()))
                continue;
            Name(p.name);
            Write(p.Get(), depth);
        }
    }

    // A member's name: its UTF-8 cut to the 16-bit length word.
    void Name(avm1::String* name) {
        const std::size_t n = std::min<std::size_t>(Length(name), 0xFFFF);
        Add({static_cast<std::uint8_t>(n >> 8), static_cast<std::uint8_t>(n)});
        AddText(name, n);
    }
    void Name(const std::string& name) {
        Bytes b;
        Utf8(b, name);
        Add(b.data(), b.size());
    }
    void Add(std::initializer_list<std::uint8_t> bytes) { Add(bytes.begin(), bytes.size()); }

    void Write(const Value& v, int depth) {
        in_.Work(1);
        Bytes b;  // a value's fixed part
        switch (v.type) {
            case Value::Type::Undefined:
                return Add({0x06});
            case Value::Type::Null:
                return Add({0x05});
            case Value::Type::Boolean:
                return Add({0x01, std::uint8_t(v.b ? 1 : 0)});
            case Value::Type::Number:
                b.push_back(0x00);
                Double(b, v.n);
                return Add(b.data(), b.size());
            case Value::Type::String: {
                const std::size_t n = Length(v.s);
                const bool longString = n > 0xFFFF;
                b.push_back(longString ? 0x0C : 0x02);
                if (longString)
                    U32(b, n);
                else
                    U16(b, n);
                Add(b.data(), b.size());
                return AddText(v.s, n);
            }
            case Value::Type::Object:
                break;
        }
        avm1::Object* o = v.o;
        if (o->Is(avm1::ObjectKind::Function) || depth > kMaxDepth)
            return Add({0x06});  // Flash keeps no functions
        if (auto seen = written_.find(o); seen != written_.end()) {
            b.push_back(0x07);
            U16(b, seen->second);
            return Add(b.data(), b.size());
        }
        written_.emplace(o, written_.size());
        if (o->Is(avm1::ObjectKind::Date)) {
            b.push_back(0x0B);
            Double(b, static_cast<avm1::DateObject*>(o)->time);
            U16(b, 0);
            return Add(b.data(), b.size());
        }
        if (o->Is(avm1::ObjectKind::Array)) {
            auto* a = static_cast<avm1::ArrayObject*>(o);
            b.push_back(0x08);
            U32(b, a->Count());
        } else {
            b.push_back(0x03);
        }
        Add(b.data(), b.size());
        Members(o, depth + 1);
        if (o->Is(avm1::ObjectKind::Array)) {
            // Elements live in the array, not its members.
            auto* a = static_cast<avm1::ArrayObject*>(o);
            for (std::uint32_t i = 0; i < a->Count() && i < (1u << 20); ++i) {
                if (!a->Has(in_, i)) continue;
                const Value element = a->Get(in_, i);
                if (!Kept(element)) continue;
                Name(std::to_string(i));
                Write(element, depth + 1);
            }
        }
        Add({0, 0, 9});
    }

    // What was written while it fitted in keep bytes; the rest only counted.
    Bytes out;
    std::size_t Size() const { return size_; }
    bool Complete() const { return size_ == out.size(); }

  private:
    void Add(const void* bytes, std::size_t n) {
        const bool fits = Complete() && out.size() + n <= keep_;
        size_ += n;
        if (!fits) return;
        const auto* p = static_cast<const std::uint8_t*>(bytes);
        out.insert(out.end(), p, p + n);
    }
    // The first n bytes of a string's UTF-8, made only when they are kept.
    void AddText(avm1::String* s, std::size_t n) {
        if (!Complete() || out.size() + n > keep_) return Add(nullptr, n);
        const std::string text = s->ToUtf8();
        Add(text.data(), n);
    }
    // A string's UTF-8 length, measured once however often it is written.
    std::size_t Length(avm1::String* s) {
        auto [it, made] = lengths_.try_emplace(s, 0);
        if (made) {
            in_.Work(1 + s->Length() / 64);
            for (std::uint32_t i = 0; i < s->Length(); ++i) {
                const char16_t c = s->At(i);
                const bool pair = c >= 0xD800 && c < 0xDC00 && i + 1 < s->Length() &&
                                  s->At(i + 1) >= 0xDC00 && s->At(i + 1) < 0xE000;
                it->second += pair ? 4 : c < 0x80 ? 1 : c < 0x800 ? 2 : 3;
                i += pair ? 1 : 0;
            }
        }
        return it->second;
    }

    Interp& in_;
    std::size_t keep_;
    std::size_t size_ = 0;
    std::map<avm1::Object*, std::size_t> written_;
    std::map<avm1::String*, std::size_t> lengths_;
};

class Reader {
  public:
    Reader(Interp& in, const Bytes& b, std::size_t at) : in_(in), b_(b), at_(at) {}

    bool More() const { return at_ < b_.size(); }
    bool Ok() const { return ok_; }

    std::string Name() {
        const std::size_t n = Need(2) ? std::size_t(b_[at_] << 8 | b_[at_ + 1]) : 0;
        at_ += 2;
        if (!Need(n)) return {};
        std::string s(b_.begin() + static_cast<long>(at_), b_.begin() + static_cast<long>(at_ + n));
        at_ += n;
        return s;
    }
    void Skip(std::size_t n) { at_ += n; }

    Value Read(int depth) {
        in_.Work(1);
        if (!Need(1) || depth > kMaxDepth) return Fail();
        const std::uint8_t type = b_[at_++];
        switch (type) {
            case 0x00:
                return Value(ReadDouble());
            case 0x01:
                if (!Need(1)) return Fail();
                return Value(b_[at_++] != 0);
            case 0x02:
            case 0x0C: {
                std::size_t n = 0;
                const int width = type == 0x02 ? 2 : 4;
                if (!Need(width)) return Fail();
                for (int k = 0; k < width; ++k) n = n << 8 | b_[at_++];
                if (!Need(n)) return Fail();
                const std::string_view s(reinterpret_cast<const char*>(b_.data() + at_), n);
                at_ += n;
                return Value(in_.Str().MakeUtf8(s));
            }
            case 0x05:
                return Value::Null();
            case 0x06:
                return Value();
            case 0x07: {
                if (!Need(2)) return Fail();
                const std::size_t index = b_[at_] << 8 | b_[at_ + 1];
                at_ += 2;
                return index < objects_.size() ? Value(objects_[index]) : Fail();
            }
            case 0x0B: {
                const double t = ReadDouble();
                at_ += 2;
                const Value date = in_.GetMember(Value(in_.Global()), in_.Intern("Date"));
                const Value proto = date.IsObject() ? in_.GetMember(date, in_.N().prototype) : Value();
                auto* d =
                    in_.GetHeap().Make<avm1::DateObject>(proto.IsObject() ? proto.o : in_.protos.object, t);
                objects_.push_back(d);
                return Value(static_cast<avm1::Object*>(d));
            }
            case 0x03:
            case 0x08: {
                if (type == 0x08) {
                    if (!Need(4)) return Fail();
                    at_ += 4;
                }
                avm1::Object* o = type == 0x08 ? in_.NewArray() : in_.NewObject(in_.protos.object);
                objects_.push_back(o);
                while (ok_) {
                    if (Need(3) && b_[at_] == 0 && b_[at_ + 1] == 0 && b_[at_ + 2] == 9) {
                        at_ += 3;
                        break;
                    }
                    const std::string name = Name();
                    if (!ok_) break;
                    const Value v = Read(depth + 1);
                    in_.SetMember(Value(o), in_.Str().Intern(in_.Str().MakeUtf8(name)), v);
                }
                return Value(o);
            }
            default:
                return Fail();
        }
    }

  private:
    bool Need(std::size_t n) {
        if (at_ + n > b_.size()) ok_ = false;
        return ok_;
    }
    Value Fail() {
        ok_ = false;
        return Value();
    }
    double ReadDouble() {
        if (!Need(8)) return 0;
        std::uint64_t bits = 0;
        for (int k = 0; k < 8; ++k) bits = bits << 8 | b_[at_++];
        double d;
        std::memcpy(&d, &bits, 8);
        return d;
    }

    Interp& in_;
    const Bytes& b_;
    std::size_t at_;
    bool ok_ = true;
    std::vector<avm1::Object*> objects_;
};

// --- the objects ---

class SharedObjectData final : public avm1::Object {
  public:
    explicit SharedObjectData(avm1::Object* proto) : Object(proto, avm1::ObjectKind::Host) {}
    std::size_t Bytes() const override {
        return Object::Bytes() + sizeof(*this) - sizeof(Object) + name.capacity() + file.native().capacity() +
               site.native().capacity();
    }
    std::filesystem::path file;  // empty: kept in memory only (a movie not read from disk)
    std::filesystem::path site;  // the folder of the site's files, whose allowance it shares
    std::string name;
    bool onDisk = false;  // its file was there when it was got, or has been written since
};

SharedObjectData* AsShared(const Value& v) {
    return v.IsObject() ? dynamic_cast<SharedObjectData*>(v.o) : nullptr;
}

avm1::Object* DataOf(Interp& in, SharedObjectData& so) {
    const Value data = in.GetMember(Value(static_cast<avm1::Object*>(&so)), in.Intern("data"));
    return data.IsObject() ? data.o : nullptr;
}

// The object's data as the file holds it, written while it fits in keep bytes (Complete
// says whether it did), and its length.
struct Written {
    Bytes bytes;
    std::size_t size = 0;
    bool complete = true;
};

Written DataBytes(Interp& in, SharedObjectData& so, std::size_t keep) {
    Writer w(in, keep);
    if (avm1::Object* data = DataOf(in, so)) {
        for (const avm1::Property& p : data->Own().Entries()) {
            if (!p.name || p.IsAccessor() || (p.Flags() & avm1::property::kDontEnum) ||
                !Writer::Kept(p.Get()))
                continue;
            w.Name(p.name);
            w.Write(p.Get(), 0);
            w.Add({0});
        }
    }
    const bool complete = w.Complete();  // asked before the bytes move out
    return {std::move(w.out), w.Size(), complete};
}

// The length of the file for data of size bytes.
std::size_t FileSize(const std::string& name, std::size_t size) {
    return 6 + 10 + 2 + std::min<std::size_t>(name.size(), 0xFFFF) + 4 + size;
}

Bytes FileBytes(const std::string& name, const Bytes& data) {
    Bytes body{'T', 'C', 'S', 'O', 0, 4, 0, 0, 0, 0};
    Utf8(body, name);
    U32(body, 0);  // AMF0
    body.insert(body.end(), data.begin(), data.end());
    Bytes file{0x00, 0xBF};
    U32(file, body.size());
    file.insert(file.end(), body.begin(), body.end());
    return file;
}

void ReadFile(Interp& in, SharedObjectData& so, avm1::Object* data) {
    const auto bytes = load::SharedObjectStore::Read(so.file);
    if (!bytes) return;
    const Bytes& b = *bytes;
    if (b.size() < 16 || b[0] != 0x00 || b[1] != 0xBF || std::memcmp(b.data() + 6, "TCSO", 4) != 0) {
        in.Log("shared object unreadable, started empty: " + so.file.string());
        return;
    }
    Reader r(in, b, 16);
    r.Name();
    r.Skip(4);
    while (r.Ok() && r.More()) {
        const std::string name = r.Name();
        const Value v = r.Read(0);
        if (!r.Ok()) break;
        in.SetMember(Value(data), in.Str().Intern(in.Str().MakeUtf8(name)), v);
        r.Skip(1);
    }
    if (!r.Ok()) in.Log("shared object damaged, read as far as it goes: " + so.file.string());
}

// The site's usage, measured at each write that needs it (under the site's lock): other
// players may have written to the site since. Nothing when the site could not be measured
// (more entries than a site within its bounds holds): then only files that do not grow are
// written.
std::optional<load::SiteUsage> Usage(Interp& in, const SharedObjectData& so) {
    std::uint64_t entries = 0;
    std::optional<load::SiteUsage> usage = load::SharedObjectStore::Measure(so.site, entries);
    in.Work(entries * kWorkPerSiteEntry + 1);
    return usage;
}

std::uint64_t Less(std::uint64_t a, std::uint64_t b) {
    return a - std::min(a, b);
}

// Removes the object's file (and the folders it leaves empty).
void RemoveFile(SharedObjectData& so) {
    if (!so.onDisk) return;
    load::SharedObjectStore::Remove(so.file, so.site);
    so.onDisk = false;
}

// Writes the object; false (a line in the log) when it may not or cannot.
bool Flush(Interp& in, SharedObjectData& so, double minDiskSpace) {
    using Store = load::SharedObjectStore;
    if (so.file.empty()) {
        in.Log("shared object not stored: the movie was not read from a file");
        return false;
    }
    const Written written = DataBytes(in, so, Store::kAllowance + 1);
    const Bytes& data = written.bytes;
    if (written.size == 0) {  // nothing to keep: no file
        RemoveFile(so);
        return true;
    }
    const auto pastAllowance = [&] {
        in.Log("shared object not stored: past the 100 KB the movie's site may keep without asking: " +
               so.name);
        return false;
    };
    if (!written.complete || written.size > Store::kAllowance || minDiskSpace > Store::kAllowance)
        return pastAllowance();
    const Bytes file = FileBytes(so.name, data);
    // Measured and written with no other player's write between.
    const load::SiteLock lock(so.site);
    if (!lock.Held()) {
        in.Log("shared object not stored: another player keeps the movie's site busy: " + so.name);
        return false;
    }
    std::error_code ec;
    const std::uintmax_t old = std::filesystem::file_size(so.file, ec);
    const bool existed = !ec;
    const std::optional<load::SiteUsage> usage = Usage(in, so);
    const std::uint64_t folders = existed ? 0 : Store::MissingFolders(so.site, so.file);
    // A file that does not grow is always kept: it leaves the site no fuller.
    if (!existed || file.size() > old) {
        if (!usage) return pastAllowance();
        if (!existed && usage->files >= Store::kMaxFiles) {
            in.Log("shared object not stored: the movie's site keeps " + std::to_string(Store::kMaxFiles) +
                   " objects at most: " + so.name);
            return false;
        }
        if (Less(usage->bytes, existed ? Store::DiskBytes(old) : 0) + Store::DiskBytes(file.size()) +
                folders * Store::kFolderBytes >
            Store::kAllowance)
            return pastAllowance();
    }
    in.Work(kWorkPerWrite);
    std::string why;
    if (!Store::Write(so.file, file, why)) {
        in.Log("shared object not stored: " + why);
        return false;
    }
    so.onDisk = true;
    return true;
}

Value GetLocal(Interp& in, Value, Args args) {
    LoadState& state = LoadState::Of(in);
    const std::string name = in.ToString(Arg(args, 0))->ToUtf8();
    std::optional<std::string> localPath;
    if (args.size() > 1 && !args[1].IsNullish()) localPath = in.ToString(args[1])->ToUtf8();
    const load::SharedObjectStore store(load::SharedObjectStore::DefaultRoot());
    const std::filesystem::path moviePath = state.moviePath.empty() ? "/memory" : state.moviePath;
    const auto file =
        store.FileOf(moviePath, name, localPath ? std::optional<std::string_view>(*localPath) : std::nullopt);
    if (!file) return Value::Null();
    const std::filesystem::path key = state.moviePath.empty() ? std::filesystem::path() : *file;
    for (avm1::Object* o : state.sharedObjects) {
        auto* so = static_cast<SharedObjectData*>(o);
        if (so->name == name && (key.empty() ? so->file.empty() : so->file == key)) return Value(o);
    }
    const Value ctor = in.GetMember(Value(in.Global()), in.Intern("SharedObject"));
    const Value proto = ctor.IsObject() ? in.GetMember(ctor, in.N().prototype) : Value();
    auto* so = in.GetHeap().Make<SharedObjectData>(proto.IsObject() ? proto.o : in.protos.object);
    so->file = key;
    so->site = store.Site();
    so->name = name;
    avm1::Object* data = in.NewObject(in.protos.object);
    in.DefineOwn(so, in.Intern("data"), Value(data), avm1::property::kDontDelete);
    if (!key.empty()) {
        std::error_code ec;
        so->onDisk = std::filesystem::exists(key, ec);
        if (so->onDisk) ReadFile(in, *so, data);
    }
    state.sharedObjects.push_back(so);
    return Value(static_cast<avm1::Object*>(so));
}

Value FlushMethod(Interp& in, Value self, Args args) {
    SharedObjectData* so = AsShared(self);
    if (!so) return Value();
    const double min = args.empty() ? 0 : in.ToNumber(args[0]);
    return Value(Flush(in, *so, std::isnan(min) ? 0 : min));
}

Value GetSize(Interp& in, Value self, Args) {
    SharedObjectData* so = AsShared(self);
    if (!so) return Value();
    const std::size_t size = DataBytes(in, *so, 0).size;
    return Value(size == 0 ? 0.0 : static_cast<double>(FileSize(so->name, size)));
}

Value Clear(Interp& in, Value self, Args) {
    SharedObjectData* so = AsShared(self);
    if (!so) return Value();
    if (avm1::Object* data = DataOf(in, *so))
        for (avm1::String* name : in.EnumerableNames(data)) in.DeleteMember(data, name);
    if (!so->file.empty()) RemoveFile(*so);
    return Value();
}

Value Nothing(Interp&, Value, Args) {
    return Value();
}

}  // namespace

void FinishLoading(Interp& in) {
    LoadState& state = LoadState::Of(in);
    for (avm1::Object* o : state.sharedObjects) {
        auto* so = static_cast<SharedObjectData*>(o);
        if (so->file.empty()) continue;
        try {
            Flush(in, *so, 0);
        } catch (const avm1::ScriptAbort& a) {
            in.Log("shared object not stored: " + a.why);
        }
    }
}

void InstallSharedObject(Interp& in) {
    avm1::Object* proto = Class(in, "SharedObject", Nothing);
    // The objects' methods are Flash Player's natives, seen from version 6; the class's own
    // are written in ActionScript. Remote objects need a server this player never has.
    constexpr std::uint16_t kMethod =
        avm1::property::kDontEnum | avm1::property::kDontDelete | avm1::property::kVersion6;
    const struct {
        const char* name;
        avm1::NativeFn fn;
    } methods[] = {{"flush", FlushMethod},    {"getSize", GetSize}, {"clear", Clear},   {"close", Nothing},
                   {"connect", AnswersFalse}, {"send", Nothing},    {"setFps", Nothing}};
    for (const auto& m : methods) in.DefineOwn(proto, in.Intern(m.name), in.NewNative(m.fn), kMethod);
    const Value ctor = in.GetMember(Value(in.Global()), in.Intern("SharedObject"));
    ScriptMethod(in, ctor.o, "getLocal", GetLocal);
    ScriptMethod(in, ctor.o, "getRemote", Nothing);
    ScriptMethod(in, ctor.o, "deleteAll", Nothing, avm1::property::kDontEnum);
    ScriptMethod(in, ctor.o, "getDiskUsage", Nothing, avm1::property::kDontEnum);
}

}  // namespace swfplayer::script
