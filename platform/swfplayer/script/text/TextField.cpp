// TextField: the class of text fields' objects, its methods over ranges of the text, and
// MovieClip's createTextField. A field bound to a variable shows the variable's value (the
// script host refreshes them; a clip's variable set by a script shows at once) and sets it
// when a script sets its text. The properties are TextFieldProperties.cpp's getters and
// setters.
#include <QFontDatabase>
#include <QGuiApplication>
#include <algorithm>
#include <cmath>

#include "platform/NumberCast.h"
#include "platform/Utf8.h"
#include "platform/swfplayer/avm1/globals/Natives.h"
#include "platform/swfplayer/script/host/Classes.h"
#include "platform/swfplayer/script/host/RuntimeHost.h"
#include "platform/swfplayer/script/text/TextFields.h"

namespace swfplayer::script {

namespace {

using avm1::Interp;
using avm1::Value;
using Args = std::span<const Value>;

constexpr std::uint32_t kMaxListeners = 10000;  // more than any movie adds

EditTextObject* SelfField(Interp& in, const Value& self) {
    DisplayObject* d = self.IsObject() ? HostOf(in).DisplayOf(self.o) : nullptr;
    return d && d->type == ObjectType::EditText ? static_cast<EditTextObject*>(d) : nullptr;
}

// An index argument as a position in the text: -1 for values that are no number.
long Index(Interp& in, const Value& v) {
    const double n = in.ToNumber(v);
    return std::isnan(n) ? -1 : ClampedInt<long>(std::trunc(n));
}

Value Construct(Interp&, Value self, Args) {
    return self;
}

// getTextFormat(), (index) or (begin, end): the members shared by the range, cut to the
// text; a range that holds no character reads as a format with nothing set.
Value GetTextFormat(Interp& in, Value self, Args args) {
    EditTextObject* f = SelfField(in, self);
    if (!f) return {};
    const long length = static_cast<long>(f->Text().size());
    if (length == 0) return NewTextFormatObject(in, TextFormat());  // no character: nothing set
    long begin = 0, end = length;
    if (!args.empty() && !args[0].IsUndefined()) {
        begin = Index(in, args[0]);
        end = args.size() > 1 && !args[1].IsUndefined() ? Index(in, args[1]) : begin + 1;
    }
    begin = std::max(begin, 0L);
    end = std::min(end, length);
    if (begin >= end) return NewTextFormatObject(in, TextFormat());
    in.Work(RunUnits(*f));
    return NewTextFormatObject(
        in, f->content.Common(static_cast<std::size_t>(begin), static_cast<std::size_t>(end)));
}

// setTextFormat(format), (index, format) or (begin, end, format).
Value SetTextFormat(Interp& in, Value self, Args args) {
    EditTextObject* f = SelfField(in, self);
    if (!f || args.empty()) return {};
    const Value& last = args[std::min<std::size_t>(args.size(), 3) - 1];
    if (!last.IsObject()) return {};
    const TextFormat format = FormatOfObject(in, last.o);
    const long length = static_cast<long>(f->Text().size());
    long begin = 0, end = length;
    if (args.size() >= 2) {
        begin = Index(in, args[0]);
        end = args.size() >= 3 ? Index(in, args[1]) : begin + 1;
    }
    if (begin < 0 || end <= begin || begin >= length) return {};
    // The range's paragraphs are searched for its ends; the format's strings copied into the
    // runs are paid once their memory is found.
    in.Work(CharUnits(f->Text().size()) + ChangeUnits(*f));
    f->ApplyFormat(static_cast<std::size_t>(begin), static_cast<std::size_t>(std::min(end, length)), format,
                   [&in](std::size_t copied) { in.Work(CopiedUnits(copied)); });
    return {};
}

Value GetNewTextFormat(Interp& in, Value self, Args) {
    EditTextObject* f = SelfField(in, self);
    return f ? Value(NewTextFormatObject(in, f->newFormat)) : Value();
}

Value SetNewTextFormat(Interp& in, Value self, Args args) {
    EditTextObject* f = SelfField(in, self);
    if (f && !args.empty() && args[0].IsObject()) {
        f->newFormat.MergeFrom(FormatOfObject(in, args[0].o));
        f->SettingsChanged();
    }
    return {};
}

// replaceText(begin, end, text): nothing for a range that starts before the text or ends
// before it starts. The new text takes the format of the character after the range (past
// the end, the format new text takes), and new text takes the format of the first
// character from then on. Version 7 never removes text with an empty string.
Value ReplaceText(Interp& in, Value self, Args args) {
    EditTextObject* f = SelfField(in, self);
    if (!f || args.size() < 3) return {};
    const long length = static_cast<long>(f->Text().size());
    const long begin = Index(in, args[0]), end = Index(in, args[1]);
    if (begin < 0 || end < begin) return {};
    const std::wstring s = utf8::Decode(in.ToString(args[2])->ToUtf8());
    in.Work(s.size());
    if (!s.empty() || in.Version() >= 8) {
        in.Work(CharUnits(f->Text().size()) + ChangeUnits(*f));
        const TextFormat format = end < length ? f->content.At(static_cast<std::size_t>(end)) : f->newFormat;
        f->ReplaceText(static_cast<std::size_t>(std::min(begin, length)),
                       static_cast<std::size_t>(std::min(end, length)), s, &format);
    }
    if (f->Text().size() > 0) {
        f->newFormat = f->content.At(0);
        f->SettingsChanged();
    }
    MakeFieldPictures(in, f->runtime);
    return {};
}

Value RemoveTextField(Interp& in, Value self, Args) {
    EditTextObject* f = SelfField(in, self);
    // Only fields a script made go; placed ones stay.
    if (f && f->parent && f->createdFrame < 0) f->runtime.Remove(*f->parent, f->depth);
    return {};
}

Value GetDepth(Interp& in, Value self, Args) {
    EditTextObject* f = SelfField(in, self);
    return f ? Value(static_cast<double>(f->depth)) : Value();
}

// A field's own listener list (made on first use), which its events go to besides itself.
avm1::ArrayObject* Listeners(Interp& in, avm1::Object* field) {
    avm1::String* key = in.Intern("_listeners");
    const Value v = in.GetMember(field, key);
    if (v.IsObject() && v.o->Is(avm1::ObjectKind::Array)) return static_cast<avm1::ArrayObject*>(v.o);
    avm1::ArrayObject* list = in.NewArray();
    in.DefineOwn(field, key, list, avm1::property::kDontEnum);
    return list;
}

Value AddListener(Interp& in, Value self, Args args) {
    if (!SelfField(in, self) || !Arg(args, 0).IsObject()) return false;
    avm1::ArrayObject* list = Listeners(in, self.o);
    for (std::uint32_t i = 0; i < list->Count(); ++i)
        if (const Value v = list->Get(in, i); v.IsObject() && v.o == args[0].o) return true;
    if (list->Count() < kMaxListeners) list->Push(in, args[0]);
    return true;
}

Value RemoveListener(Interp& in, Value self, Args args) {
    if (!SelfField(in, self) || !Arg(args, 0).IsObject()) return false;
    avm1::ArrayObject* list = Listeners(in, self.o);
    const std::uint32_t count = list->Count();
    for (std::uint32_t i = 0; i < count; ++i) {
        if (const Value v = list->Get(in, i); !v.IsObject() || v.o != args[0].o) continue;
        for (std::uint32_t k = i; k + 1 < count; ++k) list->Set(in, k, list->Get(in, k + 1));
        list->SetLength(in, count - 1);
        return true;
    }
    return false;
}

// The device fonts: the stand-ins the player draws them with. Each name the font database
// lists and made a string costs some 250 ns.
Value GetFontList(Interp& in, Value, Args) {
    constexpr std::uint64_t kUnitsAFamily = 16;
    std::vector<Value> names;
    if (QGuiApplication::instance()) {
        const QStringList families = QFontDatabase::families();
        in.Work(std::uint64_t(families.size()) * kUnitsAFamily);
        for (const QString& family : families) names.push_back(in.Str().MakeUtf8(family.toStdString()));
    }
    return in.NewArray(names);
}

// The field every createTextField makes: its settings are the object's own from then on.
const EditTextCharacter& PlainField() {
    static const EditTextCharacter field = [] {
        EditTextCharacter c;
        c.flags = 0x0800;  // dynamic (read only), selectable, no border
        return c;
    }();
    return field;
}

// createTextField(name, depth, x, y, width, height): a new field replaces what stood at
// the depth. The new field is the result from version 8.
Value CreateTextField(Interp& in, Value self, Args args) {
    Clip* clip = self.IsObject() ? HostOf(in).ClipOf(self.o) : nullptr;
    if (!clip || args.size() < 6) return {};
    double n[5];
    for (int i = 0; i < 5; ++i) {
        n[i] = in.ToNumber(args[static_cast<std::size_t>(i) + 1]);
        if (!std::isfinite(n[i])) n[i] = 0;
    }
    const int depth = ClampedInt<int>(n[0]);
    auto field = std::make_unique<EditTextObject>(&PlainField(), clip, clip->runtime);
    field->name = in.ToString(args[0])->ToUtf8();
    // Place and size are whole pixels, cut toward zero.
    for (double& v : n) v = std::trunc(std::clamp(v, -107374182.0, 107374182.0));
    field->matrix = QTransform::fromTranslate(n[1] * 20, n[2] * 20);
    field->bounds = QRectF(0, 0, std::max(0.0, n[3] * 20), std::max(0.0, n[4] * 20));
    field->Changed();
    DisplayObject* made = clip->runtime.Insert(*clip, depth, std::move(field));
    if (!made) return {};
    avm1::Object* o = HostOf(in).ObjectOf(*made);
    return in.Version() >= 8 ? Value(o) : Value();
}

}  // namespace

namespace {
// Measured on a field of a million characters in 65,536 runs: a run's format copied and
// merged again takes some 160 ns, compared some 35; a character of HTML read some 35, a
// run's or paragraph's tags written over a microsecond. A changed run and a character of
// HTML read are charged above their share of a plain loop's 14 ns a unit: such work, on
// megabytes, slows more than the loop on a busy machine.
constexpr std::uint64_t kRunChangedUnits = 16, kRunReadUnits = 2, kTagsWrittenUnits = 64;
// The bytes of strings a unit copies or compares.
constexpr std::uint64_t kBytesAUnit = 64;
}  // namespace

std::uint64_t CharUnits(std::size_t chars) {
    return chars / 16 + 1;
}

std::uint64_t ConvertUnits(std::size_t chars) {
    return chars / 4 + 1;
}

std::uint64_t ChangeUnits(const EditTextObject& field) {
    const FormattedText& c = field.content;
    const std::uint64_t runs = c.Spans().size() + 2;  // the ends split
    return runs * kRunChangedUnits + c.FormatBytes() / kBytesAUnit;
}

std::uint64_t CopiedUnits(std::size_t bytes) {
    return bytes / kBytesAUnit;
}

std::uint64_t RunUnits(const EditTextObject& field) {
    const FormattedText& c = field.content;
    return c.Spans().size() * kRunReadUnits + c.FormatBytes() / kBytesAUnit + 1;
}

std::uint64_t HtmlReadUnits(std::size_t chars) {
    return 3 * std::uint64_t(chars) + 1;
}

std::uint64_t HtmlWriteUnits(const EditTextObject& field) {
    const std::wstring& text = field.Text();
    const auto paragraphs = std::uint64_t(std::count(text.begin(), text.end(), L'\r')) + 1;
    return ConvertUnits(text.size()) + (field.content.Spans().size() + paragraphs) * kTagsWrittenUnits +
           field.content.FormatBytes() / kBytesAUnit;
}

void InstallTextField(Interp& in) {
    avm1::Object* proto = Class(in, "TextField", Construct);
    HostOf(in).textFieldProto = proto;
    Method(in, proto, "getTextFormat", GetTextFormat);
    Method(in, proto, "setTextFormat", SetTextFormat);
    Method(in, proto, "getNewTextFormat", GetNewTextFormat);
    Method(in, proto, "setNewTextFormat", SetNewTextFormat);
    in.DefineOwn(proto, in.Intern("replaceText"), in.NewNative(ReplaceText),
                 avm1::property::kDontEnum | avm1::property::kDontDelete | avm1::property::kVersion7);
    Method(in, proto, "removeTextField", RemoveTextField);
    Method(in, proto, "getDepth", GetDepth);
    Method(in, proto, "addListener", AddListener);
    Method(in, proto, "removeListener", RemoveListener);
    InstallTextFieldProperties(in, proto);  // after the methods, as Flash defines them
    const Value ctor = in.GetMember(in.Global(), in.Intern("TextField"));
    if (ctor.IsObject()) Method(in, ctor.o, "getFontList", GetFontList);
    if (avm1::Object* clips = HostOf(in).clipProto) Method(in, clips, "createTextField", CreateTextField);
    avm1::RegisterNative(in, 104, 200, CreateTextField);
}

}  // namespace swfplayer::script
