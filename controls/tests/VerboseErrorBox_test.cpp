/*
 * Tests an error box that shows a message and, behind its Details button, asks whether to copy
 * where the exception was thrown and caught. DetailsRun drives one whole showing: it swaps the
 * message box handler so that code answers the question, presses the buttons from a ModalAction
 * and records what was asked. The tests then compare that record with the clipboard, which they
 * fill with a known text first because its content outlives a single test.
 */
#include "controls/VerboseErrorBox.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>

#include "controls/ProgramTitle.h"
#include "controls/tests/ModalAction.h"
#include "platform/msgbox/MessageBoxHook.h"

namespace {

// Either kind of slash ends the directory part, so both paths shrink to TrevoltApp.cpp. A null
// function or a null file gives an empty text rather than half a line.
TEST(VerboseErrorBox, CaughtAtNamesFunctionFileAndLine) {
    struct {
        const char* function;
        const char* file;
        const wchar_t* expected;
    } cases[] = {
        {"CTrevoltApp::Run", "/src/app/TrevoltApp.cpp", L"Caught:\tCTrevoltApp::Run, TrevoltApp.cpp:42"},
        {"CTrevoltApp::Run", "C:\\src\\app\\TrevoltApp.cpp", L"Caught:\tCTrevoltApp::Run, TrevoltApp.cpp:42"},
        {nullptr, "/src/app/TrevoltApp.cpp", L""},
        {"CTrevoltApp::Run", nullptr, L""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VerboseErrorBox::FormatCaughtAt(c.function, c.file, 42), c.expected);
}

// Shows the box, presses Details, answers its question, then closes the box.
struct DetailsRun {
    std::wstring asked;
    UINT askedType = 0;
    bool detailsLeftOfOk = false;

    int Run(int answer, const char* function) {
        // The lambda refers to this call's locals, so it must not stay installed after Run
        // returns; the previous handler goes back in before that.
        MessageBoxHandler previous = SetMessageBoxHandler([&](const std::wstring& text, UINT type) {
            asked = text;
            askedType = type;
            return answer;
        });
        // The action has to exist before ShowVerboseError is called, since that call comes back
        // only after the box is closed, here by the click on ok.
        ModalAction action([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->icon(), QMessageBox::Critical);
            auto* details = box->findChild<QPushButton*>(QStringLiteral("details"));
            ASSERT_NE(details, nullptr);
            EXPECT_EQ(details->text(), QStringLiteral("Details..."));
            QAbstractButton* ok = box->button(QMessageBox::Ok);
            // geometry() is relative to a widget's parent, so the comparison rests on details
            // having the box as its parent; the origin of ok is mapped to the box to match.
            detailsLeftOfOk =
                details->isVisible() && details->geometry().right() < ok->mapTo(box, QPoint()).x();
            details->click();
            ok->click();
        });
        const verbose_exception thrown(L"The disk is full.", "ShowWriter::Flush", "/src/ShowWriter.cpp", 17);
        const int result = ShowVerboseError(L"The show could not be saved.", thrown, function,
                                            "/src/document/TrevoltDoc.cpp", 240);
        SetMessageBoxHandler(previous);
        return result;
    }
};

TEST(VerboseErrorBox, DetailsAsksAndCopiesWhereThrownAndCaught) {
    SetProgramTitleText(L"Trevolt Build 5428");
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    DetailsRun run;
    EXPECT_EQ(run.Run(IDYES, "CTrevoltDoc::OnSaveDocument"), IDOK);
    EXPECT_TRUE(run.detailsLeftOfOk);
    EXPECT_EQ(run.askedType, MB_YESNO | MB_ICONINFORMATION);
    EXPECT_EQ(run.asked,
              L"The show could not be saved.\n\nThe disk is full.\n\n"
              L"Caught:\tCTrevoltDoc::OnSaveDocument, TrevoltDoc.cpp:240\n"
              L"Thrown:\tShowWriter::Flush, ShowWriter.cpp:17\n\nCopy this information to the clipboard?");
    const std::wstring copied = QGuiApplication::clipboard()->text().toStdWString();
    // rfind with position 0 can match only at the very start, so this is a prefix test: the copied
    // text opens with the whole question, then the program title.
    EXPECT_EQ(copied.rfind(run.asked + L"\nTrevolt Build 5428\n", 0), 0u) << copied;
    for (const wchar_t* label :
         {L"\nShell:         ", L"\nShellAPI:      ", L"\nCommon Control:", L"\nCPU:           "})
        EXPECT_NE(copied.find(label), std::wstring::npos) << label;
}

TEST(VerboseErrorBox, NoCopiesNothingAndNoCatcherGivesNoCaughtLine) {
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    DetailsRun run;
    // A null function drops the Caught line, while the Thrown line comes from the exception itself
    // and stays.
    run.Run(IDNO, nullptr);
    EXPECT_EQ(run.asked.find(L"Caught:"), std::wstring::npos);
    EXPECT_NE(run.asked.find(L"Thrown:\t"), std::wstring::npos);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
}

}  // namespace
