/*
 * Checks how one run's cache counters fold into a stored record and how both are laid out as
 * report text. The fixture tests write through a registry key and read the record back, so they
 * cover storage as well as arithmetic. The report test builds its values in memory and needs no
 * key.
 */
#include "moviebuilder/render/BitmapCacheStatistics.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

class BitmapCacheStatisticsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/cache_statistics_XXXXXX";
        // mkdtemp fills in the pattern in place, so it must be a writable array; the variable is
        // set before the key is opened.
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
        setenv("XDG_CONFIG_HOME", root_.c_str(), 1);
        key_.CreateReadWrite(HKEY_CURRENT_USER, L"Software\\Quorvane\\Trevolt\\Statistics");
    }
    void TearDown() override {
        key_.Close();
        fs::remove_all(root_);
    }
    static BitmapCacheState Run(int accesses, int decodes, std::uint32_t limit) {
        BitmapCacheState run;
        run.accesses = accesses;
        run.decodes = decodes;
        run.limit = limit;
        return run;
    }

    fs::path root_;
    RegKey key_;
};

TEST_F(BitmapCacheStatisticsTest, RunsAccumulateInTheStoredRecord) {
    // 2^31 fits the unsigned 32-bit limit but not a signed int.
    const std::uint32_t twoGiB = 2u << 30;
    UpdateBitmapCacheStatistics(key_, Run(30, 10, twoGiB));
    BitmapCacheStatistics first = ReadBitmapCacheStatistics(key_);
    EXPECT_EQ(first.runs, 1u);
    EXPECT_EQ(first.averageLimit, twoGiB);
    EXPECT_EQ(first.largestLimit, twoGiB);
    EXPECT_EQ(first.smallestLimit, 1u << 30);  // the default is the smaller one
    EXPECT_DOUBLE_EQ(first.maxRatio, 3.0);

    UpdateBitmapCacheStatistics(key_, Run(5, 0, 100u << 20));
    // Accesses add up as hits, 30 + 5 + 8 = 43, and decodes as fails, 10 + 0 + 8 = 18. The run
    // without decodes must not raise the largest ratio, which stays 30 / 10.
    UpdateBitmapCacheStatistics(key_, Run(8, 8, 300u << 20));
    BitmapCacheStatistics stored = ReadBitmapCacheStatistics(key_);
    EXPECT_EQ(stored.runs, 3u);
    EXPECT_EQ(stored.totalHits, 43u);
    EXPECT_EQ(stored.totalFails, 18u);
    EXPECT_EQ(stored.smallestLimit, 100u << 20);
    EXPECT_EQ(stored.largestLimit, twoGiB);
    // 2048 MB, then a signed step down to 1074 MB, then to (1074·2 + 300) / 3 MB.
    EXPECT_EQ(stored.averageLimit / 1048576u, 816u);
    EXPECT_DOUBLE_EQ(stored.maxRatio, 3.0);
    EXPECT_GT(stored.averageRatio, 1.0);
    EXPECT_LT(stored.averageRatio, 3.0);
}

TEST_F(BitmapCacheStatisticsTest, ADamagedRecordReadsAsTheDefaultsAndIsReplaced) {
    RegKey cache;
    cache.CreateReadWrite(key_, kBitmapCacheStatisticsKey);
    cache.SetBinary(L"", {1, 2, 3});
    EXPECT_EQ(ReadBitmapCacheStatistics(key_).runs, 0u);
    // The count becomes 1 because the update starts from defaults when the three stored bytes are
    // no usable record.
    UpdateBitmapCacheStatistics(key_, Run(1, 1, 4u << 20));
    EXPECT_EQ(ReadBitmapCacheStatistics(key_).runs, 1u);
}

TEST(BitmapCacheReport, ColumnsLineUp) {
    BitmapCacheStatistics stored;
    stored.AddRun(10, 4, 64u << 20);
    BitmapCacheState run;
    // The five extra bytes check that the limit is shown in whole megabytes.
    run.limit = (3u << 20) + 5;
    BitmapCacheReport quiet = BitmapCacheReportTexts(run, stored);
    EXPECT_EQ(quiet.labels,
              L"\tThis Session\nCache Limit\n\n\tHistoric\nSessions\nTotal Hits\nTotal Fails\nAverage Ratio\n"
              L"Max Ratio\nAverage Cache Limit\nSmallest Cache Limit\nLargest Cache Limit\n");
    // Empty lines stand opposite the headings and the gap, keeping each value beside its label.
    EXPECT_EQ(quiet.values, L"\n3 MB\n\n\n1\n10\n4\n2.5\n2.5\n64 MB\n64 MB\n64 MB\n");

    run.accesses = 2;
    run.decodes = 3;
    BitmapCacheReport busy = BitmapCacheReportTexts(run, stored);
    EXPECT_NE(busy.labels.find(L"Current Hits\nCurrent Fails\nHit Ratio\n"), std::wstring::npos);
    // 2 / 3 is printed to ten digits; Sessions stays 1, since reporting a run does not add it to
    // the record.
    const std::wstring session = L"\n3 MB\n2\n3\n0.6666666667\n\n\n1\n";
    EXPECT_EQ(busy.values.substr(0, session.size()), session);
}

}  // namespace
