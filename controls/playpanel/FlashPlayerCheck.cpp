#include "controls/playpanel/FlashPlayerCheck.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include "controls/ControlId.h"
#include "controls/Profile.h"
#include "platform/swfplayer/FlashControl.h"

namespace {
// Where the user gets a player that can play the movies on their own.
const char* const kDownloadPage = "https://ruffle.rs/downloads";
}  // namespace

unsigned GetFlashPlayerVersion() {
    return swfplayer::GetFlashPlayerVersion();
}

FlashCheckPlan PlanFlashPlayerCheck(unsigned version, unsigned minimum, bool noShowAgain) {
    FlashCheckPlan plan;
    if (version >= minimum) return plan;
    if (version == 0) {
        plan.action = FlashCheckPlan::AskInstall;
        plan.headline = L"The Macromedia Flash Player is not installed!";
        plan.body = L"You must install the Macromedia Flash Player before you can run this program.";
        return plan;
    }
    if (noShowAgain) return plan;
    plan.action = FlashCheckPlan::WarnUpgrade;
    plan.headline = L"You need to upgrade the Macromedia Flash Player!";
    plan.body = L"The installed version: " + std::to_wstring(version >> 16) + L".0 r" +
                std::to_wstring(version & 0xFFFF) +
                L" has known limitations and security vulnerabilities. It is strongly recommended that you "
                L"install the latest version of the Macromedia Flash Player";
    return plan;
}

CDlgCheckFlash::CDlgCheckFlash(unsigned minimum, std::function<unsigned()> versionQuery, QWidget* parent)
    : QDialog(parent), minimum_(minimum), query_(std::move(versionQuery)) {
    setWindowTitle(QGuiApplication::applicationDisplayName());
    auto* icon = new QLabel(this);
    SetControlId(icon, 1066);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
    headlineLabel_ = new QLabel(this);
    SetControlId(headlineLabel_, 1076);
    auto* question =
        new QLabel(QStringLiteral("Install the latest version of the Macromedia Flash Player?"), this);
    bodyLabel_ = new QLabel(this);
    bodyLabel_->setWordWrap(true);
    SetControlId(bodyLabel_, 1096);
    check_ = new QCheckBox(QStringLiteral("Don't show this dialog again."), this);
    SetControlId(check_, 1006);
    yes_ = new QPushButton(QStringLiteral("Yes"), this);
    SetControlId(yes_, 1);
    no_ = new QPushButton(QStringLiteral("No"), this);
    SetControlId(no_, 2);
    yes_->setDefault(true);

    auto* text = new QVBoxLayout;
    text->addWidget(headlineLabel_);
    text->addWidget(question);
    text->addWidget(bodyLabel_);
    text->addWidget(check_);
    auto* top = new QHBoxLayout;
    top->addWidget(icon, 0, Qt::AlignTop);
    top->addLayout(text, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(yes_);
    buttons->addWidget(no_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);

    timer_ = new QTimer(this);
    timer_->setInterval(3000);
    connect(timer_, &QTimer::timeout, this, [this] { Poll(); });
    connect(yes_, &QPushButton::clicked, this, [this] { OnYes(); });
    connect(no_, &QPushButton::clicked, this, [this] {
        doNotShowAgain = check_->isChecked();
        reject();
    });
}

int CDlgCheckFlash::exec() {
    headlineLabel_->setText(QString::fromStdWString(headline));
    bodyLabel_->setText(QString::fromStdWString(body));
    if (doNotShowAgain) {
        // The "not installed" case: nothing to switch off.
        check_->setEnabled(false);
        doNotShowAgain = false;
    }
    check_->setChecked(doNotShowAgain);
    return QDialog::exec();
}

void CDlgCheckFlash::OnYes() {
    QDesktopServices::openUrl(QUrl(QString::fromLatin1(kDownloadPage)));
    timer_->start();
    yes_->setEnabled(false);
}

void CDlgCheckFlash::Poll() {
    if (query_ && query_() >= minimum_) {
        timer_->stop();
        doNotShowAgain = check_->isChecked();
        accept();
    }
}

bool CheckFlashPlayer(unsigned minimum, const std::function<unsigned()>& versionQuery, QWidget* owner) {
    const unsigned version = versionQuery ? versionQuery() : 0;
    const bool noShow =
        version != 0 && version < minimum && GetProfileInt(L"Settings", L"NoShowFlashDlg", 0) != 0;
    const FlashCheckPlan plan = PlanFlashPlayerCheck(version, minimum, noShow);
    if (plan.action == FlashCheckPlan::Pass) return true;
    CDlgCheckFlash dialog(minimum, versionQuery, owner);
    dialog.headline = plan.headline;
    dialog.body = plan.body;
    if (plan.action == FlashCheckPlan::AskInstall) {
        dialog.doNotShowAgain = true;
        return dialog.exec() == QDialog::Accepted;
    }
    dialog.exec();
    WriteProfileInt(L"Settings", L"NoShowFlashDlg", dialog.doNotShowAgain ? 1 : 0);
    return true;
}
