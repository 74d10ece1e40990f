/*
 * Joins a font panel and a background panel into the text box's properties. Background changes
 * take the base class's route; font changes take their own, because their category is only known
 * by comparing the font before and after the save. Both panels are made in the constructor and
 * created in OnInitDialog, the font panel first and then the base's background panel.
 */
#include "dialogs/objects/SubDlgTextBoxProps.h"

#include <QVBoxLayout>

#include "content/TAGTextBox.h"
#include "controls/dialogs/DialogControls.h"
#include "controls/fields/DlgSeparator.h"
#include "controls/ControlId.h"
#include "dialogs/objects/SubDlgTAGBackground.h"
#include "dialogs/subdialogs/FontSubDialog.h"

namespace {
constexpr int kFontTemplateId = 441;
}

int FontChangeCategory(const FontProps& before, const FontProps& after) {
    // The order of the tests decides: a change of both face and bold gives kFaceCategory, and bold
    // is not reported.
    if (before.colour != after.colour) return TAGTextBox::kColourCategory;
    if (before.face != after.face) return TAGTextBox::kFaceCategory;
    if (before.size != after.size) return TAGTextBox::kSizeCategory;
    if (before.alignment != after.alignment) return TAGTextBox::kAlignmentCategory;
    if (before.bold != after.bold) return TAGTextBox::kBoldCategory;
    if (before.italic != after.italic) return TAGTextBox::kItalicCategory;
    if (before.dropShadow != after.dropShadow) return TAGTextBox::kDropShadowCategory;
    return CSubDlgTAGProps::kGeneralCategory;
}

CSubDlgTextBoxProps::CSubDlgTextBoxProps(const TagPropsContext& context, QWidget* parent)
    : CSubDlgTAGProps(kTemplateId, QStringLiteral("Text Box"), context, parent),
      font_(new CSubDlgFont(kFontTemplateId, true)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* textHeading = new CDlgSeparator(QStringLiteral("Text"), this);
    SetControlId(textHeading, kTextSeparatorId);
    auto* backgroundHeading = new CDlgSeparator(QStringLiteral("Background"), this);
    SetControlId(backgroundHeading, kBackgroundSeparatorId);
    layout->addWidget(textHeading);
    layout->addWidget(AddPlaceholder(this, CSubDlgFont::kPlaceholderId));
    layout->addWidget(backgroundHeading);
    layout->addWidget(AddBackgroundPlaceholder());
    layout->addStretch();
    // setParent gives the font panel an owner, so Qt deletes it with this panel.
    font_->setParent(this);
    font_->hide();
    connect(font_, &CSubDialog::notify, this, [this](int code) {
        if (code == CSubDlgFont::kChangedCode) OnFontChanged();
    });
}

void CSubDlgTextBoxProps::OnInitDialog() {
    font_->CreateIn(this);
    CSubDlgTAGProps::OnInitDialog();
}

void CSubDlgTextBoxProps::ExchangeObject(DataExchange& dx) {
    auto* box = dynamic_cast<TAGTextBox*>(Object());
    if (!box) return;
    DDX_Font(dx, box->font, *font_);
    BackgroundPanel()->Exchange(dx, box->background);
}

void CSubDlgTextBoxProps::OnFontChanged() {
    auto* box = dynamic_cast<TAGTextBox*>(Object());
    if (!box) return;
    // This must be a copy taken before the save, since UpdateData overwrites box->font with what
    // the controls hold.
    const FontProps before = box->font;
    // A refused value ends here with nothing notified.
    if (!UpdateData(true)) return;
    Notify(kChangedCode, FontChangeCategory(before, box->font));
}
