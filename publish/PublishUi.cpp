#include "publish/PublishUi.h"

#include "publish/Upload.h"

UploadView& PublishUi::GetUploadView() {
    static UploadView quiet;
    return quiet;
}
