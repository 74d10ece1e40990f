/*
 * Checks that the screen saver dialog shows the options it is given, limits the name's length, and
 * writes edits back on OK but not on Cancel.
 */
#include "publish/dialogs/DlgCreateScreenSaver.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>

#include "controls/ControlId.h"
#include "platform/msgbox/MessageBoxHook.h"

TEST(CreateScreenSaverDialog, ShowsTheProposedNameKeepsTwentyFourCharactersAndStoresOnOkOnly) {
    for (const bool ok : {true, false}) {
        ScreenSaverOptions options;
        EXPECT_EQ(options.name, L"My Slide Show");
        options.name = L"Holiday";
        CDlgCreateScreenSaver dialog(options);
        dialog.EnsureInitialized();
        auto* name = qobject_cast<QLineEdit*>(GetDlgItem(&dialog, CDlgCreateScreenSaver::kNameId));
        auto* install = qobject_cast<QCheckBox*>(GetDlgItem(&dialog, CDlgCreateScreenSaver::kInstallId));
        ASSERT_TRUE(name && install);
        EXPECT_EQ(name->text(), QStringLiteral("Holiday"));
        EXPECT_TRUE(install->isChecked());
        EXPECT_EQ(name->accessibleName(), QStringLiteral("Screen Saver Name"));
        name->clear();
        // Thirty characters go in; the 24 found after OK show the limit at work.
        name->insert(QString(30, 'n'));
        install->setChecked(false);
        ok ? dialog.accept() : dialog.reject();
        EXPECT_EQ(options.name, ok ? std::wstring(24, L'n') : L"Holiday") << ok;
        // The option starts true and was unticked above, so OK stores false and Cancel leaves
        // true.
        EXPECT_EQ(options.install, !ok) << ok;
    }
}
