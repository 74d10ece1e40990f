/*
 * Shows one transition's options page in a modal dialog. The constructor lays out only the frame
 * placeholder and the buttons, and OnInitDialog puts the page in the frame. Run forces that
 * initialisation before exec, so a transition without a page ends the dialog unseen.
 */
#include "dialogs/transitions/DlgTransOptions.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QVBoxLayout>

#include "controls/dialogs/DialogButtons.h"
#include "controls/dialogs/DialogControls.h"
#include "dialogs/transitions/DlgTransition.h"
#include "platform/msgbox/MessageBoxHook.h"

CDlgTransOptions::CDlgTransOptions(SlideTransition& transition, std::optional<QPoint> position,
                                   QWidget* parent)
    : CTipDialog(kTemplateId, parent, false), transition_(transition), position_(position) {
    setWindowTitle(QStringLiteral("Transition Options"));
    Body()->addWidget(AddPlaceholder(this, kFrameId));
    Body()->addWidget(::AddOkCancelButtons(this, false));
}

CDlgTransOptions::~CDlgTransOptions() = default;

int CDlgTransOptions::Run() {
    EnsureInitialized();
    if (!page_) {
        EndDialog(IDCANCEL);
        return IDCANCEL;
    }
    return exec();
}

void CDlgTransOptions::OnInitDialog() {
    CTipDialog::OnInitDialog();
    page_ = CreateTransitionOptionsPage(transition_, this, kFrameId);
    if (!page_) return;
    page_->setEnabled(true);
    // Fits the window to the page first, since the width test below compares the fitted size with
    // the title.
    adjustSize();
    // The pages are narrower than the title, which the desktop adds the program's name to.
    QString title = windowTitle();
    if (!QGuiApplication::applicationDisplayName().isEmpty())
        title += QStringLiteral(" — ") + QGuiApplication::applicationDisplayName();
    QFont titleFont = QApplication::font();
    titleFont.setBold(true);  // as most window managers write titles
    // A title 300 pixels wide asks for 440, so a dialog fitted to 250 is widened and one of 500 is
    // left alone.
    const int titleWidth = QFontMetrics(titleFont).horizontalAdvance(title) + kTitleBarButtonsRoom;
    if (width() < titleWidth) resize(titleWidth, height());
    if (position_) move(*position_);
}

void CDlgTransOptions::OnOK() {
    // A refused value keeps the dialog open with its message said.
    if (page_ && !page_->ReadOptions()) return;
    CTipDialog::OnOK();
}

// The page writes into `working` as the user goes, so after a false result the copy may already be
// changed and is to be dropped.
bool RunTransitionOptionsDialog(QWidget* owner, SlideTransition& working, std::optional<QPoint> position) {
    CDlgTransOptions dialog(working, position, owner);
    return dialog.Run() == IDOK;
}
