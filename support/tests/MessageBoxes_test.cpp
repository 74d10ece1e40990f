/*
 * Checks what message box helpers pass to the installed handler, how they translate its answer,
 * and what they do when a test installs no handler. A recording object swaps itself in for the
 * length of a test and puts the previous handler back when it goes out of scope, so the last test
 * sees the default behaviour again.
 */
#include "support/MessageBoxes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Records every box and answers with the button the test chose.
struct RecordingBoxes {
    // The text arrives already formatted; type holds the Windows button and icon flags combined.
    struct Box {
        std::wstring text;
        UINT type;
    };
    std::vector<Box> shown;
    // Read at the time of each call, so a test can change it between boxes.
    int answer = IDOK;
    MessageBoxHandler previous;
    RecordingBoxes() {
        // The handler captures this, so the object must stay at one address until the destructor
        // has replaced the handler.
        previous = SetMessageBoxHandler([this](const std::wstring& text, UINT type) {
            shown.push_back({text, type});
            return answer;
        });
    }
    ~RecordingBoxes() { SetMessageBoxHandler(previous); }
};

TEST(MessageBoxes, FormatAndTypeReachTheHandler) {
    RecordingBoxes boxes;
    InfoBoxF(L"%d slides", 3);
    ErrorBoxF(L"The following texture groups are not installed:\n\n%s", L"Stone");
    boxes.answer = IDYES;
    EXPECT_TRUE(AskYesNoF(L"Replace \"%s\"?", L"show.swf"));
    boxes.answer = IDNO;
    EXPECT_FALSE(AskYesNoF(L"again"));
    boxes.answer = IDRETRY;
    // Formats follow the Microsoft convention: in a wide format %s takes wide text and %S takes
    // narrow text.
    EXPECT_EQ(MessageBoxF(MB_RETRYCANCEL | MB_ICONWARNING, L"%S", "narrow"), IDRETRY);

    // Stops the test here if a box is absent, since the lines below index into the list.
    ASSERT_EQ(boxes.shown.size(), 5u);
    EXPECT_EQ(boxes.shown[0].text, L"3 slides");
    EXPECT_EQ(boxes.shown[0].type, 0x40u);
    EXPECT_EQ(boxes.shown[1].text, L"The following texture groups are not installed:\n\nStone");
    EXPECT_EQ(boxes.shown[1].type, 0x10u);
    EXPECT_EQ(boxes.shown[2].text, L"Replace \"show.swf\"?");
    // MB_YESNO (0x04) combined with MB_ICONQUESTION (0x20).
    EXPECT_EQ(boxes.shown[2].type, 0x24u);
    EXPECT_EQ(boxes.shown[4].text, L"narrow");
    EXPECT_EQ(boxes.shown[4].type, MB_RETRYCANCEL | MB_ICONWARNING);
}

// Each asker's own answer type comes from the one question box; a box closed without Yes or
// No is a Cancel, and the text is shown as it is.
TEST(MessageBoxes, YesNoCancelAnswersInTheAskersType) {
    enum class Answer { kYes, kNo, kCancel };
    RecordingBoxes boxes;
    // IDOK is not among the buttons of a Yes/No/Cancel box; it stands for any unexpected answer,
    // which must count as Cancel.
    const struct {
        int button;
        Answer answer;
    } cases[] = {{IDYES, Answer::kYes}, {IDNO, Answer::kNo}, {IDCANCEL, Answer::kCancel}, {IDOK, Answer::kCancel}};
    for (const auto& c : cases) {
        boxes.answer = c.button;
        // The text holds a percent sign and a %s with no argument, so passing it through the
        // formatter would change it or read an argument that is not there.
        EXPECT_EQ(YesNoCancelBox<Answer>(L"Save 100% of \"%s\"?", MB_ICONWARNING), c.answer) << c.button;
    }
    ASSERT_EQ(boxes.shown.size(), std::size(cases));
    EXPECT_EQ(boxes.shown[0].text, L"Save 100% of \"%s\"?");
    EXPECT_EQ(boxes.shown[0].type, UINT(MB_YESNOCANCEL | MB_ICONWARNING));
}

TEST(MessageBoxes, WithoutDialogsNothingIsAgreedTo) {
    testing::internal::CaptureStderr();
    // With nobody to ask, the answer is the one that refuses: No here, Cancel where the box offers
    // it, and OK just for a box with no other button.
    EXPECT_FALSE(AskYesNoF(L"Delete %d files?", 4));
    EXPECT_EQ(MessageBoxF(MB_OKCANCEL, L"go on?"), IDCANCEL);
    EXPECT_EQ(MessageBoxF(MB_YESNOCANCEL, L"save?"), IDCANCEL);
    EXPECT_EQ(MessageBoxF(MB_OK, L"done"), IDOK);
    ErrorBoxF(L"Caf\u00e9 failed");
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("question: Delete 4 files?\n"), std::string::npos) << err;
    // The log is UTF-8, so U+00E9 appears as the two bytes C3 A9.
    EXPECT_NE(err.find("error: Caf\xc3\xa9 failed\n"), std::string::npos) << err;
}

}  // namespace
