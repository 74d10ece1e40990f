#pragma once
// The old name of platform/Win32Error.h: include that instead. Kept until no include uses it.
#include "platform/Win32Error.h"
