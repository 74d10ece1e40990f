/*
 * Keeps a running record of the picture cache over the program's runs in the registry and lays it
 * out as report text. An update reads the stored record, takes in one run with AddRun and writes
 * the whole record back; standard exceptions on either side are swallowed. Load and Store have to
 * name the fields in the same order, because the values are written one after another without
 * names.
 */
#include "moviebuilder/render/BitmapCacheStatistics.h"

#include <algorithm>
#include <cstdio>
#include <exception>

#include "support/VArchive.h"

void BitmapCacheStatistics::Load(CArchive& ar) {
    DWORD version = 0;
    ar >> version >> runs >> totalHits >> totalFails >> averageLimit >> largestLimit >> smallestLimit >>
        averageRatio >> maxRatio;
}

void BitmapCacheStatistics::Store(CArchive& ar) const {
    ar << DWORD(0) << runs << totalHits << totalFails << averageLimit << largestLimit << smallestLimit
       << averageRatio << maxRatio;
}

void BitmapCacheStatistics::AddRun(std::uint32_t accesses, std::uint32_t decodes, std::uint32_t limit) {
    totalHits += accesses;
    totalFails += decodes;
    ++runs;
    // Signed 64-bit numbers let the limit lie below the average. With an average of 100 after one
    // run, a limit of 50 gives -50 / 2 = -25 and a new average of 75. The run count has to be
    // raised before this, or the first run would divide by zero.
    const std::int64_t difference = std::int64_t(limit) - std::int64_t(averageLimit);
    averageLimit = std::uint32_t(std::int64_t(averageLimit) + difference / std::int64_t(runs));
    largestLimit = std::max(largestLimit, limit);
    smallestLimit = std::min(smallestLimit, limit);
    if (decodes != 0) {
        const double ratio = double(accesses) / double(decodes);
        maxRatio = std::max(maxRatio, ratio);
        // A running mean over the runs; runs that decoded nothing leave it as it was.
        averageRatio += (ratio - averageRatio) / double(runs);
    }
}

BitmapCacheStatistics ReadBitmapCacheStatistics(HKEY statisticsKey) {
    BitmapCacheStatistics stored;
    try {
        RegKey key;
        key.Open(statisticsKey, kBitmapCacheStatisticsKey);
        RegArchive archive(key, CArchive::load, L"");
        BitmapCacheStatistics read;
        // Reading goes into a second object, so a failure halfway leaves the result at its
        // defaults rather than half filled.
        read.Load(archive.GetArchive());
        stored = read;
    } catch (const std::exception&) {
    }
    return stored;
}

void UpdateBitmapCacheStatistics(HKEY statisticsKey, const BitmapCacheState& run) {
    BitmapCacheStatistics stored = ReadBitmapCacheStatistics(statisticsKey);
    stored.AddRun(std::uint32_t(run.accesses), std::uint32_t(run.decodes), run.limit);
    try {
        RegKey key;
        key.CreateReadWrite(statisticsKey, kBitmapCacheStatisticsKey);
        RegArchive archive(key, CArchive::store, L"");
        stored.Store(archive.GetArchive());
        // Closed by hand while the try block still covers it, so that a standard exception from
        // closing is swallowed too.
        archive.Close();
    } catch (const std::exception&) {
    }
}

void UpdateBitmapCacheStatistics(HKEY statisticsKey) {
    UpdateBitmapCacheStatistics(statisticsKey, GetBitmapCacheState());
}

namespace {

std::wstring Real(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.10g", value);
    return std::wstring(text, text + std::char_traits<char>::length(text));
}

std::wstring Megabytes(std::uint32_t bytes) {
    // Whole megabytes, rounded down: 1,572,864 bytes give 1 MB.
    return std::to_wstring(bytes / 1048576u) + L" MB\n";
}

}  // namespace

BitmapCacheReport BitmapCacheReportTexts(const BitmapCacheState& run, const BitmapCacheStatistics& stored) {
    BitmapCacheReport report;
    report.labels = L"\tThis Session\nCache Limit\n";
    report.values = L"\n" + Megabytes(run.limit);
    // Without decodes the hit ratio would divide by zero. Labels and values each grow by the same
    // three lines here, which keeps the two columns level.
    if (run.decodes != 0) {
        report.labels += L"Current Hits\nCurrent Fails\nHit Ratio\n";
        report.values += std::to_wstring(run.accesses) + L"\n" + std::to_wstring(run.decodes) + L"\n" +
                         Real(double(run.accesses) / double(run.decodes)) + L"\n";
    }
    report.labels += L"\n\tHistoric\n";
    report.values += L"\n\n";
    report.labels +=
        L"Sessions\nTotal Hits\nTotal Fails\nAverage Ratio\nMax Ratio\nAverage Cache Limit\n"
        L"Smallest Cache Limit\nLargest Cache Limit\n";
    report.values += std::to_wstring(stored.runs) + L"\n" + std::to_wstring(stored.totalHits) + L"\n" +
                     std::to_wstring(stored.totalFails) + L"\n" + Real(stored.averageRatio) + L"\n" +
                     Real(stored.maxRatio) + L"\n" + Megabytes(stored.averageLimit) +
                     Megabytes(stored.smallestLimit) + Megabytes(stored.largestLimit);
    return report;
}
