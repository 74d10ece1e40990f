/*
 * Checks the texture fill page against a texture library set up once for the whole suite in a
 * temporary folder. Each test builds a TexturePage around a starting fill, works the list, the
 * scale slider or the file button, and compares the fill, the name label and the reports. A file
 * chosen by the user is read after the dialog has closed, so the helper for it waits for the
 * reading to end before anything is compared.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>

#include "content/TextureLibrary.h"
#include "controls/ControlId.h"
#include "controls/filedialog/FileDialog.h"
#include "controls/tests/BoxRecorder.h"
#include "dialogs/fill/PageFillTexture.h"
#include "support/PathName.h"

namespace {

using TextureDialogPage = CPageFillTexture;

// The program's texture folder, made in a folder of the test's own.
class PageFillTextureTest : public ::testing::Test {
  protected:
    // Runs once, before the first test of the suite, so the tests share one library and must not
    // depend on changes to it.
    static void SetUpTestSuite() {
        folder_ = new QTemporaryDir;
        InitTextureLibrary(FromNativePath(folder_->path().toStdString()) + L"\\Textures\\");
    }
    // Deleting the QTemporaryDir also removes the folder and its contents from disk.
    static void TearDownTestSuite() { delete folder_; }

    static FillProps Texture(BYTE index, DWORD scale) {
        FillProps fill;
        fill.type = FillProps::kTexture;
        fill.texture = FillTexture{index, kDefaultTextureGroupName, scale};
        return fill;
    }

    static QTemporaryDir* folder_;
};
QTemporaryDir* PageFillTextureTest::folder_ = nullptr;

// The page edits fill through its address, so fill is declared first and outlives the page.
// EnsureInitialized runs before a test touches the controls.
struct TexturePage {
    FillProps fill;
    TextureDialogPage page{&fill};
    explicit TexturePage(const FillProps& start) : fill(start) { page.EnsureInitialized(); }
    QString Name() const {
        return qobject_cast<QLabel*>(GetDlgItem(&page, TextureDialogPage::kNameId))->text();
    }
    QSlider* Scale() const { return qobject_cast<QSlider*>(GetDlgItem(&page, TextureDialogPage::kScaleId)); }

    // Chooses the file in the "Custom Texture" dialog and waits until it has been read.
    QString ChooseOtherTexture(const QString& file) {
        QString title;
        // The runner stands in for showing the dialog: it notes the title, selects the file and
        // answers as if the user had accepted.
        const FileDialog::Runner previous = FileDialog::SetRunner([&](QFileDialog& dialog) {
            title = dialog.windowTitle();
            dialog.selectFile(file);
            return int(QDialog::Accepted);
        });
        qobject_cast<QPushButton*>(GetDlgItem(&page, TextureDialogPage::kOtherTextureId))->click();
        // The old runner is put back straight after the click, which relies on the dialog being
        // run before click() returns.
        FileDialog::SetRunner(previous);
        // Waiting keeps the event loop turning, so the end of the reading can be delivered; after
        // ten seconds the test fails instead of hanging.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !page.IsReadingTexture(); }, 10000));
        return title;
    }
};

}  // namespace

TEST_F(PageFillTextureTest, OpensOnTheFillsGroupTextureAndScale) {
    TexturePage p(Texture(2, 7));
    // Stops the test here if there is no tab, since the next line reads tab 0.
    ASSERT_EQ(p.page.Groups()->count(), 1);
    EXPECT_EQ(p.page.Groups()->tabText(0), QString::fromWCharArray(kDefaultTextureGroupName));
    EXPECT_EQ(p.page.Textures()->count(), 50);
    EXPECT_EQ(p.page.Textures()->iconSize(), QSize(64, 64));
    // The fill's index is the row in the list: index 2 selects row 2, whose name the label shows.
    EXPECT_EQ(p.page.Textures()->currentRow(), 2);
    EXPECT_EQ(p.Name(), QStringLiteral("White Paper Bag"));
    EXPECT_EQ(p.Scale()->value(), 7);
    EXPECT_EQ(p.Scale()->minimum(), 1);
    EXPECT_EQ(p.Scale()->maximum(), 9);
    EXPECT_EQ(p.fill, Texture(2, 7));  // opening changes nothing

    // A solid fill selects no texture until one is clicked.
    TexturePage solid{FillProps(0x00FF00)};
    EXPECT_EQ(solid.page.Textures()->currentRow(), -1);
    EXPECT_EQ(solid.fill.type, FillProps::kSolid);
}

TEST_F(PageFillTextureTest, ClickingATextureOrMovingTheScaleEditsTheFill) {
    TexturePage p{FillProps(0x00FF00)};
    int reports = 0;
    QObject::connect(&p.page, &TextureDialogPage::fillChanged, [&] { ++reports; });
    // Going from no selection to row 10 is one change and one report; it also turns the solid fill
    // into a texture. The scale move below makes the second report.
    p.page.Textures()->setCurrentRow(10);
    EXPECT_EQ(p.fill.type, FillProps::kTexture);
    EXPECT_EQ(p.fill.texture.index, 10);
    EXPECT_EQ(p.fill.texture.name, kDefaultTextureGroupName);
    EXPECT_EQ(p.Name(), QStringLiteral("Anigre"));
    p.Scale()->setValue(3);
    EXPECT_EQ(p.fill.texture.scaleIndex, 3u);
    EXPECT_EQ(reports, 2);
}

TEST_F(PageFillTextureTest, AnOtherTextureShowsItsPathAndAnUnreadableOneKeepsTheFill) {
    QTemporaryDir files;
    const QString good = files.filePath(QStringLiteral("wood.png"));
    QImage wood(8, 8, QImage::Format_RGB32);
    wood.fill(QColor(120, 80, 40));
    ASSERT_TRUE(wood.save(good));
    const QString bad = files.filePath(QStringLiteral("broken.png"));
    QFile broken(bad);
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // The data starts with the PNG signature but has no valid chunk after it, so the failure comes
    // from decoding the contents and not from a missing file.
    broken.write("\x89PNG\r\n\x1a\n not a picture after all");
    broken.close();

    // The unreadable file comes first, so the fill must survive the failure and the page must
    // still accept a good file afterwards.
    TexturePage p(Texture(4, 5));
    BoxRecorder boxes;
    EXPECT_EQ(p.ChooseOtherTexture(bad), QStringLiteral("Custom Texture"));
    EXPECT_EQ(p.fill, Texture(4, 5));
    // Checked with ASSERT because the next line reads element 0.
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_NE(boxes.texts[0].find(L"broken.png"), std::wstring::npos);

    p.ChooseOtherTexture(good);
    const std::wstring path = FromNativePath(good.toStdString());
    // kCustom marks a texture taken from a file; name then holds its full path in place of a group
    // name, and the label shows that path.
    EXPECT_EQ(p.fill.texture.index, FillTexture::kCustom);
    EXPECT_EQ(p.fill.texture.name, path);
    EXPECT_EQ(p.fill.type, FillProps::kTexture);
    EXPECT_EQ(p.Name(), QString::fromStdWString(path));
    // Still the one message from the broken file: a successful choice shows none.
    EXPECT_EQ(boxes.texts.size(), 1u);
}
