#pragma once
// The headless player: loads a movie from a file or bytes, advances it one tick per Step
// and draws its current frame into a picture the caller gives. The caller owns the clock;
// nothing here runs on a timer. Drawing fits the stage into the view size keeping its
// proportions (the borders in the movie's background colour) and does not clip to the
// stage, so what lies past its edges shows in the borders.

#include <QImage>
#include <QPoint>
#include <QSize>
#include <atomic>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/ResidentMemory.h"
#include "platform/WorkCheckpoint.h"
#include "platform/swfplayer/movie/MemoryBudget.h"
#include "platform/swfplayer/movie/Movie.h"
#include "platform/swfplayer/render/Renderer.h"
#include "platform/swfplayer/display/Runtime.h"
#include "platform/swfplayer/script/host/ScriptHost.h"
#include "platform/swfplayer/sound/Sound.h"

namespace swfplayer {

class Player {
  public:
    Player();
    ~Player();
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    // The work a movie (with its levels) may make: its length, its pictures, its scripts,
    // the work of a frame's filters and blend modes, the memory of what it makes outside its
    // scripts' heap (MemoryBudget).
    // Hosts keep the player's caps; a fuzz target narrows them. Set before loading.
    struct Limits {
        MovieLimits movie;
        avm1::Limits scripts;
        double frameFilterWork = Renderer::kMaxFrameWork;  // see Renderer
        std::size_t memory = MemoryBudget::kDefaultBytes;  // bytes
    };
    void SetLimits(const Limits& limits) { limits_ = limits; }
    // A flag the program sets when it ends (a signal handler may): while it is set, the
    // running script ends within some thousands of actions, long work (a picture decoded, a
    // movie read, text laid out, a filter) between its rows, tags or blocks, and so does every
    // script after it, so that a long tick does not hold the program up; no tick is played or
    // drawn after it (Step and Render do nothing). Kept for the movies loaded after.
    void SetStopFlag(const std::atomic<bool>* flag);
    // Behind the budgets' units, the processor time of the thread bounds what a call of the
    // player does: each budget of the scripts (a tick's, an input event's) may take
    // Limits::scripts.Time(), drawing a frame as much again, loading a movie LoadTime(). Past
    // it a script stops as past its units ("the script ran too long"), and long work outside
    // scripts ends with its result refused: a load fails saying why, a frame is left
    // unfinished, the rest of a tick's work is skipped, each with a line in the log. Time the
    // thread spends between the player's calls does not count.
    std::int64_t LoadTime() const;

    // A movie that makes more than its memory allows (its budget, or its scripts' heap still
    // past their limit at the end of a tick), or whose allocation fails, or that reaches a
    // bound of the scripts outside any script, is stopped for good: a line in the log says
    // why, what it made is let go, and nothing of it runs or draws again (the view shows its
    // background). Never the program.
    bool Halted() const { return halted_; }
    // Behind the budgets, the process's resident memory: once it has grown by more than
    // MemoryBackstop during the player's calls since the movie started (what the host makes
    // between them does not count), the movie's work ends at its next checkpoint as past its
    // budget (read at most once a millisecond), so that memory no charge covers still stops
    // near the budgets. The budgets (the movie's and its scripts') with an eighth more and
    // 128 MB: what the allocator keeps beyond what the charges count, the caches of glyphs and
    // fonts, a frame's layers, code first run.
    std::size_t MemoryBackstop() const;
    // What the movie and its levels hold outside the scripts' heap (null without a movie).
    const MemoryBudget* Budget() const { return budget_.get(); }

    // Each replaces the current movie; on failure (MovieError) the player is left empty.
    // folder: where the movie's own local movies may be loaded from (Load: the movie's).
    void Load(const std::string& path);
    void LoadBytes(std::vector<std::uint8_t> bytes, std::filesystem::path folder = {});
    void Unload() { Unload(true); }
    bool Loaded() const { return runtime_ != nullptr; }

    // The movie's clock: a steady count of milliseconds (from any start) that getTimer and
    // the interval timers read from the moment a movie is loaded into level 0. Hosts that
    // play in real time give the wall clock (SteadyClock); without one, the frame clock
    // counts the ticks at the movie's frame rate, so runs are reproducible. Set before loading.
    using Clock = std::function<double()>;
    void SetClock(Clock clock) { clock_ = std::move(clock); }
    static double SteadyClock();

    // One tick of the movie's timelines (the first shows frame 0), its frame actions and
    // clip events; a movie a script asked for replaces this one after the tick. All a tick
    // does (its scripts, the objects it places, makes and takes away, the events it sends,
    // the text it lays out) is paid from its budget of script actions (Limits::scripts):
    // past it the tick's scripts and events left are skipped, and the work done past it is
    // made up by dropping the ticks after, as a slow Flash Player drops frames (only their
    // sound plays; the movie's clock moves on).
    void Step();
    // The ticks dropped since the movie was loaded.
    int DroppedTicks() const { return dropped_; }
    // Between ticks: runs the interval timers due by the clock, each at most once, as
    // Flash checks them between frames. True when one ran (a script may have changed what
    // a frame draws).
    bool RunTimers();
    // Draws the current frame into target with the view's top left corner at offset.
    void Render(QImage& target, QPoint offset = QPoint(0, 0));

    // The drawing size in pixels; the movie's own size until set. The movie's Stage.scaleMode
    // and align say how the stage fills it (with "noScale" the stage is the view).
    void SetViewSize(QSize size);
    QSize ViewSize() const;
    QSize MovieSize() const;  // pixels
    float FrameRate() const;
    int FrameCount() const;
    // The root's current frame from 0; -1 before the first Step or without a movie.
    int FrameNumber() const;

    bool Playing() const;
    void Play();
    void Stop();
    void SetLoop(bool loop);
    // Moves the root to a frame (from 0, clamped) and plays or stops there.
    void GotoFrame(int frame, bool play);
    // False (nothing moves) when the root has no such label.
    bool GotoLabel(const std::string& label, bool play);
    // Moves any clip; the frame actions this causes run before it returns.
    void GotoClipFrame(Clip& clip, int frame, bool play);

    // Scripts and input; null without a movie (or for an ActionScript 3 movie's scripts).
    ScriptHost* Scripts() { return scripts_.get(); }
    // Input in view pixels (as drawn by Render at offset 0).
    void MouseMove(QPointF view);
    void MouseDown();
    void MouseUp();
    void KeyDown(int virtualKey, int character);
    void KeyUp(int virtualKey);
    // The wheel turned by delta lines, positive away from the user (Flash's delta).
    void MouseWheel(int delta);
    // Where web and mail addresses go (the desktop opens them); set before loading. The
    // movie, with its levels, opens one address for each click or key press delivered here
    // (MouseDown, KeyDown): a flood opens one, the rest are refused with a line in the log.
    std::function<void(const std::string& url, const std::string& window)> openUrl;
    std::function<void(bool visible)> showCursor;
    // Every line the movie's scripts (and those of its levels) trace, as they run; set before
    // loading. Without it the lines go to the log.
    std::function<void(const std::string& line)> trace;
    // What the movie or one of its levels says with fscommand(command, args) (the control's
    // FSCommand event): "quit", "fullscreen", "exec" ... are the host's to honour or ignore.
    std::function<void(const std::string& command, const std::string& args)> fscommand;

    // Sound: each Step mixes one tick's share of the movie's sound (Mixer::kRate frames a
    // second, stereo, the share rounded so that no sample is lost between ticks). It goes
    // to audioOut when set (the host's output) and, while recording, to RecordedAudio.
    std::function<void(std::span<const std::int16_t>)> audioOut;
    void RecordAudio(bool on) { recording_ = on; }
    const std::vector<std::int16_t>& RecordedAudio() const { return recorded_; }
    Mixer* GetMixer() { return mixer_.get(); }

    // Movies a script loaded into levels above 0: they play over this one on its stage, with
    // its clock and sound; null when the level is empty. A level gets the mouse button when
    // it has a button under the mouse (the highest such level), moves and keys always.
    static constexpr std::size_t kMaxLevels = 16;
    Player* Level(int level);

    // The stage-twips-to-view-pixels mapping for a view at offset, by the movie's scale mode
    // and alignment.
    QTransform StageTransform(QPoint offset = QPoint(0, 0)) const;
    // What loading skipped and runtime notes.
    const std::vector<std::string>& Log() const;
    Runtime* GetRuntime() { return runtime_.get(); }
    const Movie* GetMovie() const { return movie_.get(); }
    Renderer& GetRenderer() { return renderer_; }

  private:
    // Runs work of the movie's; a movie past its memory, or a failed allocation, stops it.
    template <class Work>
    void Guarded(Work&& work);
    // While a call of the level 0 player runs: its watch counts the thread's time, and long
    // work ends through it (EndWork).
    class Running;
    static void EndWork(void* player, platform::WorkEnd why);
    // The process past the memory backstop: ends the work as a charge past the budget does.
    static void EndOverMemory(void* player);
    // Stops the movie for good (see Halted).
    void Halt(const std::string& why);
    // Lets the movie's work go; movieToo: the movie read and its log too (else it stays,
    // halted).
    void Unload(bool movieToo);
    void MixTick();
    // Loads into levels wait for the end of the tick: one a level (a later request replaces a
    // waiting one in its place), under the cap the movie's other loads wait under; those a
    // tick's budget cannot pay wait for the next.
    struct PendingLevel {
        int level;
        std::filesystem::path path;
        std::string url;  // as its _url shows it
        int asker;        // the level whose movie asked (its requests go with it)
    };
    void QueueLevel(PendingLevel load);
    void LoadLevels();
    // A picture file into this level player: a movie of one empty frame (version and stage
    // of level 0's) whose root holds the picture at its origin; what decoding it cost, in
    // action units (PictureWork::Units). Throws MovieError.
    std::uint64_t LoadPicture(const std::filesystem::path& path, const Movie& host);
    // An address the movie or one of its levels opens (on the level 0 player).
    void OpenUrl(const std::string& url, const std::string& window);
    // The user gave the movie a click or a key press: it may open one more address.
    void UserAction();

    Player* host_ = nullptr;  // the level 0 player of a level
    int levelNumber_ = 0;     // the level this player plays in
    Limits limits_;
    const std::atomic<bool>* stopFlag_ = nullptr;
    // What watches the movie's work (level 0's; the levels run under it): the scripts' budgets
    // and what runs with them, and the drawing of a frame.
    platform::WorkWatch watch_, drawing_;
    platform::MemoryBound memory_;  // what both look at (MemoryBackstop)
    int running_ = 0;               // calls of the player under way (see Running)
    // The program's stop flag, a level's its host's.
    const std::atomic<bool>* StopFlag() const { return host_ ? host_->stopFlag_ : stopFlag_; }
    bool Stopping() const { return StopFlag() && StopFlag()->load(std::memory_order_relaxed); }
    Clock clock_;
    std::map<int, std::unique_ptr<Player>> levels_;
    std::vector<PendingLevel> pendingLevels_;
    Player* pressed_ = nullptr;  // where the mouse button went down
    bool mayOpenUrl_ = false;    // a user action has come since the last address opened
    bool refusalNoted_ = false;  // an address refused since, with a line in the log

    bool halted_ = false;
    int dropped_ = 0;
    std::shared_ptr<MemoryBudget> budget_;  // the level 0 player's, shared by its levels
    std::shared_ptr<Movie> movie_;
    std::unique_ptr<Runtime> runtime_;
    std::unique_ptr<ScriptHost> scripts_;
    std::unique_ptr<Mixer> mixer_;
    std::filesystem::path pendingMovie_;
    double audioDue_ = 0;  // frames owed to the output, below one
    bool recording_ = false;
    std::vector<std::int16_t> recorded_;
    Renderer renderer_;
    QSize view_;
};

}  // namespace swfplayer
