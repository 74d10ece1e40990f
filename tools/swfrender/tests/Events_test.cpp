// The events file: each form of line read into events, keys by name, character and code,
// and a bad line named with its number and what is wrong with it.

#include <gtest/gtest.h>

#include <sstream>

#include "tools/swfrender/Events.h"

namespace {

using swfrender::Event;

std::string Show(const std::vector<Event>& events) {
    std::string out;
    for (const Event& e : events) {
        out += (out.empty() ? "" : ", ") + std::to_string(e.tick) + " ";
        switch (e.kind) {
            case Event::Kind::Move:
                out += "move " + std::to_string(e.x) + " " + std::to_string(e.y);
                break;
            case Event::Kind::Press:
                out += "press";
                break;
            case Event::Kind::Release:
                out += "release";
                break;
            case Event::Kind::KeyDown:
                out += "down " + std::to_string(e.key) + " " + std::to_string(e.character);
                break;
            case Event::Kind::KeyUp:
                out += "up " + std::to_string(e.key);
                break;
            case Event::Kind::Wheel:
                out += "wheel " + std::to_string(e.number);
                break;
            default:
                out += "goto";
        }
    }
    return out;
}

swfrender::ParsedEvents Parse(const std::string& text) {
    std::istringstream in(text);
    return swfrender::ParseEvents(in);
}

TEST(EventsFile, EachFormOfLine) {
    const struct {
        const char* text;
        const char* events;
    } cases[] = {
        {"12 move 40 30", "12 move 40.000000 30.000000"},
        {"1 MOVE -2.5 1e2\r", "1 move -2.500000 100.000000"},
        {"3 press\n3 release", "3 press, 3 release"},
        {"4 click 5 6", "4 move 5.000000 6.000000, 4 press, 4 release"},
        {"5 key down Enter", "5 down 13 13"},
        {"5 key up ENTER", "5 up 13"},
        {"6 key press a", "6 down 65 97, 6 up 65"},
        {"6 key press A", "6 down 65 65, 6 up 65"},
        {"7 key down 7", "7 down 55 55"},
        {"7 key down ;", "7 down 186 59"},
        {"7 key down ?", "7 down 191 63"},
        {"7 key down !", "7 down 49 33"},
        {"7 key down f12", "7 down 123 0"},
        {"7 key down 65", "7 down 65 0"},
        {"7 key down 08", "7 down 8 0"},
        {"7 key down 222 é", "7 down 222 233"},
        {"7 key down left 97", "7 down 37 97"},
        {"8 wheel -3", "8 wheel -3"},
        {"# a comment\n\n  \n9 wheel 3 # three lines away", "9 wheel 3"},
        {"2 press\n2 release\n3 press", "2 press, 2 release, 3 press"},
    };
    for (const auto& c : cases) {
        const auto parsed = Parse(c.text);
        EXPECT_TRUE(parsed.errors.empty()) << c.text << ": " << parsed.errors.front();
        EXPECT_EQ(Show(parsed.events), c.events) << c.text;
    }
}

TEST(EventsFile, BadLinesAreNamedWithWhy) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"move 1 2", "1: a line is \"TICK EVENT ...\" with a tick from 1, e.g. \"12 move 40 30\""},
        {"-1 press", "1: a line is \"TICK EVENT ...\""},
        {"0 press", "1: tick 0 is not from 1 to 1000000"},
        {"1000001 press", "1: tick 1000001 is not from 1 to 1000000"},
        {"99999999999999999999 press", "1: tick 99999999999999999999 is not from 1 to 1000000"},
        {"5", "1: no event after the tick"},
        {"5 jump", "1: no event \"jump\" (move, press, release, click, key, wheel)"},
        {"5 move 1", "1: move is written \"TICK move X Y\""},
        {"5 move 1 nan", "1: \"nan\" is not a position in movie pixels"},
        {"5 click 1e9 0", "1: \"1e9\" is not a position in movie pixels"},
        {"5 press now", "1: press is written \"TICK press\""},
        {"5 wheel", "1: wheel is written \"TICK wheel DELTA\""},
        {"5 wheel 1.5", "1: \"1.5\" is not a whole number of lines"},
        {"5 wheel 99999999999", "1: \"99999999999\" is not a whole number of lines"},
        {"5 key", "1: key is written \"TICK key down KEY [CHARACTER]\""},
        {"5 key hold a", "1: key is written"},
        {"5 key up a b", "1: key is written"},
        {"5 key down Entr", "1: no key \"Entr\": a key name (enter, left, f1 ...), one character or a code"},
        {"5 key down 256", "1: no key \"256\""},
        {"5 key down \xc3", "1: no key \"\xc3\""},
        {"5 key down a bc", "1: \"bc\" is not one character nor a character code of two or more digits"},
        {"5 press\n\n3 press", "3: tick 3 comes before tick 5 of line 1"},
        {"5 jump\x1b[2J", "1: no event \"jump?[2J\""},
    };
    for (const auto& c : cases) {
        const auto parsed = Parse(c.text);
        ASSERT_EQ(parsed.errors.size(), 1u) << c.text;
        EXPECT_EQ(parsed.errors[0].rfind(c.error, 0), 0u) << c.text << " gives " << parsed.errors[0];
    }
    // Every bad line is named, the good ones kept.
    const auto parsed = Parse("2 press\n2 jump\n3 release\n4 wheel x\n");
    EXPECT_EQ(Show(parsed.events), "2 press, 3 release");
    ASSERT_EQ(parsed.errors.size(), 2u);
    EXPECT_EQ(parsed.errors[0].substr(0, 3), "2: ");
    EXPECT_EQ(parsed.errors[1].substr(0, 3), "4: ");
    // A file of nothing but bad lines keeps the first few reasons and counts the rest.
    std::string junk;
    for (int i = 0; i < 1000; ++i) junk += "x\n";
    const auto many = Parse(junk);
    EXPECT_EQ(many.badLines, 1000);
    EXPECT_EQ(many.errors.size(), swfrender::ParsedEvents::kMaxErrors);
}

}  // namespace
