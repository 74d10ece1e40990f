#pragma once
// Pieces the writer's sample movies share: solid rectangles, bytes that tags reference
// (kept alive until the file is written) and the stage pixels a screenshot is checked at.

#include <cstdint>
#include <filesystem>
#include <vector>

#include "swf/Movie.h"
#include "swf/Shape.h"
#include "tests/conformance/tests/Rig.h"

namespace samples {

struct Probe {
    int x, y;  // stage pixels
    rig::Rgb color;
};

// A rectangle of one colour, w x h twips, defined in the movie.
swf::FTagDefineShape3* SolidRect(swf::FMovie& movie, int w, int h, swf::FColor color);

std::vector<std::uint8_t> ReadFile(const std::filesystem::path& path);

// Keeps bytes alive for the whole test run (tags hold them by reference until the movie's
// file is written); the reference stays valid.
std::vector<std::uint8_t>& Keep(std::vector<std::uint8_t> bytes);

// Each probe's pixel of the screenshot within 8 per channel of its colour.
void ExpectProbes(const std::filesystem::path& png, const char* name, const std::vector<Probe>& probes);

}  // namespace samples
