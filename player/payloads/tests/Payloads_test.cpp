/*
 * Unpacks the RCZ resources 301 and 302 and compares each byte for byte with the file named by its
 * image macro, then looks inside program 302 for a counted UTF-16 text.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/resources/ProgramResources.h"
#include "support/ZLib.h"

namespace {

// A file that cannot be opened gives an empty vector, so the comparison with the unpacked program
// fails.
std::vector<BYTE> ReadBytes(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<BYTE>((std::istreambuf_iterator<char>(in)), {});
}

TEST(Payloads, EachUnpacksToItsProgram) {
    for (auto [id, image] : {std::pair{301u, HALVEX_IMAGE}, std::pair{302u, SORBINE_IMAGE}}) {
        SCOPED_TRACE(id);
        const auto blob = resources::FindResourceBytes(L"RCZ", id);
        ASSERT_TRUE(blob);
        ASSERT_GE(blob->size(), 12u);
        // Little-endian word at offset 2: the bytes 0x10, 0x00 give 0x0010.
        EXPECT_EQ((*blob)[2] | (*blob)[3] << 8, 0x0010) << "with its checksum";
        std::vector<BYTE> program;
        ASSERT_TRUE(ZLib::Uncompress(*blob, program));
        EXPECT_EQ(program, ReadBytes(image));
        ASSERT_GE(program.size(), 4u);
        EXPECT_EQ(std::vector<BYTE>(program.begin(), program.begin() + 4),
                  (std::vector<BYTE>{0x7F, 'E', 'L', 'F'}));
        EXPECT_LT(blob->size(), program.size());
    }
    EXPECT_TRUE(resources::FindResourceBytes(L"rcz", 301)) << "type names compare without case";
}

TEST(Payloads, ScreenSaverCarriesItsNameField) {
    std::vector<BYTE> program;
    ASSERT_TRUE(ZLib::Uncompress(*resources::FindResourceBytes(L"RCZ", 302), program));
    const std::u16string text = u"Slide Show Screen Saver " + std::u16string(40, u'X');
    std::vector<BYTE> field;
    for (char16_t c : text) field.insert(field.end(), {BYTE(c & 0xFF), BYTE(c >> 8)});
    const auto at = std::search(program.begin(), program.end(), field.begin(), field.end());
    ASSERT_NE(at, program.end());
    // The 16-bit word just before the text counts its UTF-16 units: 24 + 40 = 64.
    EXPECT_EQ(*(at - 2) | *(at - 1) << 8, 64);
}

}  // namespace
