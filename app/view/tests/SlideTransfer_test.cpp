// Slides moved and copied by dragging, files dropped from the desktop, and the slides'
// clipboard format between documents.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QMimeData>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "app/view/ListIconLoader.h"
#include "app/view/SlidePayload.h"
#include "app/view/SlideListModel.h"
#include "app/view/TrevoltView.h"
#include "document/ListIcon.h"
#include "document/TrevoltDoc.h"
#include "support/PathName.h"

namespace fs = std::filesystem;

namespace {

// The list with its drag handlers open to the test: synthetic drags do not pass the
// application's drag manager off screen.
class DropTargetView : public CTrevoltView {
  public:
    using CTrevoltView::CTrevoltView;
    using CTrevoltView::dragEnterEvent;
};

// Keeps what the document would show the user.
class RecordingUi : public DocumentUi {
  public:
    void ShowMessage(const std::wstring& text) override { messages.push_back(text); }
    void ShowFailedFiles(const std::vector<std::pair<std::wstring, std::wstring>>& files) override {
        for (const auto& file : files) failed.push_back(file.first);
    }
    std::vector<std::wstring> messages;
    std::vector<std::wstring> failed;
};

class SlideTransferTest : public ::testing::Test {
  protected:
    void SetUp() override {
        SetListIconSize(kDefaultListIconSize);
        for (CTrevoltDoc* doc : {&doc, &other}) {
            doc->OnNewDocument();
            doc->SetUi(&ui);
        }
        folder = fs::temp_directory_path() / ("transfer_test_" + std::to_string(getpid()));
        fs::create_directories(folder);
    }
    void TearDown() override {
        doc.SetUi(nullptr);
        other.SetUi(nullptr);
        fs::remove_all(folder);
    }

    void AddBlankSlides(CTrevoltDoc& into, int count) {
        for (int i = 0; i < count; ++i)
            into.InsertSlideFromPicture(L"", into.GetShowProperties().masterSlide, into.GetSlideCount());
        into.UpdateAllViews();
    }
    // The slides by their ids, in show order.
    static std::vector<DWORD> Ids(CTrevoltDoc& of) {
        std::vector<DWORD> ids;
        for (const auto& slide : of.GetSlides()) ids.push_back(slide->id);
        return ids;
    }
    void Select(CTrevoltView& view, const std::vector<int>& rows) {
        for (int i = 0; i < doc.GetSlideCount(); ++i) doc.GetSlide(i).selected = false;
        for (int row : rows) doc.GetSlide(row).selected = true;
        view.SyncSelectionToList();
    }
    std::string File(const std::string& name, bool picture = true) {
        const fs::path path = folder / name;
        if (picture)
            fs::copy_file(VIEW_TEST_PNG, path, fs::copy_options::overwrite_existing);
        else
            std::ofstream(path) << "not what its name says";
        return path.string();
    }
    // A drag from outside entering the list: accepted or not.
    static bool DragEnters(DropTargetView& view, const QList<QUrl>& urls) {
        QMimeData data;
        data.setUrls(urls);
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                              Qt::NoModifier);
        view.dragEnterEvent(&enter);
        return enter.isAccepted() && enter.dropAction() == Qt::CopyAction;
    }
    static QUrl Url(const std::string& path) { return QUrl::fromLocalFile(QString::fromStdString(path)); }

    CTrevoltDoc doc;
    CTrevoltDoc other;
    RecordingUi ui;
    fs::path folder;
};

TEST_F(SlideTransferTest, MovesGatherTheSelectionAtTheDropAndUndoPutsThemBack) {
    struct Case {
        const char* what;
        std::vector<int> selected;
        int source;
        CTrevoltView::DropPlace place;
        std::vector<int> order;  // rows of the show before, in their new order; empty: unchanged
        int focus;
    } cases[] = {
        {"third before the first", {2}, 2, {0, true}, {2, 0, 1, 3, 4}, 0},
        {"first after the last", {0}, 0, {4, false}, {1, 2, 3, 4, 0}, 4},
        {"two apart before the first", {1, 3}, 3, {0, true}, {1, 3, 0, 2, 4}, 1},
        {"two apart after the last", {0, 2}, 0, {4, false}, {1, 3, 4, 0, 2}, 3},
        {"onto itself", {2}, 2, {2, false}, {}, 2},
        {"onto the slide just before", {2}, 2, {1, false}, {}, 2},
    };
    for (const Case& c : cases) {
        doc.OnNewDocument();
        AddBlankSlides(doc, 5);
        CTrevoltView view(doc);
        const std::vector<DWORD> before = Ids(doc);
        Select(view, c.selected);
        view.SetFocusedItem(c.source);
        EXPECT_EQ(view.DropSlides(c.source, c.place, false), !c.order.empty()) << c.what;
        std::vector<DWORD> expected = before;
        for (std::size_t i = 0; i < c.order.size(); ++i) expected[i] = before[std::size_t(c.order[i])];
        EXPECT_EQ(Ids(doc), expected) << c.what;
        EXPECT_EQ(view.GetFocusedItem(), c.focus) << c.what;
        if (c.order.empty()) {
            EXPECT_FALSE(doc.CanUndo()) << c.what;
            continue;
        }
        EXPECT_EQ(doc.GetUndoRecord()->GetLabel(), L"Move slide");
        doc.Undo();
        EXPECT_EQ(Ids(doc), before) << c.what;
        doc.Redo();
        EXPECT_EQ(Ids(doc), expected) << c.what;
    }
}

TEST_F(SlideTransferTest, DropPlacesInEachView) {
    AddBlankSlides(doc, 3);
    CTrevoltView view(doc);
    view.resize(900, 700);
    view.show();
    for (SlideViewMode mode :
         {SlideViewMode::kDetailedList, SlideViewMode::kCompactList, SlideViewMode::kSlideSorter}) {
        view.SetViewMode(mode);
        // Every mode's layout keeps the list a drag source and a drop site.
        EXPECT_TRUE(view.dragEnabled() && view.viewport()->acceptDrops()) << int(mode);
        const QRect first = view.visualRect(view.model()->index(0, 0));
        const QRect second = view.visualRect(view.model()->index(1, 0));
        const QRect last = view.visualRect(view.model()->index(2, 0));
        using Place = CTrevoltView::DropPlace;
        EXPECT_EQ(view.DropPlaceAt(first.topLeft() + QPoint(2, 2)), (Place{0, true})) << int(mode);
        EXPECT_EQ(view.DropPlaceAt(second.center()), (Place{1, false})) << int(mode);
        EXPECT_EQ(view.DropPlaceAt(last.center()), (Place{2, false})) << int(mode);
        // Empty space after the last slide and points outside the list go after it.
        EXPECT_EQ(view.DropPlaceAt(QPoint(view.viewport()->width() - 2, view.viewport()->height() - 2)),
                  (Place{2, false}))
            << int(mode);
        EXPECT_EQ(view.DropPlaceAt(QPoint(5000, 5000)), (Place{2, false})) << int(mode);
        // The bar stays inside its slide's cell.
        const QRect bar = view.InsertionBarFor({1, false});
        EXPECT_FALSE(bar.isEmpty());
        EXPECT_TRUE(view.visualRect(view.model()->index(1, 0)).adjusted(0, 0, 8, 0).contains(bar))
            << int(mode);
    }
}

TEST_F(SlideTransferTest, CtrlDropCopiesTheSelectionAsOneRecord) {
    AddBlankSlides(doc, 4);
    CTrevoltView view(doc);
    const std::vector<DWORD> before = Ids(doc);
    const DWORD nextId = doc.GetShowProperties().nextSlideId;
    Select(view, {0, 1});
    view.SetFocusedItem(0);
    ASSERT_TRUE(view.DropSlides(0, {2, false}, true));
    EXPECT_EQ(Ids(doc), (std::vector<DWORD>{before[0], before[1], before[2], nextId, nextId + 1, before[3]}));
    std::vector<bool> selected;
    for (const auto& slide : doc.GetSlides()) selected.push_back(slide->selected);
    EXPECT_EQ(selected, (std::vector<bool>{false, false, false, true, true, false}));
    EXPECT_EQ(doc.GetUndoRecord()->GetLabel(), L"Copy Slides");
    doc.Undo();
    EXPECT_EQ(Ids(doc), before);
}

TEST_F(SlideTransferTest, CopyInOneShowPastesIntoAnother) {
    const std::string picture = File("sea.png");
    doc.AddSlidesFromFiles({FromNativePath(picture)}, 0, L"Insert slide");
    AddBlankSlides(doc, 2);
    CTrevoltView source(doc);
    Select(source, {0, 2});
    source.OnCopy();
    const QMimeData* copied = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(copied->hasFormat(kSlidePayloadMime));
    // Other programs see the picture file.
    EXPECT_EQ(copied->urls(), QList<QUrl>{Url(picture)});

    AddBlankSlides(other, 2);
    CTrevoltView target(other);
    target.SetFocusedItem(0);
    ASSERT_TRUE(target.CanRunCommand(cmd::kEditPaste));
    ASSERT_TRUE(target.RunCommand(cmd::kEditPaste));
    ASSERT_EQ(other.GetSlideCount(), 4);
    EXPECT_EQ(other.GetSlide(1).picture.path, doc.GetSlide(0).picture.path);
    EXPECT_EQ(other.GetSlide(2).GetDisplayName(), doc.GetSlide(2).GetDisplayName());
    // New ids of the show pasted into; the last pasted slide has the focus.
    EXPECT_NE(other.GetSlide(1).id, other.GetSlide(0).id);
    EXPECT_NE(other.GetSlide(2).id, other.GetSlide(3).id);
    EXPECT_EQ(target.GetFocusedItem(), 2);
    EXPECT_EQ(other.GetUndoRecord()->GetLabel(), L"Paste");
    other.Undo();
    EXPECT_EQ(other.GetSlideCount(), 2);
    // Nothing focused: the end of the show.
    target.SetFocusedItem(-1);
    target.OnPaste();
    EXPECT_EQ(other.GetSlide(2).picture.path, doc.GetSlide(0).picture.path);

    // Cut puts them on the clipboard and takes them out under "Cut".
    Select(source, {1});
    source.RunCommand(cmd::kEditCut);
    EXPECT_EQ(doc.GetSlideCount(), 2);
    EXPECT_EQ(doc.GetUndoRecord()->GetLabel(), L"Cut");
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(SlideTransferTest, DamagedOrForeignClipboardChangesNothing) {
    AddBlankSlides(doc, 2);
    std::vector<BYTE> good = WriteSlidePayload({&doc.GetSlide(0), &doc.GetSlide(1)});
    auto withCount = [&](DWORD count) {
        std::vector<BYTE> bytes = good;
        for (int i = 0; i < 4; ++i) bytes[std::size_t(i)] = BYTE(count >> (8 * i));
        return bytes;
    };
    struct Case {
        const char* what;
        std::vector<BYTE> bytes;
    } cases[] = {
        {"empty", {}},
        {"truncated", std::vector<BYTE>(good.begin(), good.end() - 1)},
        {"one slide more than held", withCount(3)},
        {"a count past every bound", withCount(0xFFFFFFFF)},
        {"one slide fewer than held", withCount(1)},
        {"garbage", std::vector<BYTE>(4096, 0xA5)},
    };
    AddBlankSlides(other, 1);
    CTrevoltView target(other);
    for (const Case& c : cases) {
        ui.messages.clear();
        auto data = new QMimeData;
        data->setData(kSlidePayloadMime,
                      QByteArray(reinterpret_cast<const char*>(c.bytes.data()), qsizetype(c.bytes.size())));
        QGuiApplication::clipboard()->setMimeData(data);
        target.OnPaste();
        EXPECT_EQ(other.GetSlideCount(), 1) << c.what;
        EXPECT_FALSE(other.CanUndo()) << c.what;
        ASSERT_EQ(ui.messages.size(), 1u) << c.what;
        EXPECT_EQ(ui.messages[0].rfind(L"Paste: ", 0), 0u) << c.what;
    }
    // Another program's text is not for the slide list.
    QGuiApplication::clipboard()->setText(QStringLiteral("some words"));
    EXPECT_FALSE(target.CanRunCommand(cmd::kEditPaste));
    target.OnPaste();
    EXPECT_EQ(other.GetSlideCount(), 1);
    // A copy of nothing pastes nothing.
    target.PasteSlides(WriteSlidePayload({}));
    EXPECT_EQ(other.GetSlideCount(), 1);
}

TEST_F(SlideTransferTest, DroppedFiles) {
    const std::string a = File("a.png"), upper = File("B.PNG"), text = File("notes.txt", false),
                      tiff = File("c.tiff"), broken = File("broken.jpg", false),
                      show = File("other.trv", false);
    struct Case {
        const char* what;
        QList<QUrl> urls;
        int inserted;
        bool showOpened;
        std::vector<std::string> failed;
        QString status;  // contains
    } cases[] = {
        {"pictures in any letter case", {Url(a), Url(upper)}, 2, false, {}, {}},
        {"other files skipped", {Url(text), Url(a), Url(tiff)}, 1, false, {}, "2 files are neither"},
        {"one file skipped",
         {Url(a), QUrl("https://example.org/x.png")},
         1,
         false,
         {},
         "Not a picture or a show"},
        {"an unreadable picture fails alone", {Url(broken), Url(a)}, 1, false, {broken}, {}},
        {"a show first opens", {Url(show), Url(a)}, 0, true, {}, {}},
        {"a show after pictures is skipped", {Url(a), Url(show)}, 1, false, {}, "other.trv"},
    };
    for (const Case& c : cases) {
        doc.OnNewDocument();
        AddBlankSlides(doc, 2);
        ui.failed.clear();
        DropTargetView view(doc);
        view.resize(600, 800);
        view.SetViewMode(SlideViewMode::kDetailedList);
        view.show();
        bool opened = false;
        view.SetShowOpener([&](const std::wstring& path) {
            opened = path == FromNativePath(show);
            return true;
        });
        QString status;
        QObject::connect(&view, &CTrevoltView::statusText, [&](const QString& text, int pane) {
            if (pane == 0) status = text;
        });
        const DWORD firstId = doc.GetSlide(0).id;
        ASSERT_TRUE(DragEnters(view, c.urls));
        // Over the first slide: after it.
        view.DropFiles(c.urls, view.HitTestSlide(view.visualRect(view.model()->index(0, 0)).center()) + 1);
        EXPECT_EQ(doc.GetSlideCount(), 2 + c.inserted) << c.what;
        EXPECT_EQ(doc.GetSlide(0).id, firstId) << c.what;
        if (c.inserted) {
            EXPECT_EQ(doc.GetSlide(1).picture.path, FromNativePath(a)) << c.what;
            EXPECT_EQ(doc.GetUndoRecord()->GetLabel(), c.inserted > 1 ? L"Drop files" : L"Drop file")
                << c.what;
        }
        EXPECT_EQ(opened, c.showOpened) << c.what;
        // Failures come in one report once the pictures dropped have been read whole.
        view.Model().Loader().WaitForIdle();
        std::vector<std::wstring> failed;
        for (const auto& f : c.failed) failed.push_back(FromNativePath(f));
        EXPECT_EQ(ui.failed, failed) << c.what;
        EXPECT_TRUE(c.status.isEmpty() ? status.isEmpty() : status.contains(c.status))
            << c.what << " " << status.toStdString();
    }
}

TEST_F(SlideTransferTest, DropsAreRefusedWhileABuildRuns) {
    AddBlankSlides(doc, 1);
    DropTargetView view(doc);
    view.resize(600, 400);
    view.show();
    view.SetDropRefusal([] { return true; });
    QString status;
    QObject::connect(&view, &CTrevoltView::statusText, [&](const QString& text, int pane) {
        if (pane == 0) status = text;
    });
    const QList<QUrl> files = {Url(File("a.png"))};
    EXPECT_FALSE(DragEnters(view, files));
    EXPECT_FALSE(status.isEmpty());
    // Refused, not queued: the build's end brings nothing in.
    view.SetDropRefusal({});
    QApplication::processEvents();
    EXPECT_EQ(doc.GetSlideCount(), 1);
    EXPECT_TRUE(DragEnters(view, files));
}

TEST_F(SlideTransferTest, PastedFileListWithoutFocusGoesFirst) {
    AddBlankSlides(doc, 2);
    CTrevoltView view(doc);
    view.SetFocusedItem(-1);
    auto data = new QMimeData;
    data->setUrls({Url(File("a.png"))});
    QGuiApplication::clipboard()->setMimeData(data);
    view.OnPaste();
    ASSERT_EQ(doc.GetSlideCount(), 3);
    EXPECT_EQ(doc.GetSlide(0).picture.path, FromNativePath((folder / "a.png").string()));
}

}  // namespace
