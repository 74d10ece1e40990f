/*
 * Exercises the mouse action panel inside a small host page that holds the document, the record
 * and the exchange between panel and record. A test sets host.action, loads the panel with
 * UpdateData(false), acts on its controls and reads the record back with UpdateData(true). Slide
 * ids start at 101 while positions start at 0, so a missing conversion between them shows up.
 * Notifications to the host are caught with a signal spy.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTimer>
#include <QLabel>
#include <QSignalSpy>
#include <QVBoxLayout>

#include "controls/ControlId.h"
#include "controls/dialogs/DialogControls.h"
#include "controls/tests/KeyboardWalk.h"
#include "dialogs/links/DlgEditHyperlink.h"
#include "dialogs/links/DlgSendMail.h"
#include "dialogs/links/SubMouseAction.h"
#include "document/TrevoltDoc.h"

namespace {

// A host page with the panel over its placeholder and a show of `slides` blank slides
// with ids 101, 102 ...
struct ActionHost : QWidget, DataExchangeHost {
    explicit ActionHost(int slides) {
        for (int i = 0; i < slides; ++i) {
            auto slide = std::make_unique<SlideRecord>();
            slide->id = DWORD(101 + i);
            slide->SetDefaultName();
            document.InsertSlide(std::move(slide), i);
        }
        (new QVBoxLayout(this))->addWidget(AddPlaceholder(this, 1118));
        // Called after the slides are in, so that the panel finds them when it draws its icons.
        panel->Create(&document, this, 1118);
    }
    CTrevoltDoc document;
    CSubMouseAction* panel = new CSubMouseAction;
    MouseAction action;
    void DoDataExchange(DataExchange& dx) override { panel->Exchange(dx, action); }
    QWidget* ExchangeWidget() override { return this; }

    QComboBox* Combo(int id) { return qobject_cast<QComboBox*>(GetDlgItem(panel, id)); }
    // isVisibleTo tells whether the control would show if the panel did, so the host need not be
    // on the screen.
    bool Shown(int id) { return GetDlgItem(panel, id)->isVisibleTo(panel); }
    // Plays a user's choice: setCurrentIndex alone does not emit activated, the signal the panel
    // acts on. The row counts within the current list, which is shorter in navigation mode.
    void ChooseKind(int row) {
        Combo(CSubMouseAction::kKindId)->setCurrentIndex(row);
        emit Combo(CSubMouseAction::kKindId)->activated(row);
    }
};

QStringList Items(QComboBox* combo) {
    QStringList items;
    for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
    return items;
}

}  // namespace

TEST(SubMouseAction, ListsTheKindsInOrderAndOnlyTheJumpsInNavigationMode) {
    ActionHost host(2);
    // Other tests choose kinds by their row in this order: 0 is "No Action", 4 "Jump to a Slide"
    // and 7 "Pause".
    EXPECT_EQ(Items(host.Combo(CSubMouseAction::kKindId)),
              QStringList({"No Action", "Hyperlink", "Play a SWF file", "Send Mail", "Jump to a Slide",
                           "Jump to a Slide Index", "Jump to Last Viewed", "Pause", "Play",
                           "Toggle Play/Pause", "Previous Slide", "NextSlide", "Rewind", "Jump to End",
                           "Mute", "Toggle Index", "Download Picture"}));
    // "Play" has no row in navigation mode, so the panel must change it to a jump. Its slide was
    // loaded as 0, which saves as the first slide's id, 101.
    host.action.kind = MouseAction::kPlay;
    host.UpdateData(false);
    host.panel->SetNavigationMode(true);
    EXPECT_EQ(Items(host.Combo(CSubMouseAction::kKindId)),
              QStringList({"Jump to a Slide", "Jump to a Slide Index"}));
    ASSERT_TRUE(host.UpdateData(true));
    EXPECT_EQ(host.action.kind, MouseAction::kJumpToSlide);
    EXPECT_EQ(host.action.slide, 101);
}

TEST(SubMouseAction, ShowsTheControlsOfEachKind) {
    // What the panel must show for one kind; the flags follow the order in which the visibility
    // checks below use them.
    struct Case {
        std::int32_t kind;
        const char* label;  // empty: hidden
        const char* text;
        bool slides, browse, edit, pause, playState;
    };
    const Case cases[] = {
        {MouseAction::kNoAction, "", "", false, false, false, false, false},
        {MouseAction::kHyperlink, "URL:", "http://x", false, false, true, true, false},
        {MouseAction::kPlaySwf, "File:", "next.swf", false, true, false, false, false},
        {MouseAction::kSendMail, "To:", "a@b", false, false, true, false, false},
        {MouseAction::kJumpToSlide, "Slide:", "", true, false, false, false, true},
        {MouseAction::kJumpToSlideIndex, "Slide:", "", true, false, false, false, true},
        {MouseAction::kNextSlide, "", "", false, false, false, false, true},
        {MouseAction::kJumpToEnd, "", "", false, false, false, false, true},
        {MouseAction::kMute, "", "", false, false, false, false, false},
    };
    ActionHost host(3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // The record is reset and then gets a link, a file and a mail address whatever its kind,
        // so a panel showing the text of another kind would be caught.
        host.action = {};
        host.action.kind = c.kind;
        host.action.link.url = L"http://x";
        host.action.filePath = L"C:\\movies\\next.swf";
        host.action.mail.to = L"a@b";
        host.UpdateData(false);
        auto* label = qobject_cast<QLabel*>(GetDlgItem(host.panel, CSubMouseAction::kLabelId));
        EXPECT_EQ(host.Shown(CSubMouseAction::kLabelId), *c.label != 0);
        if (*c.label) {
            EXPECT_EQ(label->text(), QString::fromLatin1(c.label));
        }
        EXPECT_EQ(host.Shown(CSubMouseAction::kTextId), *c.text != 0);
        if (*c.text) {
            EXPECT_EQ(qobject_cast<QLabel*>(GetDlgItem(host.panel, CSubMouseAction::kTextId))->text(),
                      QString::fromLatin1(c.text));
        }
        EXPECT_EQ(host.Shown(CSubMouseAction::kSlideId), c.slides);
        EXPECT_EQ(host.Shown(CSubMouseAction::kBrowseId), c.browse);
        EXPECT_EQ(host.Shown(CSubMouseAction::kEditId), c.edit);
        // The host does not call OfferPause, so the box is offered by default and shows for the
        // hyperlink alone.
        EXPECT_EQ(host.Shown(CSubMouseAction::kPauseId), c.pause);
        EXPECT_EQ(host.Shown(CSubMouseAction::kPlayPauseId), c.playState);
    }
    // The kind list follows the panel's own enabling.
    host.panel->setEnabled(false);
    EXPECT_FALSE(GetDlgItem(host.panel, CSubMouseAction::kKindId)->isEnabled());
}

// Loads and saves each record without touching a control, so a difference comes from the panel's
// conversions alone. Id 103, for example, loads as position 2 and saves as 103 again.
TEST(SubMouseAction, SavesWhatEachKindKeeps) {
    struct Case {
        MouseAction loaded;
        std::int32_t savedKind;
        std::int32_t savedSlide;
    };
    // Sets only the fields the cases vary; the rest keep their defaults.
    auto action = [](std::int32_t kind, std::int32_t slide, std::wstring file = {}) {
        MouseAction a;
        a.kind = kind;
        a.slide = slide;
        a.filePath = std::move(file);
        return a;
    };
    const Case cases[] = {
        // A movie action without its movie does nothing.
        {action(MouseAction::kPlaySwf, 0), MouseAction::kNoAction, 0},
        {action(MouseAction::kPlaySwf, 0, L"C:\\next.swf"), MouseAction::kPlaySwf, 0},
        // A slide that no longer exists loads as the first slide and saves as its id.
        {action(MouseAction::kJumpToSlide, 999), MouseAction::kJumpToSlide, 101},
        {action(MouseAction::kJumpToSlide, 103), MouseAction::kJumpToSlide, 103},
        // Positions are kept, also past the last slide.
        {action(MouseAction::kJumpToSlideIndex, 7), MouseAction::kJumpToSlideIndex, 7},
        {action(MouseAction::kPause, 5), MouseAction::kPause, 0},
    };
    // One host serves all cases, so each load must also replace what the case before left in the
    // panel. Position 7 survives in this show of three slides because the index list has 300 rows.
    ActionHost host(3);
    for (const Case& c : cases) {
        host.action = c.loaded;
        host.UpdateData(false);
        ASSERT_TRUE(host.UpdateData(true));
        EXPECT_EQ(host.action.kind, c.savedKind) << c.loaded.kind;
        EXPECT_EQ(host.action.slide, c.savedSlide) << c.loaded.kind;
    }
}

TEST(SubMouseAction, SlidePositionsRunToThreeHundredAfterTheShowsSlides) {
    ActionHost host(5);
    host.action.kind = MouseAction::kJumpToSlideIndex;
    // Lies past the last row, so the panel must select row 299.
    host.action.slide = 400;
    host.UpdateData(false);
    QComboBox* slides = host.Combo(CSubMouseAction::kSlideId);
    ASSERT_EQ(slides->count(), 300);
    // The row number is the position plus one, while the default name carries the slide's id.
    EXPECT_EQ(slides->itemText(0), QStringLiteral("1. <Slide #101>"));
    EXPECT_EQ(slides->itemText(4), QStringLiteral("5. <Slide #105>"));
    EXPECT_EQ(slides->itemText(5), QStringLiteral("6."));
    EXPECT_EQ(slides->currentIndex(), 299);
    // "Jump to a Slide" lists the slides only.
    host.ChooseKind(4);
    // Choosing the kind refills the list without the number rows. The old position 299 is saved
    // first and then limited to the last slide, row 4.
    EXPECT_EQ(slides->count(), 5);
}

TEST(SubMouseAction, ReportsKindChangesExceptToNoAction) {
    ActionHost host(1);
    host.UpdateData(false);
    // The spy starts after the load, so it counts only what the two choices below send.
    QSignalSpy notified(host.panel, &CSubDialog::notify);
    host.ChooseKind(7);  // "Pause"
    host.ChooseKind(0);
    // Two choices give one notification: row 0 changes the panel but is not reported.
    ASSERT_EQ(notified.count(), 1);
    EXPECT_EQ(notified[0][0].toInt(), CSubMouseAction::kChangedCode);
    EXPECT_EQ(notified[0][1].toInt(), CSubMouseAction::kKindChanged);
}

TEST(SubMouseAction, EditTakesTheEditorsRecordOnOkOnly) {
    struct Case {
        std::int32_t kind;
        int field;  // the editor's box the user types into
        bool ok;
        const char* shown;
        int category;
    };
    const Case cases[] = {
        {MouseAction::kHyperlink, CDlgEditHyperlink::kLocationId, true, "http://example.com", 4},
        {MouseAction::kHyperlink, CDlgEditHyperlink::kLocationId, false, "http://x", 4},
        {MouseAction::kSendMail, CDlgSendMail::kToId, true, "example.com", 5},
        {MouseAction::kSendMail, CDlgSendMail::kToId, false, "a@b", 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << (c.ok ? " OK" : " Cancel"));
        ActionHost host(1);
        host.action.kind = c.kind;
        host.action.link.url = L"http://x";
        host.action.mail.to = L"a@b";
        host.UpdateData(false);
        host.show();
        QSignalSpy notified(host.panel, &CSubDialog::notify);
        bool answered = false;
        // The editor runs modally: the user's typing and answer come once it is up.
        QTimer::singleShot(0, [&] {
            // click() below does not return until the editor is closed, so the timer has to fire
            // inside the editor's own event loop. There the active modal widget is the editor.
            auto* editor = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!editor) return;
            qobject_cast<QLineEdit*>(GetDlgItem(editor, c.field))->setText(QStringLiteral("example.com"));
            c.ok ? editor->accept() : editor->reject();
            answered = true;
        });
        qobject_cast<QAbstractButton*>(GetDlgItem(host.panel, CSubMouseAction::kEditId))->click();
        // The Cancel cases expect unchanged text, which alone would not prove that an editor came
        // up and was answered.
        ASSERT_TRUE(answered);
        EXPECT_EQ(qobject_cast<QLabel*>(GetDlgItem(host.panel, CSubMouseAction::kTextId))->text(),
                  QString::fromLatin1(c.shown));
        // One notification is expected after Cancel as well as after OK.
        ASSERT_EQ(notified.count(), 1);
        EXPECT_EQ(notified[0][1].toInt(), c.category);
    }
}

TEST(SubMouseAction, EveryTabStopHasAName) {
    ActionHost host(2);
    // Between them these kinds bring up all the controls that are hidden at times: Edit and Pause
    // for the hyperlink, the slide list and play state for the jump, and Browse for the movie.
    for (std::int32_t kind : {MouseAction::kHyperlink, MouseAction::kJumpToSlide, MouseAction::kPlaySwf}) {
        host.action.kind = kind;
        host.UpdateData(false);
        host.show();
        // Without a tab stop the check for names would pass with nothing examined.
        EXPECT_FALSE(TabStops(&host).empty());
        EXPECT_TRUE(UnnamedTabStops(&host).empty()) << kind << testing::PrintToString(UnnamedTabStops(&host));
    }
}
