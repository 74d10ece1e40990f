#pragma once
// Durations as the program shows them: minutes (which may exceed 59), seconds and, when
// not zero, tenths: 61,250 ms is "1:01.2", 61,000 ms "1:01", 3,600,000 ms "60:00".

#include <string>

#include "platform/wintypes.h"

std::wstring FormatMilliseconds(DWORD milliseconds);
// Whole milliseconds of the seconds (truncated; negative or not a number gives 0, too many
// the largest), then FormatMilliseconds.
std::wstring FormatSeconds(double seconds);

// The status bar's text for a slide: " Slide N", two spaces, its start time.
std::wstring SlideStatusText(int number, int startMilliseconds);
// The status bar's text for a show: "N Slides, " ("1 Slide, " for one) and its length.
std::wstring ShowLengthText(int slides, DWORD milliseconds);
