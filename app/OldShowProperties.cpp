#include "app/TrevoltData.h"

// The show-properties reader comes with the show document; until then records of builds
// below 3347 cannot be skipped and read as damaged (the settings fall back to defaults).
void SkipOldShowProperties(CArchive&, UINT) {
    throw CArchiveException(CArchiveException::badSchema, "old show properties in the settings");
}
