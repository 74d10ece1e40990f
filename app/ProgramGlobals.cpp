#include "app/ProgramGlobals.h"

#include "app/StatusMessages.h"
#include "controls/VisualStyles.h"
#include "imaging/jpeg/JpegImageFile.h"
#include "platform/primitives/CpuFeatures.h"
#include "support/AppPaths.h"
#include "support/SystemInfo.h"

void InitProgramGlobals() {
    InitAppPaths();
    // Again now that the desktop's settings (the wheel) can be read.
    theSystemInfo.Init();
    primitives::Cpu();
    RegisterJpegImageFile();
    // Registered before any window exists, so every window sees the same numbers.
    StatusTextMessage();
    ProgressMessage();
    theUxTheme.Load();
}
