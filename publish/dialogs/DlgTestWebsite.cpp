/*
 * Runs the web-site test once, from a timer started by the constructor, so that the window can
 * appear before the test occupies the thread. The test reports through two callbacks that append
 * to or clear the output box. Its result is kept for the caller, and the window stays open for
 * reading.
 */
#include "publish/dialogs/DlgTestWebsite.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTextCursor>
#include <QTimerEvent>
#include <QVBoxLayout>

#include "controls/ControlId.h"
#include "platform/msgbox/MessageBoxHook.h"
#include "publish/WebsiteTools.h"
#include "publish/dialogs/DialogPublishUi.h"

namespace {

void ShowIcon(QLabel& label, QStyle::StandardPixmap which) {
    label.setPixmap(label.style()->standardIcon(which).pixmap(32, 32));
}

}  // namespace

void AppendTestOutput(QPlainTextEdit& output, const std::wstring& text) {
    // textCursor returns a copy. Moving that copy to the end makes new text land there even if the
    // user has clicked elsewhere in the box.
    QTextCursor end = output.textCursor();
    end.movePosition(QTextCursor::End);
    // The steps write CR LF; the edit takes LF alone.
    end.insertText(QString::fromStdWString(text).remove(u'\r'));
    // Hands the moved copy back to the edit; without this, ensureCursorVisible would scroll to the
    // old position.
    output.setTextCursor(end);
    output.ensureCursorVisible();
    output.repaint();
}

CDlgTestWebsite::CDlgTestWebsite(const WebsiteDefinition& site, QWidget* parent)
    : QDialog(parent), site_(site), output_(new QPlainTextEdit(this)), icon_(new QLabel(this)) {
    setWindowTitle(QStringLiteral("Testing Website"));
    SetControlId(output_, kOutputId);
    output_->setReadOnly(true);
    output_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    output_->setAccessibleName(QStringLiteral("Test output"));
    SetControlId(icon_, kIconId);
    icon_->setFixedSize(32, 32);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    SetControlId(buttons->button(QDialogButtonBox::Ok), IDOK);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* row = new QHBoxLayout;
    row->addWidget(icon_, 0, Qt::AlignTop);
    row->addWidget(output_, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(buttons);
    resize(460, 300);
    // The event arrives only once the event loop runs, after construction is complete.
    timer_ = startTimer(100);
}

void CDlgTestWebsite::timerEvent(QTimerEvent* e) {
    if (e->timerId() != timer_) return QDialog::timerEvent(e);
    // Qt timers repeat, so this one is stopped before the test; otherwise a further tick handled
    // during the test could start a second run.
    killTimer(timer_);
    timer_ = 0;
    RunTest();
}

void CDlgTestWebsite::RunTest() {
    ShowIcon(*icon_, QStyle::SP_MessageBoxInformation);
    DialogPublishUi ui(this);
    // The callbacks capture this, and both they and ui live only for the duration of the call.
    const TestOutput output{[this](const std::wstring& text) { AppendTestOutput(*output_, text); },
                            [this] { output_->clear(); }};
    succeeded_ = TestWebsite(site_, output, ui);
    finished_ = true;
    // The desktop has one beep for success and failure alike.
    QApplication::beep();
    // The information icon set at the start stays for a successful test.
    if (!succeeded_) ShowIcon(*icon_, QStyle::SP_MessageBoxCritical);
}
