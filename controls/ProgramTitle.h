#pragma once
// The program-title text: the title, " Build " and the build number ("Trevolt Build 5428"),
// set once at start-up. The error box's details copy it as the application's version line.

#include <string>

const std::wstring& GetProgramTitleText();
void SetProgramTitleText(const std::wstring& text);
