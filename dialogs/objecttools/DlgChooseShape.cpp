/*
 * Runs the shape pop-up: the caller's font, character and category go into the controls on opening
 * and come back as the user chooses. The font list depends on the category, so it is rebuilt
 * before each load that has to select a font in it. While controls are being loaded, loading_
 * keeps the grid's selection signal from saving half-loaded values into the fields.
 */
#include "dialogs/objecttools/DlgChooseShape.h"

#include <algorithm>

#include <QComboBox>
#include <QHBoxLayout>
#include <QScrollBar>
#include <QVBoxLayout>

#include "app/widgets/ShapeList.h"
#include "controls/ControlId.h"
#include "controls/dialogs/DialogControls.h"
#include "dialogs/objecttools/ShapeFonts.h"
#include "dialogs/objecttools/ShapeNames.h"

namespace {

constexpr int kGridColumns = 10;
constexpr int kGridRows = 8;

}  // namespace

CDlgChooseShape::CDlgChooseShape(QWidget* parent, int screenX, int screenY)
    : CTipDialog(kTemplateId, parent, false), x_(screenX), y_(screenY) {
    setWindowFlags(Qt::Popup);
    // No caption shows; a screen reader says the name when the pop-up comes.
    setWindowTitle(QStringLiteral("Choose Shape"));
    category_ = AddCombo(this, kCategoryId);
    for (const wchar_t* name : {L"Symbol Fonts", L"Text Fonts", L"All Fonts"})
        category_->addItem(QString::fromWCharArray(name));
    SetAccessibleText(category_, QStringLiteral("Font Category"));
    font_ = AddCombo(this, kFontId);
    SetAccessibleText(font_, QStringLiteral("Font"));
    grid_ = new CShapeList(this);
    SetControlId(grid_, kGridId);
    SetAccessibleText(grid_, QStringLiteral("Shapes"));
    grid_->SetCellNamer(ShapeCellName);
    const int frame = 2 * grid_->frameWidth();
    // The scroll bar's width is added to the ten columns so that it does not cover the last one.
    grid_->setFixedSize(
        kGridColumns * CShapeList::kCellSpacing + frame + grid_->verticalScrollBar()->sizeHint().width(),
        kGridRows * CShapeList::kCellSpacing + frame);

    auto* fonts = new QHBoxLayout;
    fonts->addWidget(category_);
    fonts->addWidget(font_, 1);
    Body()->addLayout(fonts);
    Body()->addWidget(grid_);

    connect(category_, &QComboBox::activated, this, &CDlgChooseShape::OnCategoryChanged);
    connect(font_, &QComboBox::activated, this, &CDlgChooseShape::OnFontChanged);
    connect(grid_, &CShapeList::selectionChanged, this, [this] {
        if (!loading_) UpdateData(true);
    });
    auto pick = [this] {
        picked = true;
        accept();
    };
    connect(grid_, &CShapeList::characterClicked, this, pick);
    connect(grid_, &CShapeList::characterActivated, this, pick);
}

void CDlgChooseShape::BuildFontList() {
    fonts_ = ShapeFontNames(category);
    // A face no category lists (a Windows face known here only by its stand-in) stays the
    // choice rather than silently becoming another face.
    if (category == kAllFonts && !fontName.empty()) InsertShapeFontName(fonts_, fontName);
    font_->clear();
    for (const std::wstring& name : fonts_) font_->addItem(QString::fromStdWString(name));
}

void CDlgChooseShape::OnInitDialog() {
    BuildFontList();
    // A font outside the starting category switches the pop-up to all fonts, where BuildFontList
    // adds the name if it is not empty, so the exchange below can select it.
    if (std::find(fonts_.begin(), fonts_.end(), fontName) == fonts_.end()) {
        category = kAllFonts;
        BuildFontList();
    }
    grid_->SetFontName(fontName);
    adjustSize();
    move(x_, y_);
    loading_ = true;
    CTipDialog::OnInitDialog();
    loading_ = false;
    grid_->setFocus();
}

void CDlgChooseShape::DoDataExchange(DataExchange& dx) {
    DDX_CBString(dx, kFontId, fontName);
    DDX_CBIndex(dx, kCategoryId, category);
    DDX_ShapeList(dx, kGridId, character);
}

void CDlgChooseShape::OnCategoryChanged() {
    // The order matters: saving fetches the new category, the list is built from it, and loading
    // selects the font again. The grid keeps its font here.
    UpdateData(true);
    BuildFontList();
    loading_ = true;
    UpdateData(false);
    loading_ = false;
}

void CDlgChooseShape::OnFontChanged() {
    // Saved first, so that the grid gets the font just chosen and not the previous one.
    UpdateData(true);
    grid_->SetFontName(fontName);
}

void CDlgChooseShape::OnOK() {
    // OnOK and OnCancel share this flag, so the first of them decides the result and later calls
    // do nothing.
    if (ended_) return;
    ended_ = true;
    CTipDialog::OnOK();
}

void CDlgChooseShape::OnCancel() {
    if (ended_) return;
    ended_ = true;
    CTipDialog::OnCancel();
}
