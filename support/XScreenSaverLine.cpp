#include "support/XScreenSaverLine.h"

namespace {

std::string DoubleBackslashes(const std::string& text) {
    std::string out;
    for (char c : text) {
        out += c;
        if (c == '\\') out += '\\';
    }
    return out;
}

// In single quotes the shell takes every character as it is but the quote itself, which
// is closed, given in double quotes and opened again (no backslash, which the file's
// reader would take first).
std::string ShellQuoted(const std::string& text) {
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("'\"'\"'") : std::string(1, c);
    return out + "'";
}

}  // namespace

std::string XScreenSaverProgramLine(const std::string& name, const std::string& path) {
    if (path.find_first_of(std::string("\r\n\0", 3)) != std::string::npos) return {};
    std::string shown;
    for (char c : name) {
        const unsigned char u = static_cast<unsigned char>(c);
        shown += c == '"' ? '\'' : (u < 0x20 || u == 0x7F) ? ' ' : c;
    }
    return "\"" + DoubleBackslashes(shown) + "\" " + DoubleBackslashes(ShellQuoted(path)) + " -root \\n\\";
}
