/*
 * Checks the Clipboard wrapper against Qt's own clipboard: text and registered formats written
 * through Clipboard are looked up through QGuiApplication, and data placed by Qt is found through
 * FindFormat. Failures are compared by message, which ErrorOf collects. A Clipboard holds the
 * clipboard from construction until it is closed or destroyed, so the tests let one go before
 * opening another, except where refusal is the point.
 */
#include "support/gui/Clipboard.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <functional>
#include <memory>

#include "support/Exceptions.h"
#include "tests/gui/GuiApplication.h"

namespace {

// Turns a throwing call into a comparable string. An empty result means that the body finished
// without throwing, so a comparison with "" asserts success.
std::string ErrorOf(const std::function<void()>& body) {
    try {
        body();
    } catch (const std::truntime_error& e) {
        return e.what();
    }
    return {};
}

// Lays the text out as CF_UNICODETEXT bytes, low byte first, with a two-byte terminator: U+00E9
// gives E9 00, then 00 00.
std::vector<BYTE> Utf16Z(const std::u16string& s) {
    std::vector<BYTE> out;
    for (char16_t c : s) out.insert(out.end(), {BYTE(c & 0xFF), BYTE(c >> 8)});
    out.insert(out.end(), {0, 0});
    return out;
}

// A plain TEST rather than TEST_F, so the fixture does not set up an application first.
TEST(Clipboard, NeedsTheGuiApplication) {
    EXPECT_EQ(ErrorOf([] { Clipboard c; }), "Failed to open clipboard");
}

using ClipboardTest = testgui::GuiApplicationTest;

TEST_F(ClipboardTest, TextIsPlainTextForOtherPrograms) {
    // The emoji lies outside the 16-bit range, so it takes a surrogate pair in UTF-16 and four
    // bytes in UTF-8. The empty text must still produce its terminator.
    struct {
        std::wstring text;
        std::u16string utf16;
        const char* utf8;
    } cases[] = {{L"Caf\u00e9 \U0001F600", u"Caf\u00e9 \U0001F600", "Caf\xc3\xa9 \xf0\x9f\x98\x80"},
                 {L"", u"", ""}};
    for (const auto& c : cases) {
        // Declared inside the loop so that it is released before the next round opens another.
        Clipboard clipboard;
        clipboard.SetText(c.text);
        EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), c.utf8);
        EXPECT_EQ(clipboard.GetData(CF_UNICODETEXT), Utf16Z(c.utf16));
        EXPECT_EQ(clipboard.FindFormat({CF_UNICODETEXT}), CF_UNICODETEXT);
    }
}

TEST_F(ClipboardTest, ProgramFormatsTravelAsPrivateMimeTypes) {
    UINT slides = RegisterClipboardFormat(L"Trevolt Slides");
    UINT objects = RegisterClipboardFormat(L"Trevolt Objects");
    EXPECT_GE(slides, 0xC000u);
    EXPECT_NE(slides, objects);
    EXPECT_EQ(RegisterClipboardFormat(L"Trevolt Slides"), slides);

    Clipboard clipboard;
    clipboard.SetText(L"old");
    // The zero and 255 show that the data is carried as bytes, not cut at a terminator or
    // converted as text.
    const std::vector<BYTE> record{1, 2, 0, 255};
    clipboard.SetData(slides, record);
    EXPECT_TRUE(
        QGuiApplication::clipboard()->mimeData()->hasFormat("application/x-quorvane-Trevolt%20Slides"));
    EXPECT_EQ(clipboard.GetData(slides), record);
    EXPECT_EQ(clipboard.FindFormat({CF_UNICODETEXT, objects}), 0u) << "setting data emptied the clipboard";
    EXPECT_EQ(ErrorOf([&] { clipboard.GetData(CF_UNICODETEXT); }), "Failed to get clipboard data");
    // 0xBEEF is below 0xC000, where registered formats begin, and is refused.
    EXPECT_EQ(ErrorOf([&] { clipboard.SetData(0xBEEF, {}); }), "Failed to set clipboard data");

    // With two formats present, the one the clipboard lists later wins.
    auto* mime = new QMimeData;
    mime->setData("text/plain", "x");
    mime->setData("application/x-quorvane-Trevolt%20Objects", "y");
    // The Qt clipboard takes ownership of mime, so the test must not delete it.
    QGuiApplication::clipboard()->setMimeData(mime);
    EXPECT_EQ(clipboard.FindFormat({objects, CF_UNICODETEXT}), objects);
    EXPECT_EQ(clipboard.FindFormat({CF_UNICODETEXT, slides}), CF_UNICODETEXT);
}

TEST_F(ClipboardTest, OneHolderAtATime) {
    auto first = std::make_unique<Clipboard>();
    EXPECT_EQ(ErrorOf([] { Clipboard second; }), "Failed to open clipboard");
    first->Close();
    EXPECT_EQ(ErrorOf([&] { first->SetText(L"x"); }), "Clipboard is not open");
    EXPECT_EQ(ErrorOf([&] { first->FindFormat({CF_UNICODETEXT}); }), "Clipboard is not open");
    // The object named first still exists here; Close alone has to free the clipboard.
    EXPECT_EQ(ErrorOf([] { Clipboard again; }), "");
}

}  // namespace
