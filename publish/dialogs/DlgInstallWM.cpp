/*
 * Gathers the parts that video export lacks on this computer and shows them in a dialog that can
 * only be closed. The constructor that takes no list collects one itself and hands it to the other
 * constructor, which turns it into the text that the status label shows and Text() returns. An
 * empty list selects the message that nothing is missing.
 */
#include "publish/dialogs/DlgInstallWM.h"

#include <algorithm>

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "audio/wm/WMWrappers.h"
#include "controls/ControlId.h"
#include "controls/dialogs/DialogControls.h"
#include "platform/msgbox/MessageBoxHook.h"
#include "publish/video/VideoCodecs.h"

namespace {

constexpr wchar_t kIntro[] =
    L"Some features of this software require certain Windows Media components to be installed on this "
    L"computer.";
constexpr wchar_t kNothingMissing[] = L"All the components that video export needs are installed.";

}  // namespace

std::vector<std::wstring> MissingVideoComponents() {
    std::vector<std::wstring> missing = MissingVideoSupport("wmv");
    // The AVI list is a temporary that lives until the loop ends, so its strings may be moved out.
    // A part that both formats lack is listed once, at its WMV place.
    for (std::wstring& part : MissingVideoSupport("avi"))
        if (std::find(missing.begin(), missing.end(), part) == missing.end()) missing.push_back(std::move(part));
    // Asked only while the list is empty, so this general entry does not stand beside more
    // specific ones.
    if (missing.empty() && !IsWindowsMediaAvailable()) missing.push_back(L"Windows Media writing");
    return missing;
}

CDlgInstallWM::CDlgInstallWM(QWidget* parent) : CDlgInstallWM(MissingVideoComponents(), parent) {}

CDlgInstallWM::CDlgInstallWM(std::vector<std::wstring> missing, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Install Windows Media"));
    text_ = missing.empty() ? kNothingMissing : MissingVideoSupportText(missing);
    auto* layout = new QVBoxLayout(this);
    QLabel* intro = AddLabel(this, -1, kIntro);
    intro->setWordWrap(true);
    layout->addWidget(intro);
    QLabel* status = AddLabel(this, kStatusId, text_);
    status->setWordWrap(true);
    status->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    layout->addWidget(status);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    SetControlId(buttons->button(QDialogButtonBox::Close), IDCANCEL);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}
