// Lays a text out as the movie builder does and prints one JSON object per run, in display
// order: textlayout --font FACE --size PX [--width PX] [--rtl] TEXT
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "Libraries/mfcgdi/text/Uniscribe.h"
#include "support/StringConvert.h"

namespace {

// Turns command-line arguments into one Uniscribe layout and prints it as JSON lines. The
// arguments are checked in full before a font is made; the text is then itemized, shaped to the
// width and read back run by run, an order the later steps depend on. Text is UTF-8 at both ends
// and wide in between. Exit status 2 means bad arguments, 1 a missing font or failed shaping.
int Usage() {
    std::cerr << "usage: textlayout --font FACE --size PX [--width PX] [--rtl] TEXT\n";
    return 2;
}

// Bytes from 0x80 up pass through unchanged, so UTF-8 sequences stay whole. The unsigned loop
// variable matters: as negative chars they would pass the test for control characters.
std::string Json(const std::string& s) {
    std::string out = "\"";
    for (unsigned char c : s) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (c < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else {
                    out += char(c);
                }
        }
    }
    return out + "\"";
}

// Accepts 0 to 100000 and leaves out untouched on failure. An empty string, trailing characters as
// in "12px", and overflow, which strtol clamps to the limits of long, are all refused.
bool ParseInt(const char* s, int& out) {
    char* end = nullptr;
    long v = std::strtol(s, &end, 10);
    if (!*s || *end || v < 0 || v > 100000) return false;
    out = int(v);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::string face, text;
    int size = 0, width = 0;
    bool rtl = false, haveText = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--font" && i + 1 < argc) {
            face = argv[++i];
        } else if (arg == "--size" && i + 1 < argc) {
            if (!ParseInt(argv[++i], size) || size == 0) return Usage();
        } else if (arg == "--width" && i + 1 < argc) {
            if (!ParseInt(argv[++i], width)) return Usage();
        } else if (arg == "--rtl") {
            // May come before or after the text, since it is only applied once parsing is done.
            rtl = true;
        } else if (!haveText) {
            text = arg;
            haveText = true;
        } else {
            return Usage();
        }
    }
    if (face.empty() || size == 0 || !haveText) return Usage();

    UniscribeStyle style(-size, 400, false, false, Utf8ToWide(face));
    if (!style.Font()) {
        std::cerr << "textlayout: no font for " << face << "\n";
        return 1;
    }
    UniscribeText layout(Utf8ToWide(text));
    SCRIPT_STATE state;
    // Odd bidi levels run right to left, so 1 makes that the base direction.
    state.uBidiLevel = rtl ? 1 : 0;
    layout.Itemize(nullptr, state, &style);
    if (HRESULT hr = layout.Shape(width); hr != S_OK) {
        std::cerr << "textlayout: shaping failed (" << hr << ")\n";
        return 1;
    }
    int line = 0;
    bool first = true;
    for (const auto& run : layout.Runs()) {
        // A break before the very first run does not count, so numbering starts at 0.
        if (!first && (run.softBreakBefore || run.hardBreakBefore)) ++line;
        first = false;
        std::cout << "{\"line\": " << line << ", \"softBreak\": " << (run.softBreakBefore ? "true" : "false")
                  << ", \"hardBreak\": " << (run.hardBreakBefore ? "true" : "false")
                  << ", \"rtl\": " << (run.analysis.fRTL ? "true" : "false")
                  << ", \"font\": " << Json(run.style->Font()->File())
                  << ", \"text\": " << Json(WideToUtf8(run.text)) << ", \"glyphs\": [";
        std::vector<UniscribeGlyph> glyphs;
        run.GetGlyphs(glyphs);
        for (std::size_t g = 0; g < glyphs.size(); ++g)
            std::cout << (g ? ", " : "") << "[" << glyphs[g].glyph << ", " << glyphs[g].advance << "]";
        std::cout << "]}\n";
    }
    return 0;
}
