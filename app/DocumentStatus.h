#pragma once
// What the main window says about the open show, kept current by the document's change
// notifications rather than by each command: after every edit of the show the message pane
// shows its slide count and length, and the caption carries the unsaved mark ("*", Qt's
// window-modified state) while the show has changes that are not saved. Saving, or a
// setting a publish command keeps, changes only the mark: the pane keeps the command's
// report.

#include "document/DocumentObserver.h"

class CMainFrame;
class CTrevoltDoc;

class DocumentStatus : public DocumentObserver {
  public:
    // Registers with the document after its slide list (which must come first).
    DocumentStatus(CTrevoltDoc& document, CMainFrame& frame);
    ~DocumentStatus() override;
    DocumentStatus(const DocumentStatus&) = delete;
    DocumentStatus& operator=(const DocumentStatus&) = delete;

    void OnShowEdited() override;
    void OnModifiedChanged() override;

  private:
    CTrevoltDoc& document_;
    CMainFrame& frame_;
};
