// The publishing dialogs' check boxes and radio buttons changed by a screen reader's toggle
// or the program's setChecked: their dependents follow as after a click.
#include <gtest/gtest.h>

#include <QLineEdit>

#include "controls/ControlId.h"
#include "controls/tests/CheckToggles.h"
#include "publish/dialogs/DlgDefineWebSite.h"
#include "publish/dialogs/DlgPublishWebPage.h"

namespace {

// The cast gives null for an id that is missing or not a line edit, so pass edit ids only.
std::string TextOf(QWidget* root, int id) {
    return qobject_cast<QLineEdit*>(GetDlgItem(root, id))->text().toStdString();
}

TEST(PublishDialogChecks, DependentsFollowAToggleAsAClick) {
    using W = CDlgDefineWebSite;
    WebsiteDefinition local;
    local.name = L"Folder";
    local.publishFolder = L"/srv/shows";
    WebsiteDefinition remote;
    remote.name = L"Mine";
    remote.ftp = true;
    remote.wwwAddress = L"www.example.org";
    remote.login.host = L"ftp.example.org";
    // Returns a factory holding its own copy of the definition, so each dialog it builds starts
    // from the same state.
    auto defineWebSite = [](const WebsiteDefinition& site) {
        return [site] {
            auto list = std::make_shared<WebsiteList>();
            // The dialog works on the list it is given, so the deleter holds the list too and lets
            // go of it only after the dialog is deleted.
            auto dialog = std::shared_ptr<W>(new W(*list, true), [list](W* d) { delete d; });
            // Must come before EnsureInitialized, which fills the controls from the working
            // definition.
            dialog->Working() = site;
            dialog->EnsureInitialized();
            return ToggleWindow{dialog, dialog.get(), [d = dialog.get()] {
                                    // The two texts are part of the state because the boxes copy
                                    // the web host into the name and the FTP host.
                                    return EnabledStates(
                                               d, {W::kNameId, W::kFolderId, W::kBrowseId, W::kWebHostId,
                                                   W::kFtpHostId, W::kUserId, W::kPasswordId,
                                                   W::kUseWebHostId, W::kSameAsWebHostId, W::kTestId}) +
                                           TextOf(d, W::kNameId) + " " + TextOf(d, W::kFtpHostId);
                                }};
        };
    };
    // Each radio button is toggled from the opposite kind of site, so the toggle has something to
    // change.
    ExpectTogglesActAsAClick("Define Web Site: Remote", W::kRemoteId, defineWebSite(local));
    ExpectTogglesActAsAClick("Define Web Site: Local", W::kLocalId, defineWebSite(remote));
    ExpectTogglesActAsAClick("Define Web Site: Use Web Host", W::kUseWebHostId, defineWebSite(remote));
    ExpectTogglesActAsAClick("Define Web Site: Same as Web Host", W::kSameAsWebHostId, defineWebSite(remote));

    using P = CDlgPublishWebPage;
    ExpectTogglesActAsAClick("Publish Web Page: Make References Relative", P::kRelativeId, [] {
        auto list = std::make_shared<WebsiteList>();
        auto dontShow = std::make_shared<bool>(false);
        // The flag is passed in like the list, so the deleter keeps both alive until the dialog
        // has gone.
        auto dialog = std::shared_ptr<P>(new P(*list, *dontShow), [list, dontShow](P* d) { delete d; });
        dialog->show();
        return ToggleWindow{dialog, dialog.get(),
                            [d = dialog.get()] { return EnabledStates(d, {P::kCopySwfId}); }};
    });
}

}  // namespace
