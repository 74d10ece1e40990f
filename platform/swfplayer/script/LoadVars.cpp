// LoadVars: variables as url-encoded text (decode, toString) and loaded from a file beside
// the movie (load: onData with the text, whose default decodes it and calls onLoad).
#include "platform/swfplayer/avm1/globals/Escape.h"
#include "platform/swfplayer/script/Classes.h"
#include "platform/swfplayer/script/LoadState.h"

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

Value Decode(Interp& in, Value self, Args args) {
    if (self.IsObject() && !args.empty()) DecodeVariables(in, self.o, in.ToString(args[0]));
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

void InstallLoadVars(Interp& in) {
    avm1::Object* proto = Class(in, "LoadVars", Construct);
    Method(in, proto, "load", LoadInto);
    Method(in, proto, "send", Send);
    Method(in, proto, "sendAndLoad", SendAndLoad);
    Method(in, proto, "decode", Decode);
    Method(in, proto, "toString", ToString);
    Method(in, proto, "getBytesLoaded", BytesLoaded);
    Method(in, proto, "getBytesTotal", BytesTotal);
    Method(in, proto, "addRequestHeader", Nothing);
    Method(in, proto, "onData", DefaultOnData);
    Method(in, proto, "onLoad", Nothing);
    Constant(in, proto, "contentType", Value(in.Intern("application/x-www-form-urlencoded")));
}

}  // namespace swfplayer::script
