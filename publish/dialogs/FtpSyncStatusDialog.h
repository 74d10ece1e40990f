#pragma once
// "Sync Status": which files an FTP publish will upload, which are up to date and which it
// will delete; the user may copy everything anyway or keep the obsolete files. Names from the
// server's list that it refuses to delete are shown apart (group 1234, list 1181).

#include <QDialog>

#include "publish/PublishUi.h"

class QCheckBox;
class QGroupBox;
class QListWidget;

class CDlgFtpSyncStatus : public QDialog {
  public:
    // The lists fill the dialog; OK stores the two choices into the record.
    explicit CDlgFtpSyncStatus(SyncChoice& choice, QWidget* parent = nullptr);

    void accept() override;
    // The up-to-date part only with up-to-date files, the obsolete part only with obsolete ones.
    void EnableControls();

  private:
    SyncChoice& choice_;
    QListWidget* upToDateList_;
    QGroupBox* upToDateGroup_;
    QCheckBox* copyAnyway_;
    QListWidget* obsoleteList_;
    QGroupBox* obsoleteGroup_;
    QCheckBox* dontDelete_;
};
