/*
 * Answers the publisher's questions with the program's own windows. Each dialog runs modally over
 * parent_, so a call returns only once the user has closed it, and true means it was accepted. The
 * dialogs work on the caller's own login, choice or connection.
 */
#include "publish/dialogs/DialogPublishUi.h"

#include "controls/VerboseErrorBox.h"
#include "moviebuilder/driver/BuildObserver.h"
#include "platform/msgbox/MessageBoxHook.h"
#include "platform/shell/Shell.h"
#include "publish/dialogs/FtpLoginDialog.h"
#include "publish/dialogs/FtpSyncStatusDialog.h"
#include "publish/dialogs/FtpUploadDialog.h"
#include "support/MessageBoxes.h"
#include "support/PathName.h"
#include "support/StringConvert.h"

bool DialogPublishUi::AskYesNo(const std::wstring& text) {
    // The text goes in as an argument, not as the format, because a '%' in a file name or address
    // would otherwise be read as a conversion.
    return AskYesNoF(L"%s", text.c_str());
}

PublishUi::Answer DialogPublishUi::AskYesNoCancel(const std::wstring& text) {
    return YesNoCancelBox<Answer>(text, MB_ICONWARNING);
}

void DialogPublishUi::ShowMessage(const std::wstring& text) {
    InfoBoxF(L"%s", text.c_str());
}

void DialogPublishUi::ShowErrorText(const std::wstring& text) {
    ErrorBoxF(L"%s", text.c_str());
}

void DialogPublishUi::ShowError(const std::wstring& heading, const verbose_exception& error) {
    ShowVerboseError(heading, error);
}

void DialogPublishUi::SetStatusText(const std::wstring& text) {
    if (status_) status_->SetStatusText(0, text);
}

bool DialogPublishUi::AskLogin(FTPLogin& login) {
    CDlgFtpLoginSettings dialog(login, parent_);
    return dialog.exec() == QDialog::Accepted;
}

bool DialogPublishUi::ConfirmSync(SyncChoice& choice) {
    CDlgFtpSyncStatus dialog(choice, parent_);
    return dialog.exec() == QDialog::Accepted;
}

bool DialogPublishUi::Upload(FTPConnection& connection, const std::vector<FtpTransferJob>& jobs,
                             const std::wstring& destination) {
    DlgFtpUpload dialog(connection, jobs, destination, parent_);
    return dialog.exec() == QDialog::Accepted;
}

void DialogPublishUi::OpenInBrowser(const std::wstring& pathOrUrl) {
    // A page published into a folder comes as a path in the program's form.
    const bool url = pathOrUrl.find(L"://") != std::wstring::npos;
    shell::OpenWithDesktop(url ? WideToUtf8(pathOrUrl) : NativePath(pathOrUrl));
}

void DialogPublishUi::StartProgram(const std::wstring& path, const std::vector<std::wstring>& arguments) {
    // Only a failed start is reported here; the caller gets no result to test.
    if (!StartPublishedProgram(path, arguments))
        ErrorBoxF(L"%s could not be started.", DisplayPath(path).c_str());
}
