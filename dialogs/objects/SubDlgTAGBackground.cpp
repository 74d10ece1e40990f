/*
 * Edits a private copy of a background record and tells the owner which part changed. Exchange
 * moves the record between the owner and the copy, and DoDataExchange moves the copy to and from
 * the controls. A control's signal goes through Changed, which reads the controls into the copy
 * before it notifies, so the owner can fetch a current record at once. The shape has no control to
 * read: OnChooseShape writes it straight into the copy and redraws the preview. The loading_ flag
 * keeps the slider and the bevel list from reporting values the program itself sets.
 */
#include "dialogs/objects/SubDlgTAGBackground.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPixmap>

#include "app/widgets/TransparencySlider.h"
#include "controls/ControlId.h"
#include "controls/buttons/XPButtons.h"
#include "controls/dialogs/CheckChange.h"
#include "controls/dialogs/DialogControls.h"
#include "controls/fields/IconComboBox.h"
#include "dialogs/fill/MSOFillControl.h"
#include "dialogs/objects/BackgroundPictures.h"
#include "dialogs/objects/ShapeChoice.h"

namespace {

constexpr int kShapeImage = 46;
constexpr TipEntry kTips[] = {
    {CSubDlgTAGBackground::kFillId, 329},        {CSubDlgTAGBackground::kTransparencyId, 330},
    {CSubDlgTAGBackground::kBevelId, 352},       {CSubDlgTAGBackground::kShadowId, 489},
    {CSubDlgTAGBackground::kShapeButtonId, 432}, {CSubDlgTAGBackground::kPreviewId, 432}};

// The position in this list is the stored bevel value: 0 is no bevel, 1 to 5 are raised and 6 to
// 10 indented, so "Indent 2 pt." is 7. Reordering the names would change the meaning of stored
// backgrounds.
const std::vector<std::wstring>& BevelNames() {
    static const std::vector<std::wstring> names{
        L"No Bevel",     L"Raised 1 pt.", L"Raised 2 pt.", L"Raised 3 pt.", L"Raised 4 pt.", L"Raised 5 pt.",
        L"Indent 1 pt.", L"Indent 2 pt.", L"Indent 3 pt.", L"Indent 4 pt.", L"Indent 5 pt."};
    return names;
}

}  // namespace

CShapePreview::CShapePreview(QWidget* parent) : QLabel(parent) {
    setFixedSize(28, 28);
    setAlignment(Qt::AlignCenter);
    setFrameShape(QFrame::StyledPanel);
    setCursor(Qt::PointingHandCursor);
}

void CShapePreview::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) emit clicked();
    QLabel::mousePressEvent(event);
}

CSubDlgTAGBackground::CSubDlgTAGBackground()
    : CSubDialog(kTemplateId),
      fill_(new CMSOFillControl(true, this)),
      transparency_(new TransparencySlider(this)),
      transparencyValue_(AddLabel(this, kTransparencyValueId, L"0%")),
      bevel_(new CIconComboBox(MakeBevelStrip(), kBevelImageSide, BevelNames(), this)),
      shapeButton_(new TBButton24(kShapeImage, this)),
      preview_(new CShapePreview(this)),
      shadow_(AddCheck(this, kShadowId, L"Shadow")) {
    SetTips(kTips, int(std::size(kTips)), 0);
    SetControlId(fill_, kFillId);
    fill_->setText(DialogText(L"No Fill"));
    SetAccessibleText(fill_, QStringLiteral("Fill Color"));
    SetControlId(transparency_, kTransparencyId);
    transparency_->setOrientation(Qt::Horizontal);
    transparency_->setRange(0, 100);
    transparency_->setTickInterval(10);
    transparency_->setTickPosition(QSlider::TicksBelow);
    transparency_->SetBuddy(transparencyValue_);
    // Room for the widest value is reserved, so the slider beside the label does not change its
    // length as the digits grow from "0%" to "100%".
    transparencyValue_->setMinimumWidth(
        transparencyValue_->fontMetrics().horizontalAdvance(QStringLiteral("100%")));
    SetAccessibleText(transparency_, QStringLiteral("Fill Transparency"));
    SetControlId(bevel_, kBevelId);
    SetAccessibleText(bevel_, QStringLiteral("Bevel"));
    SetControlId(shapeButton_, kShapeButtonId);
    shapeButton_->setText(QStringLiteral("^"));
    shapeButton_->setFocusPolicy(Qt::StrongFocus);
    shapeButton_->setFixedSize(28, 28);
    // The program's own spelling of the shape's tip.
    SetAccessibleText(shapeButton_, QStringLiteral("Background Shape"));
    SetControlId(preview_, kPreviewId);
    SetAccessibleText(preview_, QStringLiteral("Background Shape"));

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    auto* shapeRow = new QHBoxLayout;
    shapeRow->addWidget(preview_);
    shapeRow->addWidget(shapeButton_);
    shapeRow->addStretch();
    grid->addLayout(shapeRow, 0, 0);
    grid->addWidget(fill_, 0, 1, 1, 2);
    grid->addWidget(transparency_, 1, 0, 1, 2);
    grid->addWidget(transparencyValue_, 1, 2);
    grid->addWidget(bevel_, 2, 0, 1, 2);
    grid->addWidget(shadow_, 2, 2);
    grid->setColumnStretch(1, 1);

    connect(fill_, &CMSOFillControl::fillChanged, this, [this] { Changed(TAGBackground::kFillCategory); });
    // Write-back is asked for here alone: the fill button has to be loaded again to draw with the
    // transparency just set on the slider.
    connect(transparency_, &QSlider::valueChanged, this, [this] {
        if (!loading_) Changed(TAGBackground::kTransparencyCategory, true);
    });
    OnCheckChanged(shadow_, this, [this] { Changed(TAGBackground::kShadowCategory); });
    connect(bevel_, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] {
        if (!loading_) Changed(TAGBackground::kBevelCategory);
    });
    connect(shapeButton_, &QAbstractButton::clicked, this, &CSubDlgTAGBackground::OnChooseShape);
    connect(preview_, &CShapePreview::clicked, this, &CSubDlgTAGBackground::OnChooseShape);
}

void CSubDlgTAGBackground::DoDataExchange(DataExchange& dx) {
    // The earlier flag is put back at the end instead of false, so an exchange that runs inside
    // another does not end the outer one's quiet.
    const bool quiet = loading_;
    loading_ = true;
    if (dx.Saving()) {
        // When saving, the fill is read first and the slider after it, so the slider has the last
        // word on the transparency held inside the fill.
        DDX_FillControl(dx, kFillId, background_.fill);
        int transparency = int(background_.fill.transparency);
        DDX_Slider(dx, kTransparencyId, transparency);
        background_.fill.transparency = DWORD(transparency);
    } else {
        // The slider first: the fill button then draws with the transparency in place.
        int transparency = int(background_.fill.transparency);
        DDX_Slider(dx, kTransparencyId, transparency);
        DDX_FillControl(dx, kFillId, background_.fill);
    }
    int bevel = background_.bevel;
    DDX_CBIndex(dx, kBevelId, bevel);
    // A list with no selection gives index -1, which must not replace the stored bevel.
    if (dx.Saving() && bevel >= 0) background_.bevel = bevel;
    DDX_Check(dx, kShadowId, background_.shadow);
    loading_ = quiet;
}

void CSubDlgTAGBackground::Exchange(DataExchange& dx, TAGBackground& background) {
    if (dx.Saving()) {
        // Failure is thrown before the owner's record is touched, so a panel that cannot be read
        // leaves it as it was. Before the panel is initialized there are no controls to read, and
        // the copy goes out as it stands.
        if (IsInitialized() && !UpdateData(true)) throw DataExchange::Failure{};
        background = background_;
    } else {
        background_ = background;
        if (IsInitialized()) UpdateData(false);
        RedrawPreview();
    }
}

// Notifies only after the controls were read successfully, because the owner answers by taking the
// copy. With writeBack the copy is also loaded into the controls again, under loading_, so this
// does not start another round of changes.
void CSubDlgTAGBackground::Changed(int category, bool writeBack) {
    if (!UpdateData(true)) return;
    if (writeBack) UpdateData(false);
    Notify(kChangedCode, category);
}

void CSubDlgTAGBackground::OnChooseShape() {
    // The picker works on local copies, so a cancelled or refused choice leaves the background
    // alone.
    std::wstring font = background_.fontName;
    std::uint16_t character = background_.glyph;
    const QPoint at = preview_->mapToGlobal(preview_->rect().bottomLeft());
    if (!ChooseShape(this, at, font, character)) return;
    // The background stores its glyph in a byte: a wider character would become another.
    if (character > 0xFF) return;
    // Reads the other controls into the copy before the new shape is added, so the owner receives
    // both together. The exchange does not touch the font or glyph.
    if (!UpdateData(true)) return;
    background_.fontName = font;
    background_.glyph = BYTE(character);
    RedrawPreview();
    Notify(kChangedCode, TAGBackground::kShapeCategory);
}

void CSubDlgTAGBackground::RedrawPreview() {
    preview_->setPixmap(QPixmap::fromImage(MakeShapePreview(background_.fontName, background_.glyph)));
}
