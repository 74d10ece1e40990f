// The clips of the pictures a field's img tags name: an exported movie clip symbol is
// attached as attachMovie attaches it, any other source is a file beside the movie loaded
// into an empty clip as loadMovie loads it (the local rules refuse the rest, with a note).
// Each clip is named by the tag's id and reached as a member of the field; the clips of
// pictures gone from the text go, with the loads they wait for.
#include <algorithm>

#include "platform/Utf8.h"
#include "platform/swfplayer/script/host/Classes.h"
#include "platform/swfplayer/script/loading/LoadState.h"
#include "platform/swfplayer/script/host/RuntimeHost.h"
#include "platform/swfplayer/script/text/TextFields.h"

namespace swfplayer::script {

namespace {

bool Holds(const std::vector<std::uint64_t>& keys, std::uint64_t key) {
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

void RemoveGone(avm1::Interp& in, EditTextObject& field, const std::vector<std::uint64_t>& keys) {
    if (!field.pictures) return;
    Clip& holder = *field.pictures;
    RuntimeHost& host = HostOf(in);
    std::vector<int> gone;
    std::erase_if(field.pictureClips, [&](const EditTextObject::PictureClip& p) {
        if (Holds(keys, p.key)) return false;
        gone.push_back(p.depth);
        return true;
    });
    for (int depth : gone) {
        const auto it = holder.children.find(depth);
        if (it == holder.children.end()) continue;
        LoadState::Of(in).CancelFor(host.ObjectOf(*it->second));
        field.runtime.Remove(holder, depth);
    }
}

void MakePictures(avm1::Interp& in, EditTextObject& field) {
    field.picturesDue = false;
    // Copied: the scripts a new clip runs may replace the field's text.
    const std::vector<FormattedText::Image> images = field.content.Images();
    std::vector<std::uint64_t> keys;
    keys.reserve(images.size());
    for (const FormattedText::Image& image : images) keys.push_back(image.key);
    if (keys == field.picturesMadeFor) return;
    field.picturesMadeFor = keys;
    RemoveGone(in, field, keys);

    RuntimeHost& host = HostOf(in);
    Runtime& runtime = field.runtime;
    const Movie& movie = runtime.GetMovie();
    const ObjectHandle alive = runtime.HandleOf(field);
    for (const FormattedText::Image& image : images) {
        const bool made =
            std::any_of(field.pictureClips.begin(), field.pictureClips.end(),
                        [&](const EditTextObject::PictureClip& p) { return p.key == image.key; });
        // Shapes and bitmaps are drawn in their place without a clip.
        if (made || image.src.empty() || ImageSymbol(movie, image.src)) continue;
        Clip& holder = runtime.PictureHolder(field);
        const int depth = holder.children.empty() ? kDepthOffset : holder.children.rbegin()->first + 1;
        const std::string src = utf8::Encode(image.src);
        const SpriteCharacter* sprite = RuntimeHost::Exported(movie, src);
        Clip* clip = runtime.MakeClip(holder, sprite, utf8::Encode(image.id), depth);
        if (!clip) break;  // past the caps on clips, noted
        if (clip->name.empty()) {
            runtime.NameInstance(*clip);
            holder.Unindex();
        }
        field.pictureClips.push_back({image.key, depth, 0, {}});
        host.Made(*clip, nullptr, sprite ? in.Str().MakeUtf8(src) : nullptr);
        if (!*alive || field.picturesDue) return;  // its text changed again: it waits once more
        if (!sprite && holder.children.count(depth))
            LoadIntoClip(in, host.ObjectOf(*holder.children.at(depth)), src, nullptr);
    }
    field.PicturesLoaded();
}

}  // namespace

void MakeFieldPictures(avm1::Interp& in, Runtime& runtime) {
    for (const ObjectHandle& h : runtime.TakePicturesDue()) {
        if (*h && (*h)->type == ObjectType::EditText) MakePictures(in, static_cast<EditTextObject&>(**h));
    }
}

}  // namespace swfplayer::script
