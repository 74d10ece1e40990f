/*
 * Drives the hyperlink and mail editors without running them modally. A test fills the dialog's
 * record, calls EnsureInitialized to bring it into the controls, acts on them, and reads the
 * record back after UpdateData(true). Where the Test button is pressed, one recorder takes the
 * place of the desktop and another that of the message box, so no program starts and no box waits
 * for an answer.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "controls/ControlId.h"
#include "controls/tests/KeyboardWalk.h"
#include "dialogs/links/DlgEditHyperlink.h"
#include "dialogs/links/DlgSendMail.h"
#include "dialogs/links/tests/DesktopRecorder.h"
#include "platform/msgbox/MessageBoxHook.h"

namespace {

// Takes over the message box handler while it lives, keeps each text and answers OK. The handler
// holds this, so the object must not be copied or moved, and the destructor puts the previous
// handler back before the list is gone.
struct MessageRecorder {
    MessageRecorder() {
        previous = SetMessageBoxHandler([this](const std::wstring& text, UINT) {
            messages.push_back(text);
            return IDOK;
        });
    }
    ~MessageRecorder() { SetMessageBoxHandler(previous); }
    MessageBoxHandler previous;
    std::vector<std::wstring> messages;
};

// Gives null when the control is not a T. Callers use the result unchecked, so T must match the
// control's class.
template <class T>
T* Item(QWidget* dialog, int id) {
    return qobject_cast<T*>(GetDlgItem(dialog, id));
}

QString Text(QWidget* dialog, int id) {
    return Item<QLineEdit>(dialog, id)->text();
}

}  // namespace

TEST(DlgEditHyperlink, OpensWithTheKindOfItsAddressAndSavesItBack) {
    struct Case {
        const wchar_t* url;
        int kind;
        const char* method;
        const char* location;
        bool methodEditable;
        const wchar_t* saved;
    };
    const Case cases[] = {
        {L"HTTP://x", 0, "http:", "x", false, L"http://x"},
        {L"https:secure.example", 1, "https:", "secure.example", false, L"https://secure.example"},
        {L"mailto:a@b", 4, "mailto:", "a@b", true, L"mailto:a@b"},
        {L"", 0, "http:", "", false, L"http://"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.url)));
        CDlgEditHyperlink dialog(nullptr);
        dialog.link = {c.url, L"_top"};
        dialog.EnsureInitialized();
        EXPECT_EQ(Item<QComboBox>(&dialog, CDlgEditHyperlink::kKindId)->currentIndex(), c.kind);
        EXPECT_EQ(Text(&dialog, CDlgEditHyperlink::kMethodId), QString::fromLatin1(c.method));
        EXPECT_EQ(Text(&dialog, CDlgEditHyperlink::kLocationId), QString::fromLatin1(c.location));
        EXPECT_EQ(GetDlgItem(&dialog, CDlgEditHyperlink::kMethodId)->isEnabled(), c.methodEditable);
        EXPECT_EQ(Item<QComboBox>(&dialog, CDlgEditHyperlink::kTargetId)->currentText(),
                  QStringLiteral("_top"));
        ASSERT_TRUE(dialog.UpdateData(true));
        EXPECT_EQ(dialog.link.url, c.saved);
        EXPECT_EQ(dialog.link.target, L"_top");
    }
}

TEST(DlgEditHyperlink, ChoosingAKindTakesItsMethodAndOtherLetsTheUserTypeOne) {
    CDlgEditHyperlink dialog(nullptr);
    dialog.link.url = L"http://example.com";
    dialog.EnsureInitialized();
    auto* kind = Item<QComboBox>(&dialog, CDlgEditHyperlink::kKindId);
    kind->setCurrentIndex(kFile);
    // setCurrentIndex does not emit activated, so the test emits it as a user's choice would.
    emit kind->activated(kFile);
    EXPECT_EQ(Text(&dialog, CDlgEditHyperlink::kMethodId), QStringLiteral("file:"));
    ASSERT_TRUE(dialog.UpdateData(true));
    // Only the method is swapped; the location stays "example.com" through both changes. Neither
    // the file kind nor the typed method adds "//".
    EXPECT_EQ(dialog.link.url, L"file:example.com");

    kind->setCurrentIndex(kOtherLink);
    emit kind->activated(kOtherLink);
    auto* method = Item<QLineEdit>(&dialog, CDlgEditHyperlink::kMethodId);
    EXPECT_TRUE(method->isEnabled());
    method->setText(QStringLiteral("gopher:"));
    ASSERT_TRUE(dialog.UpdateData(true));
    EXPECT_EQ(dialog.link.url, L"gopher:example.com");
}

TEST(DlgEditHyperlink, TestOpensWebAndMailAddressesOnly) {
    struct Case {
        const wchar_t* url;
        const char* opened;  // null: refused with a message
    };
    const Case cases[] = {
        {L"HTTP://x", "http://x"},
        {L"mailto:a@b", "mailto:a@b"},
        {L"file:///home", nullptr},
        {L"run:something", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.url)));
        // Both recorders are made anew for each address and before the dialog, so their lists hold
        // only what this click caused.
        DesktopRecorder desktop;
        MessageRecorder messages;
        CDlgEditHyperlink dialog(nullptr);
        dialog.link.url = c.url;
        dialog.EnsureInitialized();
        Item<QPushButton>(&dialog, CDlgEditHyperlink::kTestId)->click();
        // Each address must have exactly one effect: either the desktop gets it and no message
        // appears, or one message appears and the desktop gets nothing.
        if (c.opened) {
            EXPECT_EQ(desktop.opened, QStringList{QString::fromLatin1(c.opened)});
            EXPECT_TRUE(messages.messages.empty());
        } else {
            EXPECT_TRUE(desktop.opened.isEmpty());
            EXPECT_EQ(messages.messages.size(), 1u);
        }
    }
}

TEST(DlgSendMail, ExchangesTheFiveParts) {
    CDlgSendMail dialog;
    dialog.mail = {L"a@b", L"c@d", L"e@f", L"Hello ^(Name)", L"line 1\nline 2"};
    dialog.EnsureInitialized();
    EXPECT_EQ(Text(&dialog, CDlgSendMail::kSubjectId), QStringLiteral("Hello ^(Name)"));
    const MailLink loaded = dialog.mail;
    // Cleared so that the comparison below proves the values came from the controls and were not
    // just left in the record.
    dialog.mail = {};
    ASSERT_TRUE(dialog.UpdateData(true));
    EXPECT_EQ(dialog.mail, loaded);
}

TEST(LinkEditors, EveryTabStopHasAName) {
    CDlgEditHyperlink hyperlink(nullptr);
    hyperlink.EnsureInitialized();
    CDlgSendMail mail;
    mail.EnsureInitialized();
    for (QWidget* dialog : {static_cast<QWidget*>(&hyperlink), static_cast<QWidget*>(&mail)}) {
        // Hidden widgets take no keyboard focus, so the dialog is shown before its tab stops are
        // collected.
        dialog->show();
        // The lower bound guards the next check, which would also pass if no tab stop were found.
        EXPECT_GE(TabStops(dialog).size(), 5u);
        EXPECT_TRUE(UnnamedTabStops(dialog).empty()) << testing::PrintToString(UnnamedTabStops(dialog));
    }
}
