// The table runner over scripts compiled by the test compiler: how it judges and reports
// rows, and rows today's player already gets right, each run in our player and in Ruffle.
#include <gtest/gtest.h>

#include "tests/conformance/tests/AscRows.h"
#include "tests/conformance/tests/ScriptTable.h"

namespace {

using scripttable::Row;

TEST(ScriptTable, JudgesRowsAgainstOursAndRuffle) {
    const std::vector<Row> rows = {
        {"right", 6, "trace(1 + 2);", {"3"}},
        {"wrong expectation", 6, "var a = 2;\ntrace(a * 3);", {"7"}},
        {"noted", 6, "trace('x');", {"x"}, "Ruffle differs: not run there"},
        {"does not compile", 6, "trace(1;", {"1"}},
    };
    const auto results = scripttable::RunRows(rows);
    ASSERT_EQ(results.size(), rows.size());
    EXPECT_TRUE(results[0].passed) << results[0].report;
    EXPECT_TRUE(results[0].ruffleRun);

    // A wrong expectation fails in both players; the report shows the source and all lines.
    EXPECT_FALSE(results[1].passed);
    for (const char* part :
         {"our player and Ruffle differ", "row \"wrong expectation\" (SWF 6)", "    var a = 2;",
          "    trace(a * 3);", "expected: [\"7\"]", "ours:     [\"6\"]", "Ruffle:   [\"6\"]"})
        EXPECT_NE(results[1].report.find(part), std::string::npos) << part << " in\n" << results[1].report;

    EXPECT_TRUE(results[2].passed) << results[2].report;
    EXPECT_FALSE(results[2].ruffleRun);

    EXPECT_FALSE(results[3].passed);
    EXPECT_FALSE(results[3].ruffleRun);
    EXPECT_NE(results[3].report.find("does not compile: line 1, column 8: expected ')'"), std::string::npos)
        << results[3].report;
}

TEST(ScriptTable, RowsTodaysPlayerRuns) {
    scripttable::RunTable(ascrows::TodaysPlayerRows());
}

TEST(ScriptTable, SparseArraysByVersion) {
    scripttable::RunTable(ascrows::SparseArrayRows());
}

}  // namespace
