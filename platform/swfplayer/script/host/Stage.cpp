// Stage: how the movie fills the player's view (scaleMode, align), its size as scripts see
// it (the movie's, or the view's when it is not scaled), showMenu, and onResize told to
// the listeners after a tick in which the view changed size while the movie is not scaled.
#include <algorithm>
#include <array>
#include <cctype>

#include "platform/swfplayer/avm1/globals/Natives.h"
#include "platform/swfplayer/script/host/Classes.h"
#include "platform/swfplayer/script/host/RuntimeHost.h"

namespace swfplayer::script {

namespace {

using avm1::Interp;
using avm1::Value;

constexpr std::array kScaleModes = {"showAll", "noBorder", "exactFit", "noScale"};

bool SameText(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// The letters of an alignment in the player's order (L, T, R, B); others are dropped.
std::string Alignment(const std::string& text) {
    std::string align;
    for (char letter : {'L', 'T', 'R', 'B'})
        if (std::any_of(text.begin(), text.end(),
                        [&](char c) { return std::toupper(static_cast<unsigned char>(c)) == letter; }))
            align += letter;
    return align;
}

// A mode by name in any case; a name of none is showAll.
void SetScaleMode(Interp& in, const Value& value) {
    const std::string mode = in.ToString(value)->ToUtf8();
    const auto it = std::find_if(kScaleModes.begin(), kScaleModes.end(),
                                 [&](const char* m) { return SameText(m, mode); });
    HostOf(in).stage.scaleMode = it != kScaleModes.end() ? *it : kScaleModes[0];
}

class StageObject final : public avm1::Object {
  public:
    explicit StageObject(avm1::Object* proto) : Object(proto, avm1::ObjectKind::Host) { hooks_ = true; }
    std::size_t Bytes() const override { return Object::Bytes() + sizeof(*this) - sizeof(Object); }

    bool GetOwn(Interp& in, avm1::String* name, Value& out) override {
        const RuntimeHost& host = HostOf(in);
        const std::string n = name->ToUtf8();
        const auto size = Size(in);
        if (NameIs(in, n, "width"))
            out = double(size.width());
        else if (NameIs(in, n, "height"))
            out = double(size.height());
        else if (NameIs(in, n, "scaleMode"))
            out = in.Str().MakeUtf8(host.stage.scaleMode);
        else if (NameIs(in, n, "align"))
            out = in.Str().MakeUtf8(host.stage.align);
        else if (NameIs(in, n, "showMenu"))
            out = host.stage.showMenu;
        else
            return false;
        return true;
    }

    bool SetOwn(Interp& in, avm1::String* name, const Value& value) override {
        RuntimeHost& host = HostOf(in);
        const std::string n = name->ToUtf8();
        if (NameIs(in, n, "scaleMode")) {
            SetScaleMode(in, value);
        } else if (NameIs(in, n, "align")) {
            host.stage.align = Alignment(in.ToString(value)->ToUtf8());
        } else if (NameIs(in, n, "showMenu")) {
            host.stage.showMenu = in.ToBoolean(value);
        } else {
            return NameIs(in, n, "width") || NameIs(in, n, "height");  // read only
        }
        return true;
    }

    bool HasOwn(Interp& in, avm1::String* name) override {
        const std::string n = name->ToUtf8();
        return NameIs(in, n, "width") || NameIs(in, n, "height") || NameIs(in, n, "scaleMode") ||
               NameIs(in, n, "align") || NameIs(in, n, "showMenu") || Object::HasOwn(in, name);
    }

    // The stage in pixels: the view's size when the movie is not scaled, else the movie's.
    static QSize Size(Interp& in) {
        const RuntimeHost& host = HostOf(in);
        if (host.stage.scaleMode == "noScale" && host.viewSize.isValid()) return host.viewSize;
        Runtime* level0 = host.LevelRuntime(0);
        if (!level0) return {};
        const QRectF frame = level0->GetMovie().frameRect;
        return QSize(qRound(frame.width() / 20), qRound(frame.height() / 20));
    }

    QSize told;  // the size the listeners were last told of
};

// ASnative(666, 1) and (666, 2): scaleMode read and set, whatever this is; the setter
// called without a value changes nothing.
Value GetScaleModeNative(Interp& in, Value, std::span<const Value>) {
    return in.Str().MakeUtf8(HostOf(in).stage.scaleMode);
}

Value SetScaleModeNative(Interp& in, Value, std::span<const Value> args) {
    if (!args.empty()) SetScaleMode(in, args[0]);
    return {};
}

}  // namespace

void InstallStage(Interp& in) {
    StageObject* stage = in.GetHeap().Make<StageObject>(in.protos.object);
    in.DefineOwn(in.Global(), in.Intern("Stage"), Value(stage), avm1::property::kDontEnum);
    RuntimeHost& host = HostOf(in);
    host.kept.push_back(stage);
    InstallListeners(in, stage);
    avm1::RegisterNative(in, 666, 1, GetScaleModeNative);
    avm1::RegisterNative(in, 666, 2, SetScaleModeNative);
    stage->told = StageObject::Size(in);
    host.afterTick.push_back([&in, stage] {
        const QSize now = StageObject::Size(in);
        if (now == stage->told) return;
        stage->told = now;
        if (HostOf(in).stage.scaleMode != "noScale") return;
        avm1::NativeScope hold(in);
        for (avm1::Object* listener : ListenersOf(in, stage))
            in.CallFromHost(listener, in.Intern("onResize"));
    });
}

}  // namespace swfplayer::script
