#pragma once

#include <vector>

#include "document/TrevoltDoc.h"

// The ids of a document's slides in their order.
inline std::vector<DWORD> Ids(const CTrevoltDoc& doc) {
    std::vector<DWORD> ids;
    for (const auto& slide : doc.GetSlides()) ids.push_back(slide->id);
    return ids;
}
