#pragma once
// The tokens of ActionScript 1 and 2 source: names (keywords among them), numbers, strings
// and punctuators, with the line and column each starts at (from 1). Comments and white
// space are skipped; a token remembers whether a line break came before it (the raw-action
// syntax ends an instruction at a line break).

#include <string>
#include <vector>

#include "tools/asc/CompileError.h"

namespace asc {

enum class TokenKind { End, Name, Number, String, Punct };

struct Token {
    TokenKind kind = TokenKind::End;
    std::string text;   // the name, the punctuator, the string's value (UTF-8) or the number's source
    double number = 0;  // a number's value
    Position pos;
    bool lineBefore = false;

    bool Is(TokenKind k, const char* t) const { return kind == k && text == t; }
    bool IsPunct(const char* t) const { return Is(TokenKind::Punct, t); }
    bool IsName(const char* t) const { return Is(TokenKind::Name, t); }
};

// The whole source as tokens, ending with one End token. Throws CompileError on a character
// that starts no token, an unterminated string or comment, or a malformed number or escape.
std::vector<Token> Tokenize(const std::string& source);

}  // namespace asc
