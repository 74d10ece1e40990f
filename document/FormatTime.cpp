/*
 * Turns times into minutes-and-seconds text. The other functions bring their input into DWORD
 * range and finish in FormatMilliseconds, which truncates: 59,999 ms gives "0:59.9".
 */
#include "document/FormatTime.h"

#include <algorithm>
#include <limits>

#include "support/Format.h"

std::wstring FormatMilliseconds(DWORD milliseconds) {
    const DWORD minutes = milliseconds / 60000;
    const DWORD seconds = milliseconds / 1000 % 60;
    const DWORD tenths = milliseconds / 100 % 10;
    return tenths ? FormatString(L"%d:%02d.%1d", int(minutes), int(seconds), int(tenths))
                  : FormatString(L"%d:%02d", int(minutes), int(seconds));
}

std::wstring FormatSeconds(double seconds) {
    const double milliseconds = seconds * 1000.0;
    DWORD whole = 0;
    // The limit is tested before the cast, which is undefined beyond DWORD's range; not-a-number
    // fails both tests and leaves 0.
    if (milliseconds >= double(std::numeric_limits<DWORD>::max()))
        whole = std::numeric_limits<DWORD>::max();
    else if (milliseconds > 0)
        whole = DWORD(milliseconds);
    return FormatMilliseconds(whole);
}

std::wstring ShowLengthText(int slides, DWORD milliseconds) {
    return FormatString(slides == 1 ? L"%d Slide, " : L"%d Slides, ", slides) +
           FormatMilliseconds(milliseconds);
}

std::wstring SlideStatusText(int number, int startMilliseconds) {
    // A negative start would wrap to a huge DWORD, so it shows as 0:00.
    return FormatString(L" Slide %d", number) + L"  " +
           FormatMilliseconds(DWORD(std::max(startMilliseconds, 0)));
}
