#pragma once
// Our side of a script table's row in the new ActionScript engine: the one-frame movie's
// DoAction blocks run in a fresh interpreter with the built-ins and the stub host.

#include <cstdint>
#include <vector>

#include "tests/conformance/tests/ScriptTable.h"

namespace engine {

scripttable::OurRun RunInEngine(const std::vector<std::uint8_t>& movie,
                                const std::filesystem::path& file = {});

}  // namespace engine
