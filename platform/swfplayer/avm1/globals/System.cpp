// System.capabilities as Flash Player 8 reports it for this machine, and System.useCodepage.
#include "platform/swfplayer/avm1/globals/System.h"

#include <cstdlib>
#include <cstring>

#include "platform/swfplayer/avm1/Convert.h"
#include "platform/swfplayer/avm1/Interp.h"
#include "platform/swfplayer/avm1/globals/Escape.h"
#include "platform/swfplayer/avm1/globals/Install.h"

namespace swfplayer::avm1 {

namespace {

// The release of Flash Player 8 this player stands for.
constexpr char kVersion[] = "LNX 8,0,42,0";
constexpr char kManufacturer[] = "Macromedia Linux";

Object* SystemObject(Interp& in) {
    const Value system = in.GetMember(Value(in.Global()), in.Intern("System"));
    return system.IsObject() ? system.o : nullptr;
}

}  // namespace

const char* PlayerVersion() {
    return kVersion;
}

std::string SystemHost::Language() const {
    // LANG and its kin: "fr_FR.UTF-8" is "fr"; Chinese names its script's region.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (!value || !*value || std::strcmp(value, "C") == 0 || std::strcmp(value, "POSIX") == 0) continue;
        const std::string locale = value;
        const std::string language = locale.substr(0, locale.find_first_of("_.@"));
        if (language.size() < 2 || language.size() > 3) break;
        if (language == "zh")
            return locale.rfind("zh_TW", 0) == 0 || locale.rfind("zh_HK", 0) == 0 ? "zh-TW" : "zh-CN";
        return language;
    }
    return "en";
}

void SetSystemHost(Interp& in, const SystemHost& host) {
    Object* system = SystemObject(in);
    if (!system) return;
    const Value capsValue = in.GetMember(Value(system), in.Intern("capabilities"));
    if (!capsValue.IsObject()) return;
    Object* caps = capsValue.o;
    constexpr std::uint16_t kFlags = property::kReadOnly | property::kDontDelete;
    auto text = [&](const char* name, const std::string& value) {
        in.DefineOwn(caps, in.Intern(name), Value(in.Str().MakeUtf8(value)), kFlags);
    };
    auto flag = [&](const char* name, bool value) {
        in.DefineOwn(caps, in.Intern(name), Value(value), kFlags);
    };
    auto number = [&](const char* name, double value) {
        in.DefineOwn(caps, in.Intern(name), Value(value), kFlags);
    };
    const std::string language = host.Language(), playerType = host.PlayerType();
    const int width = host.ScreenWidth(), height = host.ScreenHeight();
    const double dpi = host.ScreenDpi();
    // What this player has: sound and MP3, no camera or microphone, no printing, no
    // screen broadcasts, no input methods or accessibility bridge of Flash's kind.
    flag("avHardwareDisable", true);
    flag("hasAccessibility", false);
    flag("hasAudio", host.HasAudio());
    flag("hasAudioEncoder", false);
    flag("hasEmbeddedVideo", true);
    flag("hasIME", false);
    flag("hasMP3", host.HasAudio());
    flag("hasPrinting", false);
    flag("hasScreenBroadcast", false);
    flag("hasScreenPlayback", false);
    flag("hasStreamingAudio", host.HasAudio());
    flag("hasStreamingVideo", false);
    flag("hasVideoEncoder", false);
    flag("isDebugger", false);
    text("language", language);
    flag("localFileReadDisable", false);
    text("manufacturer", kManufacturer);
    text("os", "Linux");
    number("pixelAspectRatio", 1);
    text("playerType", playerType);
    text("screenColor", "color");
    number("screenDPI", dpi);
    number("screenResolutionX", width);
    number("screenResolutionY", height);
    text("version", kVersion);
    // The same as one query string, as Flash Player sends it to servers.
    auto esc = [&](const std::string& s) { return Escape(in.Str(), *in.Str().MakeUtf8(s), 8)->ToUtf8(); };
    auto tf = [](bool b) { return b ? "t" : "f"; };
    const std::string server =
        std::string("A=") + tf(host.HasAudio()) + "&SA=" + tf(host.HasAudio()) +
        "&SV=f&EV=t&MP3=" + tf(host.HasAudio()) + "&AE=f&VE=f&ACC=f&PR=f&SP=f&SB=f&DEB=f" +
        "&V=" + esc(kVersion) + "&M=" + esc(kManufacturer) + "&R=" + std::to_string(width) + "x" +
        std::to_string(height) + "&DP=" + FormatNumber(dpi) +
        "&COL=color&AR=1.0&OS=Linux&L=" + esc(language) + "&IME=f&PT=" + esc(playerType) + "&AVD=t&LFD=f";
    text("serverString", server);
}

bool UseCodepage(Interp& in) {
    Object* system = SystemObject(in);
    return system && in.ToBoolean(in.GetMember(Value(system), in.Intern("useCodepage")));
}

void InstallSystem(Interp& in) {
    Object* system = in.NewObject(in.protos.object);
    in.DefineOwn(system, in.Intern("capabilities"), Value(in.NewObject(in.protos.object)),
                 property::kDontDelete);
    in.DefineOwn(system, in.Intern("useCodepage"), Value(false));
    in.DefineOwn(in.Global(), in.Intern("System"), Value(system), property::kDontEnum);
    SetSystemHost(in, SystemHost{});
}

}  // namespace swfplayer::avm1
