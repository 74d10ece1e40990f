// The test compiler's rows that today's player runs, played in the new engine.
#include <gtest/gtest.h>

#include "tests/conformance/tests/AscRows.h"
#include "tests/conformance/tests/EngineRunner.h"

namespace {

TEST(EngineAscRows, RowsTodaysPlayerRuns) {
    scripttable::RunTable(ascrows::TodaysPlayerRows(), engine::RunInEngine);
}

TEST(EngineAscRows, SparseArraysByVersion) {
    scripttable::RunTable(ascrows::SparseArrayRows(), engine::RunInEngine);
}

}  // namespace
