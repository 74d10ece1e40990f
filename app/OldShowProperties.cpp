#include "app/TrevoltData.h"

#include "document/ShowProperties.h"
#include "showcore/ShowArchive.h"

// Old records kept the last show's properties; they are read in their build's layout and
// dropped (shows carry their own).
void SkipOldShowProperties(CArchive& ar, UINT build) {
    ShowArchiveContext context{build};
    ShowProperties dropped;
    dropped.Load(ar, context);
}
