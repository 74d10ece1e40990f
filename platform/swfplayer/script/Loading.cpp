// Loading movies into levels: loadMovieNum and unloadMovieNum, by the script host's rules
// for addresses.
#include <string>

#include "platform/swfplayer/script/Classes.h"
#include "platform/swfplayer/script/RuntimeHost.h"

namespace swfplayer::script {

namespace {

using avm1::Interp;
using avm1::Value;
using Args = std::span<const Value>;

std::string LevelWindow(Interp& in, const Value& level) {
    return "_level" + in.ToString(level)->ToUtf8();
}

Value LoadMovieNum(Interp& in, Value, Args args) {
    avm1::UrlRequest request;
    request.url = in.ToString(Arg(args, 0))->ToUtf8();
    request.target = LevelWindow(in, in.ToNumber(Arg(args, 1)));
    HostOf(in).GetUrl(request);
    return {};
}

Value UnloadMovieNum(Interp& in, Value, Args args) {
    avm1::UrlRequest request;
    request.target = LevelWindow(in, in.ToNumber(Arg(args, 0)));
    HostOf(in).GetUrl(request);
    return {};
}

}  // namespace

void InstallLoading(Interp& in) {
    Method(in, in.Global(), "loadMovieNum", LoadMovieNum);
    Method(in, in.Global(), "unloadMovieNum", UnloadMovieNum);
}

}  // namespace swfplayer::script
