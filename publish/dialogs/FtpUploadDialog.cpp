/*
 * Shows one FTP upload while it runs. The constructor builds the widgets, creates an
 * UploadProgress that reports back through the UploadView methods, and starts a timer. From then
 * on OnTimer calls Tick() and decides from the returned state whether the dialog stays open, is
 * accepted or is rejected. Cancelling passes a request to the UploadProgress and leaves the
 * closing to a later poll.
 */
#include "publish/dialogs/FtpUploadDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <limits>

#include "controls/ControlId.h"
#include "platform/resources/ProgramResources.h"
#include "support/MessageBoxes.h"

namespace {

QLabel* Field(int id, QWidget* parent) {
    auto* label = new QLabel(parent);
    SetControlId(label, id);
    label->setTextFormat(Qt::PlainText);
    return label;
}

}  // namespace

DlgFtpUpload::DlgFtpUpload(FTPConnection& connection, const std::vector<FtpTransferJob>& jobs,
                           const std::wstring& destination, QWidget* parent)
    : QDialog(parent),
      timer_(new QTimer(this)),
      file_(Field(1223, this)),
      transferred_(Field(1224, this)),
      destination_(Field(1226, this)),
      bar_(new QProgressBar(this)) {
    setWindowTitle(QStringLiteral("Uploading Files..."));
    SetControlId(bar_, 1153);
    bar_->setTextVisible(false);
    auto* picture = new QLabel(this);
    SetControlId(picture, 1227);
    // The picture is optional: if the resource is missing or can't be decoded, the label stays
    // empty and the upload goes on.
    if (const auto bytes = resources::FindResourceBytes(L"PNG", 468)) {
        QPixmap pixmap;
        if (pixmap.loadFromData(bytes->data(), uint(bytes->size()), "PNG")) picture->setPixmap(pixmap);
    }
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Uploading to:"), destination_);
    form->addRow(QStringLiteral("Uploading file:"), file_);
    form->addRow(QStringLiteral("Transferred:"), transferred_);
    auto* top = new QHBoxLayout;
    top->addWidget(picture);
    top->addLayout(form, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &DlgFtpUpload::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(bar_);
    layout->addWidget(buttons);

    // Comes after the widgets, because the object receives this dialog as its view and the view
    // methods write to the labels and the bar.
    progress_ = std::make_unique<UploadProgress>(connection, jobs, *this);
    progress_->Begin(destination);
    connect(timer_, &QTimer::timeout, this, &DlgFtpUpload::OnTimer);
    timer_->start(kPollMilliseconds);
}

DlgFtpUpload::~DlgFtpUpload() = default;

void DlgFtpUpload::Begin(const std::wstring& destination, std::uint32_t totalKb,
                         const std::vector<std::wstring>&) {
    destination_->setText(QString::fromStdWString(destination));
    // QProgressBar counts in int, so a larger total is cut to the largest int: 3,000,000,000 KB
    // gives a range that ends at 2,147,483,647.
    bar_->setRange(0, int(std::min<std::uint32_t>(totalKb, std::uint32_t(std::numeric_limits<int>::max()))));
    bar_->setValue(0);
}

void DlgFtpUpload::SetCurrentFile(const std::wstring& name) {
    file_->setText(QString::fromStdWString(name));
}

void DlgFtpUpload::SetTransferred(const std::wstring& text, std::uint32_t sentKb) {
    transferred_->setText(QString::fromStdWString(text));
    // QProgressBar ignores a value outside its range, so a count past the total is capped: with a
    // maximum of 500, 512 KB sent shows a full bar.
    bar_->setValue(int(std::min<std::uint32_t>(sentKb, std::uint32_t(bar_->maximum()))));
}

void DlgFtpUpload::ShowError(const std::wstring& text) {
    // Stopped first, so that no further poll fires while the message is on screen.
    timer_->stop();
    ErrorBoxF(L"%s", text.c_str());
}

// QDialog also sends the window's close button here, so closing the window waits for the upload in
// the same way.
void DlgFtpUpload::reject() {
    progress_->Cancel();
}

void DlgFtpUpload::OnTimer() {
    switch (progress_->Tick()) {
        case UploadProgress::State::kUploading:
            return;
        case UploadProgress::State::kSent:
            timer_->stop();
            QDialog::accept();
            return;
        case UploadProgress::State::kCancelled:
        case UploadProgress::State::kFailed:
            timer_->stop();
            // The qualified call is needed: this class's own reject() would just ask for another
            // cancel and leave the dialog open.
            QDialog::reject();
            return;
    }
}
