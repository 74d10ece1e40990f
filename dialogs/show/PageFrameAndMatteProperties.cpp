/*
 * Edits the frame, matte, border and margins of a show and keeps a preview in step. The handlers
 * for edited values first save the controls into the record through SaveQuietly, then change the
 * record where a preset or a drag calls for it, and finally reload the controls or redraw. Saving
 * later would put the old contents of the edits back over the new margins or width. The record
 * stays in pixels, while the edits show the unit kept in SheetMemory. The check that pictures
 * still fit is left out of these quiet saves and runs in an ordinary one.
 */
#include "dialogs/show/PageFrameAndMatteProperties.h"

#include <array>
#include <iterator>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

#include "controls/ControlId.h"
#include "controls/VerboseErrorBox.h"
#include "controls/dialogs/CheckChange.h"
#include "controls/dialogs/DialogControls.h"
#include "controls/fields/UnitsEdit.h"
#include "controls/picture/AOIHandles.h"
#include "controls/picture/PictureWnd.h"
#include "dialogs/fill/MSOFillControl.h"
#include "dialogs/show/ShowSheetMemory.h"
#include "document/preview/ShowPreviewRenderer.h"
#include "support/Exceptions.h"

namespace {

using Page = CPageFrameAndMatteProperties;

constexpr int kDefaultTip = 345;
constexpr TipEntry kTips[] = {
    {Page::kPixelsId, 134},      {Page::kInchesId, 134},     {Page::kCentimetresId, 134},
    {Page::kFrameColourId, 198}, {Page::kFrameStyleId, 334}, {Page::kFrameSizeId, 132},
    {Page::kMatteColourId, 133}, {Page::kBorderId, 336},     {Page::kTextureId, 346},
    {Page::kExtendedId, 227},    {Page::kMarginsId, 347},    {Page::kExampleId, 344},
};

// Left, top, right, bottom of each margins preset but the last.
constexpr std::array<int, Page::kMarginsExactly> kMarginPresets = {0, 18, 36, 72};
// At 72 pixels to the inch these are a quarter, a half and three quarters of an inch. The array
// length is kFrameSizeExactly, so the index of "Exactly:" is the first one past the presets.
constexpr std::array<int, Page::kFrameSizeExactly> kFrameWidthPresets = {18, 36, 54};

// Ranges of the fields, in pixels.
constexpr int kFrameWidthMin = 10, kFrameWidthMax = 300;
constexpr int kMarginMin = 0, kMarginMax = 300;

QComboBox* AddList(QWidget* parent, int id, std::initializer_list<const wchar_t*> items) {
    QComboBox* combo = AddCombo(parent, id);
    for (const wchar_t* item : items) combo->addItem(DialogText(item));
    return combo;
}

CUnitsEdit* AddUnitsEdit(QWidget* parent, int id) {
    auto* edit = new CUnitsEdit(parent);
    SetControlId(edit, id);
    return edit;
}

// The limits are converted to the unit the edit has at that moment, so SetUnits has to come first.
// In inches, 10 to 300 pixels becomes about 0.14 to 4.17.
void SetRangeInPixels(CUnitsEdit* edit, int minimum, int maximum) {
    edit->SetRange(DisplayFromBase(minimum, edit->Unit()), DisplayFromBase(maximum, edit->Unit()));
}

}  // namespace

CPageFrameAndMatteProperties::CPageFrameAndMatteProperties(ShowProperties* show,
                                                           ShowPreviewRenderer* renderer)
    : CTipPage(kTemplateId, 0, L"Frame and Matte"),
      show_(show),
      frame_(&show->frameAndMatte),
      renderer_(renderer) {
    SetTips(kTips, int(std::size(kTips)), kDefaultTip);
    BuildControls();
}

CPageFrameAndMatteProperties::~CPageFrameAndMatteProperties() = default;

// Runs once, from the constructor, and sets the control pointers that the other methods use
// without checking.
void CPageFrameAndMatteProperties::BuildControls() {
    frameColour_ = new CMSOFillControl(false, this);
    SetControlId(frameColour_, kFrameColourId);
    frameColour_->setText(DialogText(L"No Frame"));
    frameSize_ = AddList(this, kFrameSizeId, {L"Small", L"Medium", L"Large", L"Exactly:"});
    frameWidth_ = AddUnitsEdit(this, kFrameWidthId);
    SetAccessibleText(frameWidth_, QStringLiteral("Exact frame size"));
    frameStyle_ = AddList(this, kFrameStyleId, {L"Flat", L"Round", L"Beveled"});

    auto* frameGroup = AddGroup(this, -1, L"Frame");
    auto* frameForm = new QFormLayout(frameGroup);
    frameForm->addRow(AddLabel(this, -1, L"&Color:", frameColour_), frameColour_);
    auto* sizeRow = new QHBoxLayout;
    sizeRow->addWidget(frameSize_, 1);
    sizeRow->addWidget(frameWidth_);
    frameForm->addRow(AddLabel(this, -1, L"Si&ze:", frameSize_), sizeRow);
    frameForm->addRow(AddLabel(this, -1, L"St&yle:", frameStyle_), frameStyle_);

    auto* unitsGroup = AddGroup(this, -1, L"Units");
    auto* unitsRow = new QHBoxLayout(unitsGroup);
    auto* unitButtons = new QButtonGroup(this);
    const std::pair<int, const wchar_t*> unitTexts[] = {
        {kPixelsId, L"&Pixels"}, {kInchesId, L"&Inches"}, {kCentimetresId, L"Ce&ntimeters"}};
    // The loop index doubles as the unit number: 0 for pixels, 1 for inches, 2 for centimeters.
    // OnUnitClicked stores it as lengthUnit, and OnSetActive uses lengthUnit to pick the button
    // again.
    for (int i = 0; i < 3; ++i) {
        units_[i] = AddRadio(this, unitTexts[i].first, unitTexts[i].second, unitButtons);
        unitsRow->addWidget(units_[i]);
        OnCheckChanged(units_[i], this, [this, i] { OnUnitClicked(i); });
    }

    matteColour_ = new CMSOFillControl(true, this);
    SetControlId(matteColour_, kMatteColourId);
    matteColour_->setText(DialogText(L"No Matte"));
    texture_ =
        AddList(this, kTextureId,
                {L"Flat", L"Standard", L"Coarse", L"Brick", L"Gravel", L"Dried Mud", L"Fine", L"Cloth"});
    extended_ = AddCheck(this, kExtendedId, L"&Extended size");
    border_ = AddList(this, kBorderId, {L"None", L"Cut Matte", L"Shadow", L"White Border"});
    auto* matteGroup = AddGroup(this, -1, L"Matte");
    auto* matteForm = new QFormLayout(matteGroup);
    matteForm->addRow(AddLabel(this, -1, L"Colo&r:", matteColour_), matteColour_);
    matteForm->addRow(AddLabel(this, -1, L"&Texture:", texture_), texture_);
    matteForm->addRow(extended_);
    matteForm->addRow(AddLabel(this, -1, L"Slide &Border:", border_), border_);

    margins_ = AddList(this, kMarginsId, {L"Minimum", L"Small", L"Medium", L"Large", L"Exactly:"});
    const std::pair<int, const wchar_t*> edges[] = {
        {kTopId, L"T&op:"}, {kBottomId, L"Botto&m:"}, {kLeftId, L"&Left:"}, {kRightId, L"Ri&ght:"}};
    auto* marginsGroup = AddGroup(this, -1, L"Margins");
    auto* marginsForm = new QFormLayout(marginsGroup);
    marginsForm->addRow(AddLabel(this, -1, L"M&argins:", margins_), margins_);
    for (int i = 0; i < 4; ++i) {
        // The edits run top, bottom, left, right, unlike the left, top, right, bottom of a RECT.
        // DoDataExchange therefore pairs edges with edits by control id and not by this index.
        marginEdits_[i] = AddUnitsEdit(this, edges[i].first);
        marginsForm->addRow(AddLabel(this, -1, edges[i].second, marginEdits_[i]), marginEdits_[i]);
        connect(marginEdits_[i], &CUnitsEdit::changed, this, &Page::OnMarginEdited);
    }

    example_ = AddList(this, kExampleId, {L"No Example Picture", L"Landscape Example", L"Portrait Example"});
    preview_ = new CPictureWnd(this);
    SetControlId(preview_, kPreviewId);
    SetAccessibleText(preview_, QStringLiteral("Preview"));
    preview_->setMinimumSize(320, 240);
    alwaysShowIndex_ = AddCheck(this, kAlwaysShowIndexId, L"Always show in&dex");

    auto* left = new QVBoxLayout;
    left->addWidget(frameGroup);
    left->addWidget(matteGroup);
    left->addWidget(marginsGroup);
    left->addStretch(1);
    auto* right = new QVBoxLayout;
    right->addWidget(unitsGroup);
    auto* exampleRow = new QHBoxLayout;
    exampleRow->addWidget(AddLabel(this, -1, L"E&xample:", example_));
    exampleRow->addWidget(example_, 1);
    right->addLayout(exampleRow);
    right->addWidget(preview_, 1);
    right->addWidget(alwaysShowIndex_);
    auto* columns = new QHBoxLayout(this);
    columns->addLayout(left);
    columns->addLayout(right, 1);

    connect(margins_, &QComboBox::activated, this, &Page::OnMarginsPreset);
    connect(frameSize_, &QComboBox::activated, this, &Page::OnFrameSizePreset);
    connect(frameColour_, &CMSOFillControl::fillChanged, this, &Page::OnLookChanged);
    connect(matteColour_, &CMSOFillControl::fillChanged, this, &Page::OnLookChanged);
    connect(frameStyle_, &QComboBox::activated, this, &Page::OnLookChanged);
    connect(texture_, &QComboBox::activated, this, &Page::OnLookChanged);
    connect(frameWidth_, &CUnitsEdit::changed, this, &Page::OnLookChanged);
    OnCheckChanged(extended_, this, [this] { SaveQuietly(); });
    connect(border_, &QComboBox::activated, this, [this] {
        if (SaveQuietly()) RenderPreview(false);
    });
    OnCheckChanged(alwaysShowIndex_, this, [this] {
        if (SaveQuietly()) RenderPreview(false);
    });
    connect(example_, &QComboBox::activated, this, &Page::OnExampleChanged);
    connect(preview_, &CPictureWnd::aoiNotify, this, [this](int index, int code, const RECT& area) {
        // Area 0 is the picture area that OnInitDialog adds. Codes other than Pressed reach
        // OnAreaDragged, which drops those that leave the margins unchanged.
        if (index == 0 && code != CAOIHandles::Pressed) OnAreaDragged(area);
    });
}

void CPageFrameAndMatteProperties::DoDataExchange(DataExchange& dx) {
    DDX_Check(dx, kExtendedId, frame_->extendedMatte);
    int style = int(frame_->frameStyle);
    DDX_CBIndex(dx, kFrameStyleId, style);
    // An index of -1 means nothing is selected. Cast to DWORD it would become 4294967295, so the
    // old style is kept instead; the BYTE casts below are guarded for the same reason, as -1 would
    // become 255.
    if (dx.Saving() && style >= 0) frame_->frameStyle = DWORD(style);
    DDX_FillControl(dx, kMatteColourId, frame_->matteFill);
    DDX_FillControl(dx, kFrameColourId, frame_->frameFill);
    int border = frame_->borderKind, texture = frame_->matteTexture;
    DDX_CBIndex(dx, kBorderId, border);
    DDX_CBIndex(dx, kTextureId, texture);
    if (dx.Saving()) {
        if (border >= 0) frame_->borderKind = BYTE(border);
        if (texture >= 0) frame_->matteTexture = BYTE(texture);
    }
    RECT& m = frame_->margins;
    for (auto [id, value] : {std::pair{kTopId, &m.top}, std::pair{kBottomId, &m.bottom},
                             std::pair{kLeftId, &m.left}, std::pair{kRightId, &m.right}}) {
        int pixels = int(*value);
        DDX_UnitsEdit(dx, id, pixels);
        *value = pixels;
    }
    int width = int(frame_->frameWidth);
    DDX_UnitsEdit(dx, kFrameWidthId, width);
    frame_->frameWidth = DWORD(width);
    DDX_Radio(dx, kPixelsId, showsheet::SheetMemory().lengthUnit);
    // CheckPictureArea judges the record, so it has to follow the writes of margins and frame
    // width above, and a refusal finds the new values already stored. While refreshing_ is set the
    // check is skipped, so the user can pass through a combination that does not fit, such as
    // raising the left margin before lowering the right.
    if (dx.Saving() && !refreshing_) {
        if (const int fault = show_->CheckPictureArea(); fault != 0) {
            dx.Control(kMarginsId);
            dx.Fail(fault == 1
                        ? L"The movie size is not wide enough to fit the frame and matte!\nYou must make "
                          L"the movie width larger or the frame and/or matte width smaller."
                        : L"The movie size is not tall enough to fit the frame and matte!\nYou must make "
                          L"the movie height larger or the frame and/or matte height smaller.");
        }
    }
    DDX_CBIndex(dx, kMarginsId, marginsPreset_);
    DDX_CBIndex(dx, kFrameSizeId, frameSizePreset_);
    int example = renderer_->GetSampleChoice();
    DDX_CBIndex(dx, kExampleId, example);
    if (dx.Saving() && example >= 0) renderer_->SetSampleChoice(example);
    DDX_Check(dx, kAlwaysShowIndexId, showIndex_);
}

void CPageFrameAndMatteProperties::OnInitDialog() {
    // The edits get their unit and range before the base call, so values loaded from there on meet
    // the right unit.
    ApplyUnits();
    const RECT& m = frame_->margins;
    marginsPreset_ = kMarginsExactly;
    for (int i = 0; i < kMarginsExactly; ++i) {
        const int v = kMarginPresets[std::size_t(i)];
        // All four sides have to match: 36 on each gives index 2, "Medium", while 36, 36, 36 and
        // 40 match no preset and stay at 4, "Exactly:".
        if (m.left == v && m.top == v && m.right == v && m.bottom == v) {
            marginsPreset_ = i;
            break;
        }
    }
    // A width of 54 selects index 2, "Large"; a width of 40 keeps 3, "Exactly:".
    frameSizePreset_ = kFrameSizeExactly;
    for (int i = 0; i < kFrameSizeExactly; ++i)
        if (int(frame_->frameWidth) == kFrameWidthPresets[std::size_t(i)]) {
            frameSizePreset_ = i;
            break;
        }
    CTipPage::OnInitDialog();
    // The area has to exist before RenderPreview, since FitAreaOfInterest does nothing while there
    // is none.
    preview_->AddAoi(show_->GetPictureRect());
    preview_->ShowLastAoi(true);
    RenderPreview();
    EnableControls();
    ApplyEditModes();
}

bool CPageFrameAndMatteProperties::OnSetActive() {
    // The movie size or the unit may have changed on another page.
    RenderPreview();
    ApplyUnits();
    // The clamp keeps a stored unit outside 0 to 2 from indexing past units_.
    units_[std::clamp(showsheet::SheetMemory().lengthUnit, 0, 2)]->setChecked(true);
    return CTipPage::OnSetActive();
}

bool CPageFrameAndMatteProperties::SaveQuietly() {
    // DoDataExchange reads this flag. A control can still refuse its value, so callers test the
    // result.
    refreshing_ = true;
    const bool saved = UpdateData(true);
    refreshing_ = false;
    return saved;
}

void CPageFrameAndMatteProperties::EnableControls() {
    // This comes from the record and not from frameColour_, so handlers save before they call. The
    // matte and margin controls are not affected.
    const bool frame = frame_->IsFrameSet();
    for (QWidget* w : std::initializer_list<QWidget*>{frameStyle_, frameSize_, frameWidth_})
        w->setEnabled(frame);
}

void CPageFrameAndMatteProperties::ApplyUnits() {
    // A remembered unit past the end of kLengthUnits becomes the last one, and a negative one
    // becomes 0, pixels.
    const int unit = std::clamp(showsheet::SheetMemory().lengthUnit, 0, int(kLengthUnits.size()) - 1);
    frameWidth_->SetUnits(unit);
    SetRangeInPixels(frameWidth_, kFrameWidthMin, kFrameWidthMax);
    for (CUnitsEdit* edit : marginEdits_) {
        edit->SetUnits(unit);
        SetRangeInPixels(edit, kMarginMin, kMarginMax);
    }
}

void CPageFrameAndMatteProperties::ApplyEditModes() {
    // An edit is writable only under "Exactly:", index 3 for the frame and 4 for the margins.
    // Read-only is separate from the enabling in EnableControls, so the width edit can be enabled
    // and still refuse typing.
    frameWidth_->SetReadOnly(frameSizePreset_ != kFrameSizeExactly);
    for (CUnitsEdit* edit : marginEdits_) edit->SetReadOnly(marginsPreset_ != kMarginsExactly);
}

void CPageFrameAndMatteProperties::ShowPreview() {
    preview_->SetPicture(&renderer_->GetCanvas());
    FitAreaOfInterest();
}

void CPageFrameAndMatteProperties::FitAreaOfInterest() {
    if (preview_->AoiCount() == 0) return;
    // The inside of the frame bounds the picture area, so a new frame width changes the limits as
    // well as the rectangle.
    const RECT inner = show_->GetFrameInnerRect();
    preview_->SetAoiLimits(inner.left, inner.top, inner.right, inner.bottom, 0);
    preview_->SetAoiRect(show_->GetPictureRect(), 0);
}

void CPageFrameAndMatteProperties::RenderPreview(bool newCanvas) {
    try {
        if (newCanvas)
            renderer_->Render(showIndex_);
        else
            renderer_->Draw(showIndex_);
    } catch (const verbose_exception& e) {
        // After a failure control still reaches ShowPreview, so the pane gets whatever canvas the
        // renderer holds.
        ShowVerboseError(L"The preview could not be drawn.", e);
    }
    ShowPreview();
}

void CPageFrameAndMatteProperties::OnMarginsPreset() {
    if (!SaveQuietly()) return;
    // "Small" is index 1, so each side becomes 18. "Exactly:" keeps the margins just saved and
    // unlocks the edits through ApplyEditModes.
    if (marginsPreset_ >= 0 && marginsPreset_ < kMarginsExactly) {
        const int v = kMarginPresets[std::size_t(marginsPreset_)];
        frame_->margins = RECT{v, v, v, v};
    }
    ApplyEditModes();
    Load();
    RenderPreview(false);
}

void CPageFrameAndMatteProperties::OnFrameSizePreset() {
    if (!SaveQuietly()) return;
    if (frameSizePreset_ >= 0 && frameSizePreset_ < kFrameSizeExactly)
        frame_->frameWidth = DWORD(kFrameWidthPresets[std::size_t(frameSizePreset_)]);
    ApplyEditModes();
    // Until this load the edit still shows the old width, and another save would undo the preset.
    Load();
    RenderPreview(false);
}

void CPageFrameAndMatteProperties::OnLookChanged() {
    if (!SaveQuietly()) return;
    EnableControls();
    RenderPreview(false);
}

void CPageFrameAndMatteProperties::OnMarginEdited() {
    // Typing a margin moves the picture area in the pane without redrawing the canvas.
    if (SaveQuietly()) FitAreaOfInterest();
}

void CPageFrameAndMatteProperties::OnAreaDragged(const RECT& area) {
    if (!SaveQuietly()) return;
    const RECT inner = show_->GetFrameInnerRect();
    // Each margin is the gap between the area and the inside of the frame. With inner at 20, 20,
    // 620, 460 and area at 40, 30, 600, 440, the margins are left 20, top 10, right 20 and bottom
    // 20.
    const RECT margins{area.left - inner.left, area.top - inner.top, inner.right - area.right,
                       inner.bottom - area.bottom};
    if (margins == frame_->margins) return;
    frame_->margins = margins;
    Load();
    if (renderer_->GetSampleChoice() != ShowPreviewRenderer::kNoSample) RenderPreview(false);
}

void CPageFrameAndMatteProperties::OnExampleChanged() {
    // The save has to precede LoadSamplePicture, because DoDataExchange passes the new choice to
    // the renderer.
    if (!SaveQuietly()) return;
    try {
        renderer_->LoadSamplePicture();
    } catch (const verbose_exception& e) {
        ShowVerboseError(L"The example picture could not be loaded.", e);
    }
    EnableControls();
    RenderPreview(false);
}

void CPageFrameAndMatteProperties::OnUnitClicked(int unit) {
    // The record needs no conversion: the unit affects display alone and is kept in SheetMemory,
    // outside this page.
    showsheet::SheetMemory().lengthUnit = unit;
    ApplyUnits();
}
