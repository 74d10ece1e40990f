#include "platform/swfplayer/Player.h"

#include "platform/swfplayer/render/FocusOverlay.h"

#include <QPainter>
#include <algorithm>
#include <climits>
#include <chrono>
#include <cstdint>
#include <cmath>
#include <iterator>
#include <optional>
#include <string>

#include "platform/NumberCast.h"
#include "platform/ReadableFile.h"
#include "platform/swfplayer/FreedMemory.h"
#include "platform/swfplayer/load/Imports.h"
#include "platform/swfplayer/load/Loader.h"
#include "platform/swfplayer/movie/Bitmap.h"
#include "platform/swfplayer/movie/Error.h"

namespace swfplayer {

Player::Player() {
    KeepFreedMemoryForReuse();
    watch_.Pause();  // it runs while the player's calls do
    watch_.SetMemoryBound(&memory_);
    drawing_.SetMemoryBound(&memory_);
}

Player::~Player() {
    Unload();  // the levels share this movie's interpreter: they go first
}

class Player::Running {
  public:
    explicit Running(Player& player) : player_(player), scope_(player.watch_, EndWork, &player) {
        if (player_.running_++ > 0) return;
        player_.watch_.Resume();
        player_.memory_.Resume();
    }
    ~Running() {
        if (--player_.running_ > 0) return;
        player_.watch_.Pause();
        player_.memory_.Pause();
    }
    Running(const Running&) = delete;
    Running& operator=(const Running&) = delete;

  private:
    Player& player_;
    platform::CheckpointScope scope_;
};

void Player::EndWork(void* player, platform::WorkEnd why) {
    auto& p = *static_cast<Player*>(player);
    // Inside a script (or a native, getter or conversion the player called) the script ends;
    // elsewhere the work is refused.
    if (p.scripts_ && p.scripts_->Engine().Running()) p.scripts_->Engine().EndScript(why);
    if (why == platform::WorkEnd::Stopping)
        throw WorkEndedError("swfplayer::Player::EndWork", __FILE__, __LINE__, "the player is stopping");
    throw OverTimeError("swfplayer::Player::EndWork", __FILE__, __LINE__, "the work ran past the time it may take");
}

void Player::EndOverMemory(void* player) {
    auto& p = *static_cast<Player*>(player);
    if (p.budget_) p.budget_->Fail();  // stopped at the end of the call whoever catches it
    throw MemoryExceeded();
}

std::size_t Player::MemoryBackstop() const {
    const auto sum = [](std::size_t a, std::size_t b) { return a > SIZE_MAX - b ? SIZE_MAX : a + b; };
    const std::size_t budgets = sum(limits_.memory, limits_.scripts.memory);
    return sum(sum(budgets, budgets / 8), std::size_t(128) << 20);
}

namespace {

// Nanoseconds as seconds for a message: "4", "5.4".
std::string SecondsText(std::int64_t nanoseconds) {
    const double tenths = std::round(double(nanoseconds) / 1e8);
    const auto whole = static_cast<long long>(tenths / 10);
    const auto tenth = static_cast<long long>(tenths) % 10;
    return std::to_string(whole) + (tenth ? "." + std::to_string(tenth) : "");
}

// The processor nanoseconds a unit of a load's work may take: reading a movie's tags and
// inflating its body cost more a unit than the scripts' actions do.
constexpr double kLoadUnitNanoseconds = 4 * avm1::Limits::kPlainActionNanoseconds;

}  // namespace

std::int64_t Player::LoadTime() const {
    // The largest movie the player reads, at the time a unit of it may take.
    const double units = double(Movie::kLoadUnits) + double(limits_.movie.bytes) / 4;
    return std::max(limits_.scripts.Time(), static_cast<std::int64_t>(units * kLoadUnitNanoseconds));
}

template <class Work>
void Player::Guarded(Work&& work) {
    if (halted_ || !runtime_) return;
    if (host_) {  // a level's work stops its level 0 player
        work();
        return;
    }
    const Running running(*this);
    try {
        work();
    } catch (const WorkEndedError& e) {
        if (runtime_) runtime_->Note(std::string(e.what()) + "; the rest of it was skipped");
    } catch (const MemoryExceeded& e) {
        Halt(e.what());
        return;
    } catch (const std::bad_alloc&) {
        Halt("out of memory");
        return;
    } catch (const avm1::ScriptAbort& a) {  // a script's bound reached where no script runs
        Halt(a.why);
        return;
    }
    if (budget_ && budget_->Spent()) Halt(MemoryExceeded().what());
}

void Player::Halt(const std::string& why) {
    halted_ = true;
    // Said even when the log is full: it is the last line the movie gets.
    if (movie_) movie_->notes.push_back(LogLine(why + "; the movie was stopped"));
    pendingMovie_.clear();
    if (scripts_) scripts_->Abandon();
    Unload(false);
}

void Player::SetStopFlag(const std::atomic<bool>* flag) {
    stopFlag_ = flag;
    watch_.SetStopFlag(flag);
    drawing_.SetStopFlag(flag);
}

void Player::Load(const std::string& path) try {
    platform::ReadableFile file;
    if (const int error = file.Open(path))
        SWFPLAYER_THROW("swfplayer::Player::Load",
                        "cannot open " + path + ": " + platform::OpenErrorText(error));
    if (file.Size() > limits_.movie.bytes)
        SWFPLAYER_THROW("swfplayer::Player::Load", "movie larger than the player's cap: " + path);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(file.Size()));
    if (file.ReadExactly(bytes.data(), bytes.size()) != 0)
        SWFPLAYER_THROW("swfplayer::Player::Load", "cannot read " + path);
    LoadBytes(std::move(bytes), std::filesystem::absolute(path).parent_path());
    runtime_->url = "file://" + std::filesystem::absolute(path).generic_string();
    if (!host_ && scripts_) scripts_->SetMoviePath(std::filesystem::absolute(path));
} catch (const std::bad_alloc&) {
    Unload();
    SWFPLAYER_THROW("swfplayer::Player::Load", "out of memory for " + path);
} catch (const OverTimeError&) {
    // The main movie's refusal names it and the limit it passed (a level's is noted in its
    // host's log, which names it).
    if (host_) throw;
    SWFPLAYER_THROW("swfplayer::Player::Load", "the movie " + path + " took more than the " +
                                                   SecondsText(LoadTime()) + " processor-seconds a load may take");
} catch (const OverBudgetError&) {
    if (host_) throw;
    SWFPLAYER_THROW("swfplayer::Player::Load", "the movie " + path + " needs more than the " +
                                                   std::to_string(limits_.memory >> 20) +
                                                   " MB of memory a movie may hold");
}

void Player::LoadBytes(std::vector<std::uint8_t> bytes, std::filesystem::path folder) try {
    // A level loads within its host's tick; level 0's load has a time of its own.
    std::optional<Running> running;
    if (!host_) {
        running.emplace(*this);
        watch_.Allow(LoadTime());
    }
    Unload();
    // Counted from what the process holds now (a host's own memory, a movie before this one),
    // and only while the player's calls run (not what its host makes between them).
    if (!host_) memory_.Allow(MemoryBackstop(), EndOverMemory, this);
    budget_ = host_ ? host_->budget_ : std::make_shared<MemoryBudget>(limits_.memory);
    movie_ = Movie::Load(std::move(bytes), limits_.movie, budget_);
    load::ResolveImports(*movie_, folder, limits_.movie);
    runtime_ = std::make_unique<Runtime>(movie_, budget_);
    ScriptHost* shared = host_ ? host_->scripts_.get() : nullptr;
    scripts_ = std::make_unique<ScriptHost>(*runtime_, std::move(folder), shared, shared ? levelNumber_ : 0,
                                            limits_.scripts);
    if (!shared) scripts_->Engine().SetWatch(&watch_);  // a level runs on level 0's engine
    scripts_->levelRoot = [this](int level) -> Clip* {
        Player* p = Level(level);
        return p && p->runtime_ ? &p->runtime_->Root() : nullptr;
    };
    scripts_->openUrl = [this](const std::string& url, const std::string& window) {
        (host_ ? *host_ : *this).OpenUrl(url, window);
    };
    Player& top = host_ ? *host_ : *this;
    scripts_->replaceMovie = [&top](const std::filesystem::path& movie) { top.pendingMovie_ = movie; };
    scripts_->loadLevel = [&top](int level, const std::filesystem::path& movie, const std::string& url,
                                 int asker) {
        top.QueueLevel({level, movie, url, asker});
    };
    scripts_->showCursor = [&top](bool visible) {
        if (top.showCursor) top.showCursor(visible);
    };
    if (top.trace) scripts_->trace = [&top](const std::string& line) { top.trace(line); };
    scripts_->fsCommand = [&top](const std::string& command, const std::string& args) {
        if (top.fscommand) top.fscommand(command, args);
    };
    mixer_ = std::make_unique<Mixer>();
    mixer_->budget = budget_;
    mixer_->note = [this](const std::string& line) { movie_->Note(line); };
    // An event sound's decoding is paid from the tick's budget before it is done.
    mixer_->pay = [&top](std::uint64_t units) {
        if (!top.scripts_) return true;
        avm1::Interp& engine = top.scripts_->Engine();
        if (units > engine.WorkLeft()) return false;
        engine.Spend(units);
        return true;
    };
    mixer_->transformOf = [](DisplayObject* owner) {
        SoundTransform t;
        for (int depth = 0; owner && depth < 1000; owner = owner->parent, ++depth) t = t.Within(owner->sound);
        return t;
    };
    if (!shared) {
        scripts_->Host().mixer = mixer_.get();
        scripts_->Host().viewSize = ViewSize();
        if (clock_) {
            // The movie starts playing now (a movie replacing level 0 starts again).
            const double start = clock_();
            scripts_->Host().clock = [clock = clock_, start] { return std::max(0.0, clock() - start); };
        }
    }
    scripts_->setVolume = [this](int volume) {
        mixer_->SetVolume(volume);
        for (auto& [n, level] : levels_) level->mixer_->SetVolume(volume);
    };
    scripts_->stopSounds = [this] { mixer_->StopAll(); };
    scripts_->buttonSound = [this](const ButtonCharacter& button, int index) {
        const Character* sound = movie_->Find(button.sounds[index]);
        if (sound && sound->kind == CharacterKind::Sound)
            mixer_->StartEvent(static_cast<const SoundCharacter&>(*sound), button.soundInfo[index]);
    };
    runtime_->soundHandler = [this](Clip& clip, const FrameCommand& c) {
        if (c.type == FrameCommand::StreamBlock) {
            if (clip.timeline->stream.present)
                mixer_->StreamBlock(runtime_->HandleOf(clip), clip.timeline->stream, clip.frame,
                                    c.previousBlockFrame, c.bytes);
            return;
        }
        const Character* sound = clip.runtime.GetMovie().Find(c.soundId);  // a loaded movie's own
        if (sound && sound->kind == CharacterKind::Sound)
            mixer_->StartEvent(static_cast<const SoundCharacter&>(*sound), c.sound, runtime_->HandleOf(clip));
    };
} catch (const MemoryExceeded& e) {
    Unload();
    throw OverBudgetError("swfplayer::Player::LoadBytes", __FILE__, __LINE__, e.what());
} catch (const std::bad_alloc&) {
    Unload();
    SWFPLAYER_THROW("swfplayer::Player::LoadBytes", "out of memory for the movie");
} catch (const MovieError&) {
    Unload();  // left empty, whatever step failed
    throw;
}

void Player::Unload(bool movieToo) {
    // What the scripts finish as they go (loads completed) is not cut off outside them: an
    // end thrown here would leave a destructor.
    const platform::WorkWatch unbounded;
    const platform::CheckpointScope calm(
        unbounded, [](void*, platform::WorkEnd) {}, nullptr);
    pressed_ = nullptr;
    levels_.clear();
    pendingLevels_.clear();
    if (scripts_ && !host_) scripts_->Host().mixer = nullptr;
    mixer_.reset();
    scripts_.reset();
    runtime_.reset();
    renderer_ = Renderer();
    if (!movieToo) return;
    movie_.reset();
    budget_.reset();
    halted_ = false;
    dropped_ = 0;
}

QSize Player::MovieSize() const {
    if (!movie_) return {};
    return QSize(static_cast<int>(std::lround(movie_->frameRect.width() / 20)),
                 static_cast<int>(std::lround(movie_->frameRect.height() / 20)));
}

void Player::SetViewSize(QSize size) {
    view_ = size;
    if (scripts_ && !host_) scripts_->Host().viewSize = ViewSize();
}

QSize Player::ViewSize() const {
    if (host_) return host_->ViewSize();
    return view_.isValid() && !view_.isEmpty() ? view_ : MovieSize();
}

float Player::FrameRate() const {
    return movie_ ? movie_->frameRate : 0;
}

int Player::FrameCount() const {
    return runtime_ ? runtime_->Root().FrameCount() : 0;
}

int Player::FrameNumber() const {
    return runtime_ ? runtime_->Root().frame : -1;
}

bool Player::Playing() const {
    return runtime_ && runtime_->Root().playing;
}

void Player::Play() {
    if (runtime_) runtime_->Root().playing = true;
}

void Player::Stop() {
    if (runtime_) runtime_->Root().playing = false;
}

void Player::SetLoop(bool loop) {
    if (runtime_) runtime_->loop = loop;
}

void Player::Step() {
    // A program ending waits for no more ticks: a storm of clips left by a stopped script
    // would still take seconds a tick.
    if (Stopping()) return;
    Guarded([this] {
        if (scripts_ && !scripts_->StartTick()) {
            // Dropped: the work of the ticks before took its budget. Sound plays on.
            ++dropped_;
            runtime_->Drop();
            for (auto& [n, level] : levels_) level->runtime_->Drop();
            MixTick();
            return;
        }
        runtime_->Tick();
        if (scripts_) scripts_->AfterTick();
        for (auto& [n, level] : levels_) {
            level->runtime_->Tick();
            if (level->scripts_) level->scripts_->AfterTick();
        }
        MixTick();
        LoadLevels();
    });
    // Scripts that still hold more than their memory at the end of a tick stop at their
    // first allocation, tick after tick: the movie stops instead.
    if (!halted_ && scripts_ && !host_ && scripts_->Engine().HoldsTooMuch() &&
        scripts_->HeldBytes() > limits_.scripts.memory)
        Halt("the scripts hold too much memory");
    if (!halted_ && !pendingMovie_.empty()) {
        const std::filesystem::path next = std::exchange(pendingMovie_, {});
        try {
            Load(next.string());
        } catch (const MovieError& e) {
            if (runtime_) runtime_->Note(std::string("the movie asked for cannot be loaded: ") + e.what());
        }
    }
}

bool Player::RunTimers() {
    bool ran = false;
    if (scripts_ && !host_) Guarded([&] { ran = scripts_->RunTimers(); });
    return ran && !halted_;
}

double Player::SteadyClock() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

Player* Player::Level(int level) {
    auto it = levels_.find(level);
    return it == levels_.end() ? nullptr : it->second.get();
}

namespace {

// A picture's pixels a level takes at most.
constexpr long long kMaxLevelPicturePixels = 16LL << 20;
// What of a picture file is read for its size: a JPEG's frame header may follow its
// metadata, which is seldom longer.
constexpr std::size_t kPictureHeadBytes = 64 * 1024;

bool StartsWith(const std::vector<std::uint8_t>& bytes, std::string_view magic) {
    return bytes.size() >= magic.size() &&
           std::equal(magic.begin(), magic.end(), bytes.begin(),
                      [](char c, std::uint8_t b) { return static_cast<std::uint8_t>(c) == b; });
}

bool IsPictureBytes(const std::vector<std::uint8_t>& bytes) {
    return StartsWith(bytes, "\xFF\xD8") || StartsWith(bytes, "\x89PNG") || StartsWith(bytes, "GIF8");
}

// The size a picture's head announces (PNG's header chunk, GIF's screen, a JPEG's frame
// header among the markers before it); empty when the head does not say.
QSize AnnouncedSize(const std::vector<std::uint8_t>& head) {
    auto u16 = [&head](std::size_t at, bool big) {
        return big ? head[at] << 8 | head[at + 1] : head[at + 1] << 8 | head[at];
    };
    if (StartsWith(head, "\x89PNG") && head.size() >= 24) {
        auto u32 = [&head](std::size_t at) {
            return std::uint32_t(head[at]) << 24 | std::uint32_t(head[at + 1]) << 16 |
                   std::uint32_t(head[at + 2]) << 8 | head[at + 3];
        };
        const std::uint32_t w = u32(16), h = u32(20);
        return QSize(int(std::min<std::uint32_t>(w, INT_MAX)), int(std::min<std::uint32_t>(h, INT_MAX)));
    }
    if (StartsWith(head, "GIF8") && head.size() >= 10) return QSize(u16(6, false), u16(8, false));
    if (!StartsWith(head, "\xFF\xD8")) return {};
    for (std::size_t at = 2; at + 4 <= head.size();) {
        if (head[at] != 0xFF) return {};
        const int marker = head[at + 1];
        if (marker == 0xFF) {  // fill byte
            ++at;
            continue;
        }
        if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            at += 2;
            continue;
        }
        const bool frame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) return at + 9 <= head.size() ? QSize(u16(at + 7, true), u16(at + 5, true)) : QSize();
        if (marker == 0xDA || marker == 0xD9) return {};
        at += 2 + std::size_t(u16(at + 2, true));
    }
    return {};
}

bool IsPicture(const std::filesystem::path& path) {
    platform::ReadableFile file;
    std::vector<std::uint8_t> head(4);
    if (file.Open(path.string()) != 0 || file.Size() < head.size() ||
        file.ReadExactly(head.data(), head.size()) != 0)
        return false;
    return IsPictureBytes(head);
}

// An uncompressed movie of one empty frame: the stage (twips), the version and rate given.
std::vector<std::uint8_t> EmptyMovie(int version, const QRectF& stage, float rate) {
    std::vector<std::uint8_t> out = {'F', 'W', 'S', static_cast<std::uint8_t>(std::clamp(version, 1, 255)),
                                     0,   0,   0,   0};
    // The rectangle: 31 bits a field.
    std::uint64_t acc = 0;
    int bits = 0;
    auto put = [&](std::uint32_t value, int n) {
        for (int i = n - 1; i >= 0; --i) {
            acc = (acc << 1) | ((value >> i) & 1);
            if (++bits == 8) {
                out.push_back(static_cast<std::uint8_t>(acc));
                acc = 0;
                bits = 0;
            }
        }
    };
    put(31, 5);
    for (double v : {stage.left(), stage.right(), stage.top(), stage.bottom()})
        put(static_cast<std::uint32_t>(ClampedInt<std::int32_t>(v, -(1 << 29), 1 << 29)), 31);
    if (bits) put(0, 8 - bits);
    const int fixed = ClampedInt<int>(std::round(rate * 256), 0, 0xFFFF);
    for (int b : {fixed & 0xFF, fixed >> 8, 1, 0, 0x40, 0x00, 0, 0})
        out.push_back(static_cast<std::uint8_t>(b));
    const auto length = static_cast<std::uint32_t>(out.size());
    for (int i = 0; i < 4; ++i) out[4 + i] = static_cast<std::uint8_t>(length >> (8 * i));
    return out;
}

}  // namespace

std::uint64_t Player::LoadPicture(const std::filesystem::path& path, const Movie& host) {
    platform::ReadableFile file;
    if (file.Open(path.string()) != 0 || file.Size() > limits_.movie.bytes)
        SWFPLAYER_THROW("swfplayer::Player::LoadPicture", "cannot read " + path.string());
    // The head first: a picture announcing more pixels than a level takes is refused before
    // the rest of its file is read.
    const auto size = static_cast<std::size_t>(file.Size());
    std::vector<std::uint8_t> bytes(std::min(size, kPictureHeadBytes));
    if (file.ReadExactly(bytes.data(), bytes.size()) != 0)
        SWFPLAYER_THROW("swfplayer::Player::LoadPicture", "cannot read " + path.string());
    if (!IsPictureBytes(bytes))
        SWFPLAYER_THROW("swfplayer::Player::LoadPicture", "not a picture the player loads: " + path.string());
    auto tooLarge = [](QSize side) {
        return static_cast<long long>(side.width()) * side.height() > kMaxLevelPicturePixels;
    };
    QSize side = AnnouncedSize(bytes);
    if (!side.isEmpty() && tooLarge(side))
        SWFPLAYER_THROW("swfplayer::Player::LoadPicture",
                        "the picture is larger than a level takes (" + std::to_string(side.width()) + " x " +
                            std::to_string(side.height()) + "): " + path.string());
    const std::size_t head = bytes.size();
    bytes.resize(size);
    if (file.ReadExactly(bytes.data() + head, size - head) != 0)
        SWFPLAYER_THROW("swfplayer::Player::LoadPicture", "cannot read " + path.string());
    const PictureWork work = MeasurePicture(bytes);
    side = work.size;
    if (side.isEmpty() || tooLarge(side))
        SWFPLAYER_THROW("swfplayer::Player::LoadPicture", "not a picture the player loads: " + path.string());
    QImage image;
    {
        // The picture and what its decoding holds, in the movie's memory (the pictures its
        // movies hold let go as they must).
        const std::size_t need =
            DecodedBitmaps::PictureBytes(static_cast<long long>(side.width()) * side.height()) +
            work.decodeBytes;
        if (!host.SharedBudget()->MakeRoom(need, true))
            SWFPLAYER_THROW("swfplayer::Player::LoadPicture",
                            "the movie's memory has no room for the picture: " + path.string());
        BudgetShare decoding(host.SharedBudget());
        decoding.Set(need);
        image = DecodeJpeg({}, bytes);
    }
    if (image.isNull())
        SWFPLAYER_THROW("swfplayer::Player::LoadPicture", "damaged picture: " + path.string());
    LoadBytes(EmptyMovie(host.version, host.frameRect, host.frameRate), path.parent_path());
    movie_->byteLength = bytes.size();
    runtime_->url = "file://" + std::filesystem::absolute(path).generic_string();
    Clip& root = runtime_->Root();
    root.loadedBytes = bytes.size();
    runtime_->Insert(root, kLowestDepth + kDepthOffset,
                     std::make_unique<BitmapObject>(
                         std::make_shared<BitmapData>(image, image.hasAlphaChannel()), &root, *runtime_));
    return work.Units();
}

void Player::QueueLevel(PendingLevel load) {
    // A level asked for again: the last request, in the first one's place.
    auto same = std::find_if(pendingLevels_.begin(), pendingLevels_.end(),
                             [&](const PendingLevel& p) { return p.level == load.level; });
    if (same != pendingLevels_.end()) {
        *same = std::move(load);
        return;
    }
    if (pendingLevels_.size() + scripts_->WaitingLoads() >= load::LoaderLimits().outstanding) {
        runtime_->Note("too many loads waiting; not loaded: " + load.path.string().substr(0, 200));
        return;
    }
    pendingLevels_.push_back(std::move(load));
}

void Player::LoadLevels() {
    std::vector<PendingLevel> due = std::exchange(pendingLevels_, {});
    avm1::Interp& engine = scripts_->Engine();
    for (std::size_t i = 0; i < due.size(); ++i) {
        if (engine.StopRequested()) return;  // the program is ending: nothing more loads
        // A movie past its memory is stopped once the tick is done: nothing more loads (a
        // load refused past it read up to what was left before it was refused).
        if (budget_->Spent()) return;
        if (engine.Spent()) {
            // The tick's budget is spent: the loads left wait first for a tick that can pay
            // them (a level asked for again since takes the last request).
            std::vector<PendingLevel> asked = std::exchange(pendingLevels_, {});
            for (std::size_t k = i; k < due.size(); ++k) QueueLevel(std::move(due[k]));
            for (PendingLevel& p : asked) QueueLevel(std::move(p));
            return;
        }
        // Each load may take as long as the largest movie takes to read.
        watch_.Allow(LoadTime());
        const PendingLevel load = due[i];
        const int level = load.level;
        if (level <= 0) continue;
        if (pressed_ == Level(level)) pressed_ = nullptr;
        if (Player* going = Level(level)) {
            if (going->runtime_) going->runtime_->UnloadLevel();
            // What the movie going asked for and is still waiting goes with it.
            scripts_->LevelGoing(level);
            auto asked = [level](const PendingLevel& p) { return p.asker == level; };
            due.erase(std::remove_if(due.begin() + std::ptrdiff_t(i) + 1, due.end(), asked), due.end());
            std::erase_if(pendingLevels_, asked);
        }
        levels_.erase(level);
        const std::filesystem::path& path = load.path;
        const std::string& url = load.url;
        if (path.empty()) continue;
        if (levels_.size() >= kMaxLevels) {
            runtime_->Note("too many levels: " + path.string() + " is not loaded");
            continue;
        }
        auto player = std::make_unique<Player>();
        player->host_ = this;
        player->levelNumber_ = level;
        player->limits_ = limits_;
        try {
            std::uint64_t pictureUnits = 0;
            if (IsPicture(path))
                pictureUnits = player->LoadPicture(path, *movie_);
            else
                player->Load(path.string());
            if (!url.empty()) player->runtime_->url = url;
            player->mixer_->SetVolume(mixer_->Volume());
            Player& arrived = *(levels_[level] = std::move(player));
            engine.Spend(pictureUnits ? pictureUnits : arrived.movie_->LoadUnits());
            arrived.runtime_->Tick();  // its first frame shows at once
            if (arrived.scripts_) arrived.scripts_->AfterTick();
        } catch (const MovieError& e) {
            runtime_->Note(std::string("the movie asked for cannot be loaded: ") + e.what());
        }
    }
}

void Player::MixTick() {
    const bool levelSound =
        std::any_of(levels_.begin(), levels_.end(), [](const auto& l) { return l.second->mixer_->Active(); });
    if (!mixer_ || (!audioOut && !recording_ && !mixer_->Active() && !levelSound)) return;
    audioDue_ += Mixer::kRate / std::max(movie_->frameRate, 0.01f);
    const auto frames = static_cast<std::size_t>(std::min(audioDue_, double(Mixer::kRate) * 100));
    audioDue_ -= double(frames);
    std::vector<std::int16_t> samples(frames * 2);
    mixer_->Mix(samples);
    if (levelSound) {
        std::vector<std::int16_t> more(samples.size());
        for (auto& [n, level] : levels_) {
            level->mixer_->SetTransform(mixer_->Transform());
            level->mixer_->Mix(more);
            for (std::size_t i = 0; i < samples.size(); ++i)
                samples[i] = static_cast<std::int16_t>(std::clamp(samples[i] + more[i], -32768, 32767));
        }
    }
    if (recording_) recorded_.insert(recorded_.end(), samples.begin(), samples.end());
    if (audioOut) audioOut(samples);
}

void Player::GotoClipFrame(Clip& clip, int frame, bool play) {
    // A host's goto past the end enters the last frame as any goto to it does (a script's
    // runs none of that frame's scripts).
    Guarded([&] {
        runtime_->Goto(clip, std::clamp(frame, 0, std::max(clip.FrameCount() - 1, 0)), play);
        runtime_->RunPending();
    });
}

namespace {
QPointF ViewToStage(const QTransform& stage, QPointF view) {
    bool ok = false;
    const QTransform inverse = stage.inverted(&ok);
    return ok ? inverse.map(view) : QPointF();
}
}  // namespace

void Player::MouseMove(QPointF view) {
    const QPointF stage = ViewToStage(StageTransform(), view);
    Guarded([&] {
        if (scripts_) scripts_->MouseMove(stage);
        for (auto& [n, level] : levels_)
            if (level->scripts_) level->scripts_->MouseMove(stage);
    });
}

void Player::OpenUrl(const std::string& url, const std::string& window) {
    if (!openUrl) {
        runtime_->Note("address not opened (no handler): " + url);
        return;
    }
    if (!mayOpenUrl_) {
        if (!std::exchange(refusalNoted_, true))
            runtime_->Note("address not opened: one address opens for each click or key press: " + url);
        return;
    }
    mayOpenUrl_ = false;
    openUrl(url, window);
}

void Player::UserAction() {
    mayOpenUrl_ = true;
    refusalNoted_ = false;
}

void Player::MouseDown() {
    UserAction();
    Guarded([this] {
        pressed_ = this;
        for (auto& [n, level] : levels_)
            if (level->scripts_ && level->scripts_->OverButton()) pressed_ = level.get();
        if (pressed_->scripts_) pressed_->scripts_->MouseDown();
    });
}

void Player::MouseUp() {
    Player* target = pressed_ ? pressed_ : this;
    pressed_ = nullptr;
    Guarded([target] {
        if (target->scripts_) target->scripts_->MouseUp();
    });
}

void Player::KeyDown(int virtualKey, int character) {
    UserAction();
    Guarded([&] {
        if (scripts_) scripts_->KeyDown(virtualKey, character);
        for (auto& [n, level] : levels_)
            if (level->scripts_) level->scripts_->KeyDown(virtualKey, character);
    });
}

void Player::KeyUp(int virtualKey) {
    Guarded([&] {
        if (scripts_) scripts_->KeyUp(virtualKey);
        for (auto& [n, level] : levels_)
            if (level->scripts_) level->scripts_->KeyUp(virtualKey);
    });
}

void Player::MouseWheel(int delta) {
    // The levels share this movie's interpreter, and with it the Mouse listeners.
    Guarded([&] {
        if (scripts_) scripts_->MouseWheel(delta);
    });
}

void Player::GotoFrame(int frame, bool play) {
    if (runtime_) GotoClipFrame(runtime_->Root(), frame, play);
}

bool Player::GotoLabel(const std::string& label, bool play) {
    if (!runtime_) return false;
    const int frame = runtime_->Root().timeline->FindLabel(label, movie_->version < 7);
    if (frame < 0) return false;
    GotoFrame(frame, play);
    return true;
}

QTransform Player::StageTransform(QPoint offset) const {
    if (host_) return host_->StageTransform(offset);  // a level lies on level 0's stage
    if (!movie_) return {};
    const QSize view = ViewSize();
    const double mw = movie_->frameRect.width() / 20, mh = movie_->frameRect.height() / 20;
    if (mw <= 0 || mh <= 0) return {};
    const auto& stage = scripts_ ? scripts_->Host().stage : script::RuntimeHost::StageSettings();
    double sx = std::min(view.width() / mw, view.height() / mh), sy = sx;
    if (stage.scaleMode == "noBorder") sx = sy = std::max(view.width() / mw, view.height() / mh);
    if (stage.scaleMode == "exactFit") sx = view.width() / mw, sy = view.height() / mh;
    if (stage.scaleMode == "noScale") sx = sy = 1;
    // Where the stage lies in the view: by its alignment, else centred.
    auto place = [&](double room, char before, char after) {
        if (stage.align.find(before) != std::string::npos) return 0.0;
        if (stage.align.find(after) != std::string::npos) return room;
        return room / 2;
    };
    const double tx =
        offset.x() + place(view.width() - mw * sx, 'L', 'R') - movie_->frameRect.left() / 20 * sx;
    const double ty =
        offset.y() + place(view.height() - mh * sy, 'T', 'B') - movie_->frameRect.top() / 20 * sy;
    return QTransform(sx / 20, 0, 0, sy / 20, tx, ty);
}

void Player::Render(QImage& target, QPoint offset) {
    if (target.isNull() || !movie_ || Stopping()) return;
    const QRect view(offset, ViewSize());
    if (halted_) {
        QPainter(&target).fillRect(view, movie_->background.rgb());
        return;
    }
    Guarded([&] {
        // The frame's drawing has a time of its own, its levels' within it.
        std::optional<platform::CheckpointScope> drawing;
        if (!host_) {
            drawing_.Allow(limits_.scripts.Time());
            drawing.emplace(drawing_, EndWork, this);
        }
        QPainter painter(&target);
        painter.setClipRect(view);
        const QTransform stage = StageTransform(offset);
        if (scripts_) scripts_->RefreshFields();
        renderer_.SetMaxFrameWork(limits_.frameFilterWork);
        renderer_.SetStopFlag(StopFlag());
        // A frame of the movie and its levels: the pictures of those it does not draw give way.
        if (!host_) budget_->NewFrame();
        if (!host_ && !renderer_.BottomCovers(*runtime_, stage, QRectF(view)))
            painter.fillRect(view, movie_->background.rgb());
        renderer_.Draw(painter, *runtime_, stage);
        painter.end();
        for (auto& [n, level] : levels_) level->Render(target, offset);
        // The focus, in whichever level it is, over them all.
        if (DisplayObject* focused = scripts_ && !host_ ? scripts_->FocusedObject() : nullptr) {
            QPainter over(&target);
            over.setClipRect(view);
            DrawFocus(over, renderer_, stage, *focused, scripts_->ShowFocusRect());
        }
    });
    if (halted_) QPainter(&target).fillRect(view, movie_->background.rgb());
}

const std::vector<std::string>& Player::Log() const {
    static const std::vector<std::string> none;
    return movie_ ? movie_->notes : none;
}

}  // namespace swfplayer
