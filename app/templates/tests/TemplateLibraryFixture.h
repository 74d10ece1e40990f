#pragma once
// A template library of the test's own in a temporary folder, with the desktop's trash
// there too (XDG_DATA_HOME), message boxes answered from a script and recorded, and file
// dialogs answered with a chosen path.

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <QFileDialog>

#include "controls/filedialog/FileDialog.h"
#include "document/TrevoltDoc.h"
#include "platform/msgbox/MessageBoxHook.h"
#include "support/PathName.h"

namespace fs = std::filesystem;

class TemplateLibraryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string root = (fs::temp_directory_path() / "templates_test_XXXXXX").string();
        ASSERT_NE(mkdtemp(root.data()), nullptr);
        root_ = root;
        fs::create_directories(root_ / "Templates" / "General");
        keptDataHome_ = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", (root_ / "data").string().c_str());
        previousBoxes_ = SetMessageBoxHandler([this](const std::wstring& text, UINT type) {
            boxes.push_back(text);
            if (answers.empty()) return DefaultMessageBoxAnswer(type);
            const int answer = answers.front();
            answers.pop_front();
            return answer;
        });
    }

    void TearDown() override {
        SetMessageBoxHandler(previousBoxes_);
        FileDialog::SetRunner({});
        qputenv("XDG_DATA_HOME", keptDataHome_);
        fs::remove_all(root_);
    }

    static std::wstring Program(const fs::path& path) { return FromNativePath(path.string()); }
    std::wstring Folder() const { return Program(root_ / "Templates"); }
    fs::path CategoryPath(const std::string& category) const { return root_ / "Templates" / category; }
    fs::path TrashFiles() const { return root_ / "data" / "Trash" / "files"; }

    // A real template file with the description and a matte of the colour.
    fs::path WriteTemplate(const std::string& category, const std::string& title,
                           const std::wstring& description = L"", COLORREF matte = 0x00FF00) {
        const fs::path path = CategoryPath(category) / (title + ".trt");
        fs::create_directories(path.parent_path());
        CTrevoltDoc document;
        document.ResetContents();
        document.SetTemplateMode(true);
        document.GetTemplateInfo().description = description;
        document.GetShowProperties().frameAndMatte.matteFill = FillProps(matte);
        document.GetShowProperties().frameAndMatte.margins = RECT{40, 40, 40, 40};
        document.SaveShow(Program(path));
        return path;
    }

    // The next file dialog picks the path (open or save) and is accepted.
    void NextFileDialogChooses(const fs::path& path) {
        FileDialog::SetRunner([this, path](QFileDialog& dialog) {
            fileDialogTitle = dialog.windowTitle();
            fileDialogFolder = dialog.directory().absolutePath();
            dialog.selectFile(QString::fromStdString(path.string()));
            static_cast<QDialog&>(dialog).accept();
            return int(QDialog::Accepted);
        });
    }

    fs::path root_;
    std::vector<std::wstring> boxes;
    std::deque<int> answers;
    QString fileDialogTitle;
    QString fileDialogFolder;

  private:
    QByteArray keptDataHome_;
    MessageBoxHandler previousBoxes_;
};
