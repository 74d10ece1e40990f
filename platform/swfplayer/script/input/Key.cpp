// Key: the key codes, the keys held down, the last key pressed, and key listeners.
#include <cmath>

#include "platform/swfplayer/avm1/globals/Natives.h"
#include "platform/swfplayer/script/host/Classes.h"
#include "platform/swfplayer/script/host/RuntimeHost.h"

namespace swfplayer::script {

namespace {

using avm1::Interp;
using avm1::Value;
using Args = std::span<const Value>;

Value IsDown(Interp& in, Value, Args args) {
    const double c = in.ToNumber(Arg(args, 0));
    const auto& keys = HostOf(in).keysDown;
    return !std::isnan(c) && c >= 0 && c < static_cast<double>(keys.size()) &&
           keys[static_cast<std::size_t>(c)];
}

Value GetCode(Interp& in, Value, Args) {
    return static_cast<double>(HostOf(in).lastKey);
}

Value GetAscii(Interp& in, Value, Args) {
    return static_cast<double>(HostOf(in).lastAscii);
}

// Caps Lock, Num Lock and Scroll Lock as the user turned them, counted from the movie's start.
Value IsToggled(Interp& in, Value, Args args) {
    const double c = in.ToNumber(Arg(args, 0));
    const auto& toggled = HostOf(in).keysToggled;
    return !std::isnan(c) && c >= 0 && c < static_cast<double>(toggled.size()) &&
           toggled[static_cast<std::size_t>(c)];
}

}  // namespace

void InstallKey(Interp& in) {
    avm1::Object* key = Singleton(in, "Key");
    constexpr std::pair<const char*, int> kCodes[] = {
        {"BACKSPACE", 8}, {"TAB", 9},    {"ENTER", 13}, {"SHIFT", 16},  {"CONTROL", 17},   {"ESCAPE", 27},
        {"SPACE", 32},    {"PGUP", 33},  {"PGDN", 34},  {"END", 35},    {"HOME", 36},      {"LEFT", 37},
        {"UP", 38},       {"RIGHT", 39}, {"DOWN", 40},  {"INSERT", 45}, {"DELETEKEY", 46}, {"CAPSLOCK", 20}};
    for (const auto& [name, code] : kCodes) Constant(in, key, name, code);
    Method(in, key, "isDown", IsDown);
    Method(in, key, "getCode", GetCode);
    Method(in, key, "getAscii", GetAscii);
    Method(in, key, "isToggled", IsToggled);
    // ASnative(800, n), in Flash's order.
    avm1::RegisterNative(in, 800, 0, GetAscii);
    avm1::RegisterNative(in, 800, 1, GetCode);
    avm1::RegisterNative(in, 800, 2, IsDown);
    avm1::RegisterNative(in, 800, 3, IsToggled);
    InstallListeners(in, key);
}

}  // namespace swfplayer::script
