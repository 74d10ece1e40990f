// The test compiler's rows that today's player runs, played in the new engine (the sparse
// array rows wait for Array's join).
#include <gtest/gtest.h>

#include "tests/conformance/tests/AscRows.h"
#include "tests/conformance/tests/EngineRunner.h"

namespace {

TEST(EngineAscRows, RowsTodaysPlayerRuns) {
    scripttable::RunTable(ascrows::TodaysPlayerRows(), engine::RunInEngine);
}

}  // namespace
