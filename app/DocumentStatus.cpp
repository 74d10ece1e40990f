/*
 * Registers as an observer of the document for its own lifetime and writes each notification
 * through to the frame.
 */
#include "app/DocumentStatus.h"

#include "app/MainFrame.h"
#include "app/StatusMessages.h"
#include "document/FormatTime.h"
#include "document/TrevoltDoc.h"

DocumentStatus::DocumentStatus(CTrevoltDoc& document, CMainFrame& frame)
    : document_(document), frame_(frame) {
    document_.AddObserver(this);
    // Shows the document's present state at once instead of waiting for its first notification.
    OnShowEdited();
}

DocumentStatus::~DocumentStatus() {
    document_.RemoveObserver(this);
}

void DocumentStatus::OnShowEdited() {
    OnModifiedChanged();
    frame_.GetStatusBar()->SetPaneText(
        kMessagePane, ShowLengthText(document_.GetSlideCount(), document_.UpdateSlideStartTimes()));
}

void DocumentStatus::OnModifiedChanged() {
    frame_.setWindowModified(document_.HasUnsavedChanges());
}
