// Symbols borrowed from another movie (ImportAssets): the lender's characters join this
// movie's dictionary under ids it leaves free, their references to each other renumbered.
#include <algorithm>
#include <unordered_set>

#include "platform/swfplayer/movie/Movie.h"
#include "platform/swfplayer/movie/Shape.h"

namespace swfplayer {

namespace {

using IdMap = std::unordered_map<std::uint16_t, std::uint16_t>;

void RenumberShape(Shape& shape, const std::function<std::uint16_t(std::uint16_t)>& to) {
    for (StyleGroup& g : shape.groups) {
        for (FillStyle& f : g.fills)
            if (f.IsBitmap()) f.bitmapId = to(f.bitmapId);
        for (LineStyle& l : g.lines)
            if (l.hasFill && l.fill.IsBitmap()) l.fill.bitmapId = to(l.fill.bitmapId);
    }
}

// Every character id the character refers to, through to.
void Renumber(Character& c, const std::function<std::uint16_t(std::uint16_t)>& to) {
    switch (c.kind) {
        case CharacterKind::Sprite:
            for (Frame& frame : static_cast<SpriteCharacter&>(c).timeline.frames)
                for (FrameCommand& command : frame.commands) {
                    if (command.type == FrameCommand::PlaceObject && command.place.character)
                        command.place.character = to(*command.place.character);
                    else if (command.type == FrameCommand::StartSound)
                        command.soundId = to(command.soundId);
                }
            return;
        case CharacterKind::Button: {
            auto& button = static_cast<ButtonCharacter&>(c);
            for (ButtonRecord& r : button.records) r.character = to(r.character);
            for (std::uint16_t& sound : button.sounds)
                if (sound) sound = to(sound);
            return;
        }
        case CharacterKind::Text:
            for (TextRecord& r : static_cast<TextCharacter&>(c).records) r.font = to(r.font);
            return;
        case CharacterKind::EditText: {
            auto& field = static_cast<EditTextCharacter&>(c);
            if (field.font) field.font = to(field.font);
            return;
        }
        case CharacterKind::Shape:
            if (auto& shape = static_cast<ShapeCharacter&>(c).shape) RenumberShape(*shape, to);
            return;
        case CharacterKind::Morph:
            if (auto& morph = static_cast<MorphCharacter&>(c).morph) morph->RenumberBitmaps(to);
            return;
        default:
            return;
    }
}

}  // namespace

const std::unordered_map<std::string, std::uint16_t>* Movie::LenderExports(std::uint16_t id) const {
    const auto it = libraryOf_.find(id);
    return it == libraryOf_.end() ? nullptr : &libraries_[it->second];
}

void Movie::Borrow(const Import& import, std::shared_ptr<Movie> lender) {
    if (!lender || lender.get() == this) return;
    // Every id this movie's imports ask for, so that none is handed to a helper character.
    std::unordered_set<std::uint16_t> asked;
    for (const Import& i : imports)
        for (const auto& [id, name] : i.symbols) asked.insert(id);
    const auto taken = [&](std::uint16_t id) {
        return id == 0 || characters_.count(id) || borrowed_.count(id) || asked.count(id);
    };
    IdMap ids;  // the lender's id -> ours
    for (const auto& [id, name] : import.symbols) {
        const auto it = lender->exports.find(name);
        if (it == lender->exports.end() || !lender->Find(it->second)) {
            Note("imported symbol \"" + name + "\" is not in " + import.url);
            continue;
        }
        if (characters_.count(id) || borrowed_.count(id)) {
            Note("imported symbol \"" + name + "\" takes id " + std::to_string(id) +
                 ", which is defined already; the definition stays");
            continue;
        }
        if (!ids.emplace(it->second, id).second) continue;  // the same symbol twice: the first id
        exports[name] = id;
        exportFrames[name] = import.frame;
    }
    if (ids.empty()) return;
    // The lender's other characters, which the symbols may use, from the top of the id space
    // down (movies number theirs from 1 up).
    // What the lender holds: its own characters and those it borrowed in turn.
    std::vector<std::pair<std::uint16_t, Character*>> held;
    for (const auto& [id, c] : lender->characters_) held.emplace_back(id, c.get());
    for (const auto& [id, c] : lender->borrowed_) held.emplace_back(id, c);
    std::uint32_t next = 0xFFFF;
    for (const auto& [id, c] : held) {
        if (ids.count(id)) continue;
        while (next > 0 && taken(static_cast<std::uint16_t>(next))) --next;
        if (next == 0) {
            Note("no ids left for the characters " + import.url + " lends; some are left out");
            break;
        }
        ids.emplace(id, static_cast<std::uint16_t>(next--));
    }
    const auto to = [&ids](std::uint16_t id) -> std::uint16_t {
        const auto it = ids.find(id);
        return it == ids.end() ? 0 : it->second;
    };
    for (const auto& [id, c] : held) {
        const auto it = ids.find(id);
        if (it == ids.end()) continue;
        Renumber(*c, to);
        c->id = it->second;
        if (c->kind == CharacterKind::Bitmap) static_cast<BitmapCharacter*>(c)->store = &bitmaps_;
        borrowed_.emplace(it->second, c);
    }
    // Its library: what a clip of its own attaches by name. Its lenders' libraries follow it.
    const std::size_t library = libraries_.size();
    auto& names = libraries_.emplace_back();
    for (const auto& [name, id] : lender->exports)
        if (const std::uint16_t ours = to(id)) names.emplace(name, ours);
    for (const auto& nested : lender->libraries_) {
        auto& renamed = libraries_.emplace_back();
        for (const auto& [name, id] : nested)
            if (const std::uint16_t ours = to(id)) renamed.emplace(name, ours);
    }
    for (const auto& [id, c] : lender->characters_)
        if (const std::uint16_t ours = to(id)) libraryOf_[ours] = library;
    for (const auto& [id, index] : lender->libraryOf_)
        if (const std::uint16_t ours = to(id)) libraryOf_[ours] = library + 1 + index;
    // Its init actions, in its frame order (what it borrowed itself before its own in a frame),
    // all run as the importer reaches the import's frame.
    std::vector<LentInit> inits;
    for (const LentInit& nested : lender->lentInits) inits.push_back(nested);
    for (std::size_t f = 0; f < lender->root.frames.size(); ++f)
        for (const FrameCommand& command : lender->root.frames[f].commands)
            if (command.type == FrameCommand::InitAction) inits.push_back({static_cast<int>(f), command});
    std::stable_sort(inits.begin(), inits.end(),
                     [](const LentInit& a, const LentInit& b) { return a.frame < b.frame; });
    for (LentInit& init : inits) {
        init.command.soundId = to(init.command.soundId);
        if (!init.command.soundId) continue;  // a sprite left out, or none
        init.frame = import.frame;
        lentInits.push_back(std::move(init));
    }
    // The lender's own lookups are not made any more: its dictionary now holds our ids' owners.
    lenders_.push_back(std::move(lender));
}

}  // namespace swfplayer
