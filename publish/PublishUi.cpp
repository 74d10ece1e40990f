/*
 * Carries the publishing steps whose defaults do real work: starting a program, running an upload
 * and the two offers. The offers go through virtual questions and openers, so overriding those
 * changes what an offer does.
 */
#include "publish/PublishUi.h"

#include "platform/Utf8.h"
#include "platform/shell/Shell.h"
#include "publish/Upload.h"
#include "support/PathName.h"
#include "support/StringConvert.h"

bool StartPublishedProgram(const std::wstring& path, const std::vector<std::wstring>& arguments) {
    std::vector<std::string> native;
    for (const std::wstring& argument : arguments) native.push_back(utf8::EncodeName(argument));
    return shell::StartDetached(NativePath(path), native);
}

UploadView& PublishUi::GetUploadView() {
    // Static, so the reference stays valid after the call; objects that don't override this share
    // one view.
    static UploadView quiet;
    return quiet;
}

bool PublishUi::Upload(FTPConnection& connection, const std::vector<FtpTransferJob>& jobs,
                       const std::wstring& destination) {
    return RunUpload(connection, jobs, destination, GetUploadView());
}

void PublishUi::OfferToPlay(const std::wstring& path) {
    if (AskYesNo(L"The self-playing slide show was created successfully!\nDo you want to play it now?"))
        StartProgram(path, {});
}

void PublishUi::OfferToView(const std::wstring& question, const std::wstring& page) {
    if (AskYesNo(question)) OpenInBrowser(page);
}
