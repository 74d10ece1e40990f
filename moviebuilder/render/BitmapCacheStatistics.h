#pragma once
// What the slide-picture cache did over all runs of the program: kept as one archive in the
// default value of the settings key "Statistics\BitmapCache", updated once at exit and shown
// by the diagnostics report. Statistics are a convenience: failures to read or write them
// are ignored.

#include <cstdint>
#include <string>

#include "moviebuilder/render/BitmapCache.h"
#include "platform/archive/CArchive.h"
#include "support/RegKey.h"

struct BitmapCacheStatistics {
    std::uint32_t runs = 0;
    std::uint32_t totalHits = 0;
    std::uint32_t totalFails = 0;
    std::uint32_t averageLimit = 0;
    std::uint32_t largestLimit = 0;
    std::uint32_t smallestLimit = 1u << 30;
    double averageRatio = 0;
    double maxRatio = 0;

    void Load(CArchive& ar);  // skips the version
    void Store(CArchive& ar) const;
    // Takes in one run's accesses, decodes and cache limit.
    void AddRun(std::uint32_t accesses, std::uint32_t decodes, std::uint32_t limit);
};

inline constexpr const wchar_t* kBitmapCacheStatisticsKey = L"BitmapCache";

// The stored record below `statisticsKey` ("Statistics"), or the defaults when there is none
// or it cannot be read.
BitmapCacheStatistics ReadBitmapCacheStatistics(HKEY statisticsKey);

// Adds this run of the cache to the stored record. Never throws.
void UpdateBitmapCacheStatistics(HKEY statisticsKey);
void UpdateBitmapCacheStatistics(HKEY statisticsKey, const BitmapCacheState& run);

// The report's two columns: labels and values, line for line.
struct BitmapCacheReport {
    std::wstring labels;
    std::wstring values;
};
BitmapCacheReport BitmapCacheReportTexts(const BitmapCacheState& run, const BitmapCacheStatistics& stored);
