/*
 * Edits the frame rate, looping and compression of the movie settings, shows the movie size and
 * draws a preview through the shared renderer. DoDataExchange writes straight into the settings;
 * the handlers save first through SaveRefreshing and then update what depends on the saved values.
 * The length unit lives in showsheet::SheetMemory and the example choice in the renderer, so
 * neither is part of the movie settings. A new size goes through the document, after which the
 * page reloads its controls.
 */
#include "dialogs/show/PageShowProperties.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "controls/ControlId.h"
#include "controls/dialogs/CheckChange.h"
#include "controls/dialogs/DialogControls.h"
#include "controls/fields/UnitsEdit.h"
#include "controls/picture/PictureWnd.h"
#include "dialogs/show/DlgChangeMovieSize.h"
#include "dialogs/show/ShowSheetMemory.h"
#include "dialogs/show/UnitRadios.h"
#include "document/TrevoltDoc.h"
#include "document/preview/ShowPreviewRenderer.h"
#include "platform/msgbox/MessageBoxHook.h"
#include "support/Exceptions.h"

namespace {

constexpr TipEntry kShowTips[] = {
    {CPageShowProperties::kCompressionId, 197}, {CPageShowProperties::kFrameRateId, 131},
    {CPageShowProperties::kPixelsId, 134},      {CPageShowProperties::kInchesId, 134},
    {CPageShowProperties::kCentimetersId, 134}, {CPageShowProperties::kWidthId, 135},
    {CPageShowProperties::kHeightId, 135},      {CPageShowProperties::kLoopId, 143},
    {CPageShowProperties::kLoopToId, 333},      {CPageShowProperties::kExampleId, 344},
};
constexpr int kShowDefaultTip = 144;

// The position in this list is the number stored in pictureCompression, from 0 for the largest
// files to 4 for the smallest. Reordering the texts would change the meaning of stored values.
constexpr const wchar_t* kCompressions[] = {L"Largest files, maximum quality", L"Large files, high quality",
                                            L"Medium size files, medium quality", L"Small files, low quality",
                                            L"Smallest files, poor quality"};
// The position is exchanged with the renderer as its sample choice, so the order has to match what
// the renderer draws.
constexpr const wchar_t* kExamples[] = {L"No Example Picture", L"Landscape Example", L"Portrait Example"};

}  // namespace

CPageShowProperties::CPageShowProperties(MovieSettings* movie, ShowPreviewRenderer* renderer)
    : CTipPage(kTemplateId, 0, L"Show"),
      movie_(movie),
      renderer_(renderer),
      width_(new CUnitsEdit(this)),
      height_(new CUnitsEdit(this)),
      preview_(new CPictureWnd(this)) {
    SetTips(kShowTips, int(std::size(kShowTips)), kShowDefaultTip);
    // The default simply runs the dialog; OnChangeSize goes through this member so that a caller
    // can supply the answer instead.
    runSizeDialog = [](CDlgChangeMovieSize& dialog) { return dialog.DoModal(); };
    SetControlId(width_, kWidthId);
    SetControlId(height_, kHeightId);
    SetControlId(preview_, kPreviewId);
    preview_->setMinimumSize(240, 180);
    preview_->setFocusPolicy(Qt::NoFocus);

    QGroupBox* size = AddGroup(this, -1, L"Movie Size");
    auto* sizeGrid = new QGridLayout(size);
    sizeGrid->addWidget(AddLabel(size, -1, L"Width:", width_), 0, 0);
    sizeGrid->addWidget(width_, 0, 1);
    sizeGrid->addWidget(AddLabel(size, -1, L"Height:", height_), 1, 0);
    sizeGrid->addWidget(height_, 1, 1);
    QPushButton* change = AddButton(size, kChangeId, L"C&hange...");
    sizeGrid->addWidget(change, 2, 1);
    width_->setParent(size);
    height_->setParent(size);

    QLineEdit* rate = AddEdit(this, kFrameRateId);
    QCheckBox* loop = AddCheck(this, kLoopId, L"&Loop show");
    QLineEdit* loopTo = AddEdit(this, kLoopToId);
    QComboBox* compression = AddCombo(this, kCompressionId);
    for (const wchar_t* text : kCompressions) compression->addItem(QString::fromWCharArray(text));
    QComboBox* example = AddCombo(this, kExampleId);
    for (const wchar_t* text : kExamples) example->addItem(QString::fromWCharArray(text));
    rate->setMaximumWidth(60);
    loopTo->setMaximumWidth(60);

    auto* movieGrid = new QGridLayout;
    movieGrid->addWidget(AddLabel(this, -1, L"&Frame rate:", rate), 0, 0);
    movieGrid->addWidget(rate, 0, 1);
    movieGrid->addWidget(AddLabel(this, -1, L"frames per sec."), 0, 2);
    movieGrid->addWidget(loop, 1, 0, 1, 3);
    movieGrid->addWidget(AddLabel(this, -1, L"Loop &to slide #", loopTo), 2, 0);
    movieGrid->addWidget(loopTo, 2, 1);
    movieGrid->addWidget(AddLabel(this, -1, L"Picture co&mpression:", compression), 3, 0);
    movieGrid->addWidget(compression, 3, 1, 1, 2);

    auto* left = new QVBoxLayout;
    left->addWidget(size);
    // The save puts the newly chosen unit into the sheet memory, where ApplyUnit reads it. In the
    // other order the fields would be given the old unit.
    left->addWidget(MakeUnitRadios(this, kPixelsId, kInchesId, kCentimetersId, [this] {
        if (!SaveRefreshing()) return;
        ApplyUnit();
    }));
    left->addLayout(movieGrid);
    left->addStretch();
    auto* right = new QVBoxLayout;
    right->addWidget(preview_, 1);
    right->addWidget(AddLabel(this, -1, L"&Example:", example));
    right->addWidget(example);
    auto* columns = new QHBoxLayout(this);
    columns->addLayout(left);
    columns->addLayout(right, 1);

    connect(change, &QPushButton::clicked, this, &CPageShowProperties::OnChangeSize);
    OnCheckChanged(loop, this, [this] {
        if (!SaveRefreshing()) return;
        EnableControls();
    });
    // The save hands the new example to the renderer, so it has to come before the drawing.
    connect(example, qOverload<int>(&QComboBox::activated), this, [this] {
        if (!SaveRefreshing()) return;
        EnableControls();
        RenderPreview();
    });
}

CPageShowProperties::~CPageShowProperties() = default;

// The pointers are only stored here. The Change button is enabled by EnableControls, so set them
// before OnInitDialog if it is to be usable from the start.
void CPageShowProperties::SetSizeChangeTarget(CTrevoltDoc* document, ShowProperties* working) {
    document_ = document;
    working_ = working;
}

void CPageShowProperties::OnInitDialog() {
    // The ranges are in place before the base class initialises the page, so the size fields have
    // their limits before any values are loaded.
    width_->SetRange(0, CDlgChangeMovieSize::kMaxPixels);
    height_->SetRange(0, CDlgChangeMovieSize::kMaxPixels);
    CTipPage::OnInitDialog();
    ApplyUnit();
    RenderPreview();
    EnableControls();
}

bool CPageShowProperties::OnSetActive() {
    // The unit is held outside the page and may have changed since the page was last active, so
    // the fields are given it again before they are shown.
    ApplyUnit();
    return CTipPage::OnSetActive();
}

void CPageShowProperties::DoDataExchange(DataExchange& dx) {
    // Without a renderer there is nowhere to keep the example choice, so the list is left out of
    // the exchange.
    if (renderer_) {
        int example = renderer_->GetSampleChoice();
        DDX_CBIndex(dx, kExampleId, example);
        renderer_->SetSampleChoice(example);
    }
    // A value out of range is refused before it reaches the record.
    int frameRate = movie_->frameRate;
    DDX_Text(dx, kFrameRateId, frameRate);
    DDV_MinMaxInt(dx, frameRate, 1, kMaxFrameRate);
    movie_->frameRate = frameRate;
    DDX_Check(dx, kLoopId, movie_->loop);
    DDX_CBIndex(dx, kCompressionId, movie_->pictureCompression);
    DDX_UnitsEdit(dx, kWidthId, movie_->width);
    DDX_UnitsEdit(dx, kHeightId, movie_->height);
    int loopTo = movie_->loopToSlide;
    DDX_Text(dx, kLoopToId, loopTo);
    // The range 1 to 30 is skipped while refreshing_ is set. If 45 is typed and Loop is then
    // clicked, 45 goes into the record for the moment and the click still takes effect; the next
    // save made outside SaveRefreshing refuses it.
    if (!refreshing_) DDV_MinMaxInt(dx, loopTo, 1, kMaxFrameRate);
    movie_->loopToSlide = loopTo;
    // The unit is saved to the sheet memory, which is where ApplyUnit takes it from.
    DDX_Radio(dx, kPixelsId, showsheet::SheetMemory().lengthUnit);
}

// The flag covers a single UpdateData and is cleared whether or not the save succeeds, so the next
// ordinary save checks the loop-to slide again. On false the callers stop, since the record may
// not match the controls.
bool CPageShowProperties::SaveRefreshing() {
    refreshing_ = true;
    const bool saved = UpdateData(true);
    refreshing_ = false;
    return saved;
}

void CPageShowProperties::EnableControls() {
    // Reads the record, not the check box, so a save has to come first.
    GetDlgItem(this, kLoopToId)->setEnabled(movie_->loop);
    GetDlgItem(this, kChangeId)->setEnabled(document_ && working_);
}

void CPageShowProperties::ApplyUnit() {
    width_->SetUnits(showsheet::SheetMemory().lengthUnit);
    height_->SetUnits(showsheet::SheetMemory().lengthUnit);
}

void CPageShowProperties::RenderPreview() {
    if (!renderer_) return;
    try {
        // The canvas is handed over only after Render returns. A verbose_exception empties the
        // preview; other exceptions pass on to the caller.
        renderer_->Render(false);
        preview_->SetPicture(&renderer_->GetCanvas());
    } catch (const verbose_exception&) {
        preview_->SetPicture(nullptr);  // a look that cannot be drawn leaves the preview empty
    }
}

void CPageShowProperties::OnChangeSize() {
    if (!document_ || !working_) return;
    CDlgChangeMovieSize dialog(this);
    // The dialog starts from the size in the settings, so accepting it unchanged passes the same
    // width and height on.
    dialog.change.width = movie_->width;
    dialog.change.height = movie_->height;
    if (runSizeDialog(dialog) != IDOK) return;
    document_->ChangeMovieSize(*working_, dialog.change);
    // ChangeMovieSize works on the working copy that the movie settings belong to, so the fields
    // and then the picture are refreshed from it.
    UpdateData(false);
    RenderPreview();
}
