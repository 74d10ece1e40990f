// LoadVars: variables as url-encoded text (decode, toString) and loaded from a file beside
// the movie (load: onData with the text, whose default decodes it and calls onLoad), and
// the request headers it and XML keep for the requests they would send.
#include "platform/swfplayer/avm1/globals/Escape.h"
#include "platform/swfplayer/avm1/globals/Natives.h"
#include "platform/swfplayer/script/host/Classes.h"
#include "platform/swfplayer/script/loading/LoadState.h"

namespace swfplayer::script {

avm1::Value LoadInto(avm1::Interp& in, avm1::Value self, std::span<const avm1::Value> args);
avm1::Value SendAndLoad(avm1::Interp& in, avm1::Value self, std::span<const avm1::Value> args);
avm1::Value Send(avm1::Interp& in, avm1::Value self, std::span<const avm1::Value> args);
avm1::Value BytesLoaded(avm1::Interp& in, avm1::Value self, std::span<const avm1::Value> args);
avm1::Value BytesTotal(avm1::Interp& in, avm1::Value self, std::span<const avm1::Value> args);

namespace {

using avm1::Interp;
using avm1::Value;
using Args = std::span<const Value>;

// Any object decodes (the native is shared through ASnative); nothing to decode answers false.
Value Decode(Interp& in, Value self, Args args) {
    if (args.empty()) return Value(false);
    if (self.IsObject()) DecodeVariables(in, self.o, in.ToString(args[0]));
    return Value();
}

Value ToString(Interp& in, Value self, Args) {
    if (!self.IsObject()) return Value();
    avm1::String* out = in.Str().Empty();
    bool first = true;
    for (avm1::String* name : in.EnumerableNames(self.o)) {
        const Value v = in.GetMember(self, name);
        avm1::String* pair = in.Concat(avm1::Escape(in.Str(), *name, in.Version()), in.Intern("="));
        pair = in.Concat(pair, avm1::Escape(in.Str(), *in.ToString(v), in.Version()));
        out = first ? pair : in.Concat(in.Concat(out, in.Intern("&")), pair);
        first = false;
    }
    return Value(out);
}

Value DefaultOnData(Interp& in, Value self, Args args) {
    return TakeLoadedData(in, self, Arg(args, 0), "decode");
}

Value Nothing(Interp&, Value, Args) {
    return Value();
}

Value Construct(Interp&, Value, Args) {
    return Value();
}

}  // namespace

// addRequestHeader(name, value) or addRequestHeader([name, value, ...]): each pair of
// strings pushed on the object's _customHeaders, an array made for it when there is none
// (from version 6; version 5 only makes one it cannot see). Whatever else the member holds
// is asked to push: a string takes nothing.
Value AddRequestHeader(Interp& in, Value self, Args args) {
    if (!self.IsObject() || args.empty()) return Value();
    std::vector<Value> pairs;
    if (args[0].IsObject()) {
        const Value length = in.GetMember(args[0], in.N().length);
        const double n = std::min(in.ToNumber(length), 1e4);
        for (int i = 0; i + 1 < n; i += 2) {
            pairs.push_back(in.GetMember(args[0], in.Key(Value(i))));
            pairs.push_back(in.GetMember(args[0], in.Key(Value(i + 1))));
        }
    } else if (args.size() >= 2) {
        pairs = {args[0], args[1]};
    }
    avm1::String* name = in.Intern("_customHeaders");
    constexpr std::uint16_t kFlags =
        avm1::property::kDontEnum | avm1::property::kDontDelete | avm1::property::kVersion6;
    for (std::size_t i = 0; i + 1 < pairs.size(); i += 2) {
        if (!pairs[i].IsString() || !pairs[i + 1].IsString()) continue;
        Value headers = in.GetMember(self, name);
        if (headers.IsUndefined()) {
            headers = in.Construct(in.GetMember(Value(in.Global()), in.Intern("Array")), {});
            in.DefineOwn(self.o, name, headers, kFlags);
            headers = in.GetMember(self, name);
        }
        if (!headers.IsUndefined())
            in.CallMethod(headers, in.Intern("push"), std::span<const Value>(&pairs[i], 2));
    }
    return Value();
}

void InstallLoadVars(Interp& in) {
    avm1::Object* proto = Class(in, "LoadVars", Construct);
    Method(in, proto, "load", LoadInto);
    Method(in, proto, "send", Send);
    Method(in, proto, "sendAndLoad", SendAndLoad);
    Method(in, proto, "decode", Decode);
    Method(in, proto, "toString", ToString);
    Method(in, proto, "getBytesLoaded", BytesLoaded);
    Method(in, proto, "getBytesTotal", BytesTotal);
    Method(in, proto, "addRequestHeader", AddRequestHeader);
    Method(in, proto, "onData", DefaultOnData);
    Method(in, proto, "onLoad", Nothing);
    Constant(in, proto, "contentType", Value(in.Intern("application/x-www-form-urlencoded")));
    // Movies before version 6 see the class but none of its methods.
    for (avm1::Property& p : proto->Own().Entries())
        if (p.name && p.name != in.N().constructor) p.SetFlags(p.Flags() | avm1::property::kVersion6);
    // ASnative(301, n), in Flash's order.
    avm1::RegisterNative(in, 301, 0, LoadInto);
    avm1::RegisterNative(in, 301, 1, Send);
    avm1::RegisterNative(in, 301, 2, SendAndLoad);
    avm1::RegisterNative(in, 301, 3, Decode);
}

}  // namespace swfplayer::script
