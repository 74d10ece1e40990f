// Hostile movies against the movie's memory: what scripts hold across ticks, what a movie
// makes outside its scripts' heap (drawing, text, sound, XML, connections), allocations
// that fail. Each row stops at its bound (the movie stopped for good, or the script) with
// the process's memory within the narrowed limits and a margin for what the budget does not
// see (the allocator's own, Qt's caches, the test's picture).

#include "platform/swfplayer/tests/HostileMovie.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <QBuffer>
#include <QImage>
#include <algorithm>
#include <cmath>

#include "audio/Mp3.h"
#include "platform/swfplayer/tests/TestMovies.h"
#include "swf/Styles.h"

namespace {

using hostile::kMargin;
using hostile::kMB;
using hostile::kSeconds;
using hostile::Row;
using hostile::ScriptMovie;

// A string of 2^power characters, made by doubling (the scripts hold it and one half).
std::string Doubled(const std::string& name, int power, const std::string& unit = "x") {
    return "var " + name + " = '" + unit + "'; for (var d = 0; d < " + std::to_string(power) + "; ++d) " +
           name + " += " + name + ";\n";
}

// A minute's worth of a 440 Hz tone (or seconds) as an MP3 file, 44.1 kHz stereo.
std::vector<std::uint8_t> Mp3(int seconds) {
    MP3Encoder lame;
    lame.SetInSampleRate(44100);
    lame.SetNumChannels(2);
    lame.SetOutSampleRate(44100);
    lame.SetMode(1);
    lame.SetBitRate(32);
    lame.SetQuality(9);
    lame.SetWriteVbrTag(false);
    lame.InitParams();
    std::vector<std::int16_t> second(44100 * 2);
    for (std::size_t i = 0; i < second.size(); ++i)
        second[i] = static_cast<std::int16_t>(8000 * std::sin(2 * M_PI * 440 * double(i / 2) / 44100));
    std::vector<std::uint8_t> mp3, block(second.size() * 2 + 7200);
    for (int s = 0; s < seconds; ++s) {
        const int n = lame.EncodeInterleaved(second.data(), 44100, block.data(), int(block.size()));
        mp3.insert(mp3.end(), block.begin(), block.begin() + std::max(n, 0));
    }
    const int n = lame.Flush(block.data(), int(block.size()));
    mp3.insert(mp3.end(), block.begin(), block.begin() + std::max(n, 0));
    return mp3;
}

// Pictures of side x side pixels stacked on a 200 x 200 stage, each covering it, each of one
// colour (a palette of one): the top one is what the frame shows.
QRgb StackedColour(int i) {
    return qRgb(30 * i, 255 - 30 * i, 100);
}
std::vector<std::uint8_t> StackedPictures(int count, int side) {
    using testmovies::RawTag;
    swf::FMovie m(8);
    const int stage = 200 * 20;
    for (int i = 0; i < count; ++i) {
        const std::uint16_t id = m.NextCharacterId();
        const QRgb c = StackedColour(i);
        std::vector<std::uint8_t> body{
            std::uint8_t(id),   std::uint8_t(id >> 8),   3, std::uint8_t(side), std::uint8_t(side >> 8),
            std::uint8_t(side), std::uint8_t(side >> 8), 0};
        std::vector<std::uint8_t> pixels{std::uint8_t(qRed(c)), std::uint8_t(qGreen(c)),
                                         std::uint8_t(qBlue(c))};
        pixels.resize(pixels.size() + std::size_t(side) * side, 0);
        // A zlib stream: the compressed movie's body is one.
        const auto packed = testmovies::Compress([&] {
            std::vector<std::uint8_t> v(8, 0);
            v.insert(v.end(), pixels.begin(), pixels.end());
            return v;
        }());
        body.insert(body.end(), packed.begin() + 8, packed.end());
        m.Add(std::make_unique<RawTag>(20, body));
        auto shape = std::make_unique<swf::FTagDefineShape3>(swf::FRect(0, 0, stage, stage));
        const int fill = shape->AddFillStyle(std::make_unique<swf::FFillStyleBitmap>(
            id, swf::FMatrix(double(stage) / side, double(stage) / side, 0, 0), false));
        shape->AddRectangle(0, 0, stage, stage, 0, static_cast<std::uint16_t>(fill), 0);
        m.PlaceObject(m.AddDef(std::move(shape))->id, i + 1);
    }
    m.ShowFrame();
    return testmovies::Bytes(m, 200, 200);
}

// The narrowed limits with the process's mapping capped bytes past where it stands.
hostile::Setup Capped(std::size_t bytes) {
    hostile::Setup setup;
    setup.addressSpace = bytes;
    return setup;
}

// No limit of the player's own: the capped mapping is the only bound, as the machine's
// memory is a host's.
hostile::Setup Unlimited(std::size_t bytes) {
    hostile::Setup setup = Capped(bytes);
    setup.limits.scripts.memory = setup.limits.memory = std::size_t(1) << 40;
    return setup;
}

// The narrowed limits with the scripts' memory wider (128 MB) than the movie's budget: what
// the budget counts reaches its limit first.
hostile::Setup WideScripts() {
    hostile::Setup setup;
    setup.limits.scripts.memory = 128 * kMB;
    return setup;
}

// A movie that each tick does `each` eight times with s, a string of a megabyte, and n counting
// them, until the movie's budget stops it; with wideScripts under the scripts' memory of
// WideScripts (the memory bound grown by as much).
Row StringsEachTick(std::string name, std::string before, std::string each, bool wideScripts) {
    return {std::move(name),
            [=] {
                return ScriptMovie(Doubled("s", 20) + before +
                                   "\nvar n = 0;\n"
                                   "this.onEnterFrame = function () { for (var k = 0; k < 8; ++k, ++n) " +
                                   each + "; };");
            },
            "the movie holds too much memory; the movie was stopped",
            true,
            kMargin + (wideScripts ? 96 * kMB : 0),
            kSeconds,
            wideScripts ? WideScripts : [] { return hostile::Setup(); }};
}

// A movie played from a file (one from bytes keeps nothing) that gets forty shared objects a
// tick (getLocal's arguments `get`, n counting the objects), each holding value, and
// flushes them, until they pass the site's allowance.
Row SharedObjectsEachTick(std::string name, std::string before, std::string get, std::string value,
                          std::function<void(const hostile::Run&)> check) {
    return {std::move(name),
            [=] {
                return ScriptMovie(before +
                                   "var n = 0; var kept = 0;\n"
                                   "this.onEnterFrame = function () {\n"
                                   "  for (var k = 0; k < 40; ++k, ++n) { var so = SharedObject.getLocal(" +
                                   get + ");\n    so.data.v = " + value +
                                   "; if (so.flush()) ++kept; }\n"
                                   "  trace(kept);\n"
                                   "};");
            },
            "past the 100 KB the movie's site may keep",
            false,
            kMargin,
            kSeconds,
            [] {
                hostile::Setup setup;
                setup.files = {{"notes.txt", {}}};
                return setup;
            },
            std::move(check)};
}

// A small PNG file, a 20 x 20 green square.
std::vector<std::uint8_t> SmallPng() {
    QImage image(20, 20, QImage::Format_RGB32);
    image.fill(0xff00ff00u);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return {bytes.begin(), bytes.end()};
}

// A PNG file whose header announces width x height, followed by length bytes in all.
std::vector<std::uint8_t> AnnouncedPng(std::uint32_t width, std::uint32_t height, std::size_t length) {
    std::vector<std::uint8_t> bytes = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13};
    auto u32 = [&bytes](std::uint32_t v) {
        for (int shift : {24, 16, 8, 0}) bytes.push_back(static_cast<std::uint8_t>(v >> shift));
    };
    const std::size_t type = bytes.size();
    for (char c : std::string("IHDR")) bytes.push_back(static_cast<std::uint8_t>(c));
    u32(width);
    u32(height);
    for (std::uint8_t b : {8, 2, 0, 0, 0}) bytes.push_back(b);  // 8 bits, RGB
    u32(static_cast<std::uint32_t>(crc32(0, bytes.data() + type, static_cast<uInt>(bytes.size() - type))));
    bytes.resize(std::max(length, bytes.size()), 0x55);
    return bytes;
}

// An FLV of video packets (each with its byte of frame type and codec), 40 ms apart.
std::vector<std::uint8_t> VideoFlv(const std::vector<std::vector<std::uint8_t>>& packets) {
    std::vector<std::uint8_t> flv = {'F', 'L', 'V', 1, 1, 0, 0, 0, 9, 0, 0, 0, 0};
    std::uint32_t time = 0;
    for (const auto& packet : packets) {
        const auto size = static_cast<std::uint32_t>(packet.size());
        for (std::uint32_t v :
             {9u, size >> 16, size >> 8, size, time >> 16, time >> 8, time, time >> 24, 0u, 0u, 0u})
            flv.push_back(static_cast<std::uint8_t>(v));
        flv.insert(flv.end(), packet.begin(), packet.end());
        const std::uint32_t tag = size + 11;
        for (int shift : {24, 16, 8, 0}) flv.push_back(static_cast<std::uint8_t>(tag >> shift));
        time += 40;
    }
    return flv;
}

// An FLV of one Screen Video key frame of width x height pixels in 256-pixel blocks, every
// block unchanged.
std::vector<std::uint8_t> ScreenVideoFlv(int width, int height) {
    std::vector<std::uint8_t> packet = {
        0x13, static_cast<std::uint8_t>(0xf0 | width >> 8), static_cast<std::uint8_t>(width),
        static_cast<std::uint8_t>(0xf0 | height >> 8), static_cast<std::uint8_t>(height)};
    packet.resize(packet.size() + 2 * std::size_t((width + 255) / 256) * std::size_t((height + 255) / 256),
                  0);
    return VideoFlv({packet});
}

// An FLV of count Sorenson H.263 key frames of width x height pixels: each a picture header
// and no macroblocks worth showing (the picture is refused, or made, before they are read).
std::vector<std::uint8_t> SorensonFlv(int width, int height, int count) {
    std::vector<std::uint8_t> packet = {0x12};
    int used = 0;
    const auto put = [&](std::uint32_t value, int n) {
        for (int i = n - 1; i >= 0; --i, ++used) {
            if (used % 8 == 0) packet.push_back(0);
            packet.back() |= static_cast<std::uint8_t>(((value >> i) & 1) << (7 - used % 8));
        }
    };
    put(1, 17);  // start code
    put(0, 5 + 8);
    put(1, 3);  // sixteen-bit sides follow
    put(std::uint32_t(width), 16);
    put(std::uint32_t(height), 16);
    put(0, 2 + 1);  // intra, no deblocking
    put(4, 5);      // quantizer
    put(0, 1);      // no extra information
    packet.resize(packet.size() + 64, 0);
    return VideoFlv(std::vector<std::vector<std::uint8_t>>(std::size_t(count), packet));
}

// A movie with objects at their cap loading a file into one of its clips: refused rather than
// given a clip of its own past the cap.
Row LoadedIntoAClipAtTheCap(std::string name, std::string file,
                            std::function<std::vector<std::uint8_t>()> bytes) {
    return {std::move(name),
            [file] {
                return ScriptMovie(
                    "for (var i = 0; i < 100000; ++i) this.createEmptyMovieClip('c' + i, i);\n"
                    "var l = new MovieClipLoader(); l.loadClip('" +
                    file + "', c5);");
            },
            "no room for another object",
            false,
            kMargin,
            kSeconds,
            [file, bytes] {
                hostile::Setup setup;
                setup.ticks = 3;
                setup.limits = swfplayer::Player::Limits();
                setup.render = false;
                setup.files = {{file, bytes()}};
                return setup;
            }};
}

const Row kMemoryRows[] = {
    // The scripts' heap, across ticks: each grows without bound until its limit.
    {"properties_each_tick",
     [] {
         return ScriptMovie(
             "var n = 0;\n"
             "this.onEnterFrame = function () { for (var i = 0; i < 2000000; ++i) this['p' + (n++)] = i; };");
     },
     "the scripts hold too much memory; the script was stopped", false, kMargin, kSeconds},
    {"properties_in_an_interval",
     [] {
         return ScriptMovie(
             "var n = 0; var o = {};\n"
             "setInterval(function () { for (var i = 0; i < 2000000; ++i) o['p' + (n++)] = i; }, 10);");
     },
     "the scripts hold too much memory; the interval's script was stopped", false, kMargin, kSeconds},
    {"sparse_elements_each_tick",
     [] {
         return ScriptMovie(
             "var a = []; var n = 0;\n"
             "this.onEnterFrame = function () { for (var i = 0; i < 3000000; ++i) a[1000000 + 7 * (n++)] = "
             "i; };");
     },
     "the scripts hold too much memory; the movie was stopped", true, kMargin, kSeconds},
    {"array_literals_promising_millions_each_tick",
     [] {
         // InitArray asks for more elements than the stack holds: the rest are undefined, and
         // cost nothing until set.
         return ScriptMovie(
             "var keep = [];\n"
             "this.onEnterFrame = function () { asm { push 'a', 16777215; initArray; setVariable }; "
             "keep.push(a); };");
     },
     "", false, kMargin, kSeconds},
    {"xml_trees_each_tick",
     [] {
         return ScriptMovie(
             Doubled("s", 12, "<b c=\\\"1\\\"><d/></b>") +
             "var keep = [];\n"
             "this.onEnterFrame = function () { for (var k = 0; k < 4; ++k) keep.push(new XML(s)); };");
     },
     "the scripts hold too much memory; the script was stopped", false, kMargin, kSeconds},
    {"bitmaps_each_tick",
     [] {
         return ScriptMovie(
             "var keep = [];\n"
             "this.onEnterFrame = function () {\n"
             "  for (var k = 0; k < 3; ++k) keep.push(new flash.display.BitmapData(1500, 1500));\n"
             "};");
     },
     "the scripts hold too much memory; the script was stopped", false, kMargin, kSeconds},
    // What a movie makes beside its scripts: the movie is stopped past its budget.
    {"drawn_edges_each_tick",
     [] {
         return ScriptMovie(
             "var n = 0;\n"
             "this.onEnterFrame = function () {\n"
             "  for (var k = 0; k < 5; ++k) {\n"
             "    var m = this.createEmptyMovieClip('c' + n, n); ++n;\n"
             "    m.lineStyle(1, 0xff0000);\n"
             "    for (var i = 0; i < 200000; ++i) m.lineTo(i % 200, (i * 7) % 200);\n"
             "  }\n"
             "};");
     },
     "the movie holds too much memory; the movie was stopped", true, kMargin, kSeconds},
    {"attached_bitmaps_each_tick",
     [] {
         return ScriptMovie(
             "var n = 0;\n"
             "this.onEnterFrame = function () {\n"
             "  for (var k = 0; k < 2; ++k) { var m = this.createEmptyMovieClip('c' + n, n); ++n;\n"
             "    m.attachBitmap(new flash.display.BitmapData(1500, 1500), 1); }\n"
             "};");
     },
     "the movie holds too much memory; the movie was stopped", true, kMargin, kSeconds},
    {"long_text_fields_each_tick",
     [] {
         return ScriptMovie(
             Doubled("s", 20) +
             "var n = 0;\n"
             "this.onEnterFrame = function () {\n"
             "  for (var k = 0; k < 5; ++k) { this.createTextField('t' + n, n, 0, 0, 190, 190);\n"
             "    this['t' + n].text = s; ++n; }\n"
             "};");
     },
     "the movie holds too much memory; the movie was stopped", true, kMargin, kSeconds},
    {"html_spans_each_tick",
     [] {
         return ScriptMovie(
             Doubled("h", 16, "<font color=\\\"#ff0000\\\">a</font><font color=\\\"#00ff00\\\">b</font>") +
             "var n = 0;\n"
             "this.onEnterFrame = function () {\n"
             "  for (var k = 0; k < 2; ++k) { var t = this.createTextField('t' + n, n, 0, 0, 190, 190);\n"
             "    t.html = true; t.htmlText = h; ++n; }\n"
             "};");
     },
     "the movie holds too much memory; the movie was stopped", true, kMargin, kSeconds},
    {"connection_names_each_tick",
     [] {
         return ScriptMovie(
             Doubled("s", 24) +
             "var c = new LocalConnection();\n"
             "this.onEnterFrame = function () { for (var k = 0; k < 4; ++k) c.send(s, 'm'); };");
     },
     "the movie holds too much memory; the movie was stopped", true, kMargin, kSeconds},
    // The names and strings a movie gives what it makes count in its budget: clips copied under
    // names of a megabyte and clips renamed so, fields bound to variables of such names (the
    // clips' paths and the fields' variables the scripts' memory counts, here wider than the
    // movie's budget so that the names reach it first), a long value shown by the fields
    // bound to it.
    StringsEachTick("long_clip_names_each_tick", "this.createEmptyMovieClip('c', 0);",
                    "duplicateMovieClip('c', s + n, n + 1)", true),
    StringsEachTick("clips_renamed_to_long_names_each_tick", "",
                    "this.createEmptyMovieClip('c' + n, n)._name = s + n", true),
    StringsEachTick("long_field_variable_names_each_tick", "",
                    "this.createTextField('t' + n, n, 0, 0, 10, 10).variable = s + n", true),
    // Many fields bound to one variable of a long name: each drawing looks each one up, and
    // what the look-ups copy goes as they go, not at the drawing's end (by then twice the
    // names the budget holds).
    [] {
        Row row = StringsEachTick("fields_bound_to_one_long_name_each_tick", "",
                                  "this.createTextField('t' + n, n, 0, 0, 10, 10).variable = s", false);
        row.memory = 100 * kMB;
        return row;
    }(),
    StringsEachTick("long_value_shown_by_bound_fields", Doubled("v", 22),
                    "this.createTextField('t' + n, n, 0, 0, 10, 10).variable = 'v'", false),
    // A format's long strings copied into each span of a field's text: by setTextFormat over
    // spans of alternate formats, and by the tags nested in a font tag of a long face.
    {"long_url_set_over_many_spans",
     [] {
         return ScriptMovie(Doubled("s", 22) + Doubled("a", 10) +
                            "this.createTextField('t', 1, 0, 0, 100, 100); t.text = a;\n"
                            "var b = new TextFormat(); b.bold = true;\n"
                            "for (var i = 0; i < 1024; i += 2) t.setTextFormat(i, i + 1, b);\n"
                            "var f = new TextFormat(); f.url = s; t.setTextFormat(f);");
     },
     "the movie holds too much memory; the movie was stopped", true, kMargin, kSeconds},
    {"long_font_face_under_nested_tags",
     [] {
         return ScriptMovie(Doubled("s", 22) + Doubled("b", 8, "<b>") +
                            "this.createTextField('t', 1, 0, 0, 100, 100); t.html = true;\n"
                            "t.htmlText = '<font face=\"' + s + '\">' + b + 'x';");
     },
     "the movie holds too much memory; the movie was stopped", true, kMargin, kSeconds},
    {"split_into_characters_each_tick",
     [] {
         return ScriptMovie(Doubled("s", 24) + "this.onEnterFrame = function () { var a = s.split(''); };");
     },
     "the scripts hold too much memory; the script was stopped", false, kMargin, kSeconds},
    {"xml_attributes_written_each_tick",
     [] {
         return ScriptMovie(Doubled("v", 24) +
                            "var x = new XML(); var e = x.createElement('a'); x.appendChild(e);\n"
                            "for (var i = 0; i < 100; ++i) e.attributes['a' + i] = v;\n"
                            "this.onEnterFrame = function () { var t = x.toString(); };");
     },
     "XML text longer than scripts may hold; the script was stopped", false, kMargin, kSeconds,
     [] {
         hostile::Setup setup;
         setup.ticks = 10;  // each tick copies 64 MB of text before it stops
         return setup;
     }},
    // One decoding of a file however often it is loaded: sixty loads of a minute of sound
    // hold one minute (10 MB) of samples.
    {"one_sound_file_loaded_each_tick",
     [] {
         return ScriptMovie(
             "var keep = [];\n"
             "this.onEnterFrame = function () { var s = new Sound(); s.loadSound('long.mp3', false); "
             "keep.push(s); };");
     },
     "", false, 96 * kMB, kSeconds,
     [] {
         hostile::Setup setup;
         setup.files = {{"long.mp3", Mp3(60)}};
         return setup;
     }},
    // A sound's target path, a megabyte a sound, held by each.
    {"sounds_of_long_target_paths_each_tick",
     [] {
         return ScriptMovie(
             "var p = 'x'; for (var i = 0; i < 20; ++i) p += p; var keep = [];\n"
             "this.onEnterFrame = function () { for (var i = 0; i < 100; ++i) keep.push(new Sound(p)); };");
     },
     "the scripts hold too much memory", false, kMargin, kSeconds},
    // Running out of memory: the size of a shared object measured without copying the string
    // each reference names; an allocation that fails stops the movie.
    {"shared_object_of_many_references_measured",
     [] {
         return ScriptMovie(
             Doubled("s", 24) +
             "var so = SharedObject.getLocal('big'); var a = [];\n"
             "for (var i = 0; i < 1000; ++i) a.push(s);\n"
             "so.data.a = a;\n"
             "this.onEnterFrame = function () { if (so.getSize() < 16777216000) trace('short'); };");
     },
     "", false, kMargin, kSeconds, [] { return Capped(512 * kMB); }},
    // A field replaced while it has the focus: its onKillFocus puts a field of its own at the
    // same depth, which the replacement then takes off the list as any other.
    {"field_replaced_while_its_focus_handler_places_another",
     [] {
         return ScriptMovie(
             "var keep; var n = 0;\n"
             "this.onEnterFrame = function () {\n"
             "  this.createTextField('t', 1, 0, 0, 100, 20); t.type = 'input'; Selection.setFocus(t);\n"
             "  t.onKillFocus = function () { keep = _root.createTextField('u', 1, 0, 0, 50, 20); };\n"
             "  this.createTextField('v', 1, 0, 0, 10, 10);\n"
             "  for (var i = 0; i < 200; ++i) new String('garbage ' + i);\n"
             "  keep.text = 'x' + (n++); trace(keep._name + ' ' + keep._x);\n"
             "};");
     },
     "", false, kMargin, kSeconds},
    // A stream's status told after a script put a throwing setter on every object's members.
    {"stream_status_whose_info_setter_throws",
     [] {
         return ScriptMovie(
             "var nc = new NetConnection(); nc.connect(null); var ns = new NetStream(nc);\n"
             "ns.play('missing.flv');\n"
             "Object.prototype.addProperty('code', function () {}, function () { throw 'x'; });\n"
             "this.onEnterFrame = function () { trace('on'); };");
     },
     "", false, kMargin, kSeconds},
    // Fields bound to a value whose toString takes them all away and puts others in their
    // place, while the value is shown in them when set and when the stage is drawn.
    {"fields_replaced_by_the_value_they_show",
     [] {
         return ScriptMovie(
             "var armed = false; var n = 0; this.createEmptyMovieClip('c', 100);\n"
             "function make() { for (var i = 0; i < 40; ++i) {\n"
             "  _root.createTextField('f' + i, i, 0, 0, 10, 10); _root['f' + i].variable = 'v';\n"
             "  c.createTextField('f' + i, i, 0, 0, 10, 10); c['f' + i].variable = '_root.v'; } }\n"
             "var o = {}; o.toString = function () { if (!armed) return 'x'; armed = false; ++n;\n"
             "  for (var i = 0; i < 40; ++i) { _root['f' + i].removeTextField(); c['f' + "
             "i].removeTextField(); }\n"
             "  make(); armed = true; return 'x' + n; };\n"
             "make(); armed = true;\n"
             "this.onEnterFrame = function () { v = o; trace(n); };");
     },
     "", false, kMargin, kSeconds},
    // A focus moved again by the handler that hears of its loss, each time: told again once
    // (as Flash tells it), not to the scripts' nesting limit.
    {"focus_moved_by_each_handler_told_of_its_loss",
     [] {
         return ScriptMovie(
             "this.createTextField('t', 1, 0, 0, 100, 20); this.createTextField('u', 2, 0, 30, 100, 20);\n"
             "this.createTextField('w', 3, 0, 60, 100, 20);\n"
             "this.onEnterFrame = function () { t.onKillFocus = function () { Selection.setFocus(w); };\n"
             "  Selection.setFocus(t); Selection.setFocus(u); };");
     },
     "", false, kMargin, kSeconds, [] { return hostile::Setup(); },
     [](const hostile::Run& run) {
         for (const std::string& line : run.log)
             EXPECT_EQ(line.find("nested too deep"), std::string::npos) << line;
     }},
    // A thousand fields bound to one clip's variable from elsewhere, and a loop setting it:
    // the clip remembers a few of them, each set shows in those.
    {"fields_bound_from_everywhere_to_one_clips_variable",
     [] {
         return ScriptMovie(
             "this.createEmptyMovieClip('m', 0);\n"
             "for (var i = 0; i < 1000; ++i) {\n"
             "  this.createTextField('t' + i, i + 1, 0, 0, 10, 10); this['t' + i].variable = '_root.m.v';\n"
             "}\n"
             "this.onEnterFrame = function () { for (var k = 0; k < 20000; ++k) m.v = k; };");
     },
     "", false, kMargin, kSeconds},
    {"failed_allocation_in_scripts",
     [] {
         return ScriptMovie(
             "var n = 0;\n"
             "this.onEnterFrame = function () { for (var i = 0; i < 2000000; ++i) this['p' + (n++)] = i; };");
     },
     "out of memory; the movie was stopped", true, 384 * kMB, kSeconds, [] { return Unlimited(256 * kMB); }},
    {"failed_allocation_in_drawing",
     [] {
         return ScriptMovie(
             "var n = 0;\n"
             "this.onEnterFrame = function () {\n"
             "  for (var k = 0; k < 10; ++k) {\n"
             "    var m = this.createEmptyMovieClip('c' + n, n); ++n;\n"
             "    m.lineStyle(1, 0xff0000);\n"
             "    for (var i = 0; i < 200000; ++i) m.lineTo(i % 200, (i * 7) % 200);\n"
             "  }\n"
             "};");
     },
     "out of memory; the movie was stopped", true, 384 * kMB, kSeconds, [] { return Unlimited(256 * kMB); }},
    // The disk: the shared objects of a movie keep within its site's 100 KB however many
    // objects it makes, counted as the disk spends it (the run's check: what is left in the
    // data folder, a 4 KB block for each folder and each file's bytes in whole blocks): here
    // the folders of the movie's path and a block for each object.
    SharedObjectsEachTick(
        "shared_objects_each_tick", Doubled("s", 11), "'s' + n", "s",
        [](const hostile::Run& run) { EXPECT_GE(run.storedFiles, 20u) << "the first objects are kept"; }),
    // Objects named with folders ("dK/eK/fK", shared along "/"): the folders count in the
    // site's allowance with the files (the run's check), three folders and a file (16 KB)
    // for each object kept.
    SharedObjectsEachTick(
        "shared_objects_named_with_folders_each_tick", "", "'d' + n + '/e' + n + '/f' + n, '/'", "n",
        [](const hostile::Run& run) { EXPECT_GE(run.storedFolders, 15u) << "the first objects are kept"; }),
    // A level picture whose header announces 60000 x 60000 pixels, in a file of 48 MB: refused
    // from its head, the rest never read (the process may map 16 MB more).
    {"level_picture_announcing_huge_pixels", [] { return ScriptMovie("loadMovieNum('big.png', 1);"); },
     "the picture is larger than a level takes", false, kMargin, kSeconds,
     [] {
         hostile::Setup setup;
         setup.ticks = 3;
         setup.files = {{"big.png", AnnouncedPng(60000, 60000, 48 * kMB)}};
         setup.addressSpace = 16 * kMB;
         return setup;
     }},
    LoadedIntoAClipAtTheCap("picture_loaded_with_objects_at_their_cap", "small.png", SmallPng),
    LoadedIntoAClipAtTheCap("movie_loaded_with_objects_at_their_cap", "small.swf",
                            [] { return ScriptMovie("stop();"); }),
    // A Screen Video picture past what the movie's memory has left (2880 x 2880, 32 MB, with
    // 16 MB for all the movie makes): refused with its line, the movie playing on.
    {"screen_video_picture_past_the_budget",
     [] {
         return ScriptMovie(
             "var nc = new NetConnection(); nc.connect(null); var ns = new NetStream(nc); "
             "ns.play('big.flv');");
     },
     "past what the movie's memory has left", false, kMargin, kSeconds,
     [] {
         hostile::Setup setup;
         setup.ticks = 10;
         setup.limits.memory = 16 * kMB;
         setup.files = {{"big.flv", ScreenVideoFlv(2880, 2880)}};
         return setup;
     }},
    // The same through libavcodec (Sorenson H.263, the frames it keeps counted as well): four
    // key frames, each refused, said once.
    {"decoded_video_picture_past_the_budget",
     [] {
         return ScriptMovie(
             "var nc = new NetConnection(); nc.connect(null); var ns = new NetStream(nc); "
             "ns.play('big.flv');");
     },
     "past what the movie's memory has left", false, kMargin, kSeconds,
     [] {
         hostile::Setup setup;
         setup.ticks = 10;
         setup.limits.memory = 16 * kMB;
         setup.files = {{"big.flv", SorensonFlv(2880, 2880, 4)}};
         return setup;
     },
     [](const hostile::Run& run) {
         EXPECT_EQ(std::count_if(
                       run.log.begin(), run.log.end(),
                       [](const std::string& l) { return l.find("pixels refused") != std::string::npos; }),
                   1);
     }},
    // Pictures: eight on one frame, the budget holding two: the top two are the ones kept, so
    // the frame shows the top one. The limits are a sixteenth of the player's, in proportion.
    {"pictures_past_the_picture_memory", [] { return StackedPictures(8, 2048); }, "left out", false, kMargin,
     kSeconds,
     [] {
         hostile::Setup setup;
         setup.limits.movie.heldPixels = 8 << 20;
         setup.limits.movie.decodePixelsPerTick = 512 << 10;
         setup.limits.movie.maxDecodeAllowance = 6 << 20;
         return setup;
     },
     [](const hostile::Run& run) {
         ASSERT_FALSE(run.picture.isNull());
         EXPECT_EQ(run.picture.pixel(100, 100) & 0xffffff, StackedColour(7) & 0xffffff);
     }},
};

TEST_P(HostileMovies, StayWithinTheirBounds) {
    hostile::Check(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Memory, HostileMovies, ::testing::ValuesIn(kMemoryRows), hostile::RowName);

}  // namespace
