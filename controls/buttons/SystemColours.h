#pragma once
// The few system colours the buttons draw with, taken from the running application's
// palette (the desktop's colours) and, without a GUI application, the classic defaults.

#include <QColor>

#include "platform/Win32Types.h"

enum class SysColour {
    ButtonFace,    // COLOR_BTNFACE
    ButtonText,    // COLOR_BTNTEXT
    Highlight3D,   // COLOR_BTNHIGHLIGHT
    Shadow3D,      // COLOR_BTNSHADOW
    DarkShadow3D,  // COLOR_3DDKSHADOW
};

QColor GetSysColour(SysColour which);
COLORREF GetSysColourRef(SysColour which);
