/*
 * Builds the controls that the template browsing dialogs share and keeps the preview in step with
 * the list. A selectionChanged from the tabs runs UpdatePreview, which loads the selected path and
 * hands the resulting text and picture to the label and the preview window. The controls sit in a
 * layout that is not installed here, so a derived dialog has to put BrowserLayout() into its own.
 */
#include "app/templates/TemplatePreviewDialog.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "controls/ControlId.h"
#include "controls/dialogs/DialogControls.h"

CTemplatePreviewDialog::CTemplatePreviewDialog(int templateId, const std::wstring& templatesFolder,
                                               QWidget* parent)
    : CTipDialog(templateId, parent),
      folder_(templatesFolder),
      tabs_(new CTemplateTabs(this)),
      previewWnd_(new CTemplatePreviewWnd(this)),
      description_(AddLabel(this, kDescriptionId, L"")) {
    SetControlId(previewWnd_, CTemplatePreviewWnd::kControlId);
    SetAccessibleText(previewWnd_, QStringLiteral("Preview"));
    previewWnd_->setMinimumSize(240, 180);
    // A template's description is the author's text, shown as written.
    description_->setTextFormat(Qt::PlainText);
    description_->setWordWrap(true);
    description_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    description_->setMinimumHeight(description_->fontMetrics().lineSpacing() * 4);
    description_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    SetAccessibleText(description_, QStringLiteral("Description"));
    // Wide enough for the usual handful of category tabs on their one row.
    tabs_->setMinimumSize(440, 240);

    auto* side = new QVBoxLayout;
    side->addWidget(previewWnd_, 1);
    side->addWidget(description_);
    auto* browser = new QHBoxLayout;
    browser->addWidget(tabs_, 3);
    browser->addLayout(side, 2);
    browser_ = browser;

    connect(tabs_, &CTemplateTabs::selectionChanged, this, [this] { UpdatePreview(); });
}

void CTemplatePreviewDialog::UpdatePreview() {
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // Without a selected row the path is empty and Load empties the preview. The result is not
    // needed: after a failure the description and picture are empty too, and the lines below show
    // that.
    preview_.Load(tabs_->SelectedPath());
    QGuiApplication::restoreOverrideCursor();
    description_->setText(QString::fromStdWString(preview_.Description()));
    previewWnd_->SetPicture(preview_.Picture());
}
