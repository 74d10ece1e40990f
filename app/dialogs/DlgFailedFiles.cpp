/*
 * Shows a list of failed files and, below it, the reason for the selected one. The ShowIfAny
 * overloads are the way in: two of them convert their input to FailedFile entries and pass them to
 * the third, which drops empty lists and runs the dialog modally. Row numbers in the list widget
 * double as indexes into failures_, so both must keep the same order. Selecting a row drives
 * ShowReason through a signal.
 */
#include "app/dialogs/DlgFailedFiles.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "controls/dialogs/DialogButtons.h"
#include "controls/ControlId.h"
#include "controls/MainWindow.h"
#include "controls/dialogs/DialogControls.h"
#include "platform/msgbox/MessageBoxHook.h"
#include "support/PathName.h"
#include "support/StringConvert.h"

CDlgFailedFiles::CDlgFailedFiles(std::vector<FailedFile> failures, QWidget* parent)
    : CTipDialog(kTemplateId, parent, false), failures_(std::move(failures)) {
    auto* list = new QListWidget(this);
    SetControlId(list, kListId);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    list->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    QLabel* heading = AddLabel(this, -1, L"The following files failed to load:", list);

    auto* icon = new QLabel(this);
    const int side = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning, nullptr, this).pixmap(side, side));

    QGroupBox* group = AddGroup(this, -1, L"Reason");
    QLabel* reason = AddLabel(group, kReasonId, L"");
    reason->setWordWrap(true);
    reason->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    reason->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Space for three lines is reserved, so the layout holds steady while the selection moves
    // between short reasons.
    reason->setMinimumHeight(3 * reason->fontMetrics().lineSpacing());
    SetAccessibleText(reason, QStringLiteral("Reason"));
    (new QVBoxLayout(group))->addWidget(reason);

    auto* top = new QHBoxLayout;
    top->addWidget(list, 1);
    top->addWidget(icon, 0, Qt::AlignTop);

    QDialogButtonBox* buttons = ::AddOkCancelButtons(this, false);

    Body()->addWidget(heading);
    Body()->addLayout(top, 1);
    Body()->addWidget(group);
    Body()->addWidget(buttons);
    resize(420, 320);

    // Connected before the list has rows, so that the first selection made in OnInitDialog already
    // fills in the reason.
    connect(list, &QListWidget::currentRowChanged, this, &CDlgFailedFiles::ShowReason);
}

void CDlgFailedFiles::OnInitDialog() {
    setWindowTitle(QGuiApplication::applicationDisplayName());
    CTipDialog::OnInitDialog();
    auto* list = qobject_cast<QListWidget*>(GetDlgItem(this, kListId));
    // Rows are added in the order of failures_ and must not be sorted, because ShowReason uses the
    // row number as the index.
    for (const FailedFile& failure : failures_)
        list->addItem(QString::fromStdWString(DisplayPath(failure.name)));
    // Selecting the first row emits currentRowChanged, which shows its reason without a separate
    // call.
    if (!failures_.empty()) list->setCurrentRow(0);
    QApplication::beep();
}

void CDlgFailedFiles::ShowReason(int row) {
    auto* reason = qobject_cast<QLabel*>(GetDlgItem(this, kReasonId));
    // The list reports row -1 when nothing is current. With three failures, rows 0 to 2 show a
    // reason, and -1 or 3 clears the text. The sign is tested before the cast to an unsigned type.
    const bool valid = row >= 0 && std::size_t(row) < failures_.size();
    const QString text = valid ? QString::fromStdWString(failures_[std::size_t(row)].reason) : QString();
    reason->setText(text);
    // The label is named "Reason" for a screen reader, which reads the reason itself here.
    reason->setAccessibleDescription(text);
}

void CDlgFailedFiles::ShowIfAny(const std::vector<FailedFile>& failures, QWidget* parent) {
    if (failures.empty()) return;
    CDlgFailedFiles dialog(failures, parent ? parent : GetMainWindow());
    dialog.DoModal();
}

void CDlgFailedFiles::ShowIfAny(const std::vector<file_exception>& failures, QWidget* parent) {
    std::vector<FailedFile> list;
    // The exception's message is taken as UTF-8 and widened for display.
    for (const file_exception& failure : failures) list.push_back({failure.GetFileName(), Utf8ToWide(failure.what())});
    ShowIfAny(list, parent);
}

void CDlgFailedFiles::ShowIfAny(const std::vector<std::pair<std::wstring, std::wstring>>& failures,
                                QWidget* parent) {
    std::vector<FailedFile> list;
    for (const auto& [name, reason] : failures) list.push_back({name, reason});
    ShowIfAny(list, parent);
}
