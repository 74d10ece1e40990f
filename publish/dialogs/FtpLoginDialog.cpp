/*
 * Asks for an FTP user name and password, starting from those in the caller's login, and writes
 * both back when the dialog is accepted.
 */
#include "publish/dialogs/FtpLoginDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "controls/ControlId.h"

// Holds a reference to login, which must outlive the dialog. The host is shown in a label, so it
// cannot be changed here.
CDlgFtpLoginSettings::CDlgFtpLoginSettings(FTPLogin& login, QWidget* parent)
    : QDialog(parent), login_(login), user_(new QLineEdit(this)), password_(new QLineEdit(this)) {
    setWindowTitle(QStringLiteral("FTP Login"));
    auto* host = new QLabel(QString::fromStdWString(login.host), this);
    SetControlId(host, 1233);
    SetControlId(user_, 1004);
    user_->setText(QString::fromStdWString(login.user));
    SetControlId(password_, 1005);
    // The typed or preset password appears masked.
    password_->setEchoMode(QLineEdit::Password);
    password_->setText(QString::fromStdWString(login.password));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Ftp Host:"), host);
    form->addRow(QStringLiteral("User name:"), user_);
    form->addRow(QStringLiteral("Password:"), password_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

// Stores the entries before closing, so they are in place when exec returns. Empty entries are
// stored as they are; cancelling goes through reject and changes nothing.
void CDlgFtpLoginSettings::accept() {
    login_.user = user_->text().toStdWString();
    login_.password = password_->text().toStdWString();
    QDialog::accept();
}
