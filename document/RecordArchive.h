#pragma once
// Small pieces every slide and show record stores and loads the same way: raw rectangles
// (16 bytes, left, top, right, bottom), 8-bit flags, direction checks of the archive, and
// the saturating conversion that keeps geometry of damaged files finite.

#include <cmath>
#include <limits>

#include "showcore/ShowArchive.h"

// Raises CArchiveException(readOnly) when the archive is loading.
void RequireStoring(const CArchive& ar);
// Raises CArchiveException(writeOnly) when the archive is storing.
void RequireLoading(const CArchive& ar);

void StoreRect(CArchive& ar, const RECT& r);
void LoadRect(CArchive& ar, RECT& r);

// A flag as one byte 0 or 1; any non-zero byte reads as true.
void StoreFlag(CArchive& ar, bool value);
bool LoadFlag(CArchive& ar);

// x truncated toward zero into an int; NaN gives 0 and values beyond the range the
// nearest end, where a plain conversion would be undefined.
inline int SaturatingInt(double x) {
    if (std::isnan(x)) return 0;
    if (x >= double(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (x <= double(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return int(x);
}
