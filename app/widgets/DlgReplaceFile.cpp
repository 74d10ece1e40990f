/*
 * Asks whether the reference to a missing file should be replaced by a file that was found, and
 * turns the pressed button into the dialog's result. The constructor builds the icon, texts and
 * buttons, and DoDataExchange later fills the two path labels by their ids. Enter and the Yes
 * button both end with IDYES, while Cancel takes the dialog's reject path.
 */
#include "app/widgets/DlgReplaceFile.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "controls/dialogs/DialogControls.h"
#include "platform/msgbox/MessageBoxHook.h"

CDlgReplaceFile::CDlgReplaceFile(QWidget* parent) : CTipDialog(kTemplateId, parent, false) {
    auto* icon = new QLabel(this);
    // The style decides the size, so the icon matches those in the platform's message boxes.
    const int side = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion, nullptr, this).pixmap(side, side));
    icon->setAlignment(Qt::AlignTop);

    auto* texts = new QVBoxLayout;
    texts->addWidget(AddLabel(this, -1, L"Matching file name found."));
    texts->addWidget(AddLabel(this, -1, L"Do you want to replace the reference to the file:"));
    // This label and the one for the found file start empty and need real ids for the data
    // exchange; the fixed texts make do with -1.
    texts->addWidget(AddLabel(this, kMissingFileId, L""));
    texts->addWidget(AddLabel(this, -1, L"With a reference to this file?"));
    texts->addWidget(AddLabel(this, kFoundFileId, L""));

    auto* top = new QHBoxLayout;
    top->addWidget(icon, 0, Qt::AlignTop);
    top->addLayout(texts, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    const struct {
        int id;
        const wchar_t* text;
    } answers[] = {{IDYES, L"Yes"}, {IDNO, L"No"}, {kYesToAllId, L"Yes to All"}, {IDCANCEL, L"Cancel"}};
    for (const auto& answer : answers) {
        QPushButton* button = AddButton(this, answer.id, answer.text);
        if (answer.id == IDYES) button->setDefault(true);
        // Copied so that the click handler holds the value itself: the answers table is gone once
        // the constructor returns.
        const int id = answer.id;
        connect(button, &QPushButton::clicked, this, [this, id] {
            if (id == IDCANCEL)
                reject();
            else
                EndDialog(id);
        });
        buttons->addWidget(button);
    }
    Body()->addLayout(top);
    Body()->addLayout(buttons);
}

void CDlgReplaceFile::OnInitDialog() {
    setWindowTitle(QGuiApplication::applicationDisplayName());
    CTipDialog::OnInitDialog();
}

// Enter answers with the default button.
void CDlgReplaceFile::OnOK() {
    EndDialog(IDYES);
}

void CDlgReplaceFile::DoDataExchange(DataExchange& dx) {
    DDX_PathText(dx, kMissingFileId, missingFile);
    DDX_PathText(dx, kFoundFileId, foundFile);
}
