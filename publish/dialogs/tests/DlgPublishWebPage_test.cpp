/*
 * Drives the web page publishing dialog through its own controls, looked up by numeric id, and
 * then the command that shows the dialog and publishes the result. The dialog works on the
 * caller's site list, so a deletion or an added site can be checked in that list directly.
 * Settings are filled in before the dialog is shown and read back after OK. Message boxes go to a
 * recorder that gives a fixed answer, which also lets the tests compare the exact wording. The
 * command test runs the whole way, from a picture slide to files on a local FTP server and in a
 * plain folder.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <filesystem>
#include <random>

#include "controls/tests/BoxRecorder.h"
#include "controls/ControlId.h"
#include "document/TrevoltDoc.h"
#include "moviebuilder/driver/BuildObserver.h"
#include "moviebuilder/render/SlideBitmap.h"
#include "platform/msgbox/MessageBoxHook.h"
#include "publish/dialogs/DialogPublishUi.h"
#include "publish/dialogs/DlgDefineWebSite.h"
#include "publish/dialogs/DlgPublishWebPage.h"
#include "publish/dialogs/PublishWebPageCommand.h"
#include "publish/dialogs/WebsiteWizard.h"
#include "publish/dialogs/WebsiteWizardPages.h"
#include "publish/tests/StandInWebPlayer.h"
#include "support/StringConvert.h"
#include "support/net/tests/FtpServer.h"

namespace fs = std::filesystem;

namespace {

using PageDlg = CDlgPublishWebPage;

using Boxes = BoxRecorder;

// A missing id and a control of another type both come back as null, because qobject_cast answers
// null in either case. The check records the id and lets the test continue, so the caller still
// receives the null pointer.
template <class T>
T* PageItem(QWidget& dialog, int id) {
    T* item = qobject_cast<T*>(GetDlgItem(&dialog, id));
    EXPECT_NE(item, nullptr) << id;
    return item;
}

// Names count from one while the list counts from zero: Sites(2) holds "Site 1" at index 0 and
// "Site 2" at index 1. The other fields keep their defaults.
WebsiteList Sites(int count) {
    WebsiteList list(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) list[std::size_t(i)].name = L"Site " + std::to_wstring(i + 1);
    return list;
}

// Adds and edits with the wizard or the definition dialog answered by the test.
class DrivenDialog : public CDlgPublishWebPage {
  public:
    using CDlgPublishWebPage::CDlgPublishWebPage;
    // A function left empty counts as Cancel, so a test sets just the answers it needs. The
    // function gets the real wizard or dialog object and can fill in its working definition
    // without a window being run.
    std::function<int(CWebsiteWizard&)> wizard;
    std::function<int(CDlgDefineWebSite&)> define;

  protected:
    int RunWizard(CWebsiteWizard& w) override { return wizard ? wizard(w) : IDCANCEL; }
    int RunDefineDialog(CDlgDefineWebSite& d) override { return define ? define(d) : IDCANCEL; }
};

}  // namespace

TEST(DlgPublishWebPage, TheScriptOptionSaysThePageNeedsTheScriptBesideIt) {
    WebsiteList list = Sites(1);
    bool dontShow = false;
    PageDlg dialog(list, dontShow);
    auto* script = PageItem<QAbstractButton>(dialog, PageDlg::kJavaScriptId);
    EXPECT_EQ(script->accessibleDescription(), QString::fromWCharArray(PageDlg::kScriptNote));
    // The note is found by its text among the labels, so the test depends on the exact wording of
    // kScriptNote and not on an id.
    const auto labels = dialog.findChildren<QLabel*>();
    const auto note = std::find_if(labels.begin(), labels.end(), [](QLabel* label) {
        return label->text() == QString::fromWCharArray(PageDlg::kScriptNote);
    });
    ASSERT_NE(note, labels.end());
    // Positions are compared after show(), because the layout has not placed the controls before
    // that.
    dialog.show();
    // Beside the check box, on its row.
    EXPECT_GT((*note)->geometry().left(), script->geometry().right());
    // Together these two checks say that the vertical ranges overlap: the note starts above the
    // bottom of the check box and ends below its top. Equal heights or exact alignment are not
    // demanded.
    EXPECT_LT((*note)->geometry().top(), script->geometry().bottom());
    EXPECT_GT((*note)->geometry().bottom(), script->geometry().top());
}

TEST(DlgPublishWebPage, AMissingSiteIsReportedOnceAndOkNeedsASite) {
    WebsiteList list = Sites(2);
    bool dontShow = false;
    PageDlg dialog(list, dontShow);
    dialog.Settings().webSite = L"Gone";
    // The recorder has to exist before show(), since that is when the unknown name is reported.
    Boxes boxes(IDOK);
    dialog.show();
    // Comparing the whole vector proves both the wording and that there was exactly one box.
    ASSERT_EQ(boxes.texts, std::vector<std::wstring>{L"The website Gone is not in the list of defined websites!"});
    EXPECT_EQ(PageItem<QComboBox>(dialog, PageDlg::kSitesId)->currentIndex(), -1);
    EXPECT_FALSE(PageItem<QWidget>(dialog, PageDlg::kEditId)->isEnabled());
    EXPECT_FALSE(PageItem<QWidget>(dialog, PageDlg::kDeleteId)->isEnabled());
    // With index -1 and sites to choose from, OK has to leave the dialog open and add a second
    // message.
    dialog.accept();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(boxes.texts.back(), L"You must add a Web site or select one from the list to publish");
    // Index 1 is "Site 2", the name expected in the settings after OK. Selecting it also brings
    // the Edit button back.
    PageItem<QComboBox>(dialog, PageDlg::kSitesId)->setCurrentIndex(1);
    EXPECT_TRUE(PageItem<QWidget>(dialog, PageDlg::kEditId)->isEnabled());
    dialog.accept();
    EXPECT_EQ(dialog.result(), IDOK);
    EXPECT_EQ(dialog.Settings().webSite, L"Site 2");
}

// A name that would reach the file system broken is refused at OK, with the rule.
TEST(DlgPublishWebPage, OkRefusesPageAndMovieNamesThatBreakTheRule) {
    WebsiteList list = Sites(1);
    bool dontShow = false;
    PageDlg dialog(list, dontShow);
    dialog.Settings().webSite = L"Site 1";
    Boxes boxes(IDOK);
    dialog.show();
    // Each pass first sets both names to good values and then breaks one, so the single refusal
    // can come from that field alone.
    for (const auto& [id, name] : {std::pair{PageDlg::kHtmlNameId, QStringLiteral("..")},
                                   std::pair{PageDlg::kSwfNameId, QStringLiteral("a\nb.swf")}}) {
        PageItem<QLineEdit>(dialog, PageDlg::kHtmlNameId)->setText(QStringLiteral("show.htm"));
        PageItem<QLineEdit>(dialog, PageDlg::kSwfNameId)->setText(QStringLiteral("show.swf"));
        PageItem<QLineEdit>(dialog, id)->setText(name);
        boxes.texts.clear();
        dialog.accept();
        EXPECT_TRUE(dialog.isVisible());
        ASSERT_EQ(boxes.texts.size(), 1u);
        EXPECT_NE(boxes.texts[0].find(L"may not be \".\" or \"..\" and may not hold control characters"),
                  std::wstring::npos)
            << WideToUtf8(boxes.texts[0]);
        EXPECT_EQ(boxes.texts[0].find(L'\n'), std::wstring::npos);  // the name shows escaped
    }
    // The last pass left the line break in the movie name, while the page name was reset to
    // show.htm at its start. Repairing this one field is enough for OK to close the dialog.
    PageItem<QLineEdit>(dialog, PageDlg::kSwfNameId)->setText(QStringLiteral("show.swf"));
    dialog.accept();
    EXPECT_EQ(dialog.result(), IDOK);
}

TEST(DlgPublishWebPage, DeletingSelectsTheEntryBeforeAndRemovesAtOnce) {
    struct Case {
        int count, deleted, selectedAfter;
    };
    // With five sites, deleting index 2 (Site 3) selects index 1. Deleting index 0 has no entry
    // before it, so index 0 stays selected and now means Site 2. Deleting the sole site leaves no
    // selection, which is -1.
    for (const Case& c : {Case{5, 2, 1}, Case{5, 0, 0}, Case{1, 0, -1}}) {
        WebsiteList list = Sites(c.count);
        bool dontShow = false;
        PageDlg dialog(list, dontShow);
        dialog.Settings().webSite = list[std::size_t(c.deleted)].name;
        dialog.show();
        // Created after show(), so it holds nothing but the question about deleting; IDYES lets
        // the deletion go ahead.
        Boxes yes(IDYES);
        PageItem<QAbstractButton>(dialog, PageDlg::kDeleteId)->click();
        ASSERT_EQ(yes.texts.size(), 1u);
        EXPECT_EQ(yes.texts[0], L"Are you sure you want to delete the website definition\nSite " +
                                    std::to_wstring(c.deleted + 1) + L"?");
        // The caller's list is already shorter here, before OK or Cancel.
        EXPECT_EQ(int(list.size()), c.count - 1);
        QComboBox* combo = PageItem<QComboBox>(dialog, PageDlg::kSitesId);
        EXPECT_EQ(combo->count(), c.count - 1);
        EXPECT_EQ(combo->currentIndex(), c.selectedAfter) << c.count << " " << c.deleted;
        EXPECT_EQ(PageItem<QWidget>(dialog, PageDlg::kEditId)->isEnabled(), c.selectedAfter >= 0);
        // Here the list is empty and OK closes the dialog, whereas with sites left to choose from
        // an empty selection is refused.
        if (c.selectedAfter < 0) {
            // Nothing selected: OK keeps the name the settings had.
            dialog.accept();
            EXPECT_EQ(dialog.result(), IDOK);
            EXPECT_EQ(dialog.Settings().webSite, L"Site 1");
        }
    }
}

TEST(DlgPublishWebPage, RelativeReferencesEnableCopyingWithoutChangingIt) {
    WebsiteList list;
    bool dontShow = false;
    PageDlg dialog(list, dontShow);
    dialog.show();
    QAbstractButton* copy = PageItem<QAbstractButton>(dialog, PageDlg::kCopySwfId);
    ASSERT_TRUE(copy->isChecked());
    // The first click greys the copy box out and the second brings it back. The check mark has to
    // stay on through both, so the choice is still there when the box is enabled again.
    PageItem<QAbstractButton>(dialog, PageDlg::kRelativeId)->click();
    EXPECT_FALSE(copy->isEnabled());
    EXPECT_TRUE(copy->isChecked());
    PageItem<QAbstractButton>(dialog, PageDlg::kRelativeId)->click();
    EXPECT_TRUE(copy->isEnabled());
}

TEST(DlgPublishWebPage, AddRunsTheWizardOrTheDialogAndSelectsTheResult) {
    // Plays the part of a finished wizard: StoreResult() puts the named definition into the site
    // list, and the returned code tells the dialog that there is something to select.
    auto finishFolder = [](CWebsiteWizard& w, const std::wstring& name) {
        w.Working().name = name;
        w.StoreResult();
        return ID_WIZFINISH;
    };
    struct Case {
        const char* what;
        bool dontShow;
        std::vector<int> wizardAnswers;  // kSkipResult or ID_WIZFINISH ("Added" stored) or IDCANCEL
        std::vector<int> dialogAnswers;  // IDOK ("Added" stored), kWizardResult or IDCANCEL
        bool added;
    };
    // A set dontShow flag goes straight to the definition dialog. In the fifth case that dialog
    // answers kWizardResult, the wizard then runs and answers kSkipResult, and the dialog runs
    // again and ends with OK: one wizard run, two dialog runs and one site added.
    const std::vector<Case> cases = {
        {"wizard finishes", false, {ID_WIZFINISH}, {}, true},
        {"wizard cancelled", false, {IDCANCEL}, {}, false},
        {"skipped to the dialog", false, {CWebsiteWizard::kSkipResult}, {IDOK}, true},
        {"wizard not shown", true, {}, {IDOK}, true},
        {"dialog back to the wizard, skip, dialog", true, {CWebsiteWizard::kSkipResult},
         {CDlgDefineWebSite::kWizardResult, IDOK}, true},
        {"dialog back to the wizard, finish", true, {ID_WIZFINISH}, {CDlgDefineWebSite::kWizardResult}, true},
        {"dialog cancelled", true, {}, {IDCANCEL}, false},
    };
    for (const Case& c : cases) {
        WebsiteList list = Sites(2);
        bool dontShow = c.dontShow;
        DrivenDialog dialog(list, dontShow);
        std::size_t wizardRuns = 0, dialogRuns = 0;
        dialog.wizard = [&](CWebsiteWizard& w) {
            // at() throws when the wizard runs more often than the case has answers, so an endless
            // back and forth ends as a failure. Too few runs are caught by the counts compared
            // after the click.
            const int answer = c.wizardAnswers.at(wizardRuns++);
            return answer == ID_WIZFINISH ? finishFolder(w, L"Added") : answer;
        };
        dialog.define = [&](CDlgDefineWebSite& d) {
            const int answer = c.dialogAnswers.at(dialogRuns++);
            if (answer != IDOK) return answer;
            d.Working().name = L"Added";
            list.push_back(d.Working());
            return IDOK;
        };
        dialog.show();
        PageItem<QAbstractButton>(dialog, PageDlg::kAddId)->click();
        EXPECT_EQ(wizardRuns, c.wizardAnswers.size()) << c.what;
        EXPECT_EQ(dialogRuns, c.dialogAnswers.size()) << c.what;
        EXPECT_EQ(list.size(), c.added ? 3u : 2u) << c.what;
        // The settings name no site, so the combo box starts without a selection, and a cancelled
        // Add must leave its text empty.
        EXPECT_EQ(PageItem<QComboBox>(dialog, PageDlg::kSitesId)->currentText(),
                  c.added ? QStringLiteral("Added") : QString())
            << c.what;
    }
}

// Builds a show with one picture slide in a temporary folder of its own. The FTP server is left to
// the test that needs it; server_ stays null otherwise, and resetting a null pointer does nothing.
class PublishWebPageCommand : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("web-command-" + std::to_string(std::random_device()()));
        fs::create_directories(dir_ / "root");
        QImage picture(320, 240, QImage::Format_RGB32);
        // The fixed seed gives the same picture on every run.
        std::mt19937 random(3);
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) picture.setPixel(x, y, random() & 0xFFFFFF);
        ASSERT_TRUE(picture.save(QString::fromStdString((dir_ / "noise.jpg").string()), "JPEG", 90));
        RegisterSlidePictureReaders();
        document_.OnNewDocument();
        ASSERT_TRUE(document_.InsertSlideFromPicture((dir_ / "noise.jpg").wstring(),
                                                     document_.GetShowProperties().masterSlide, 0));
        // This click action makes the picture file itself part of the published set, which is why
        // noise.jpg is expected beside the page and the movie.
        document_.GetSlide(0).webLink.clickAction.kind = MouseAction::kDownloadPicture;
        ShowProperties& show = document_.GetShowProperties();
        show.movie.width = 80;
        show.movie.height = 60;
        show.movie.frameRate = 4;
        player_ = std::make_unique<publish_test::StandInWebPlayer>(dir_ / "program");
    }
    // The server process and the player end before the folder they work in is removed.
    void TearDown() override {
        server_.reset();
        player_.reset();
        fs::remove_all(dir_);
    }

    fs::path dir_;
    std::unique_ptr<PeerProcess> server_;
    std::unique_ptr<publish_test::StandInWebPlayer> player_;
    CTrevoltDoc document_;
};

// The program's windows, with the file lists recorded and agreed to.
class RecordingUi : public DialogPublishUi {
  public:
    // Returning true with the choice unchanged accepts the proposed lists, so publishing goes on
    // without a window. Each call adds one entry, which lets a test tell the runs apart.
    bool ConfirmSync(SyncChoice& choice) override {
        lists.push_back(choice);
        return true;
    }
    void ShowError(const std::wstring& heading, const verbose_exception&) override { errors.push_back(heading); }
    void OpenInBrowser(const std::wstring& page) override { opened.push_back(page); }
    std::vector<SyncChoice> lists;
    std::vector<std::wstring> opened;
    std::vector<std::wstring> errors;
};

TEST_F(PublishWebPageCommand, UploadsTheShowAndFindsItsPictureUpToDateTheSecondTime) {
    server_ = std::make_unique<PeerProcess>(
        std::vector<std::string>{PythonPath(), FTP_SERVER_SCRIPT, (dir_ / "root").string(), "author", "pw"});
    WebsiteList sites = Sites(1);
    sites[0].ftp = true;
    sites[0].wwwAddress = L"127.0.0.1";
    // The port is read from the running server, so the server must be started before the site list
    // is filled.
    sites[0].login = {L"127.0.0.1:" + std::to_wstring(server_->Port()), L"author", L"pw"};
    sites.push_back(WebsiteDefinition{L"Disk", false, {}, {}, (dir_ / "disk").wstring()});
    bool dontShow = false;
    BuildObserver build;
    RecordingUi ui;
    WebPageCommandContext context{nullptr, &sites, &dontShow, &build, &ui, {}};
    {
        // A site that is not in the list is reported and the dialog comes back; Cancel ends.
        Boxes boxes(IDOK);
        int shown = 0;
        // The first answer, OK, makes the command look up "Missing", report it and show the dialog
        // again. The second answer, Cancel, ends the command with false, so two showings are
        // expected.
        context.runDialog = [&](CDlgPublishWebPage&) { return ++shown == 1 ? IDOK : IDCANCEL; };
        document_.GetShowProperties().web.webSite = L"Missing";
        PublishReport report;
        EXPECT_FALSE(RunPublishWebPage(document_, context, report));
        EXPECT_EQ(shown, 2);
        ASSERT_FALSE(boxes.texts.empty());
        EXPECT_EQ(boxes.texts.back(), L"The website Missing was not in the list of defined websites!");
    }
    std::wstring siteName = L"Site 1";
    // siteName is captured by reference: assigning to it later sends the next run to another site
    // without a new callback.
    context.runDialog = [&](CDlgPublishWebPage& dialog) {
        dialog.Settings().webSite = siteName;
        return IDOK;
    };
    PublishReport first;
    ASSERT_TRUE(RunPublishWebPage(document_, context, first));
    ASSERT_TRUE(first.completed) << WideToUtf8(first.error);
    // The names come from the show's title; the settings stay with the show.
    const WebPublishSettings& web = document_.GetShowProperties().web;
    EXPECT_EQ(web.webSite, L"Site 1");
    for (const std::wstring& name : {web.swfFileName, web.htmlFileName, std::wstring(L"noise.jpg")})
        EXPECT_TRUE(fs::exists(dir_ / "root" / fs::path(name))) << WideToUtf8(name);
    // Equal sizes show that the picture was sent as the original file and not scaled to the 80 by
    // 60 movie.
    EXPECT_EQ(fs::file_size(dir_ / "root" / "noise.jpg"), fs::file_size(dir_ / "noise.jpg"));

    PublishReport second;
    ASSERT_TRUE(RunPublishWebPage(document_, context, second));
    EXPECT_TRUE(second.completed) << WideToUtf8(second.error);
    ASSERT_EQ(ui.lists.size(), 2u);
    // Entry 1 belongs to the second run. The picture and the two player files are found unchanged;
    // the page and the movie are not in this list.
    EXPECT_EQ(ui.lists[1].upToDate,
              (std::vector<std::wstring>{L"noise.jpg", L"ruffle/core.ruffle.js", L"ruffle/ruffle.js"}));
    EXPECT_TRUE(ui.errors.empty());

    // The folder site gets the same files, in the folder made on request.
    siteName = L"Disk";
    Boxes yes(IDYES);
    PublishReport local;
    ASSERT_TRUE(RunPublishWebPage(document_, context, local));
    EXPECT_TRUE(local.completed) << WideToUtf8(local.error);
    EXPECT_TRUE(fs::exists(dir_ / "disk" / fs::path(web.swfFileName)));
}
