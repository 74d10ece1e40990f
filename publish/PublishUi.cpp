#include "publish/PublishUi.h"

#include "publish/Upload.h"

UploadView& PublishUi::GetUploadView() {
    static UploadView quiet;
    return quiet;
}

bool PublishUi::Upload(FTPConnection& connection, const std::vector<FtpTransferJob>& jobs,
                       const std::wstring& destination) {
    return RunUpload(connection, jobs, destination, GetUploadView());
}
