// TextSnapshot: the characters of a clip's static texts (in depth order, each text's
// records in order, as its fonts' codes name the glyphs), searched, read and marked
// selected by scripts. The selection is kept, not drawn.
#include <algorithm>
#include <cmath>
#include <cwctype>
#include <string_view>

#include "platform/NumberCast.h"
#include "platform/Utf8.h"
#include "platform/swfplayer/movie/Movie.h"
#include "platform/swfplayer/script/host/Classes.h"
#include "platform/swfplayer/script/host/RuntimeHost.h"
#include "platform/swfplayer/script/text/TextFields.h"

namespace swfplayer::script {

namespace {

using avm1::Interp;
using avm1::Value;
using Args = std::span<const Value>;

// Characters past this many are not read from a clip's texts.
constexpr std::size_t kMaxChars = 1 << 20;

struct Snapshot {
    std::wstring text;
    std::vector<QRectF> boxes;   // each character's cell in the clip (advance by height), twips
    std::vector<bool> lineEnds;  // a line ends after the character
};

Clip* ClipOfSnapshot(Interp& in, const Value& self) {
    if (!self.IsObject()) return nullptr;
    const Value clip = in.GetMember(self, in.Intern("_clip"));
    return clip.IsObject() ? HostOf(in).ClipOf(clip.o) : nullptr;
}

// The characters of the clip's texts into s (up to kMaxChars); walked counts the children
// and records gone over, glyphs or none.
void Gather(Clip& clip, Snapshot& s, std::uint64_t& walked) {
    const Movie& movie = clip.runtime.GetMovie();
    for (const auto& [depth, child] : clip.children) {
        ++walked;
        if (child->type != ObjectType::Text) continue;
        const auto& text = *static_cast<const TextCharacter*>(child->character);
        const QTransform placed = text.matrix * child->matrix;
        for (std::size_t r = 0; r < text.records.size(); ++r) {
            ++walked;
            const TextRecord& rec = text.records[r];
            const Character* c = movie.Find(rec.font);
            const auto* font =
                c && c->kind == CharacterKind::Font ? static_cast<const FontCharacter*>(c) : nullptr;
            float x = rec.x;
            for (const TextGlyph& g : rec.glyphs) {
                if (s.text.size() >= kMaxChars) return;
                const bool known = font && g.index >= 0 && g.index < static_cast<int>(font->codes.size());
                s.text += known ? static_cast<wchar_t>(font->codes[static_cast<std::size_t>(g.index)]) : L'?';
                s.boxes.push_back(placed.mapRect(QRectF(x, rec.y - rec.height, g.advance, rec.height)));
                s.lineEnds.push_back(false);
                x += g.advance;
            }
            // A line ends where the next record starts lower or higher, and with the text;
            // records of one line (a change of font or colour) run on.
            const bool lineEnds = r + 1 == text.records.size() || text.records[r + 1].y != rec.y;
            if (!s.lineEnds.empty() && lineEnds) s.lineEnds.back() = true;
        }
    }
}

// Read again at each call: its characters (each cell placed: some 60 ns) and what was walked
// for them are the call's work (a text of many empty records costs too).
Snapshot Read(Interp& in, Clip& clip) {
    constexpr std::uint64_t kCharUnits = 3;
    Snapshot s;
    std::uint64_t walked = 0;
    Gather(clip, s, walked);
    in.Work(kCharUnits * s.text.size() + walked);
    return s;
}

// The selection as a text of '0' and '1' per character, kept on the snapshot.
std::string Selection(Interp& in, const Value& self, std::size_t count) {
    std::string marks = in.ToString(in.GetMember(self, in.Intern("_selection")))->ToUtf8();
    if (marks == "undefined") marks.clear();
    marks.resize(count, '0');
    return marks;
}

// A range's bounds within count characters: from clamped to 0; to the count when not
// given, and from + 1 when not past from, as Flash reads them.
std::pair<std::size_t, std::size_t> Range(Interp& in, Args args, std::size_t count) {
    const double from = in.ToNumber(Arg(args, 0));
    const double to = args.size() > 1 && !args[1].IsUndefined() ? in.ToNumber(args[1]) : double(count);
    const double a = std::isnan(from) ? 0 : std::clamp(std::floor(from), 0.0, double(count));
    double b = std::isnan(to) ? a : std::floor(to);
    if (b <= a) b = a + 1;
    return {static_cast<std::size_t>(a), static_cast<std::size_t>(std::min(b, double(count)))};
}

Value GetCount(Interp& in, Value self, Args) {
    Clip* clip = ClipOfSnapshot(in, self);
    return clip ? Value(static_cast<double>(Read(in, *clip).text.size())) : Value();
}

// The characters from, to; a record's end as a newline when asked.
std::wstring Between(const Snapshot& s, std::size_t from, std::size_t to, bool newlines,
                     const std::string* marks) {
    std::wstring out;
    for (std::size_t i = from; i < to; ++i) {
        if (marks && (*marks)[i] != '1') continue;
        out += s.text[i];
        if (newlines && s.lineEnds[i] && i + 1 < to) out += L'\n';
    }
    return out;
}

Value GetText(Interp& in, Value self, Args args) {
    Clip* clip = ClipOfSnapshot(in, self);
    if (!clip) return {};
    const Snapshot s = Read(in, *clip);
    const auto [from, to] = Range(in, args, s.text.size());
    return TextValue(in, Between(s, from, to, in.ToBoolean(Arg(args, 2)), nullptr));
}

// The first place of needle (not empty) in hay at or after from, npos when none, in time
// linear in both (Knuth, Morris and Pratt).
std::size_t LinearFind(std::wstring_view hay, std::wstring_view needle, std::size_t from) {
    std::vector<std::size_t> back(needle.size(), 0);  // the longest border of each prefix
    for (std::size_t i = 1, k = 0; i < needle.size(); ++i) {
        while (k > 0 && needle[i] != needle[k]) k = back[k - 1];
        if (needle[i] == needle[k]) ++k;
        back[i] = k;
    }
    for (std::size_t i = from, k = 0; i < hay.size(); ++i) {
        while (k > 0 && hay[i] != needle[k]) k = back[k - 1];
        if (hay[i] == needle[k]) ++k;
        if (k == needle.size()) return i + 1 - k;
    }
    return std::wstring_view::npos;
}

Value FindText(Interp& in, Value self, Args args) {
    Clip* clip = ClipOfSnapshot(in, self);
    if (!clip) return {};
    const Snapshot s = Read(in, *clip);
    const double start = in.ToNumber(Arg(args, 0));
    std::wstring needle = utf8::Decode(in.ToString(Arg(args, 1))->ToUtf8());
    std::wstring hay = s.text;
    if (!in.ToBoolean(Arg(args, 2))) {
        for (wchar_t& c : needle) c = static_cast<wchar_t>(std::towlower(c));
        for (wchar_t& c : hay) c = static_cast<wchar_t>(std::towlower(c));
    }
    if (std::isnan(start) || start < 0 || needle.empty()) return -1;
    in.Work(hay.size() + needle.size());
    const auto from = static_cast<std::size_t>(std::min(start, double(hay.size())));
    // A long needle through a search linear in the text: the plain one may compare it
    // almost whole at each place.
    constexpr std::size_t kShortNeedle = 16;
    const std::size_t at =
        needle.size() <= kShortNeedle ? hay.find(needle, from) : LinearFind(hay, needle, from);
    return at == std::wstring::npos ? -1.0 : static_cast<double>(at);
}

Value GetSelected(Interp& in, Value self, Args args) {
    Clip* clip = ClipOfSnapshot(in, self);
    if (!clip) return {};
    const std::size_t count = Read(in, *clip).text.size();
    const std::string marks = Selection(in, self, count);
    const auto [from, to] = Range(in, args, count);
    for (std::size_t i = from; i < to; ++i)
        if (marks[i] == '1') return true;
    return false;
}

Value SetSelected(Interp& in, Value self, Args args) {
    Clip* clip = ClipOfSnapshot(in, self);
    if (!clip) return {};
    const std::size_t count = Read(in, *clip).text.size();
    std::string marks = Selection(in, self, count);
    const auto [from, to] = Range(in, args, count);
    const char mark = in.ToBoolean(Arg(args, 2)) ? '1' : '0';
    for (std::size_t i = from; i < to; ++i) marks[i] = mark;
    in.SetMember(self, in.Intern("_selection"), in.Str().MakeUtf8(marks));
    return {};
}

Value GetSelectedText(Interp& in, Value self, Args args) {
    Clip* clip = ClipOfSnapshot(in, self);
    if (!clip) return {};
    const Snapshot s = Read(in, *clip);
    const std::string marks = Selection(in, self, s.text.size());
    return TextValue(in, Between(s, 0, s.text.size(), in.ToBoolean(Arg(args, 0)), &marks));
}

// The character whose cell lies nearest to a point of the clip (pixels), within the
// distance (0: the point inside the cell); -1 when none.
Value HitTestTextNearPos(Interp& in, Value self, Args args) {
    Clip* clip = ClipOfSnapshot(in, self);
    if (!clip) return {};
    const Snapshot s = Read(in, *clip);
    const double x = in.ToNumber(Arg(args, 0)) * 20, y = in.ToNumber(Arg(args, 1)) * 20;
    const double near = args.size() > 2 ? in.ToNumber(args[2]) * 20 : 0;
    double best = std::isnan(near) ? 0 : near;
    double found = -1;
    for (std::size_t i = 0; i < s.boxes.size(); ++i) {
        const QRectF& b = s.boxes[i];
        const double dx = std::max({b.left() - x, 0.0, x - b.right()});
        const double dy = std::max({b.top() - y, 0.0, y - b.bottom()});
        const double d = std::hypot(dx, dy);
        if (d <= best && (found < 0 || d < best)) {
            best = d;
            found = static_cast<double>(i);
        }
    }
    return found;
}

Value SetSelectColor(Interp& in, Value self, Args args) {
    if (self.IsObject()) in.SetMember(self, in.Intern("_selectColor"), in.ToNumber(Arg(args, 0)));
    return {};
}

Value Construct(Interp&, Value self, Args) {
    return self;
}

// MovieClip.getTextSnapshot: a snapshot of the clip's static texts.
Value GetTextSnapshot(Interp& in, Value self, Args) {
    if (!self.IsObject() || !HostOf(in).ClipOf(self.o)) return {};
    const Value ctor = in.GetMember(in.Global(), in.Intern("TextSnapshot"));
    const Value proto = ctor.IsObject() ? in.GetMember(ctor, in.N().prototype) : Value();
    avm1::Object* o = in.NewObject(proto.IsObject() ? proto.o : in.protos.object);
    in.DefineOwn(o, in.Intern("_clip"), self, avm1::property::kDontEnum);
    return o;
}

}  // namespace

void InstallTextSnapshot(Interp& in) {
    avm1::Object* proto = Class(in, "TextSnapshot", Construct);
    // Listed and deletable, as Flash Player 8 has them, from version 6. The runs' details
    // (fonts, matrices) are not kept: getTextRunInfo has none to give.
    const struct {
        const char* name;
        avm1::NativeFn fn;
    } methods[] = {{"getCount", GetCount},
                   {"getText", GetText},
                   {"findText", FindText},
                   {"getSelected", GetSelected},
                   {"setSelected", SetSelected},
                   {"getSelectedText", GetSelectedText},
                   {"hitTestTextNearPos", HitTestTextNearPos},
                   {"setSelectColor", SetSelectColor},
                   {"getTextRunInfo", DoesNothing}};
    for (const auto& m : methods)
        in.DefineOwn(proto, in.Intern(m.name), in.NewNative(m.fn), avm1::property::kVersion6);
    if (avm1::Object* clips = HostOf(in).clipProto) Method(in, clips, "getTextSnapshot", GetTextSnapshot);
}

}  // namespace swfplayer::script
