// Each of the application's dialogs driven by the keyboard alone: Tab reaches controls that
// all have names, Escape cancels and Enter takes the default button.
#include <gtest/gtest.h>

#include <QTest>
#include <functional>
#include <memory>

#include "app/dialogs/AboutDlg.h"
#include "app/dialogs/DlgFailedFiles.h"
#include "app/dialogs/DlgStartup.h"
#include "app/dialogs/DlgTableReport.h"
#include "app/dialogs/DlgTrevoltOptions.h"
#include "controls/tests/KeyboardWalk.h"
#include "controls/tests/ModalAction.h"
#include "platform/msgbox/MessageBoxHook.h"

namespace {

// The start-up dialog is given a pointer to this list, so it lives at namespace scope and outlasts
// each dialog made from the table.
const std::vector<std::wstring> kRecent = {L"/tmp/a.trv", L"/tmp/b.trv"};

// The table holds functions that make dialogs, not dialogs: it is filled before main runs, when no
// QApplication exists yet and no widget may be created.
const struct {
    const char* name;
    std::function<std::unique_ptr<CTipDialog>()> make;
    int onEnter;  // what Enter answers
} kDialogs[] = {
    {"Options", [] { return std::make_unique<CDlgTrevoltOptions>(nullptr, std::vector<MonitorInfo>{}); }, IDOK},
    {"Start-up", [] { return std::make_unique<CDlgStartup>(&kRecent); }, IDOK},
    {"About", [] { return std::make_unique<CAboutDlg>(); }, IDOK},
    {"Failed files",
     [] { return std::make_unique<CDlgFailedFiles>(std::vector<FailedFile>{{L"a.jpg", L"unreadable"}}); }, IDOK},
    {"Table report", [] { return std::make_unique<CDlgTableReport>(L"Hits\nMisses", L"1\n2"); }, IDOK},
};

TEST(KeyboardWalk, EveryTabStopHasANameAScreenReaderSays) {
    for (const auto& d : kDialogs) {
        const auto dialog = d.make();
        dialog->EnsureInitialized();
        // Without this check a dialog with no tab stops would pass, as its list of unnamed ones is
        // empty too.
        EXPECT_FALSE(TabStops(dialog.get()).empty()) << d.name;
        EXPECT_EQ(UnnamedTabStops(dialog.get()), std::vector<std::string>{}) << d.name;
    }
}

TEST(KeyboardWalk, EscapeCancelsAndEnterTakesTheDefaultButton) {
    for (const auto& d : kDialogs) {
        for (const auto& [key, answer] : {std::pair{Qt::Key_Escape, IDCANCEL}, std::pair{Qt::Key_Return, d.onEnter}}) {
            // Each key gets a new dialog, so the answer to Escape cannot carry over to Enter.
            const auto dialog = d.make();
            // The key is copied by name because C++17 does not let a lambda capture a structured
            // binding directly.
            ModalAction press([key = key](QWidget* shown) { QTest::keyClick(shown, key); });
            EXPECT_EQ(dialog->DoModal(), answer) << d.name << " " << key;
        }
    }
}

}  // namespace
