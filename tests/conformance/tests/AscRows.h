#pragma once
// Rows of the test compiler's tables that both players run: today's player and the new
// engine (engine_table_tests) play the same rows.

#include <vector>

#include "tests/conformance/tests/ScriptTable.h"

namespace ascrows {

// Rows today's player already gets right: arithmetic, functions, try, loops, objects.
std::vector<scripttable::Row> TodaysPlayerRows();
// Arrays are objects with numbered properties and a length that is only a number: a far
// index or a length set past the elements makes holes, not storage. SWF 4 has no arrays.
// From SWF 7 on, join writes a hole as "undefined" (Ruffle does); the interpreter still
// writes it empty there, so those versions wait for the new engine.
std::vector<scripttable::Row> SparseArrayRows();

}  // namespace ascrows
