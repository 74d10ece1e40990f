/*
 * Fixes the byte layout of rectangles and flags: each storing function has a loading twin that
 * reads the same fields in the same order, so the two sides must change together.
 */
#include "document/RecordArchive.h"

void RequireStoring(const CArchive& ar) {
    if (!ar.IsStoring()) throw CArchiveException(CArchiveException::readOnly);
}

void RequireLoading(const CArchive& ar) {
    if (!ar.IsLoading()) throw CArchiveException(CArchiveException::writeOnly);
}

void StoreRect(CArchive& ar, const RECT& r) {
    ar << std::int32_t(r.left) << std::int32_t(r.top) << std::int32_t(r.right) << std::int32_t(r.bottom);
}

void LoadRect(CArchive& ar, RECT& r) {
    std::int32_t v[4];
    ar >> v[0] >> v[1] >> v[2] >> v[3];
    r = RECT{v[0], v[1], v[2], v[3]};
}

void StoreFlag(CArchive& ar, bool value) {
    ar << BYTE(value ? 1 : 0);
}

bool LoadFlag(CArchive& ar) {
    BYTE b = 0;
    ar >> b;
    return b != 0;
}
