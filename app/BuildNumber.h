#pragma once
// The build number: a packed date, ((year - 2000) << 9) | (month << 5) | (day - 1), with the
// month counted from 0. It heads every show, template and object file and decides which
// fields an older file holds, so the program's own build is the build of the file layout
// it writes.

#include "platform/wintypes.h"

// The running program's build.
DWORD GetProgramBuild();

// The build of a date written as the compiler writes its date ("Sep 21 2010" gives 5396):
// the month is the first of "Jan" ... "Dec" found in the text (12 when none is), the day the
// number at the first digit, the year the number after the first blank following it.
DWORD BuildNumberFromDate(const char* dateText);
