#include "app/ProgramGlobals.h"

#include "app/StatusMessages.h"
#include "controls/VisualStyles.h"
#include "imaging/jpeg/JpegImageFile.h"
#include "platform/primitives/CpuFeatures.h"
#include "support/AppPaths.h"
#include "support/SystemInfo.h"
#include "support/gui/DesktopSettings.h"

void InitProgramGlobals() {
    InitAppPaths();
    // Again, with the desktop's settings (the wheel) now that the application has a GUI.
    theSystemInfo.Init();
    ReadDesktopSettings(theSystemInfo);
    primitives::Cpu();
    RegisterJpegImageFile();
    // Registered before any window exists, so every window sees the same numbers.
    StatusTextMessage();
    ProgressMessage();
    theUxTheme.Load();
}
