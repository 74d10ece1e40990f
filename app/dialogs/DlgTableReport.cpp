/*
 * Builds a window with two plain-text labels side by side, filled from two strings through the
 * data exchange. The strings are matched only by line position, so the caller must give both the
 * same number of lines.
 */
#include "app/dialogs/DlgTableReport.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "controls/dialogs/DialogButtons.h"
#include "controls/dialogs/DialogControls.h"
#include "platform/msgbox/MessageBoxHook.h"

// In the constructor body `names` and `values` mean the parameters, already moved from; the
// members need `this->`.
CDlgTableReport::CDlgTableReport(std::wstring names, std::wstring values, QWidget* parent)
    : CTipDialog(kTemplateId, parent, false), names(std::move(names)), values(std::move(values)) {
    setWindowTitle(QStringLiteral("Diagnostics"));
    auto* columns = new QHBoxLayout;
    const struct {
        int id;
        const char* name;
    } statics[] = {{kNamesId, "Names"}, {kValuesId, "Values"}};
    for (const auto& column : statics) {
        QLabel* label = AddLabel(this, column.id, L"");
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        // Left to itself, QLabel guesses the format and would render text that looks like HTML as
        // markup.
        label->setTextFormat(Qt::PlainText);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        SetAccessibleText(label, QString::fromLatin1(column.name));
        columns->addWidget(label, column.id == kValuesId ? 1 : 0);
    }
    Body()->addLayout(columns, 1);
    QDialogButtonBox* buttons = ::AddOkCancelButtons(this, false);
    Body()->addWidget(buttons);
}

void CDlgTableReport::DoDataExchange(DataExchange& dx) {
    DDX_Text(dx, kNamesId, names);
    DDX_Text(dx, kValuesId, values);
}
