#include "app/DocumentStatus.h"

#include "app/MainFrame.h"
#include "app/StatusMessages.h"
#include "document/FormatTime.h"
#include "document/TrevoltDoc.h"

DocumentStatus::DocumentStatus(CTrevoltDoc& document, CMainFrame& frame)
    : document_(document), frame_(frame) {
    document_.AddObserver(this);
    OnShowStateChanged();
}

DocumentStatus::~DocumentStatus() {
    document_.RemoveObserver(this);
}

void DocumentStatus::OnShowStateChanged() {
    frame_.setWindowModified(document_.HasUnsavedChanges());
    frame_.GetStatusBar()->SetPaneText(
        kMessagePane, ShowSummaryText(document_.GetSlideCount(), document_.UpdateSlideStartTimes()));
}
