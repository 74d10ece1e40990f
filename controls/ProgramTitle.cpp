/*
 * Holds the title text in one function-local static string, empty until it is set.
 */
#include "controls/ProgramTitle.h"

namespace {
std::wstring& Text() {
    static std::wstring text;
    return text;
}
}  // namespace

const std::wstring& GetProgramTitleText() {
    return Text();
}

void SetProgramTitleText(const std::wstring& text) {
    Text() = text;
}
