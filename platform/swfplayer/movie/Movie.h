#pragma once
// A loaded movie: its header, the dictionary of characters and the root timeline. Loading
// reads FWS and CWS files of any version; each definition or control tag is read through a
// reader bounded to the tag, and a tag that is damaged or unknown is skipped with a line in
// the movie's notes. Only a damaged header (or a zlib body that yields nothing) fails the
// load, or a movie that holds more than its memory budget. Between tags (and runs of a
// shape's records) the reader looks whether it is to end (platform::Checkpoint).

#include <QColor>
#include <QRectF>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/swfplayer/movie/Characters.h"
#include "platform/swfplayer/movie/MemoryBudget.h"

namespace swfplayer {

// The work a movie may make: the player's caps unless a host narrows them.
struct MovieLimits {
    std::size_t bytes = 256u * 1024 * 1024;  // uncompressed file length
    long long heldPixels = DecodedBitmaps::kMaxPixels;
    long long decodePixelsPerTick = DecodedBitmaps::kDecodePixelsPerTick;
    long long maxDecodeAllowance = DecodedBitmaps::kMaxDecodeAllowance;
};

// The line as the log keeps it: a line longer than Movie::kMaxNoteBytes (a script's string
// in it, say) is cut at a character and ends "… (N characters)", N its whole length.
std::string LogLine(std::string line);

class Movie {
  public:
    // Caps on what one movie may hold.
    static constexpr std::size_t kMaxBytes = MovieLimits{}.bytes;  // uncompressed file length
    static constexpr std::size_t kMaxNotes = 200;
    static constexpr std::size_t kMaxNoteBytes = 1000;  // UTF-8, the cut's mark included
    static constexpr std::size_t kMaxImports = 64;      // ImportAssets tags a movie may hold

    // Throws MovieError when the bytes are not a movie this player reads. What the movie holds
    // (its uncompressed bytes, what its tags make) is charged to budget as it is read, and
    // given back when the movie goes: past the budget's limit the load fails with the
    // budget's message (MemoryExceeded's) and the budget is spent. Without a budget nothing
    // bounds it.
    static std::shared_ptr<Movie> Load(std::vector<std::uint8_t> fileBytes, const MovieLimits& limits = {},
                                       std::shared_ptr<MemoryBudget> budget = nullptr);

    int version = 0;
    QRectF frameRect;      // twips
    float frameRate = 12;  // frames per second
    int declaredFrames = 0;
    std::size_t byteLength = 0;  // the file's uncompressed length
    // The work of reading and placing the movie, in script action units, by its length and by
    // what its tags made: a tick that loads it pays them from its budget.
    std::uint64_t LoadUnits() const { return kLoadUnits + byteLength / 4 + madeBytes_ / kMadeBytesAUnit; }
    // A picture's, loaded where a movie could be: by its decoded pixels (each made from its
    // coefficients, its colours converted and written: some 10 ns).
    static std::uint64_t PictureLoadUnits(std::uint64_t pixels) { return kLoadUnits + pixels / 2; }
    static constexpr std::uint64_t kLoadUnits = 2048;
    static constexpr std::uint64_t kMadeBytesAUnit = 4;
    // The budget what the movie holds is charged to (movies it borrows from are charged there
    // too), and what its tags made, bytes.
    const std::shared_ptr<MemoryBudget>& SharedBudget() const { return budget_; }
    std::size_t MadeBytes() const { return madeBytes_; }
    QColor background = QColor(255, 255, 255);
    bool actionScript3 = false;  // DoABC: frames play without scripts
    bool useNetwork = false;     // FileAttributes: the movie asks for the network, not local files
    Timeline root;
    std::vector<std::string> notes;  // what loading skipped and why

    const Character* Find(std::uint16_t id) const;
    // The font named so (any case) with glyphs, of the asked style or else the nearest one,
    // else the font exported under that name; null when the movie has none.
    const FontCharacter* FontNamed(const std::string& name, bool bold, bool italic) const;
    // The decoded pictures of the bitmaps (drawing decodes them again when needed).
    DecodedBitmaps& Bitmaps() const { return bitmaps_; }
    // Exported names of characters (for attaching by name).
    std::unordered_map<std::string, std::uint16_t> exports;
    // The root frame (from 0) whose ExportAssets named each: a player knows the name once
    // that frame has played.
    std::unordered_map<std::string, int> exportFrames;

    // ImportAssets tags of the root timeline: a movie by its address lends its exported
    // symbols, each under an id of this movie.
    struct Import {
        std::string url;
        std::vector<std::pair<std::uint16_t, std::string>> symbols;  // our id, its export name
        int frame = 0;                                               // the root frame of the tag
    };
    std::vector<Import> imports;
    // Takes the symbols of one import from the lending movie, with every character they use
    // given an id this movie leaves free; a name it does not export, or an id this movie
    // defines itself, is left out with a line in the notes. The lender is kept alive here.
    void Borrow(const Import& import, std::shared_ptr<Movie> lender);
    // The names a character's own movie exports, under our ids: a lender's for a borrowed
    // character (what a clip of it attaches by name), else null (this movie's exports).
    const std::unordered_map<std::string, std::uint16_t>* LenderExports(std::uint16_t id) const;
    // The init actions of the movies lent from (theirs before the lender's own), by the root
    // frame of the import: they run once, as that frame is reached, before it places anything.
    struct LentInit {
        int frame = 0;
        FrameCommand command{FrameCommand::InitAction};
    };
    std::vector<LentInit> lentInits;

    // Text of the movie (UTF-8 from version 6, Windows-1252 before) as wide text.
    std::wstring Decode(const std::string& text) const;

    // A line for the log, as LogLine keeps it.
    void Note(std::string line);

  private:
    friend class MovieLoader;
    std::shared_ptr<MemoryBudget> budget_;
    // The bytes, the root timeline, the exports and imports (each character holds its own).
    BudgetShare charge_;
    std::size_t madeBytes_ = 0;
    std::vector<std::uint8_t> bytes_;  // the uncompressed file; spans point here
    std::unordered_map<std::uint16_t, std::unique_ptr<Character>> characters_;
    mutable DecodedBitmaps bitmaps_;
    // Borrowed characters by our id, owned by their lenders (destroyed before the characters
    // above, so a lender's pictures never outlive what they point at).
    std::unordered_map<std::uint16_t, Character*> borrowed_;
    std::vector<std::shared_ptr<Movie>> lenders_;
    // The lenders' exports under our ids (nested lenders' after each lender's own), and the
    // one each borrowed character belongs to.
    std::vector<std::unordered_map<std::string, std::uint16_t>> libraries_;
    std::unordered_map<std::uint16_t, std::size_t> libraryOf_;
};

// Windows-1252 or UTF-8 (invalid sequences become U+FFFD) to wide text.
std::wstring DecodeText(const std::string& text, bool utf8);

}  // namespace swfplayer
