/*
 * Opens shows through the program object and through the File > Open command, and checks what
 * comes back, which path the document keeps and which messages appear. Both tests write a real
 * show with a separate document, put unreadable files beside it and open the good show first, so a
 * refused file has an open document to leave alone. A message box handler that records the text
 * and answers OK stands in for the user, and the previous handler goes back at the end.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <QDialog>
#include <QFileDialog>

#include "app/CommandIds.h"
#include "app/MainFrame.h"
#include "app/TrevoltApp.h"
#include "controls/Profile.h"
#include "controls/filedialog/FileDialog.h"
#include "document/TrevoltDoc.h"
#include "platform/msgbox/MessageBoxHook.h"
#include "support/PathName.h"
#include "support/StringConvert.h"

namespace fs = std::filesystem;

TEST(OpenDocument, AShowOpensAndADamagedFileIsReportedLeavingTheDocument) {
    const fs::path folder = fs::path(std::getenv("TMPDIR")) / "open_document";
    fs::create_directories(folder);
    const fs::path show = folder / "holiday show.trv";
    const fs::path damaged = folder / "damaged.trv";
    {
        // The block ends the writing document before the program opens the file it saved.
        CTrevoltDoc written;
        written.SaveShow(FromNativePath(show.string()));
    }
    // The unnamed stream closes at the end of the statement, so the text is on disk before the
    // file is opened.
    std::ofstream(damaged) << "not a show at all";

    std::vector<std::wstring> shown;
    const MessageBoxHandler previous = SetMessageBoxHandler([&](const std::wstring& text, UINT) {
        shown.push_back(text);
        return IDOK;
    });
    CTrevoltApp app;
    EXPECT_EQ(app.OpenDocumentFile(Utf8ToWide(show.string())), app.GetDocument());
    EXPECT_EQ(app.GetDocument()->GetPathName(), FromNativePath(show.string()));
    EXPECT_TRUE(shown.empty());

    EXPECT_EQ(app.OpenDocumentFile(Utf8ToWide(damaged.string())), nullptr);
    EXPECT_FALSE(shown.empty());  // the user is told
    // The path is compared again because a failed open must not leave the document named after the
    // damaged file.
    EXPECT_EQ(app.GetDocument()->GetPathName(), FromNativePath(show.string()));
    SetMessageBoxHandler(previous);
}

// File > Open of a file that is not a show: one message saying so, and the open show stays.
TEST(OpenDocument, AFileThatIsNotAShowLeavesTheOpenShowWithOneMessage) {
    SetRegistryKey(L"Quorvane", L"Trevolt");
    const fs::path folder = fs::path(std::getenv("TMPDIR")) / "open_not_a_show";
    fs::create_directories(folder);
    const fs::path show = folder / "trip.trv";
    {
        CTrevoltDoc written;
        // One slide makes the show differ from an empty document, which is what gives the slide
        // count check below its meaning.
        written.InsertSlideFromPicture(L"", written.GetShowProperties().masterSlide, 0);
        written.SaveShow(FromNativePath(show.string()));
    }
    std::ofstream(folder / "notes.trv") << "Shopping list: bread, milk";
    // The length is given because the bytes include a zero: without it the string would end after
    // the first four of its ten bytes.
    std::ofstream(folder / "photo.trv", std::ios::binary) << std::string("\xFF\xD8\xFF\xE0\x00\x10JFIF", 10);

    std::vector<std::wstring> shown;
    const MessageBoxHandler previous = SetMessageBoxHandler([&](const std::wstring& text, UINT) {
        shown.push_back(text);
        return IDOK;
    });
    CTrevoltApp app;
    CMainFrame& frame = app.CreateMainFrame(true);
    ASSERT_EQ(app.OpenDocumentFile(Utf8ToWide(show.string())), app.GetDocument());
    for (const char* name : {"notes.trv", "photo.trv"}) {
        shown.clear();
        // Answers the file dialog in place of a user. It refers to the loop's name, so it is set
        // again for each file.
        FileDialog::SetRunner([&](QFileDialog& dialog) {
            dialog.selectFile(QString::fromStdString((folder / name).string()));
            // QFileDialog declares accept as protected, while in QDialog it is public, hence the
            // cast.
            static_cast<QDialog&>(dialog).accept();
            return int(QDialog::Accepted);
        });
        EXPECT_TRUE(frame.RunCommand(cmd::kFileOpen));
        // Must stop the test on failure, because the next check reads the first message.
        ASSERT_EQ(shown.size(), 1u) << name;
        EXPECT_NE(shown[0].find(Utf8ToWide(name) + L" is not a slide show file."), std::wstring::npos)
            << name;
        EXPECT_EQ(app.GetDocument()->GetPathName(), FromNativePath(show.string())) << name;
        EXPECT_EQ(app.GetDocument()->GetSlideCount(), 1) << name;
        // The caption, the file's title while it was opened, names the open show again.
        EXPECT_EQ(frame.windowTitle(), QStringLiteral("trip[*] - Trevolt")) << name;
    }
    // The runner refers to locals of this test, so it is removed before they go out of scope.
    FileDialog::SetRunner({});
    SetMessageBoxHandler(previous);
    fs::remove_all(folder);
}
