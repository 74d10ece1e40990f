// The objects page's clipboard, dropped files and preview.
#include <gtest/gtest.h>

#include <fstream>

#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "app/view/SlidePayload.h"
#include "content/TAGShapes.h"
#include "dialogs/canvas/TagPlacement.h"
#include "controls/ControlId.h"
#include "controls/playpanel/FlashPlayPanel.h"
#include "dialogs/camera/CameraPreview.h"
#include "dialogs/slide/DlgSlideProperties.h"
#include "dialogs/slide/ObjectsPreview.h"
#include "dialogs/slide/PageTandGProperties.h"
#include "dialogs/slide/tests/SheetDocument.h"
#include "document/ShowProperties.h"
#include "document/tests/ScriptedUi.h"
#include "support/PathName.h"
#include "swf/reader/SWFReader.h"

namespace {

using TransferPage = CPageTandGProperties;

// Members are destroyed in reverse order, so the sheet goes before the document it was built on,
// and the document goes before the ScriptedUi it points to. Keep that order when adding fields.
struct Sheet {
    Sheet() {
        FillWithBlankSlides(document, 3);
        document.SetUi(&ui);
        auto shape = std::make_unique<TAGShape>();
        shape->rect = RECT{1000, 1000, 2000, 2000};
        document.GetSlide(0).objects.Append(std::move(shape));
        // The shape is already on slide 0 when the sheet opens on it, so the page's list starts
        // with one object and whatever a test pastes or drops begins at index 1.
        sheet = std::make_unique<CDlgSlideProperties>(document, 0, nullptr, 0);
        page = ActivePageOf<TransferPage>(*sheet);
    }
    ScriptedUi ui;
    CTrevoltDoc document;
    std::unique_ptr<CDlgSlideProperties> sheet;
    TransferPage* page = nullptr;
};

// The document's failure list holds paths in the program's own form, so an expected Qt path takes
// the same conversion before the two are compared.
std::wstring ProgramPath(const QString& native) {
    return FromNativePath(native.toStdString());
}

TEST(PageTandGTransfer, SlidesFromTheSlideListBecomeSteppingNavigationButtons) {
    Sheet s;
    // FillWithBlankSlides gives the slide at index i the id i + 1, so these two have ids 2 and 3.
    // The buttons must carry those ids, not the indexes 1 and 2.
    std::vector<const SlideRecord*> copied{&s.document.GetSlide(1), &s.document.GetSlide(2)};
    const std::vector<BYTE> payload = WriteSlidePayload(copied);
    auto* mime = new QMimeData;
    mime->setData(QLatin1String(kSlidePayloadMime),
                  QByteArray(reinterpret_cast<const char*>(payload.data()), qsizetype(payload.size())));
    // The clipboard takes ownership of the mime object, which is why nothing here deletes it.
    QGuiApplication::clipboard()->setMimeData(mime);
    s.page->Paste();
    const TagObjectList& objects = s.page->Objects();
    ASSERT_EQ(objects.Size(), 3u);
    for (std::size_t i = 0; i < 2; ++i) {
        const TandGObj& button = objects[1 + i];
        EXPECT_EQ(button.GetType(), TandGObj::kSlideNav);
        EXPECT_EQ(button.action.kind, MouseAction::kJumpToSlide);
        EXPECT_EQ(button.action.slide, std::int32_t(copied[i]->id));
    }
    const RECT first = objects[1].rect, second = objects[2].rect;
    // The second button is shifted by a quarter of the first one's size, in whole units: a first
    // button 2000 wide would put the second 500 further right.
    EXPECT_EQ(second.left - first.left, (first.right - first.left) / 4);
    EXPECT_EQ(second.top - first.top, (first.bottom - first.top) / 4);
    // The count goes up once per Paste call, not once per button added.
    EXPECT_EQ(s.page->PasteCount(), 1);
}

TEST(PageTandGTransfer, TextOnTheClipboardBecomesATextBox) {
    Sheet s;
    QGuiApplication::clipboard()->setText(QStringLiteral("Hello there"));
    s.page->Paste();
    ASSERT_NE(s.page->Current(), nullptr);
    EXPECT_EQ(s.page->Current()->GetType(), TandGObj::kTextBox);
    EXPECT_EQ(s.page->Objects().Size(), 2u);
}

TEST(PageTandGTransfer, DroppedPicturesAndMoviesAreAddedAndFailuresListedTogether) {
    QTemporaryDir dir;
    const QString picture = dir.filePath(QStringLiteral("wide.png"));
    QImage(320, 120, QImage::Format_RGB32).save(picture);
    const QString broken = dir.filePath(QStringLiteral("broken.png"));
    // The bytes start with a genuine PNG signature but no image follows, so the file fails on its
    // content rather than its name. The unnamed stream closes at the end of the statement, so the
    // bytes are on disk before the drop.
    std::ofstream(broken.toStdString(), std::ios::binary) << "\x89PNG\r\n\x1a\n truncated";
    const QString notes = dir.filePath(QStringLiteral("notes.txt"));
    std::ofstream(notes.toStdString()) << "ignored";
    const QString fake = dir.filePath(QStringLiteral("fake.swf"));
    std::ofstream(fake.toStdString(), std::ios::binary) << "not a movie";

    Sheet s;
    // A movie of the show's own size.
    const QString movie = dir.filePath(QStringLiteral("movie.swf"));
    ASSERT_EQ(BuildObjectsPreviewMovie(s.document.GetSlide(1), TagObjectList(),
                                       s.document.GetShowProperties(), movie.toStdWString()),
              L"");
    // The good movie comes after both bad files, so a failure must not stop the rest of the drop.
    // The text file is passed over: it adds no object and no failure.
    s.page->AddDroppedFiles({picture, notes, broken, fake, movie});
    const TagObjectList& objects = s.page->Objects();
    ASSERT_EQ(objects.Size(), 3u);
    EXPECT_EQ(objects[1].GetType(), TandGObj::kPicture);
    // 320 x 120 pixels on the 640 x 480 frame: half as wide, a quarter as high, centred.
    EXPECT_EQ(objects[1].rect, (RECT{2500, 3750, 7500, 6250}));
    EXPECT_EQ(objects[2].GetType(), TandGObj::kSwfMovie);
    // Positions run from 0 to 10000 across the frame both ways, so a movie of the show's size
    // fills it. The picture is 5000 by 2500 in these units, leaving 2500 on its left and 3750
    // above.
    EXPECT_EQ(objects[2].rect, (RECT{0, 0, 10000, 10000}));
    ASSERT_EQ(s.ui.failures.size(), 2u);
    EXPECT_EQ(s.ui.failures[0].first, ProgramPath(broken));
    EXPECT_EQ(s.ui.failures[1].first, ProgramPath(fake));
    EXPECT_EQ(s.ui.failures[1].second, L"The swf file does not have a valid SWF signature!");
}

TEST(PageTandGTransfer, ThePreviewMovieLeavesOutPinnedObjectsHiddenOnTheSlide) {
    QTemporaryDir dir;
    CTrevoltDoc document;
    FillWithBlankSlides(document, 1);
    // Builds a preview with one pinned shape per flag and returns the file's raw bytes. The file
    // is named after the number of flags, so lists of equal length would share one file.
    auto movieOf = [&](const std::vector<bool>& hidden) {
        TagObjectList objects;
        for (bool h : hidden) {
            auto shape = std::make_unique<TAGShape>();
            shape->slideIds.pinned = true;
            shape->slideIds.hiddenHere = h;
            objects.Append(std::move(shape));
        }
        const QString file = dir.filePath(QString::number(hidden.size()) + QStringLiteral(".swf"));
        const std::wstring built = BuildObjectsPreviewMovie(
            document.GetSlide(0), objects, document.GetShowProperties(), file.toStdWString());
        EXPECT_EQ(built, L"");
        swf::SWFReader reader;
        EXPECT_GT(reader.Open(file.toStdWString()), 0);
        // SWF measures in twips, 20 to a pixel, so a 640 pixel frame is 12800 wide.
        EXPECT_EQ(reader.FrameSize().xmax, 640 * 20);
        QFile movie(file);
        movie.open(QIODevice::ReadOnly);
        return movie.readAll();
    };
    const QByteArray none = movieOf({}), shown = movieOf({false}), shownAndHidden = movieOf({false, true});
    // Without this check, the next one would also pass if pinned shapes were missing from the
    // movie altogether.
    EXPECT_NE(none, shown);
    EXPECT_EQ(shown, shownAndHidden);
}

TEST(PageTandGTransfer, ThePreviewPlaysInsideThePageAndCloses) {
    Sheet s;
    s.sheet->resize(900, 700);
    s.sheet->show();
    s.page->StartPreview();
    ASSERT_NE(s.page->Preview(), nullptr);
    // The spy is attached after StartPreview, so the signal has to arrive later, from the event
    // loop that wait runs.
    QSignalSpy shown(s.page->Preview(), &CCameraPreview::shown);
    ASSERT_TRUE(shown.wait(30000));
    EXPECT_TRUE(s.page->Canvas()->isHidden());
    EXPECT_FALSE(GetDlgItem(s.page, TransferPage::kAddTextBoxId)->isEnabled());
    ASSERT_NE(s.page->Preview()->Panel(), nullptr);
    EXPECT_GT(s.page->Preview()->Panel()->MovieFrameCount(), 0);
    // Copied while the preview is open, because the file is looked for after the preview and the
    // sheet are gone.
    const std::wstring path = s.page->Preview()->Path();
    s.page->ClosePreview();
    EXPECT_FALSE(s.page->Canvas()->isHidden());
    EXPECT_TRUE(GetDlgItem(s.page, TransferPage::kAddTextBoxId)->isEnabled());
    // Destroying the sheet ends the use of s.page. The file is checked after this, so the test
    // does not require ClosePreview itself to delete it.
    s.sheet.reset();
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdWString(path)));
}

}  // namespace
