#include "tools/swfrender/Events.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <sstream>

#include "platform/Utf8.h"

namespace swfrender {

namespace {

constexpr double kMaxCoordinate = 1e6;  // pixels either way: far past any stage

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// A word of the line as an error shows it: quoted, control bytes as '?', long ones cut.
std::string Quoted(const std::string& word) {
    std::string shown = word.size() > 40 ? word.substr(0, 40) + "..." : word;
    for (char& c : shown)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    return "\"" + shown + "\"";
}

// One code point written as such, -1 when the word is not one character.
long Character(const std::string& word) {
    std::wstring decoded;
    if (!utf8::DecodeStrict(word, decoded) || decoded.size() != 1) return -1;
    return static_cast<long>(decoded[0]);
}

bool Digits(const std::string& word) {
    return !word.empty() &&
           std::all_of(word.begin(), word.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A code written with two or more digits, within [0, max]; -1 otherwise.
long Code(const std::string& word, long max) {
    if (word.size() < 2 || !Digits(word) || word.size() > 7) return -1;
    const long n = std::stol(word);
    return n <= max ? n : -1;
}

bool Number(const std::string& word, double& out) {
    const char* end = word.data() + word.size();
    const auto [at, ec] = std::from_chars(word.data(), end, out);
    return ec == std::errc() && at == end && std::isfinite(out);
}

struct BadLine {
    std::string why;
};

// The words of one event after its tick, made into events at that tick.
void ParseEvent(long tick, const std::vector<std::string>& w, std::vector<Event>& out) {
    const std::string verb = Lower(w[1]);
    auto count = [&](std::size_t n, const char* form) {
        if (w.size() != n) throw BadLine{verb + " is written \"TICK " + form + "\""};
    };
    auto coordinate = [&](const std::string& word) {
        double v = 0;
        if (!Number(word, v) || std::abs(v) > kMaxCoordinate)
            throw BadLine{Quoted(word) + " is not a position in movie pixels"};
        return v;
    };
    Event e;
    e.tick = tick;
    if (verb == "move" || verb == "click") {
        count(4, verb == "move" ? "move X Y" : "click X Y");
        e.kind = Event::Kind::Move;
        e.x = coordinate(w[2]);
        e.y = coordinate(w[3]);
        out.push_back(e);
        if (verb == "move") return;
        e.kind = Event::Kind::Press;
        out.push_back(e);
        e.kind = Event::Kind::Release;
        out.push_back(e);
    } else if (verb == "press" || verb == "release") {
        count(2, verb.c_str());
        e.kind = verb == "press" ? Event::Kind::Press : Event::Kind::Release;
        out.push_back(e);
    } else if (verb == "wheel") {
        count(3, "wheel DELTA");
        int delta = 0;
        const auto [at, ec] = std::from_chars(w[2].data(), w[2].data() + w[2].size(), delta);
        if (ec != std::errc() || at != w[2].data() + w[2].size())
            throw BadLine{Quoted(w[2]) + " is not a whole number of lines"};
        e.kind = Event::Kind::Wheel;
        e.number = delta;
        out.push_back(e);
    } else if (verb == "key") {
        const std::string how = w.size() > 2 ? Lower(w[2]) : "";
        if ((how != "down" && how != "up" && how != "press") || w.size() < 4 ||
            w.size() > (how == "up" ? 4u : 5u))
            throw BadLine{
                "key is written \"TICK key down KEY [CHARACTER]\", \"TICK key up KEY\" or \"TICK key "
                "press KEY [CHARACTER]\""};
        auto [code, character] = KeyByName(w[3]);
        if (!code) {
            code = static_cast<int>(Code(w[3], 255));
            character = 0;
        }
        if (code <= 0)
            throw BadLine{
                "no key " + Quoted(w[3]) +
                ": a key name (enter, left, f1 ...), one character or a code of two or more digits"};
        if (w.size() == 5) {
            long c = Code(w[4], 0xFFFF);
            if (c < 0) c = Character(w[4]);
            if (c < 0 || c > 0xFFFF)
                throw BadLine{Quoted(w[4]) +
                              " is not one character nor a character code of two or more digits"};
            character = static_cast<int>(c);
        }
        e.key = code;
        e.character = character;
        if (how != "up") {
            e.kind = Event::Kind::KeyDown;
            out.push_back(e);
        }
        if (how != "down") {
            e.kind = Event::Kind::KeyUp;
            e.character = 0;
            out.push_back(e);
        }
    } else {
        throw BadLine{"no event " + Quoted(w[1]) + " (move, press, release, click, key, wheel)"};
    }
}

}  // namespace

std::pair<int, int> KeyByName(const std::string& name) {
    static const struct {
        const char* name;
        int code, character;
    } names[] = {{"backspace", 8, 8}, {"tab", 9, 9},     {"enter", 13, 13},   {"shift", 16, 0},
                 {"control", 17, 0},  {"alt", 18, 0},    {"capslock", 20, 0}, {"escape", 27, 27},
                 {"space", 32, 32},   {"pageup", 33, 0}, {"pagedown", 34, 0}, {"end", 35, 0},
                 {"home", 36, 0},     {"left", 37, 0},   {"up", 38, 0},       {"right", 39, 0},
                 {"down", 40, 0},     {"insert", 45, 0}, {"delete", 46, 127}};
    const std::string lower = Lower(name);
    for (const auto& n : names)
        if (lower == n.name) return {n.code, n.character};
    if (lower.size() >= 2 && lower.size() <= 3 && lower[0] == 'f' && Digits(lower.substr(1))) {
        const int n = std::stoi(lower.substr(1));
        if (n >= 1 && n <= 12) return {111 + n, 0};
    }
    if (name.size() != 1) return {0, 0};
    const char c = name[0];
    if (std::isalpha(static_cast<unsigned char>(c))) return {std::toupper(c), c};
    if (std::isdigit(static_cast<unsigned char>(c))) return {c, c};
    // The other characters of a US keyboard: the key each is on (shifted or not).
    static const std::pair<const char*, int> keys[] = {
        {";:", 186}, {"=+", 187}, {",<", 188},  {"-_", 189}, {".>", 190},  {"/?", 191},
        {"`~", 192}, {"[{", 219}, {"\\|", 220}, {"]}", 221}, {"'\"", 222}, {")!@#$%^&*(", 0}};
    for (const auto& [chars, code] : keys) {
        const char* at = std::strchr(chars, c);
        if (!at || !c) continue;
        return {code ? code : '0' + static_cast<int>(at - chars), c};  // shifted digits
    }
    return {0, 0};
}

ParsedEvents ParseEvents(std::istream& in) {
    ParsedEvents parsed;
    std::string line;
    long previous = 1, previousLine = 0;
    for (long number = 1; std::getline(in, line); ++number) {
        std::vector<std::string> words;
        std::istringstream split(line);
        for (std::string word; split >> word;) {
            if (word[0] == '#') break;
            words.push_back(word);
        }
        if (words.empty()) continue;
        try {
            if (!Digits(words[0]))
                throw BadLine{"a line is \"TICK EVENT ...\" with a tick from 1, e.g. \"12 move 40 30\""};
            if (words.size() < 2) throw BadLine{"no event after the tick"};
            if (words[0].size() > 7 || std::stol(words[0]) > kMaxTick || std::stol(words[0]) < 1)
                throw BadLine{"tick " + words[0] + " is not from 1 to " + std::to_string(kMaxTick)};
            const long tick = std::stol(words[0]);
            if (tick < previous)
                throw BadLine{"tick " + std::to_string(tick) + " comes before tick " +
                              std::to_string(previous) + " of line " + std::to_string(previousLine)};
            ParseEvent(tick, words, parsed.events);
            previous = tick;
            previousLine = number;
        } catch (const BadLine& bad) {
            if (++parsed.badLines <= static_cast<long>(ParsedEvents::kMaxErrors))
                parsed.errors.push_back(std::to_string(number) + ": " + bad.why);
        }
    }
    return parsed;
}

}  // namespace swfrender
