/*
 * Cuts ActionScript source into tokens in one forward pass over its bytes. Run skips blanks and
 * comments, picks a reader by the first byte of what follows, and stops after adding the End
 * token. The readers share one cursor and one line-and-column position, and both move only through
 * Take, so a token's position is copied before its first byte is consumed. Bad input leaves
 * through a thrown CompileError, so no partial token list is returned.
 */
#include "tools/asc/Lexer.h"

#include <cmath>
#include <cstdint>

namespace asc {

namespace {

// Longest first, so that the first match is the longest.
const char* const kPuncts[] = {">>>=", "===", "!==", ">>>", "<<=", ">>=", "==", "!=", "<=", ">=", "&&", "||",
                               "++",   "--",  "+=",  "-=",  "*=",  "/=",  "%=", "&=", "|=", "^=", "<<", ">>",
                               "{",    "}",   "(",   ")",   "[",   "]",   ";",  ",",  "<",  ">",  "+",  "-",
                               "*",    "/",   "%",   "&",   "|",   "^",   "!",  "~",  "?",  ":",  "=",  "."};

// Bytes from 0x80 up count as letters, so a UTF-8 name passes through whole without being decoded.
// The parameter is unsigned because std::isalpha is undefined for negative values, which a plain
// char can hold.
bool NameStart(unsigned char c) {
    return std::isalpha(c) || c == '_' || c == '$' || c >= 0x80;
}
bool NamePart(unsigned char c) {
    return NameStart(c) || std::isdigit(c);
}

// U+00E9 takes the two-byte branch: 0xC0 | 3 gives 0xC3 and 0x80 | 0x29 gives 0xA9.
void AppendUtf8(std::string& out, std::uint32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

class Lexer {
  public:
    explicit Lexer(const std::string& source) : s_(source) {}

    std::vector<Token> Run() {
        std::vector<Token> tokens;
        for (;;) {
            const bool lineBefore = SkipBlank();
            Token t;
            t.pos = pos_;
            t.lineBefore = lineBefore;
            if (i_ >= s_.size()) {
                // The default kind is End, and the token still carries the final position, so
                // errors at the end of the script can be located.
                tokens.push_back(t);
                return tokens;
            }
            const unsigned char c = s_[i_];
            if (NameStart(c)) {
                t.kind = TokenKind::Name;
                while (i_ < s_.size() && NamePart(s_[i_])) t.text += Take();
            } else if (std::isdigit(c) || (c == '.' && i_ + 1 < s_.size() && std::isdigit(s_[i_ + 1]))) {
                ReadNumber(t);
            } else if (c == '"' || c == '\'') {
                ReadString(t);
            } else {
                ReadPunct(t);
            }
            tokens.push_back(std::move(t));
        }
    }

  private:
    [[noreturn]] void Fail(Position pos, const std::string& message) { throw CompileError(pos, message); }

    // The caller must have checked that a byte is left. Columns count characters: UTF-8
    // continuation bytes, 10xxxxxx, leave the column alone, so a two-byte letter advances it by
    // one.
    char Take() {
        const char c = s_[i_++];
        if (c == '\n') {
            ++pos_.line;
            pos_.column = 1;
        } else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
            ++pos_.column;
        }
        return c;
    }

    // Skips white space and comments; true when a line break was among them.
    bool SkipBlank() {
        bool line = false;
        while (i_ < s_.size()) {
            const char c = s_[i_];
            if (c == '\n') {
                line = true;
                Take();
            } else if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
                Take();
            } else if (c == '/' && i_ + 1 < s_.size() && s_[i_ + 1] == '/') {
                while (i_ < s_.size() && s_[i_] != '\n') Take();
            } else if (c == '/' && i_ + 1 < s_.size() && s_[i_ + 1] == '*') {
                const Position start = pos_;
                // Both opening characters go first, so the opening star cannot also serve as the
                // start of the closing pair.
                Take();
                Take();
                for (;;) {
                    if (i_ >= s_.size()) Fail(start, "comment not closed");
                    if (s_[i_] == '*' && i_ + 1 < s_.size() && s_[i_ + 1] == '/') break;
                    // A break inside a block comment counts like any other, so it can end a
                    // statement.
                    if (s_[i_] == '\n') line = true;
                    Take();
                }
                Take();
                Take();
            } else {
                break;
            }
        }
        return line;
    }

    // Reads a hexadecimal, octal or decimal literal without a sign; the parser folds a leading
    // minus. The text keeps the source spelling, which the raw-action syntax uses to tell integers
    // from fractions.
    void ReadNumber(Token& t) {
        t.kind = TokenKind::Number;
        const std::size_t start = i_;
        if (s_[i_] == '0' && i_ + 1 < s_.size() && (s_[i_ + 1] == 'x' || s_[i_ + 1] == 'X')) {
            Take();
            Take();
            // A double accumulates the value, so a long literal loses precision instead of
            // wrapping round. 0x1F gives 1, then 1 * 16 + 15 = 31.
            double v = 0;
            int digits = 0;
            while (i_ < s_.size() && std::isxdigit(static_cast<unsigned char>(s_[i_]))) {
                const char d = static_cast<char>(std::tolower(Take()));
                v = v * 16 + (d <= '9' ? d - '0' : d - 'a' + 10);
                ++digits;
            }
            if (digits == 0) Fail(t.pos, "hexadecimal number without digits");
            t.number = v;
        } else {
            // A leading zero followed by a digit only suggests octal: a point, an exponent or a
            // digit 8 or 9 makes the number decimal. So 017 is 15, while 019 is 19 and 01.5 is
            // 1.5.
            bool octal =
                s_[i_] == '0' && i_ + 1 < s_.size() && std::isdigit(static_cast<unsigned char>(s_[i_ + 1]));
            while (i_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[i_]))) Take();
            if (i_ < s_.size() && s_[i_] == '.') {
                octal = false;
                Take();
                while (i_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[i_]))) Take();
            }
            if (i_ < s_.size() && (s_[i_] == 'e' || s_[i_] == 'E')) {
                octal = false;
                Take();
                if (i_ < s_.size() && (s_[i_] == '+' || s_[i_] == '-')) Take();
                if (i_ >= s_.size() || !std::isdigit(static_cast<unsigned char>(s_[i_])))
                    Fail(t.pos, "exponent without digits");
                while (i_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[i_]))) Take();
            }
            const std::string text = s_.substr(start, i_ - start);
            if (octal && text.find_first_of("89") == std::string::npos) {
                double v = 0;
                for (char d : text) v = v * 8 + (d - '0');
                t.number = v;
            } else {
                t.number = std::strtod(text.c_str(), nullptr);
            }
        }
        t.text = s_.substr(start, i_ - start);
        // Without this check 12px would split into the number 12 and the name px.
        if (i_ < s_.size() && NameStart(s_[i_])) Fail(pos_, "a name cannot start right after a number");
    }

    // Reads exactly count digits; fewer is an error at the given position. \x41 gives 4, then 4 *
    // 16 + 1 = 65.
    int HexDigits(int count, Position at) {
        int v = 0;
        for (int k = 0; k < count; ++k) {
            if (i_ >= s_.size() || !std::isxdigit(static_cast<unsigned char>(s_[i_])))
                Fail(at, "escape needs " + std::to_string(count) + " hexadecimal digits");
            const char d = static_cast<char>(std::tolower(Take()));
            v = v * 16 + (d <= '9' ? d - '0' : d - 'a' + 10);
        }
        return v;
    }

    // A movie's strings end at their first zero byte, in a push and in the constant pool,
    // where the rest would be read as the next entry.
    [[noreturn]] void NulInString(Position at) { Fail(at, "a string in a movie cannot hold U+0000"); }

    void AppendCode(std::string& text, int code, Position at) {
        if (code == 0) NulInString(at);
        AppendUtf8(text, code);
    }

    void ReadString(Token& t) {
        t.kind = TokenKind::String;
        const char quote = Take();
        for (;;) {
            // A bare line break stops the reading at once, so the error points at the opening
            // quote and the following lines are not swallowed.
            if (i_ >= s_.size() || s_[i_] == '\n') Fail(t.pos, "string not closed");
            const Position here = pos_;
            const char c = Take();
            if (c == quote) return;
            if (c != '\\') {
                if (c == '\0') NulInString(here);
                t.text += c;
                continue;
            }
            if (i_ >= s_.size()) Fail(t.pos, "string not closed");
            const Position at = pos_;
            const char e = Take();
            switch (e) {
                case 'n':
                    t.text += '\n';
                    break;
                case 'r':
                    t.text += '\r';
                    break;
                case 't':
                    t.text += '\t';
                    break;
                case 'b':
                    t.text += '\b';
                    break;
                case 'f':
                    t.text += '\f';
                    break;
                case 'v':
                    t.text += '\v';
                    break;
                case '0':
                    NulInString(at);
                    break;
                case 'x':
                    AppendCode(t.text, HexDigits(2, at), at);
                    break;
                case 'u':
                    AppendCode(t.text, HexDigits(4, at), at);
                    break;
                case '\n':
                    break;  // a line continued
                default:
                    t.text += e;
                    break;
            }
        }
    }

    // Takes the first table entry that matches at the cursor, so >>>= stays one token instead of
    // starting as >. compare clamps at the end of the source, so a short remainder simply does not
    // match.
    void ReadPunct(Token& t) {
        t.kind = TokenKind::Punct;
        for (const char* p : kPuncts) {
            const std::string punct(p);
            if (s_.compare(i_, punct.size(), punct) == 0) {
                for (std::size_t k = 0; k < punct.size(); ++k) Take();
                t.text = punct;
                return;
            }
        }
        Fail(pos_, std::string("unexpected character '") + s_[i_] + "'");
    }

    // A reference, so the source must outlive the lexer; Tokenize uses both within one expression.
    const std::string& s_;
    std::size_t i_ = 0;
    Position pos_;
};

}  // namespace

std::vector<Token> Tokenize(const std::string& source) {
    return Lexer(source).Run();
}

}  // namespace asc
