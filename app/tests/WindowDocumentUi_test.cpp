/*
 * Runs the questions and file dialogs that a document puts through its window UI, with scripted
 * answers in place of a user. ModalAction acts on a dialog once it is open, a FileDialog runner
 * takes the place of showing the file dialog, and BoxRecorder collects message texts. The runner
 * is shared by all file dialogs, so a test that sets one puts the previous one back right after
 * the call.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <QDialog>
#include <QFileDialog>
#include <QLabel>

#include "app/TrevoltApp.h"
#include "app/WindowDocumentUi.h"
#include "app/widgets/DlgReplaceFile.h"
#include "controls/ControlId.h"
#include "controls/filedialog/FileDialog.h"
#include "controls/tests/BoxRecorder.h"
#include "controls/tests/ModalAction.h"
#include "document/TrevoltDoc.h"
#include "platform/msgbox/MessageBoxHook.h"
#include "support/PathName.h"
#include "support/StringConvert.h"

namespace fs = std::filesystem;

TEST(WindowDocumentUi, ReplaceQuestionAnswersAsTheButtonPressed) {
    CTrevoltApp app;
    WindowDocumentUi ui(app);
    const struct {
        int button;
        DocumentUi::Answer answer;
    } cases[] = {{IDYES, DocumentUi::Answer::kYes},
                 {IDNO, DocumentUi::Answer::kNo},
                 {CDlgReplaceFile::kYesToAllId, DocumentUi::Answer::kYesToAll},
                 {IDCANCEL, DocumentUi::Answer::kCancel}};
    for (const auto& c : cases) {
        QStringList shown;
        // Set up before the question is asked, because AskReplaceFile does not return until the
        // dialog is closed. The action reads both labels first and then ends the dialog with the
        // button's id as its result.
        ModalAction press([&](QWidget* modal) {
            for (int id : {CDlgReplaceFile::kMissingFileId, CDlgReplaceFile::kFoundFileId}) {
                auto* label = qobject_cast<QLabel*>(GetDlgItem(modal, id));
                ASSERT_NE(label, nullptr);
                shown << label->text();
            }
            static_cast<QDialog*>(modal)->done(c.button);
        });
        EXPECT_EQ(ui.AskReplaceFile(L"C:\\old\\a.jpg", L"\\home\\ada\\new\\a.jpg"), c.answer);
        // Both paths as the desktop writes them.
        EXPECT_EQ(shown, QStringList({"C:/old/a.jpg", "/home/ada/new/a.jpg"}));
    }
}

TEST(WindowDocumentUi, PicturesComeFromTheProgramsDialogInTheRememberedFolder) {
    const fs::path folder = fs::path(std::getenv("TMPDIR")) / "window_ui_pictures";
    fs::create_directories(folder);
    // The files must exist to be chosen, but one letter of content is enough, as a picture is
    // accepted by its name here.
    for (const char* name : {"a.jpg", "b.png"}) std::ofstream(folder / name) << "x";
    CTrevoltApp app;
    app.pictureFolder = FromNativePath(folder.string());
    WindowDocumentUi ui(app);
    // Copied out inside the runner, as the dialog is not at hand once ChoosePictures has returned.
    QString started, title;
    const FileDialog::Runner previous = FileDialog::SetRunner([&](QFileDialog& dialog) {
        started = dialog.directory().absolutePath();
        title = dialog.windowTitle();
        // Several names are given as a user would type them, each in quotes with a space between.
        dialog.selectFile(QStringLiteral("\"a.jpg\" \"b.png\""));
        // QFileDialog makes accept protected, so it is called through QDialog; being virtual, it
        // still runs the file dialog's own version.
        static_cast<QDialog&>(dialog).accept();
        return int(QDialog::Accepted);
    });
    const std::vector<std::wstring> chosen = ui.ChoosePictures(L"Insert Pictures", true);
    FileDialog::SetRunner(previous);
    EXPECT_EQ(started, QString::fromStdString(folder.string()));
    EXPECT_EQ(title, QStringLiteral("Insert Pictures"));
    ASSERT_EQ(chosen.size(), 2u);
    // The chosen files come back with full paths in the program's own form and in the order typed.
    EXPECT_EQ(chosen[0], FromNativePath((folder / "a.jpg").string()));
    EXPECT_EQ(chosen[1], FromNativePath((folder / "b.png").string()));
}

TEST(WindowDocumentUi, PicturesOfATypeTheProgramCannotReadAreRefusedWithAMessage) {
    const fs::path folder = fs::path(std::getenv("TMPDIR")) / "window_ui_refused";
    fs::create_directories(folder);
    for (const char* name : {"a.jpg", "c.webp", "d.heic"}) std::ofstream(folder / name) << "x";
    CTrevoltApp app;
    app.pictureFolder = FromNativePath(folder.string());
    WindowDocumentUi ui(app);
    // In the first case three names are typed, one is returned and the two others share a single
    // message. In the last nothing is refused, so no message may appear.
    struct Case {
        QString typed;
        bool multiple;
        std::size_t chosen;
        std::vector<std::string> refused;
    } cases[] = {
        {QStringLiteral("\"a.jpg\" \"c.webp\" \"d.heic\""), true, 1, {"c.webp", "d.heic"}},
        {QStringLiteral("c.webp"), false, 0, {"c.webp"}},
        {QStringLiteral("a.jpg"), false, 1, {}},
    };
    for (const Case& c : cases) {
        const FileDialog::Runner previous = FileDialog::SetRunner([&](QFileDialog& dialog) {
            dialog.selectFile(c.typed);
            static_cast<QDialog&>(dialog).accept();
            return int(QDialog::Accepted);
        });
        // A new recorder for each case, so that the count of messages starts from none.
        BoxRecorder boxes;
        const std::vector<std::wstring> chosen = ui.ChoosePictures(L"Insert Slide", c.multiple);
        FileDialog::SetRunner(previous);
        EXPECT_EQ(chosen.size(), c.chosen) << c.typed.toStdString();
        // This must stop the test on a wrong count, since texts[0] is read below.
        ASSERT_EQ(boxes.texts.size(), c.refused.empty() ? 0u : 1u) << c.typed.toStdString();
        for (const std::string& name : c.refused)
            EXPECT_NE(boxes.texts[0].find(Utf8ToWide(name)), std::wstring::npos) << name;
        if (!c.refused.empty()) {
            // The message also lists the types that can be read.
            EXPECT_NE(boxes.texts[0].find(L"jpg, jpeg, bmp"), std::wstring::npos);
        }
    }
    fs::remove_all(folder);
}

// Save As offers the show files' type: the filter reaches the dialog whole.
TEST(WindowDocumentUi, SaveAsOffersTheShowFileType) {
    CTrevoltApp app;
    WindowDocumentUi ui(app);
    CTrevoltDoc document;
    document.SetUi(&ui);
    QStringList filters;
    QString selected;
    const FileDialog::Runner previous = FileDialog::SetRunner([&](QFileDialog& dialog) {
        filters = dialog.nameFilters();
        selected = dialog.selectedNameFilter();
        // The filters are noted and the dialog is then cancelled, so no file is saved.
        return int(QDialog::Rejected);
    });
    document.OnFileSaveAs();
    FileDialog::SetRunner(previous);
    document.SetUi(nullptr);
    // The description already ends in the pattern, and the filter adds it once more, which is why
    // it stands there twice.
    EXPECT_EQ(filters, QStringList{"Slide Show Files (*.trv) (*.trv)"});
    // The dialog shows the type by its description.
    EXPECT_EQ(selected, QStringLiteral("Slide Show Files (*.trv)"));
}
