/*
 * Checks that copying objects puts the same bytes on the clipboard as StoreTagObjectBytes makes,
 * and that pasting rebuilds an equal list. The clipboard needs a running QGuiApplication, which
 * the fixture creates only if none exists.
 */
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <memory>

#include "content/TagObjectList.h"
#include "content/tests/SampleObjects.h"
#include "support/gui/Clipboard.h"

namespace {

class TagObjectClipboard : public ::testing::Test {
  protected:
    void SetUp() override {
        // Static because QGuiApplication keeps referring to argc and argv for as long as it lives.
        static int argc = 1;
        static char name[] = "content_tests";
        static char* argv[] = {name, nullptr};
        // The test program's own application serves when there is one.
        if (!QGuiApplication::instance()) app_ = std::make_unique<QGuiApplication>(argc, argv);
    }
    void TearDown() override { app_.reset(); }
    std::unique_ptr<QGuiApplication> app_;
};

TEST_F(TagObjectClipboard, ObjectsTravelAsTheBytesOfAnObjectFile) {
    const TagObjectList list = EveryKind();
    CopyTagObjectsToClipboard(list);
    {
        Clipboard clipboard;
        EXPECT_EQ(clipboard.GetData(TagObjectClipboardFormat()), StoreTagObjectBytes(list));
    }
    TagObjectList pasted;
    ASSERT_TRUE(PasteTagObjectsFromClipboard(pasted));
    EXPECT_TRUE(pasted == list);

    {
        Clipboard clipboard;
        clipboard.SetText(L"just text");
    }
    // Without object data on the clipboard, pasting returns false and the target list keeps its
    // objects.
    TagObjectList untouched = EveryKind();
    EXPECT_FALSE(PasteTagObjectsFromClipboard(untouched));
    EXPECT_EQ(untouched.Size(), list.Size());
}

}  // namespace
