#pragma once
// What the main window says about the open show, kept current by the document's change
// notifications rather than by each command: after every change to the slides the message
// pane shows the show's slide count and length, and the caption carries the unsaved mark
// ("*", Qt's window-modified state) while the show has changes that are not saved.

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

    void OnShowStateChanged() override;

  private:
    CTrevoltDoc& document_;
    CMainFrame& frame_;
};
