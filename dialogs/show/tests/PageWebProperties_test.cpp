/*
 * Drives the page that edits a show's user variables and its two mouse actions through real
 * controls, then checks the properties behind it. Each test builds its own WebSheet, which owns
 * the ShowProperties the page points into, a sheet with a second page to move to, and a recorder
 * for message boxes. Edits made in the controls reach the show when the user picks another
 * variable, adds one or leaves the page, so the tests trigger one of these before they look at the
 * stored list.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>

#include "controls/ControlId.h"
#include "controls/tests/KeyboardWalk.h"
#include "dialogs/links/SubMouseAction.h"
#include "dialogs/show/PageWebProperties.h"
#include "document/ShowProperties.h"
#include "platform/msgbox/MessageBoxHook.h"

namespace {

// Builds variables with empty values and the flag left at its default, for tests that care about
// names alone.
UserVariableList Named(std::initializer_list<const wchar_t*> names) {
    UserVariableList list;
    for (const wchar_t* name : names) list.push_back({name, L""});
    return list;
}

// The page in a sheet beside a second page, over a working copy of the show's properties;
// message boxes are recorded instead of shown.
struct WebSheet {
    explicit WebSheet(UserVariableList variables) {
        show.userVariables = std::move(variables);
        sheet.AddPage(page);
        sheet.AddPage(new CTipPage(0, 0, L"Other"));
        // The handler stands in for a user who presses OK, so no modal box can block the run. It
        // captures this, which is why the destructor puts the previous handler back before the
        // members go.
        previous = SetMessageBoxHandler([this](const std::wstring& text, UINT) {
            messages.push_back(text);
            return IDOK;
        });
        sheet.show();
        // hasFocus() is true only inside the active window, so the focus checks below depend on
        // this.
        QApplication::setActiveWindow(&sheet);
        sheet.EnsureInitialized();
    }
    ~WebSheet() { SetMessageBoxHandler(previous); }

    // Gives null when the control under this id is not a T; callers use the result unchecked, so a
    // wrong type crashes the test.
    template <class T>
    T* Item(int id) {
        return qobject_cast<T*>(GetDlgItem(page, id));
    }
    void Click(int id) { Item<QAbstractButton>(id)->click(); }
    // Reads the show's stored list rather than the list box, so it tells what was saved.
    std::vector<std::wstring> Names() const {
        std::vector<std::wstring> names;
        for (const UserVariable& v : show.userVariables) names.push_back(v.name);
        return names;
    }

    // Must stay ahead of page, whose initializer takes the addresses of webLink and userVariables,
    // and ahead of sheet, so that it is destroyed after it.
    ShowProperties show;
    CTipSheet sheet{L"Slide Show Properties", nullptr, 0, false};
    CPageWebProperties* page = new CPageWebProperties(&show.webLink, &show.userVariables, nullptr);
    MessageBoxHandler previous;
    std::vector<std::wstring> messages;
};

const std::wstring kInUse = L"The variable name is already in use.\nPlease type a different name";

}  // namespace

TEST(PageWebProperties, AddingTakesTheFirstFreeUserName) {
    struct Case {
        UserVariableList before;
        const wchar_t* added;  // null: every name is taken
    };
    UserVariableList all;
    // Takes User1 to User99, the whole range the page is expected to try.
    for (int n = 1; n <= 99; ++n) all.push_back({L"User" + std::to_wstring(n), L""});
    // User1 and User3 leave User2 as the lowest gap. A lower-case user1 does not block User1, so
    // this search tells upper from lower case.
    const Case cases[] = {
        {{}, L"User1"},
        {Named({L"User1", L"User3"}), L"User2"},
        {Named({L"user1", L"Client"}), L"User1"},
        {all, nullptr},
    };
    for (const Case& c : cases) {
        WebSheet web(c.before);
        web.Click(CPageWebProperties::kAddId);
        // With all 99 names taken the size stays 99 and the selection is expected on row 98, the
        // last one; from an empty list it becomes 1 with row 0 selected.
        const std::size_t expected = c.before.size() + (c.added ? 1 : 0);
        ASSERT_EQ(web.show.userVariables.size(), expected);
        EXPECT_EQ(web.page->SelectedVariable(), int(expected) - 1);
        if (c.added) {
            EXPECT_EQ(web.show.userVariables.back(), (UserVariable{c.added, L""}));
            EXPECT_EQ(web.Item<QLineEdit>(CPageWebProperties::kNameId)->text(),
                      QString::fromStdWString(c.added));
        }
        EXPECT_EQ(web.Item<QListWidget>(CPageWebProperties::kListId)->currentRow(), int(expected) - 1);
    }
}

TEST(PageWebProperties, ANameInUseIsRefusedAndKeepsTheUserOnTheName) {
    // Leaving the page, adding and picking another variable all save first.
    const std::function<bool(WebSheet&)> attempts[] = {
        [](WebSheet& web) { return web.sheet.SetActivePage(1); },
        [](WebSheet& web) {
            web.Click(CPageWebProperties::kAddId);
            return web.show.userVariables.size() == 3;
        },
        [](WebSheet& web) {
            web.Item<QListWidget>(CPageWebProperties::kListId)->setCurrentRow(1);
            return web.page->SelectedVariable() == 1;
        },
    };
    // Venue belongs to the second variable. Date and Slide Index are in neither list entry and
    // must be refused all the same.
    for (const wchar_t* name : {L"Date", L"Slide Index", L"Venue"}) {
        for (const auto& attempt : attempts) {
            SCOPED_TRACE(testing::PrintToString(std::wstring(name)));
            WebSheet web(Named({L"Client", L"Venue"}));
            auto* nameBox = web.Item<QLineEdit>(CPageWebProperties::kNameId);
            nameBox->setText(QString::fromStdWString(name));
            EXPECT_FALSE(attempt(web));
            // Exactly one message is expected: setting the list back to row 0 must not save again
            // and complain a second time.
            EXPECT_EQ(web.messages, std::vector<std::wstring>{kInUse});
            EXPECT_EQ(web.sheet.GetActiveIndex(), 0);
            EXPECT_TRUE(nameBox->hasFocus());
            EXPECT_EQ(web.Item<QListWidget>(CPageWebProperties::kListId)->currentRow(), 0);
            EXPECT_EQ(web.Names(), (std::vector<std::wstring>{L"Client", L"Venue"}));
        }
    }
}

TEST(PageWebProperties, EditsTheSelectedVariableAndMovesOnWithTheList) {
    WebSheet web({{L"Client", L"Acme", false}, {L"Venue", L"Hall", true}});
    web.Item<QLineEdit>(CPageWebProperties::kNameId)->setText(QStringLiteral("Customer"));
    web.Item<QPlainTextEdit>(CPageWebProperties::kValueId)->setPlainText(QStringLiteral("^(Venue) Ltd"));
    web.Item<QCheckBox>(CPageWebProperties::kSlideSpecificId)->setChecked(true);
    // Changing the row is what saves the three edits into variable 0; only then do the controls
    // load variable 1.
    web.Item<QListWidget>(CPageWebProperties::kListId)->setCurrentRow(1);
    EXPECT_EQ(web.show.userVariables[0], (UserVariable{L"Customer", L"^(Venue) Ltd", true}));
    EXPECT_EQ(web.Item<QListWidget>(CPageWebProperties::kListId)->item(0)->text(),
              QStringLiteral("Customer"));
    EXPECT_EQ(web.Item<QLineEdit>(CPageWebProperties::kNameId)->text(), QStringLiteral("Venue"));
    EXPECT_EQ(web.Item<QPlainTextEdit>(CPageWebProperties::kValueId)->toPlainText(), QStringLiteral("Hall"));
    // Venue still has its own name, so the save on leaving must not count a variable as a
    // duplicate of itself.
    EXPECT_TRUE(web.sheet.SetActivePage(1));
}

TEST(PageWebProperties, RemovingTheOnlyVariableEmptiesAndDisablesItsControls) {
    WebSheet web({{L"Client", L"Acme", true}});
    web.Click(CPageWebProperties::kRemoveId);
    EXPECT_TRUE(web.show.userVariables.empty());
    EXPECT_EQ(web.page->SelectedVariable(), -1);
    EXPECT_TRUE(web.Item<QLineEdit>(CPageWebProperties::kNameId)->text().isEmpty());
    EXPECT_TRUE(web.Item<QPlainTextEdit>(CPageWebProperties::kValueId)->toPlainText().isEmpty());
    for (int id : {CPageWebProperties::kNameId, CPageWebProperties::kValueId,
                   CPageWebProperties::kSlideSpecificId, CPageWebProperties::kRemoveId})
        EXPECT_FALSE(GetDlgItem(web.page, id)->isEnabled()) << id;
    EXPECT_TRUE(GetDlgItem(web.page, CPageWebProperties::kAddId)->isEnabled());
    // With no variable left the name box is empty, and that must not hold the user on the page.
    EXPECT_TRUE(web.sheet.SetActivePage(1));
}

TEST(PageWebProperties, ExchangesBothShowActions) {
    WebSheet web({});
    web.show.webLink.clickAction.kind = MouseAction::kNextSlide;
    web.show.webLink.clickAction.option = MouseAction::kPauseAfter;
    web.show.webLink.endAction.kind = MouseAction::kHyperlink;
    web.show.webLink.endAction.link = {L"http://example.com", L"_blank"};
    // The link was changed after the sheet was set up, so the controls have to be filled again.
    web.page->UpdateData(false);
    const ShowWebLink loaded = web.show.webLink;
    // Clearing the link proves that the values compared below come back from the controls and are
    // not left over.
    web.show.webLink = {};
    ASSERT_TRUE(web.page->UpdateData(true));
    EXPECT_EQ(web.show.webLink, loaded);
    // The panels sit in the placeholders' places under their ids.
    EXPECT_NE(qobject_cast<CSubMouseAction*>(GetDlgItem(web.page, CPageWebProperties::kClickActionId)),
              nullptr);
    EXPECT_NE(qobject_cast<CSubMouseAction*>(GetDlgItem(web.page, CPageWebProperties::kEndActionId)),
              nullptr);
}

TEST(PageWebProperties, EveryTabStopHasAName) {
    // One variable is needed because the name and value boxes are disabled without one.
    WebSheet web({{L"Client", L"Acme", false}});
    const std::vector<QWidget*> stops = TabStops(web.page);
    // Guards the next check, which would pass on an empty walk.
    EXPECT_GE(stops.size(), 8u);
    EXPECT_TRUE(UnnamedTabStops(web.page).empty()) << testing::PrintToString(UnnamedTabStops(web.page));
}
