#pragma once
// "FTP Login": the user name and password for a web site whose definition keeps no
// password. OK leaves them in the caller's copy of the login; the definition is unchanged.

#include <QDialog>

#include "support/net/FTPLogin.h"

class QLineEdit;

class CDlgFtpLoginSettings : public QDialog {
  public:
    explicit CDlgFtpLoginSettings(FTPLogin& login, QWidget* parent = nullptr);

    void accept() override;

  private:
    FTPLogin& login_;
    QLineEdit* user_;
    QLineEdit* password_;
};
