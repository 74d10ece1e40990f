// Scripts' sounds, stage and video over several ticks in our player: sounds that end and
// say so, volume passed down to child clips, MP3 and FLV files read beside the movie, the
// stage as the view changes size.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/swfplayer/Player.h"
#include "platform/swfplayer/tests/MediaMovies.h"
#include "platform/swfplayer/tests/TestMovies.h"

namespace {

namespace fs = std::filesystem;
using testmovies::ScriptedMovie;

// A folder of its own for a test's files.
class Folder {
  public:
    // The process id keeps test programs running at the same time apart, and counter_ keeps
    // folders within one process apart. Creating "movie" also creates path_ above it, so a test
    // can put a file beside the movie or, one level up, outside the movie's folder.
    Folder()
        : path_(fs::temp_directory_path() /
                ("swfplayer_media_" + std::to_string(::getpid()) + "_" + std::to_string(counter_++))) {
        fs::create_directories(path_ / "movie");
    }
    // Deletes whatever the test wrote. The tests declare the Folder before the Player, so the
    // player is destroyed first and its files are still there while it lives.
    ~Folder() { fs::remove_all(path_); }
    fs::path operator/(const std::string& name) const { return path_ / name; }

  private:
    // Shared by the whole process. The constructor reads and raises it in one expression, so a
    // second Folder gets a new name even after the first is gone.
    static inline int counter_ = 0;
    fs::path path_;
};

// Replaces a file of the same name. The stream is a temporary, so the file is flushed and closed
// by the time the function returns and the player can open it at once.
void Write(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// The lines the movie at path traces over ticks ticks.
std::vector<std::string> Trace(swfplayer::Player& player, const fs::path& path, int ticks) {
    std::vector<std::string> lines;
    // Set before Load, so that nothing traced from the first moment on is missed.
    player.trace = [&](const std::string& line) { lines.push_back(line); };
    player.Load(path.string());
    // One Step is one tick. The test movies run at 12 frames a second, so 12 ticks stand for one
    // second of sound or video, however fast the test itself runs.
    for (int i = 0; i < ticks; ++i) player.Step();
    return lines;
}

// Asks the shell whether it finds the program, with all output thrown away. Tests that need an
// encoder skip themselves when this is false instead of failing.
bool HaveFfmpeg() {
    return std::system("command -v ffmpeg > /dev/null 2>&1") == 0;
}

// Frames 2 and 3 with the same script, which then runs once every tick.
std::vector<std::string> WithEveryTick(std::string first, const std::string& everyTick) {
    // The first script runs once, since both gotos lead to frame 2 and none to frame 1. The goto
    // is appended straight to everyTick, so that text must end in a complete statement, as the
    // callers do with a closing newline.
    return {std::move(first), everyTick + "gotoAndPlay(2);", everyTick + "gotoAndPlay(2);"};
}

// Checks the order in which completion handlers fire. From 0.4 s twice, u plays 2 x 0.1 s and ends
// at 0.2 s; s ends at 0.5 s; w plays 3 x 0.25 s and ends at 0.75 s. Attaching 'BEEP' must find the
// export "beep". Stopping 'tone' silences x and the first start of w, so x's handler never speaks
// and w's speaks once, for the start that follows the stop.
TEST(MediaScripts, AttachedSoundsEndInTheirOrderAndSaySo) {
    Folder folder;
    const fs::path movie = folder / "movie/sounds.swf";
    // beep lasts 0.5 s, tone 0.25 s.
    Write(movie,
          ScriptedMovie(
              8,
              {testmovies::ToneSound(1, 0.5), testmovies::Export(1, "beep"), testmovies::ToneSound(2, 0.25),
               testmovies::Export(2, "tone")},
              WithEveryTick(
                  "var s = new Sound(this); s.attachSound('beep'); trace(s.duration + ' ' + s.position);\n"
                  "s.onSoundComplete = function() { trace('beep ' + this.position); };\n"
                  "var u = new Sound(); u.attachSound('BEEP');\n"
                  "u.onSoundComplete = function() { trace('beep from 0.4 twice'); };\n"
                  "var w = new Sound(); w.attachSound('tone');\n"
                  "w.onSoundComplete = function() { trace('tone three times'); };\n"
                  "var x = new Sound(this); x.attachSound('tone');\n"
                  "x.onSoundComplete = function() { trace('stopped tone'); };\n"
                  "s.start(); u.start(0.4, 2); x.start(); x.stop('none'); w.start(0, 3); x.stop('tone');\n"
                  "n = 0; w.start(0, 3);",
                  "n++; if (n == 3) trace('playing ' + (s.position > 100 && s.position < 500));\n")));
    swfplayer::Player player;
    // 20 ticks are about 1.67 s, enough for the longest sound, 0.75 s, to end and for a wrongly
    // repeated handler to show itself as an extra line.
    EXPECT_EQ(Trace(player, movie, 20),
              (std::vector<std::string>{"500 0", "playing true", "beep from 0.4 twice", "beep 500",
                                        "tone three times"}));
}

// The sprite "child" starts the tone itself, so the scripts can only change it through the clip or
// its parents. Volumes along the way multiply: 8000 x 0.5 x 0.5 gives 2000.
TEST(MediaScripts, VolumeAndPanReachTheSoundsOfChildClips) {
    struct Case {
        const char* script;
        int left, right;  // the peak of each channel, the tone's own peak being 8000
    };
    // A Sound made without a clip acts on the whole movie. In the last case the left output takes
    // nothing, while the right takes half of each input: 4000 + 4000 = 8000, since a mono tone
    // feeds both sides alike.
    const Case cases[] = {
        {"", 8000, 8000},
        {"new Sound(this).setVolume(50);", 4000, 4000},
        {"new Sound(this).setVolume(50); new Sound(child).setVolume(50);", 2000, 2000},
        {"new Sound().setVolume(50); new Sound(child).setVolume(50);", 2000, 2000},
        {"new Sound(this).setPan(-100);", 8000, 0},
        {"new Sound(child).setTransform({ll: 0, lr: 0, rr: 50, rl: 50});", 0, 8000},
    };
    for (const Case& c : cases) {
        swfplayer::Player player;
        // The script sits in the same frame that places the child, so the settings are made in the
        // tick in which the sound starts. The added stop() holds the movie there, and an empty
        // script gives the plain tone for comparison.
        player.LoadBytes(ScriptedMovie(
            8,
            {testmovies::ToneSound(1, 0.5), testmovies::SoundSprite(2, 1), testmovies::Place(2, 1, "child")},
            {std::string(c.script) + "stop();"}));
        // Must be on before the first Step, because the tone already starts in that tick.
        player.RecordAudio(true);
        // Four ticks are a third of a second, within the tone's half second.
        for (int i = 0; i < 4; ++i) player.Step();
        int left = 0, right = 0;
        const auto& audio = player.RecordedAudio();
        // Samples come in pairs, left then right. Testing i + 1 keeps the loop from reading past
        // the end if a pair is incomplete.
        for (std::size_t i = 0; i + 1 < audio.size(); i += 2) {
            left = std::max(left, std::abs(int(audio[i])));
            right = std::max(right, std::abs(int(audio[i + 1])));
        }
        // The margin of 40 is half a percent of the full peak, room for rounding and for samples
        // that miss the crest of the wave.
        EXPECT_NEAR(left, c.left, 40) << c.script;
        EXPECT_NEAR(right, c.right, 40) << c.script;
    }
}

// Loads one file as an event sound and as a stream, and three that must fail: a missing one, one
// above the movie's folder and one that is not MP3. Each load reports under its own name, so the
// trace shows which handler ran and in what order.
TEST(MediaScripts, LoadSoundReadsMp3FilesBesideTheMovieOnly) {
    if (!HaveFfmpeg()) GTEST_SKIP() << "ffmpeg is not installed";
    Folder folder;
    // "outside.mp3" is a copy of the good file, so its refusal can only come from where it lies.
    // "text.mp3" holds the word and a newline, 8 bytes, the total the script later prints.
    ASSERT_EQ(
        std::system(("ffmpeg -v error -y -f lavfi -i sine=frequency=440:duration=0.5 -metadata title=Song "
                     "-metadata artist=Someone -id3v2_version 3 '" +
                     (folder / "movie/song.mp3").string() + "' && echo nothing > '" +
                     (folder / "movie/text.mp3").string() + "' && cp '" +
                     (folder / "movie/song.mp3").string() + "' '" + (folder / "outside.mp3").string() + "'")
                        .c_str()),
        0);
    // Read back from the file because its length depends on the encoder, so it cannot be written
    // down as a constant.
    const auto size = fs::file_size(folder / "movie/song.mp3");
    const fs::path movie = folder / "movie/load.swf";
    Write(movie,
          ScriptedMovie(
              8, {},
              {"function Load(name, file, streaming) {\n"
               "  var s = new Sound(); s.onID3 = function() { trace(name + ' id3 ' + this.id3.songname + "
               "' ' + this.id3.artist + ' ' + this.id3.TIT2); };\n"
               "  s.onLoad = function(ok) { trace(name + ' loaded ' + ok + ' ' + this.getBytesTotal() + "
               "' ' + (this.duration > 400 && this.duration < 600)); if (ok && !streaming) this.start(); };\n"
               "  s.onSoundComplete = function() { trace(name + ' done'); };\n"
               "  s.loadSound(file, streaming); return s; }\n"
               "Load('event', 'song.mp3', false); Load('missing', 'missing.mp3', true);\n"
               "Load('outside', '../outside.mp3', true); Load('text', 'text.mp3', true);\n"
               "Load('streamed', 'song.mp3', true);\n"
               "trace('asked'); stop();"}));
    swfplayer::Player player;
    const std::string total = std::to_string(size);
    // "asked" comes first: no handler runs inside loadSound. Results then follow the order of
    // asking. The missing and outside files have no byte total or duration, so both print
    // undefined, while the text file was read but gave no sound. The event sound starts from its
    // own onLoad and the stream by itself. 12 ticks, one second, let both half-second sounds
    // finish.
    EXPECT_EQ(Trace(player, movie, 12), (std::vector<std::string>{
                                            "asked",
                                            "event id3 Song Someone Song",
                                            "event loaded true " + total + " true",
                                            "missing loaded false undefined undefined",
                                            "outside loaded false undefined undefined",
                                            "text loaded false 8 false",
                                            "streamed id3 Song Someone Song",
                                            "streamed loaded true " + total + " true",
                                            "event done",
                                            "streamed done",
                                        }));
}

// An FLV tag calling onCuePoint({name, time}) at the given milliseconds.
std::vector<std::uint8_t> CuePointTag(const std::string& name, std::uint32_t ms) {
    // A string value: its type, a two-byte length and then the text. The 10 is the length of
    // "onCuePoint" and must change with it.
    std::vector<std::uint8_t> body = {0x02, 0, 10};
    for (char c : std::string("onCuePoint")) body.push_back(std::uint8_t(c));
    body.push_back(0x03);
    // Property names carry a length but no type byte. The high length byte is fixed at 0, so a
    // name must be shorter than 256 bytes; the same holds for the value below.
    auto key = [&](const std::string& k) {
        body.push_back(0);
        body.push_back(std::uint8_t(k.size()));
        body.insert(body.end(), k.begin(), k.end());
    };
    key("name");
    body.insert(body.end(), {0x02, 0, std::uint8_t(name.size())});
    body.insert(body.end(), name.begin(), name.end());
    // An empty property name followed by the end mark closes the object. Without it a reader would
    // go on looking for properties.
    body.insert(body.end(), {0, 0, 9});
    // Taken before the header is added, since the header states the size of the body alone. For
    // "mark" it is 30.
    const auto n = std::uint32_t(body.size());
    // Size and time are three bytes each, highest first: 500 ms becomes 0, 1, 0xf4. The byte after
    // them would extend the time and stays 0, so ms must be below 2^24.
    std::vector<std::uint8_t> tag = {18,
                                     std::uint8_t(n >> 16),
                                     std::uint8_t(n >> 8),
                                     std::uint8_t(n),
                                     std::uint8_t(ms >> 16),
                                     std::uint8_t(ms >> 8),
                                     std::uint8_t(ms),
                                     0,
                                     0,
                                     0,
                                     0};
    tag.insert(tag.end(), body.begin(), body.end());
    // Each tag is followed by its own length, header included, as four bytes. For "mark" that is
    // 11 + 30 = 41, measured before these four are added.
    const auto whole = std::uint32_t(tag.size());
    tag.insert(tag.end(), {std::uint8_t(whole >> 24), std::uint8_t(whole >> 16), std::uint8_t(whole >> 8),
                           std::uint8_t(whole)});
    return tag;
}

// Runs one stream through start, pause, resume, seek and end, and checks the status events, the
// size the video takes on and the sound. A second stream asks for a path where the test puts no
// file.
TEST(MediaScripts, NetStreamPlaysALocalFlvIntoAVideo) {
    if (!HaveFfmpeg()) GTEST_SKIP() << "ffmpeg is not installed";
    Folder folder;
    const fs::path flv = folder / "movie/clip.flv";
    // Makes one second of picture and sound, with the width, height and rate that the script's
    // lines are checked against.
    ASSERT_EQ(std::system(("ffmpeg -v error -y -f lavfi -i testsrc=size=64x48:rate=12 -f lavfi -i "
                           "sine=frequency=440 -t 1 -c:v flv1 -c:a libmp3lame -ar 22050 '" +
                           flv.string() + "'")
                              .c_str()),
              0);
    {
        // Appending keeps the clip and puts the tag last, although its time is 500 ms, in the
        // middle. The two calls build equal tags, and both temporaries live until the write has
        // finished.
        std::ofstream(flv, std::ios::binary | std::ios::app)
            .write(reinterpret_cast<const char*>(CuePointTag("mark", 500).data()),
                   std::streamsize(CuePointTag("mark", 500).size()));
    }
    const fs::path movie = folder / "movie/video.swf";
    // At most 5 of the 7 ticks before n == 7 are played, as two pass while paused. That is about
    // 0.42 s, so the cue at 0.5 s is still ahead when the script seeks to 0.3 and is reached once.
    // The video's width is 0 until the first picture arrives.
    Write(
        movie,
        ScriptedMovie(
            8, {testmovies::VideoStream(5, 64, 48), testmovies::Place(5, 1, "vid")},
            WithEveryTick(
                "var nc = new NetConnection(); nc.connect(null); var ns = new NetStream(nc);\n"
                "ns.onStatus = function(i) { trace(i.level + ' ' + i.code + ' ' + Math.round(ns.time)); };\n"
                "ns.onMetaData = function(m) { trace('meta ' + m.width + 'x' + m.height); };\n"
                "ns.onCuePoint = function(c) { trace('cue ' + c.name); };\n"
                "vid.attachVideo(ns); trace(vid.width); ns.play('clip.flv'); n = 0;\n"
                "var lost = new NetStream(nc); lost.onStatus = function(i) { trace('lost ' + i.code); };\n"
                "lost.play('../clip.flv');",
                "n++; if (n == 3) trace('shown ' + vid.width + 'x' + vid.height + ' ' + (ns.bytesLoaded > "
                "4000));\n"
                "if (n == 4) { ns.pause(); t = ns.time; } if (n == 6) { trace('held ' + (ns.time == t)); "
                "ns.pause(false); }\n"
                "if (n == 7) ns.seek(0.3);\n")));
    swfplayer::Player player;
    player.RecordAudio(true);
    // The last number of a status line is the stream's time in whole seconds: 0 at the seek and 1
    // at the end. 30 ticks are 2.5 s, leaving time for the pause and the replayed part.
    EXPECT_EQ(Trace(player, movie, 30), (std::vector<std::string>{
                                            "0",
                                            "status NetStream.Play.Start 0",
                                            "status NetStream.Buffer.Full 0",
                                            "meta 64x48",
                                            "lost NetStream.Play.StreamNotFound",
                                            "shown 64x48 true",
                                            "held true",
                                            "status NetStream.Seek.Notify 0",
                                            "cue mark",
                                            "status NetStream.Buffer.Flush 1",
                                            "status NetStream.Play.Stop 1",
                                            "status NetStream.Buffer.Empty 1",
                                        }));
    // The file's sound plays with its pictures.
    const auto& audio = player.RecordedAudio();
    // Only the presence of sound is checked, since the encoder decides the exact level.
    EXPECT_GT(std::abs(int(*std::max_element(audio.begin(), audio.end()))), 1000);
}

// Screen Video played by a NetStream is drawn; a packet that cannot be decoded is said in the
// log once.
TEST(MediaScripts, NetStreamScreenVideoIsDrawnAndItsDamageLogged) {
    if (!HaveFfmpeg()) GTEST_SKIP() << "ffmpeg is not installed";
    Folder folder;
    const fs::path flv = folder / "movie/screen.flv";
    ASSERT_EQ(
        std::system(("ffmpeg -v error -y -f lavfi -i color=c=red:size=64x48:rate=12 -t 1 -c:v flashsv '" +
                     flv.string() + "'")
                        .c_str()),
        0);
    // A file of one key frame whose only block claims 32 bytes it does not hold.
    const std::vector<std::uint8_t> cut = {'F',  'L',  'V',  1,    1,    0,    0,    0, 9, 0, 0, 0,
                                           0,    9,    0,    0,    7,    0,    0,    0, 0, 0, 0, 0,
                                           0x13, 0x10, 0x10, 0x10, 0x10, 0x00, 0x20, 0, 0, 0, 18};
    // Must lie in the movie's folder, where its script looks for it, and its name is what the log
    // is searched for below.
    Write(folder / "movie/cut.flv", cut);
    const fs::path movie = folder / "movie/screen.swf";
    Write(movie,
          ScriptedMovie(8, {testmovies::VideoStream(5, 64, 48), testmovies::Place(5, 1, "vid")},
                        {"var nc = new NetConnection(); nc.connect(null); var ns = new NetStream(nc);\n"
                         "vid.attachVideo(ns); ns.play('screen.flv'); var bad = new NetStream(nc); "
                         "bad.play('cut.flv'); stop();"}));
    swfplayer::Player player;
    // Used here to load and to run four ticks; the script traces nothing, so the lines are
    // dropped.
    Trace(player, movie, 4);
    const QImage frame = testmovies::Frame(player);
    const QRgb shown = frame.pixel(30, 20);  // red, as near as its conversion from YUV gives
    EXPECT_GT(qRed(shown), 240);
    EXPECT_LT(qGreen(shown) + qBlue(shown), 16);
    // Four ticks have passed with the damaged file open, yet one line may name it.
    EXPECT_EQ(std::count_if(player.Log().begin(), player.Log().end(),
                            [](const std::string& l) { return l.find("cut.flv") != std::string::npos; }),
              1);
}

TEST(MediaScripts, TheStageFollowsTheViewWhenNotScaled) {
    swfplayer::Player player;
    std::vector<std::string> lines;
    player.trace = [&](const std::string& line) { lines.push_back(line); };
    // The first frame registers the listener and turns scaling off, and the second reads the width
    // after the view has changed between the two steps.
    player.LoadBytes(ScriptedMovie(
        8, {},
        {"Stage.addListener({onResize: function() { trace(Stage.width + 'x' + Stage.height); }});\n"
         "Stage.scaleMode = 'noScale'; Stage.align = 'TL';",
         "trace(Stage.width); stop();"}));
    player.Step();
    player.SetViewSize(QSize(300, 200));
    player.Step();
    // The frame's script already sees the new width, and its line comes before the listener's:
    // onResize is not called from SetViewSize ahead of the script.
    EXPECT_EQ(lines, (std::vector<std::string>{"300", "300x200"}));
    // Drawn at its own size in the top left corner: a stage pixel is a view pixel.
    EXPECT_EQ(player.StageTransform().map(QPointF(200, 400)), QPointF(10, 20));
}

TEST(MediaScripts, TheStageFillsTheViewByScaleModeAndAlignment) {
    struct Case {
        const char* mode;
        const char* align;
        QPointF topLeft, bottomRight;  // of the 100 x 100 stage in a 400 x 200 view
    };
    // showAll takes the smaller ratio, 200 / 100 = 2, so 200 of the 400 pixels of width are spare
    // and centring leaves 100 on each side. noBorder takes the larger, 4, making the stage 400
    // high and hiding 100 above and below. exactFit stretches by 4 and 2, leaving nothing to
    // align. noScale keeps 100 x 100.
    const Case cases[] = {
        {"showAll", "", {100, 0}, {300, 200}},  {"showAll", "L", {0, 0}, {200, 200}},
        {"showAll", "R", {200, 0}, {400, 200}}, {"noBorder", "", {0, -100}, {400, 300}},
        {"noBorder", "T", {0, 0}, {400, 400}},  {"exactFit", "BR", {0, 0}, {400, 200}},
        {"noScale", "", {150, 50}, {250, 150}}, {"noScale", "BR", {300, 100}, {400, 200}},
    };
    for (const Case& c : cases) {
        swfplayer::Player player;
        player.LoadBytes(ScriptedMovie(
            8, {},
            {std::string("Stage.scaleMode = '") + c.mode + "'; Stage.align = '" + c.align + "'; stop();"}));
        player.SetViewSize(QSize(400, 200));
        // The script sets mode and alignment in this step, so the transform is read only
        // afterwards.
        player.Step();
        const QTransform t = player.StageTransform();
        EXPECT_EQ(t.map(QPointF(0, 0)), c.topLeft) << c.mode << " " << c.align;
        // The transform takes twips, 20 to a pixel, so 2000 is the far corner of the 100-pixel
        // stage.
        EXPECT_EQ(t.map(QPointF(2000, 2000)), c.bottomRight) << c.mode << " " << c.align;
    }
}

}  // namespace
