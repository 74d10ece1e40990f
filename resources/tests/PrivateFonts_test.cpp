// The symbol font "Quorvane Symbols": fontconfig reads its family from the file, and once
// added privately the font layer finds it by face name and reads every glyph's outline.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include <unistd.h>

#include <QFontDatabase>

#include "platform/text/Font.h"
#include "platform/text/FontCatalog.h"
#include "resources/PrivateFonts.h"
#include "support/AppPaths.h"
#include "support/Exceptions.h"
#include "support/PathName.h"
#include "support/StringConvert.h"

namespace {

// Tests the symbol font as a file, as an installed font and as a set of outlines: fc-scan names
// its family, the font layer and Qt must see it only while it is added, and its glyphs are
// measured at an em of 100 pixels. The fixture points the program's temporary folder at a folder
// of its own, where InstallResourceFont puts the font file, and deletes that folder afterwards.
// Tests that install the font also remove it, because the first fixture test requires that it is
// not there at the start.
const std::wstring kFamily = L"Quorvane Symbols";
const std::string kFontFile = std::string(RESOURCES_GENERATED_DIR) + "/ttf/444.ttf";

// Returns what the command prints, or an empty string if it cannot be started, so a missing tool
// shows as a differing text. Output longer than the buffer is joined from several reads.
std::string Output(const std::string& command) {
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
        pclose(pipe);
    }
    return output;
}

TEST(SymbolFont, FontconfigReadsItsFamilyAndStyle) {
    EXPECT_EQ(Output("fc-scan --format '%{family}|%{style}|%{fontformat}' '" + kFontFile + "'"),
              "Quorvane Symbols|Regular|TrueType");
}

class PrivateSymbolFont : public ::testing::Test {
  protected:
    void SetUp() override {
        folder_ = std::filesystem::temp_directory_path() / ("trevolt-fonts-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder_);
        SetTempFolder(FromNativePath(folder_.string()));
    }
    // Deletes the files only; taking the font out of the font layer is left to each test.
    void TearDown() override { std::filesystem::remove_all(folder_); }

    std::filesystem::path folder_;
};

TEST_F(PrivateSymbolFont, TheFontLayerFindsItOnlyWhileItIsAdded) {
    // If the family were known beforehand, a match after installing would prove nothing.
    ASSERT_FALSE(text::MatchFont(kFamily, 400, false).exact);

    const std::wstring path = resources::InstallResourceFont();
    EXPECT_EQ(PathName(path).GetExtension(), L"ttf");
    EXPECT_EQ(PathName(path).GetFolder(), FromNativePath(folder_.string()));
    const text::FontFile match = text::MatchFont(kFamily, 400, false);
    EXPECT_TRUE(match.exact);
    EXPECT_EQ(match.family, kFamily);
    // The match has to come from the file just installed, not from another font of the same name.
    EXPECT_EQ(match.file, NativePath(path));
    EXPECT_TRUE(QFontDatabase::families().contains(QString::fromStdWString(kFamily)));

    ASSERT_TRUE(resources::RemovePrivateFontFile(NativePath(path)));
    EXPECT_FALSE(text::MatchFont(kFamily, 400, false).exact);
    EXPECT_FALSE(QFontDatabase::families().contains(QString::fromStdWString(kFamily)));
    // A second removal finds nothing to remove and says so.
    EXPECT_FALSE(resources::RemovePrivateFontFile(NativePath(path)));
}

TEST_F(PrivateSymbolFont, EveryMappedGlyphHasAnOutline) {
    const std::wstring path = resources::InstallResourceFont();
    LOGFONTW logFont;
    // A negative height sets the em itself, a positive one the whole cell. With 100 pixels to the
    // em, outline sizes read as percentages.
    logFont.lfHeight = -100;  // an em of 100 pixels
    SetFaceName(logFont, kFamily);
    HFONT font = CreateFontIndirectW(logFont);
    ASSERT_TRUE(font);
    // With a substitute face, the checks below would measure the wrong font.
    ASSERT_TRUE(font->ExactFace());

    int mapped = 0;
    for (char32_t code = 0x20; code <= 0xFF; ++code) {
        const std::uint32_t glyph = font->GlyphOf(code);
        // Glyph 0 stands for a code the font does not map.
        if (!glyph) continue;
        ++mapped;
        // For example, '2' is 0x32 and must give the same glyph at 0xF032.
        EXPECT_EQ(font->GlyphOf(0xF000 + code), glyph) << int(code);  // the symbol map's own codes
        EXPECT_FALSE(font->GlyphOutline(glyph).isEmpty()) << int(code);
    }
    // Keeps the loop from passing on a font that maps hardly any codes.
    EXPECT_GE(mapped, 36);
    EXPECT_EQ(font->GlyphOf(U' '), 0u);
    EXPECT_NE(font->GlyphOf(U'!'), 0u);

    // '2', the default background, is a plain rectangle filling the em: 100 x 100 pixels.
    const QPainterPath rectangle = font->GlyphOutline(font->GlyphOf(U'2'));
    // One move and four lines, the last of them back to the start.
    EXPECT_EQ(rectangle.elementCount(), 5);
    EXPECT_NEAR(rectangle.boundingRect().width(), 100, 0.5);
    EXPECT_NEAR(rectangle.boundingRect().height(), 100, 0.5);

    // '3', '4' and '5' round their corners by 3.5, 7 and 10.5 % of the side (the corner
    // ellipse is 7, 14 and 21 % across).
    for (char32_t code : {U'3', U'4', U'5'}) {
        const QPainterPath rounded = font->GlyphOutline(font->GlyphOf(code));
        const QRectF box = rounded.boundingRect();
        // '3' is one step above '2' and gives 3.5, '4' gives 7 and '5' gives 10.5.
        const double radius = (code - U'2') * 3.5;
        EXPECT_NEAR(box.width(), 100, 0.5);
        // The rounded corner cuts the diagonal at about 0.29 of the radius from the box corner, so
        // a point at 0.25 lies just outside and one at the full radius inside. A square corner
        // would contain both.
        EXPECT_FALSE(rounded.contains(box.topLeft() + QPointF(0.25 * radius, 0.25 * radius))) << char(code);
        EXPECT_TRUE(rounded.contains(box.topLeft() + QPointF(radius, radius))) << char(code);
        // Halfway down the left side the edge is straight, so a point 0.2 pixels in is already
        // inside.
        EXPECT_TRUE(rounded.contains(box.topLeft() + QPointF(0.2, 50))) << char(code);
    }
    resources::RemovePrivateFontFile(NativePath(path));
}

TEST_F(PrivateSymbolFont, AMissingResourceLeavesNoFileBehind) {
    EXPECT_THROW(resources::InstallResourceFont(L"TTF", 445), verbose_exception);
    EXPECT_THROW(resources::InstallResourceFont(L"TEXT", 438), verbose_exception);  // not a font
    EXPECT_TRUE(std::filesystem::is_empty(folder_));
}

}  // namespace
