// Movies and pictures loaded into clips: MovieClip.loadMovie and unloadMovie, loadMovie and
// unloadMovie with a clip target (GetURL2), MovieClipLoader's loads into clips. A load
// completes on a later tick by the local rules; a SWF then plays in the clip's place (its
// placement kept, Runtime::LoadMovieInto), a JPEG, PNG or GIF shows at the clip's origin,
// and anything else or a damaged file leaves the clip as it was, with a note.
#include <algorithm>

#include "platform/ByteOrder.h"
#include "platform/swfplayer/load/Imports.h"
#include "platform/swfplayer/movie/Bitmap.h"
#include "platform/swfplayer/movie/Error.h"
#include "platform/swfplayer/script/host/Classes.h"
#include "platform/swfplayer/script/loading/LoadState.h"
#include "platform/swfplayer/script/host/RuntimeHost.h"

namespace swfplayer::script {

namespace {

using avm1::Interp;
using avm1::Value;
using Args = std::span<const Value>;

// What movies and pictures loaded into clips may hold together (their files' lengths,
// four bytes a picture's pixel): past it a load is refused with a note.
constexpr std::size_t kMaxLoadedBytes = 256u << 20;
// The pixels of one loaded picture.
constexpr long long kMaxPicturePixels = 16LL << 20;
// Ticks a loaded movie may take to enter its first frame before onLoadInit is given up.
constexpr int kMaxInitWait = 4;

enum class Content { Movie, Picture, Other };

Content KindOf(const std::vector<std::uint8_t>& b) {
    auto starts = [&](std::string_view s) {
        return b.size() >= s.size() && std::equal(s.begin(), s.end(), b.begin(), [](char c, std::uint8_t x) {
                   return std::uint8_t(c) == x;
               });
    };
    if (starts("FWS") || starts("CWS")) return Content::Movie;
    if (starts("\xFF\xD8") || starts("\x89PNG") || starts("GIF8")) return Content::Picture;
    return Content::Other;
}

// Whether size more bytes fit beside what loaded content holds now (content let go no
// longer counts).
bool Room(LoadState& state, std::size_t size) {
    std::size_t held = 0;
    for (std::size_t i = 0; i < state.loadedContent.size();) {
        if (state.loadedContent[i].expired()) {
            state.loadedContent.erase(state.loadedContent.begin() + static_cast<std::ptrdiff_t>(i));
            state.loadedContentBytes.erase(state.loadedContentBytes.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        held += state.loadedContentBytes[i++];
    }
    return held + size <= kMaxLoadedBytes;
}

void Hold(LoadState& state, std::shared_ptr<const void> content, std::size_t size) {
    state.loadedContent.push_back(std::move(content));
    state.loadedContentBytes.push_back(size);
}

void Fail(Interp& in, const LoadState::Waiting& w, const char* error) {
    if (!w.loader) return;
    const Value args[] = {Value(w.target), Value(in.Intern(error))};
    TellLoader(in, w.loader, "onLoadError", args);
}

std::string FileUrl(const load::Loader::Result& r) {
    return r.url.empty() ? "file://" + r.path.generic_string() : r.url;
}

}  // namespace

void TellLoader(Interp& in, avm1::Object* loader, const char* event, std::span<const Value> args) {
    for (avm1::Object* listener : ListenersOf(in, loader)) in.CallFromHost(listener, in.Intern(event), args);
}

bool LoadIntoClip(Interp& in, avm1::Object* clip, std::string_view url, avm1::Object* loader) {
    LoadState& state = LoadState::Of(in);
    // A new load into the clip replaces one still waiting.
    std::erase_if(state.waiting, [&](const LoadState::Waiting& w) {
        if (w.target != clip || w.kind != LoadState::Kind::Movie) return false;
        state.loader->Cancel(w.id);
        return true;
    });
    std::erase_if(state.unpaid, [&](const LoadState::Completion& c) {
        return c.waiting.target == clip && c.waiting.kind == LoadState::Kind::Movie;
    });
    if (!state.Queue(in, url, LoadState::Kind::Movie, clip)) return false;
    state.waiting.back().loader = loader;
    state.waiting.back().url = std::string(url.substr(0, 200));
    return true;
}

void UnloadClip(Interp& in, Clip& clip, bool forget, std::uint64_t before) {
    avm1::Object* object = HostOf(in).ObjectOf(clip);
    LoadState::Of(in).CancelFor(object, before);
    if (!clip.parent) return;
    clip.runtime.UnloadContent(clip);
    if (!forget) return;
    // The clip is empty as if made afresh: what scripts set on it goes too.
    std::vector<avm1::String*> names;
    for (const avm1::Property& p : object->Own().Entries())
        if (p.name) names.push_back(p.name);
    in.Work(names.size() / 8 + 1);
    for (avm1::String* name : names) in.DeleteMember(object, name);
}

void CompleteClipLoad(Interp& in, const LoadState::Waiting& w, const load::Loader::Result& r) {
    RuntimeHost& host = HostOf(in);
    LoadState& state = LoadState::Of(in);
    Clip* clip = host.ClipOf(w.target);
    if (!r.ok) {
        Fail(in, w, "URLNotFound");
        return;
    }
    if (!clip || !clip->parent || clip->removed) {
        in.Log("not loaded: the clip it was for is gone: " + w.url);
        Fail(in, w, "LoadNeverCompleted");
        return;
    }
    const std::size_t size = r.bytes.size();
    Clip* placed = nullptr;
    std::string why;
    try {
        switch (KindOf(r.bytes)) {
            case Content::Movie: {
                // A compressed movie holds what its header declares (it is not inflated past it).
                const std::size_t length = r.bytes[0] == 'C' && size >= 8
                                               ? std::max<std::size_t>(size, byteorder::LoadLE32(&r.bytes[4]))
                                               : size;
                if (!Room(state, length)) {
                    why = "movies and pictures loaded into clips hold too much";
                    break;
                }
                MovieLimits limits;  // narrower than a level's: many may play at once
                limits.bytes = 64u << 20;
                limits.heldPixels = 8LL << 20;
                std::shared_ptr<Movie> movie = Movie::Load(r.bytes, limits, clip->runtime.SharedBudget());
                in.Spend(movie->LoadUnits());
                load::ResolveImports(*movie, r.path.parent_path(), limits);
                Hold(state, movie, movie->byteLength);
                placed = clip->runtime.LoadMovieInto(*clip, movie, FileUrl(r));
                if (placed) placed->loadedBytes = movie->byteLength;
                if (!placed)
                    why = clip->runtime.ObjectsAlive() >= Runtime::kMaxObjects
                              ? "no room for another object"
                              : "no room for another loaded movie";
                break;
            }
            case Content::Picture: {
                const PictureWork work = MeasurePicture(r.bytes);
                const long long pixels = static_cast<long long>(work.size.width()) * work.size.height();
                if (pixels > kMaxPicturePixels || !Room(state, static_cast<std::size_t>(pixels) * 4)) {
                    why = "the picture is larger than the player loads into clips";
                    break;
                }
                // The picture and what its decoding holds, in the movie's memory (the pictures
                // its movies hold let go as they must).
                const std::size_t need = DecodedBitmaps::PictureBytes(pixels) + work.decodeBytes;
                const std::shared_ptr<MemoryBudget>& budget = clip->runtime.SharedBudget();
                if (budget && !budget->MakeRoom(need, true)) {
                    why = "the movie's memory has no room for the picture";
                    break;
                }
                // Paid before it is decoded (PictureWaits kept it for a tick that can).
                const std::uint64_t units = work.Units();
                if (units > in.GetLimits().actions) {
                    why = "the picture takes more work to decode than a tick may do";
                    break;
                }
                in.Spend(units);
                QImage image;
                {
                    BudgetShare decoding(budget);
                    decoding.Set(need);
                    image = DecodeJpeg({}, r.bytes);
                }
                auto picture = std::make_shared<BitmapData>(image, image.hasAlphaChannel());
                Hold(state, picture, picture->Bytes());
                placed = clip->runtime.LoadPictureInto(*clip, picture, FileUrl(r));
                if (placed) placed->loadedBytes = size;
                if (!placed && !clip->removed) why = "no room for another object";
                break;
            }
            case Content::Other:
                why = "not a movie or a JPEG, PNG or GIF picture";
                break;
        }
    } catch (const TooLargeError& e) {
        why = std::string("too large: ") + e.what();
    } catch (const WorkEndedError& e) {  // past the tick's time, or the program ending
        why = e.what();
    } catch (const MovieError& e) {
        why = std::string("damaged: ") + e.what();
    }
    if (!placed) {
        in.Log("not loaded into " + clip->Path() + ": " + (why.empty() ? "the clip is gone" : why) + ": " +
               w.url);
        Fail(in, w, "LoadNeverCompleted");
        return;
    }
    // A field's picture takes its size in the text.
    if (placed->parent && placed->parent->pictureField) placed->parent->pictureField->PicturesLoaded();
    if (!w.loader) return;
    const Value target(static_cast<avm1::Object*>(host.ObjectOf(*placed)));
    const Value one[] = {target};
    const Value progress[] = {target, Value(static_cast<double>(placed->loadedBytes)),
                              Value(static_cast<double>(placed->loadedBytes))};
    const Value complete[] = {target, Value(0)};
    state.clipInits.push_back({w.loader, placed->runtime.HandleOf(*placed), 0});
    TellLoader(in, w.loader, "onLoadStart", one);
    TellLoader(in, w.loader, "onLoadProgress", progress);
    TellLoader(in, w.loader, "onLoadComplete", complete);
}

bool PictureWaits(Interp& in, LoadState::Completion& c) {
    const load::Loader::Result& r = c.result;
    if (!r.ok || KindOf(r.bytes) != Content::Picture) return false;
    if (c.units == 0) {
        try {
            c.units = MeasurePicture(r.bytes).Units();
        } catch (const MovieError&) {
            return false;  // said as it completes
        }
    }
    return c.units <= in.GetLimits().actions && c.units > in.WorkLeft();
}

void RunClipInits(Interp& in) {
    LoadState& state = LoadState::Of(in);
    if (state.clipInits.empty()) return;
    std::vector<LoadState::ClipInit> due;
    std::erase_if(state.clipInits, [&](LoadState::ClipInit& l) {
        DisplayObject* d = *l.clip;
        if (!d) return true;
        if (static_cast<Clip*>(d)->frame >= 0) {
            due.push_back(l);
            return true;
        }
        return ++l.waited > kMaxInitWait;
    });
    RuntimeHost& host = HostOf(in);
    for (const LoadState::ClipInit& l : due) {
        if (!*l.clip) continue;
        const Value one[] = {Value(static_cast<avm1::Object*>(host.ObjectOf(**l.clip)))};
        TellLoader(in, l.loader, "onLoadInit", one);
    }
}

namespace {

Value LoadMovie(Interp& in, Value self, Args args) {
    RuntimeHost& host = HostOf(in);
    Clip* c = self.IsObject() ? host.ClipOf(self.o) : nullptr;
    if (!c) return {};
    const std::string url = in.ToString(Arg(args, 0))->ToUtf8();
    if (!c->parent) {  // a level's root: the level's movie is replaced
        avm1::UrlRequest request;
        request.url = url;
        request.target = "_level" + std::to_string(host.LevelOf(c->runtime));
        host.GetUrl(request);
        return {};
    }
    LoadIntoClip(in, self.o, url, nullptr);
    return {};
}

Value UnloadMovie(Interp& in, Value self, Args) {
    RuntimeHost& host = HostOf(in);
    Clip* c = self.IsObject() ? host.ClipOf(self.o) : nullptr;
    if (!c) return {};
    if (!c->parent) {
        avm1::UrlRequest request;
        request.target = "_level" + std::to_string(host.LevelOf(c->runtime));
        host.GetUrl(request);
        return {};
    }
    UnloadClip(in, *c);
    return {};
}

}  // namespace

void InstallMovieClipLoading(Interp& in) {
    avm1::Object* proto = HostOf(in).clipProto;
    if (!proto) return;
    Method(in, proto, "loadMovie", LoadMovie);
    Method(in, proto, "unloadMovie", UnloadMovie);
    // Read as false until a movie or a script sets it on a clip.
    in.DefineOwn(proto, in.Intern("_lockroot"), Value(false), avm1::property::kDontEnum);
}

}  // namespace swfplayer::script
