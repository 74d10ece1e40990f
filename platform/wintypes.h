#pragma once
// The old name of platform/Win32Types.h: include that instead. Kept until no include uses it.
#include "platform/Win32Types.h"
