/*
 * Builds simple shapes for sample movies, holds the bytes their tags refer to, and compares chosen
 * pixels of a screenshot with expected colours through the rig.
 */
#include "tests/conformance/tests/SampleMovies.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <list>

namespace samples {

swf::FTagDefineShape3* SolidRect(swf::FMovie& movie, int w, int h, swf::FColor color) {
    // The movie owns the shape; the returned pointer is only borrowed.
    auto* s = movie.AddDef(std::make_unique<swf::FTagDefineShape3>(swf::FRect(0, 0, w, h)));
    s->AddRectangle(0, 0, w, h, s->AddSolidFill(color), 0, 0);
    return s;
}

std::vector<std::uint8_t> ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened gives an empty vector.
    return {std::istreambuf_iterator<char>(in), {}};
}

std::vector<std::uint8_t>& Keep(std::vector<std::uint8_t> bytes) {
    // A list, so that references to earlier entries stay valid.
    static std::list<std::vector<std::uint8_t>> kept;
    return kept.emplace_back(std::move(bytes));
}

void ExpectProbes(const std::filesystem::path& png, const char* name, const std::vector<Probe>& probes) {
    for (const Probe& p : probes) {
        const rig::Rgb got = rig::Pixel(png, p.x, p.y);
        // An unreadable pixel comes back as -1 and fails here; the remaining probes are still
        // checked.
        EXPECT_TRUE(rig::Near(got, p.color, 8))
            << name << " pixel (" << p.x << "," << p.y << ") is " << rig::ToString(got) << ", expected "
            << rig::ToString(p.color);
    }
}

}  // namespace samples
