/*
 * Edits a copy of the slide's picture record, picture_, and shows the result. LoadFromSlide takes
 * the copy and starts a decode on a worker thread; DecodeArrived takes the bitmap on the page's
 * thread and fills the view and the controls. Three bitmaps follow from one another: source_ as
 * decoded, displayed_ turned, adjusted_ with brightness, contrast and saturation. The crop is held
 * twice, as crop_ and margins_, and whoever changes one must bring the other in line. generation_
 * goes up when a load, a new file or a cancel makes an earlier decode obsolete. SaveToSlide turns
 * the crop back into unturned pixels.
 */
#include "dialogs/slide/PageEditSlide.h"

#include <iterator>

#include <QButtonGroup>
#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include "content/FrameDrawing.h"
#include "controls/ControlId.h"
#include "controls/buttons/XPButtons.h"
#include "controls/dialogs/CheckChange.h"
#include "controls/dialogs/DialogControls.h"
#include "controls/fields/BuddySlider.h"
#include "controls/picture/LayeredAoiWnd.h"
#include "controls/picture/PictureWnd.h"
#include "dialogs/fill/FillPictureChoice.h"
#include "dialogs/slide/BusyOverlay.h"
#include "dialogs/slide/CameraInfoText.h"
#include "document/ShowProperties.h"
#include "document/SlideRecord.h"
#include "moviebuilder/render/SlideBitmap.h"
#include "platform/msgbox/MessageBoxHook.h"
#include "support/Exceptions.h"
#include "support/PathName.h"

namespace {

using Page = CPageEditSlide;

constexpr int kDefaultTip = 185;
constexpr TipEntry kTips[] = {
    {Page::kRotateLeftId, 186}, {Page::kRotateRightId, 187}, {Page::kResetId, 188},
    {Page::kOpenPictureId, 359}, {Page::kTopId, 209},        {Page::kBottomId, 210},
    {Page::kLeftId, 211},        {Page::kRightId, 212},      {Page::kFrameId, 213},
    {Page::kMarginsId, 214},     {Page::kBrightnessId, 215}, {Page::kContrastId, 216},
    {Page::kSaturationId, 390},
};

constexpr int kFitDepths = WinBitmap::Fit24 | WinBitmap::Fit32;

TBButton24* ImageButton(QWidget* parent, int id, int image, const char* name) {
    auto* button = new TBButton24(image, parent);
    SetControlId(button, id);
    button->setFocusPolicy(Qt::StrongFocus);
    button->setFixedSize(28, 28);
    SetAccessibleText(button, QString::fromLatin1(name));
    button->setToolTip(QString::fromLatin1(name));
    return button;
}

RECT WholeOf(ShownSize size) { return RECT{0, 0, size.width, size.height}; }

}  // namespace

const std::wstring CPageEditSlide::kCropMessage =
    L"The crop settings you entered do not make sense!\nPlease try again\n(The Crop values have been set to "
    L"sensible values)";

CPageEditSlide::CPageEditSlide(slidesheet::SlideSheetServices* sheet)
    : CPageSlideProperties(sheet, kTemplateId, 0, L"Edit") {
    SetTips(kTips, int(std::size(kTips)), kDefaultTip);
    BuildControls();
    connect(&decoding_, &QFutureWatcherBase::finished, this, &Page::DecodeArrived);
}

CPageEditSlide::~CPageEditSlide() {
    // The page waits for the worker, so closing it during a long decode takes until that decode
    // ends.
    decoding_.waitForFinished();
}

void CPageEditSlide::BuildControls() {
    view_ = new CPictureWnd(this);
    SetControlId(view_, kPictureId);
    SetAccessibleText(view_, QStringLiteral("Picture"));
    view_->setMinimumSize(320, 240);
    // Runs when the user cancels the wait. The new generation makes DecodeArrived drop the result.
    // A cancelled load counts as failed, while a cancelled open leaves the slide's earlier picture
    // in place and gives the controls back if that picture can be edited.
    busy_ = new BusyOverlay(this, [this] {
        ++generation_;
        if (decodingFor_ == DecodeFor::kLoad) return LoadFailed();
        decodePending_ = false;
        EnablePictureControls(!failed_ && !picture_.pictureLess);
    });

    auto* cropGroup = AddGroup(this, -1, L"Crop");
    auto* cropGrid = new QGridLayout(cropGroup);
    const std::pair<int, const wchar_t*> edges[] = {
        {kLeftId, L"&Left:"}, {kTopId, L"&Top:"}, {kRightId, L"&Right:"}, {kBottomId, L"&Bottom:"}};
    retype_ = new QTimer(this);
    retype_->setSingleShot(true);
    retype_->setInterval(kRetypeDelayMs);
    // Typed crop values are read 600 ms after the last keystroke, since starting the timer again
    // restarts its wait. The fields are not refilled here, which would disturb the user's typing.
    connect(retype_, &QTimer::timeout, this, [this] {
        if (ReadControls()) PlaceCropEditor();
    });
    for (int i = 0; i < 4; ++i) {
        QLineEdit* edit = AddEdit(this, edges[i].first);
        edit->setMaximumWidth(70);
        // Two edges a row, each a label and a field: for i = 3, Bottom, that is row 1, columns 2
        // and 3.
        cropGrid->addWidget(AddLabel(this, -1, edges[i].second, edit), i / 2, (i % 2) * 2);
        cropGrid->addWidget(edit, i / 2, (i % 2) * 2 + 1);
        // textEdited comes from the user's typing and not from text set by code, so FillControls
        // does not start the timer.
        connect(edit, &QLineEdit::textEdited, retype_, qOverload<>(&QTimer::start));
    }
    auto* modes = new QButtonGroup(this);
    QRadioButton* frame = AddRadio(this, kFrameId, L"&Frame", modes);
    QRadioButton* margins = AddRadio(this, kMarginsId, L"&Margins", modes);
    // The read takes the fields in the old form and then switches mode_; the fill writes the same
    // crop in the new form.
    for (QRadioButton* radio : {frame, margins})
        OnCheckChanged(radio, this, [this] {
            if (ReadControls()) FillControls();
        });
    TBButton24* reset = ImageButton(this, kResetId, 6, "Reset margins");
    connect(reset, &QAbstractButton::clicked, this, &Page::ResetMargins);
    auto* modeRow = new QHBoxLayout;
    modeRow->addWidget(frame);
    modeRow->addWidget(margins);
    modeRow->addStretch();
    modeRow->addWidget(reset);
    cropGrid->addLayout(modeRow, 2, 0, 1, 4);

    TBButton24* left = ImageButton(this, kRotateLeftId, 0, "Rotate left");
    TBButton24* right = ImageButton(this, kRotateRightId, 1, "Rotate right");
    TBButton24* open = ImageButton(this, kOpenPictureId, 17, "Open Picture File.");
    connect(left, &QAbstractButton::clicked, this, &Page::RotateLeft);
    connect(right, &QAbstractButton::clicked, this, &Page::RotateRight);
    connect(open, &QAbstractButton::clicked, this, &Page::ChooseOtherPicture);
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addWidget(left);
    buttonRow->addWidget(right);
    buttonRow->addStretch();
    buttonRow->addWidget(open);

    auto* adjustGroup = AddGroup(this, -1, L"Adjust");
    auto* adjustGrid = new QGridLayout(adjustGroup);
    const struct {
        int id;
        int textId;
        const wchar_t* label;
    } adjustments[] = {{kBrightnessId, kBrightnessTextId, L"Bri&ghtness:"},
                       {kContrastId, kContrastTextId, L"C&ontrast:"},
                       {kSaturationId, kSaturationTextId, L"&Saturation:"}};
    for (int i = 0; i < 3; ++i) {
        auto* slider = new CBuddySlider(this);
        sliders_[i] = slider;
        SetControlId(slider, adjustments[i].id);
        slider->setOrientation(Qt::Horizontal);
        slider->setRange(0, 100);
        slider->setTickInterval(10);
        slider->setTickPosition(QSlider::TicksBelow);
        QLabel* value = AddLabel(this, adjustments[i].textId, L"");
        value->setMinimumWidth(40);
        slider->SetBuddy(value);
        adjustGrid->addWidget(AddLabel(this, -1, adjustments[i].label, slider), i, 0);
        adjustGrid->addWidget(slider, i, 1);
        adjustGrid->addWidget(value, i, 2);
        // Both signals are needed. During a drag valueChanged updates the record without redrawing
        // the picture; the release then redraws it. Keyboard steps redraw at once, as the slider
        // is not held down.
        connect(slider, &QSlider::valueChanged, this, [this, slider] { SliderMoved(slider); });
        connect(slider, &QSlider::sliderReleased, this, [this, slider] { SliderMoved(slider); });
    }

    QCheckBox* index = AddCheck(this, kIncludeInIndexId, L"&Include in Index");
    QCheckBox* store = AddCheck(this, kStoreId, L"Store &with slide show");
    store->hide();

    name_ = AddEdit(this, kNameId);
    fileName_ = AddLabel(this, kFileId, L"");
    fileName_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    fileLabel_ = AddLabel(this, kFileLabelId, L"File:", name_);
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(fileLabel_);
    fileRow->addWidget(fileName_, 1);
    fileRow->addWidget(name_, 1);

    auto* infoGroup = AddGroup(this, -1, L"Information");
    auto* infoForm = new QFormLayout(infoGroup);
    const std::pair<int, const wchar_t*> infos[] = {{kSizeTextId, L"Size:"},
                                                    {kDateTextId, L"Date:"},
                                                    {kExposureTextId, L"Exposure:"},
                                                    {kFocalLengthTextId, L"Focal Length:"}};
    for (int i = 0; i < 4; ++i) {
        info_[i] = AddLabel(this, infos[i].first, L"");
        infoForm->addRow(AddLabel(this, -1, infos[i].second, info_[i]), info_[i]);
    }

    auto* side = new QVBoxLayout;
    side->addWidget(cropGroup);
    side->addLayout(buttonRow);
    side->addWidget(adjustGroup);
    side->addWidget(index);
    side->addWidget(store);
    side->addLayout(fileRow);
    side->addWidget(infoGroup);
    side->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 10, 10);
    layout->addWidget(view_, 1);
    layout->addLayout(side);

    // The empty area and 1 x 1 size are placeholders until PlaceCropEditor sets the real mapping.
    // The editor is a child of the viewport, so its coordinates are those of the picture area.
    cropEditor_ = new CLayeredAoiWnd(view_->Viewport(), kCropEditorId, RECT{}, 1, 1);
    cropEditor_->SetRotatable(false);
    connect(cropEditor_, &CLayeredAoiWnd::aoiChanged, this,
            [this](int, const RECT& edges, int) { CropDragged(edges); });
    // Once the view has a newly scaled picture, the crop frame is fitted to the place the picture
    // now takes.
    connect(view_, &CPictureWnd::scaledPictureReady, this, &Page::PlaceCropEditor);
}

void CPageEditSlide::OnInitDialog() {
    CPageSlideProperties::OnInitDialog();
}

bool CPageEditSlide::OnSetActive() {
    if (ReloadPending()) {
        LoadFromSlide();
        SetReloadPending(false);
    }
    return CPageSlideProperties::OnSetActive();
}

void CPageEditSlide::LoadFromSlide() {
    // A retype still waiting belongs to the slide before; firing later, it would read the fields
    // into this one.
    retype_->stop();
    ++generation_;
    picture_ = SlideSheet().LoadedSlide().picture;
    loadedRotation_ = picture_.rotation;
    failed_ = false;
    for (QLabel* info : info_) info->clear();
    // A slide without a picture file shows the frame fill at the size of the show's frame. There
    // is nothing to decode, so the page is complete on return.
    if (picture_.pictureLess) {
        RECT frame{}, inner{};
        SlideSheet().ShowProps().GetFrameAndPictureRects(frame, inner);
        unturned_ = ShownSize{int(RectWidth(frame)), int(RectHeight(frame))};
        shown_ = unturned_;
        margins_ = RECT{};
        crop_ = WholeOf(shown_);
        ShowFill(shown_);
        EnablePictureControls(false);
        ShowFileOrName();
        RefreshView();
        FillControls();
        return;
    }
    unturned_ = ShownSize{picture_.width, picture_.height};
    // A record without a stored size is measured by its crop for now: a crop from 0 to 800 gives a
    // width of 800. DecodeArrived puts the file's real size in its place.
    if (unturned_.width <= 0 || unturned_.height <= 0)
        unturned_ = ShownSize{int(RectWidth(picture_.crop)), int(RectHeight(picture_.crop))};
    // shown_ is worked out along with the margins, from the unturned size and the rotation, and
    // the next line depends on it.
    margins_ = ShownMargins(picture_.crop, unturned_, picture_.rotation, picture_.mirror, shown_);
    crop_ = CropFromMargins(margins_, shown_);
    ShowFileOrName();
    EnablePictureControls(false);
    // The record's values can be read while the decode runs, though the picture controls stay
    // disabled.
    FillControls();
    Decode(picture_.path, DecodeFor::kLoad);
}

void CPageEditSlide::Decode(const std::wstring& path, DecodeFor purpose) {
    decodingFor_ = purpose;
    decodingPath_ = path;
    decodePending_ = true;
    // The number is kept by value, so that a request which has to wait can tell whether a later
    // one has replaced it.
    const int generation = generation_;
    // One watcher serves all decodes, so a second cannot start beside the first. If several
    // requests queue up, they all wake when the running one finishes, but just the one whose
    // generation is still current goes on.
    if (decoding_.isRunning()) {
        // The running decode is dropped when it arrives; this one follows it.
        connect(
            &decoding_, &QFutureWatcherBase::finished, this,
            [this, path, purpose, generation] {
                if (generation == generation_) Decode(path, purpose);
            },
            Qt::SingleShotConnection);
        return;
    }
    decodingGeneration_ = generation;
    // The stored size belongs to the slide's own picture. Another file's size is not known yet, so
    // 0 x 0 is passed.
    const SIZE known = purpose == DecodeFor::kLoad ? SIZE{picture_.width, picture_.height} : SIZE{0, 0};
    busy_->Begin(view_->geometry());
    // The worker gets copies of the path and size and touches no member of the page, so the page
    // can go on changing meanwhile. The bitmap comes back through a shared pointer, which spares
    // copying its pixels with the result.
    decoding_.setFuture(QtConcurrent::run([path, known]() {
        Decoded result;
        try {
            WinBitmap whole;
            DecodeCachedPicture(whole, path, RECT{}, result.width, result.height, &result.camera, known);
            result.picture = std::make_shared<WinBitmap>();
            // Just the bitmap is reduced; result.width and result.height stay the file's own, as
            // the crop is counted in those.
            whole.Fit(*result.picture, kLargestShown, kLargestShown, kFitDepths);
        } catch (const std::exception& e) {
            result.error = ExceptionMessage(e);
        }
        return result;
    }));
}

void CPageEditSlide::DecodeArrived() {
    // A result overtaken by a newer request or a cancel is dropped before it touches picture_ or
    // the overlay.
    if (decodingGeneration_ != generation_) return;
    // Cleared before RefreshView below, since PlaceCropEditor hides the crop frame as long as a
    // decode is pending.
    decodePending_ = false;
    busy_->End();
    Decoded result = decoding_.result();
    if (decodingFor_ == DecodeFor::kOpen) {
        // Tested before picture_ is touched, so a failed open leaves the record as it was.
        if (!result.picture) return OpenFailed(decodingPath_, result.error);
        // A new picture: its own size and camera data, neutral adjustments, its camera's
        // orientation, the whole picture.
        picture_.path = decodingPath_;
        picture_.pictureLess = false;
        picture_.camera = result.camera;
        picture_.width = result.width;
        picture_.height = result.height;
        picture_.brightness = picture_.contrast = picture_.saturation = 50;
        picture_.rotation = 0;
        picture_.mirror = false;
        // Needs the camera data set above, and comes after the reset of rotation and mirror so
        // that the old picture's turn does not linger. The margins below are then computed for the
        // new orientation.
        picture_.SetOrientationFromCamera();
        picture_.crop = RECT{0, 0, result.width, result.height};
        failed_ = false;
        ShowFileOrName();
    } else if (!result.picture) {
        return LoadFailed();
    }
    // Takes over the decoded pixels without copying them; the shared result is left with the old
    // bitmap.
    source_.Swap(*result.picture);
    unturned_ = ShownSize{result.width, result.height};
    picture_.width = result.width;
    picture_.height = result.height;
    // Computed again, because the decoded size may differ from the one the load assumed.
    margins_ = ShownMargins(picture_.crop, unturned_, picture_.rotation, picture_.mirror, shown_);
    crop_ = CropFromMargins(margins_, shown_);
    MakeDisplayed();
    ShowInfo();
    EnablePictureControls(true);
    RefreshView();
    FillControls();
    emit pictureShown(true);
}

void CPageEditSlide::LoadFailed() {
    decodePending_ = false;
    busy_->End();
    // With failed_ set, SaveToSlide keeps the record's crop untouched, RefreshView leaves out the
    // adjustments and the crop frame stays hidden. The frame fill stands in for the picture.
    failed_ = true;
    shown_ = ShownSize{int(RectWidth(picture_.crop)), int(RectHeight(picture_.crop))};
    margins_ = MarginsFromCrop(picture_.crop, shown_);
    crop_ = picture_.crop;
    ShowFill(shown_);
    EnablePictureControls(false);
    RefreshView();
    FillControls();
    emit pictureShown(false);
}

void CPageEditSlide::OpenFailed(const std::wstring& path, const std::wstring& reason) {
    // The slide keeps the picture it had: a path the page cannot show is not taken.
    ShowMessageBox(L"An error occurred reading the file:\n" + DisplayPath(path) + L"\n " + reason,
                   MB_OK | MB_ICONERROR);
    // UsePictureFile disabled the controls; they come back if the slide's earlier picture is one
    // that can be edited.
    EnablePictureControls(!failed_ && !picture_.pictureLess);
    emit pictureShown(false);
}

void CPageEditSlide::ShowFill(ShownSize size) {
    // An empty size counts as 1 x 1, which avoids a division by zero and an empty bitmap.
    const int width = std::max(1, size.width), height = std::max(1, size.height);
    // Larger sizes shrink to 768 on the long side and smaller ones keep their size: 1536 x 1024
    // gives a scale of 0.5 and a bitmap of 768 x 512.
    const double scale = std::min(1.0, double(kLargestShown) / std::max(width, height));
    source_.Create(std::max(1, int(width * scale)), std::max(1, int(height * scale)), 24);
    DrawTexturedFill(SlideSheet().ShowProps().frameAndMatte, source_, RECT{});
    displayed_ = source_;
}

void CPageEditSlide::MakeDisplayed() {
    // Starts from the unturned bitmap each time, because picture_ holds the whole rotation and not
    // just the last turn; applied to an already turned bitmap, the turns would add up.
    displayed_ = source_;
    ApplyOrientation(picture_, displayed_);
}

void CPageEditSlide::RefreshView() {
    // The view reads the picture's memory: it lets go of it before the picture changes.
    view_->SetPicture(nullptr);
    if (displayed_.IsEmpty()) return;
    // The adjustments go on a fresh copy, so moving a slider back restores the picture and
    // repeated changes do not pile up.
    adjusted_ = displayed_;
    if (!picture_.pictureLess && !failed_) ApplyAdjustments(picture_, adjusted_);
    // The size passed is that of the full picture as shown, not of the reduced bitmap, so crop
    // coordinates stay in the picture's own pixels.
    view_->SetPicture(&adjusted_, shown_.width, shown_.height);
    PlaceCropEditor();
}

void CPageEditSlide::PlaceCropEditor() {
    const bool editable = !picture_.pictureLess && !failed_ && !IsDecoding() && shown_.width > 0;
    if (!editable) {
        cropEditor_->hide();
        return;
    }
    const RECT area = view_->GetPictureRect();
    // Maps the picture's place in the view to shown pixels, so that drags come back in the units
    // of crop_. The limits below keep the frame on the picture.
    cropEditor_->SetMapping(area.left, area.top, area.right, area.bottom, shown_.width, shown_.height);
    cropEditor_->SetLimits(0, 0, shown_.width, shown_.height);
    cropEditor_->SetAoi(crop_, 0, false);
    cropEditor_->show();
}

void CPageEditSlide::CropDragged(const RECT& edges) {
    RECT crop{};
    // Cut to the picture before it is stored, so a drag cannot leave edges outside it.
    IntersectRect(crop, edges, WholeOf(shown_));
    crop_ = crop;
    margins_ = MarginsFromCrop(crop_, shown_);
    FillControls();
}

void CPageEditSlide::Rotate(bool right) {
    // Takes in values still being typed, which the refill at the end would otherwise discard. A
    // refused value stops the turn.
    if (!ReadControls()) return;
    // The crop goes back to unturned pixels under the old rotation, before that changes; it then
    // comes out around the same part of the picture after the turn.
    const RECT stored = StoredCrop(margins_, shown_, picture_.rotation, picture_.mirror);
    // A left turn is three right turns, which avoids negative numbers: from 0, left gives (0 + 3)
    // & 3 = 3, and from 3, right gives (3 + 1) & 3 = 0.
    picture_.rotation = (picture_.rotation + (right ? 1 : 3)) & 3;
    margins_ = ShownMargins(stored, unturned_, picture_.rotation, picture_.mirror, shown_);
    crop_ = CropFromMargins(margins_, shown_);
    MakeDisplayed();
    RefreshView();
    FillControls();
}

void CPageEditSlide::ResetMargins() {
    // Read for the sake of the other controls, whose new values the refill below would otherwise
    // undo. The crop it reads is replaced right after, so the result is not checked.
    ReadControls();
    margins_ = RECT{};
    crop_ = WholeOf(shown_);
    PlaceCropEditor();
    FillControls();
}

void CPageEditSlide::FillControls() {
    // Setting the sliders raises valueChanged; without the flag, SliderMoved would read the
    // controls back while they are half filled.
    filling_ = true;
    UpdateData(false);
    filling_ = false;
}

void CPageEditSlide::SliderMoved(CBuddySlider* slider) {
    if (filling_ || !ReadControls()) return;
    if (!slider->isSliderDown()) RefreshView();
}

void CPageEditSlide::ChooseOtherPicture() {
    if (!ReadControls()) return;
    // Without a picture file, path holds the slide's name, so the chooser starts with no file.
    std::wstring path = picture_.pictureLess ? std::wstring() : picture_.path;
    if (ChooseFillPicture(this, path)) UsePictureFile(path);
}

void CPageEditSlide::UsePictureFile(const std::wstring& path) {
    // Makes a decode still running obsolete, so its picture cannot arrive in place of the chosen
    // one.
    ++generation_;
    EnablePictureControls(false);
    Decode(path, DecodeFor::kOpen);
}

void CPageEditSlide::EnablePictureControls(bool enable) {
    // The open button is not in the list: a slide whose picture is missing or failed to load can
    // still be given another file.
    for (int id : {kLeftId, kTopId, kRightId, kBottomId, kRotateLeftId, kRotateRightId, kResetId, kBrightnessId,
                   kContrastId, kSaturationId, kFrameId, kMarginsId, kPictureId})
        if (QWidget* control = GetDlgItem(this, id)) control->setEnabled(enable);
}

void CPageEditSlide::ShowFileOrName() {
    const bool file = !picture_.pictureLess;
    fileName_->setVisible(file);
    name_->setVisible(!file);
    fileLabel_->setText(DialogText(file ? L"File:" : L"&Name:"));
    // The label's shortcut key must lead to whichever of the two widgets is visible.
    SetLabelFor(fileLabel_, file ? static_cast<QWidget*>(fileName_) : name_);
    if (file) fileName_->setText(QString::fromStdWString(DisplayPath(picture_.path)));
}

void CPageEditSlide::ShowInfo() {
    const CameraInfoText text = DescribeCamera(picture_.camera, unturned_.width, unturned_.height);
    const std::wstring* lines[] = {&text.size, &text.date, &text.exposure, &text.focalLength};
    for (int i = 0; i < 4; ++i) info_[i]->setText(QString::fromStdWString(*lines[i]));
}

void CPageEditSlide::DoDataExchange(DataExchange& dx) {
    // The same code fills and reads the controls: each local starts with the current value, which
    // the exchange either shows or replaces. Which form of the crop the four fields hold depends
    // on mode_.
    RECT edit = mode_ == kFrameMode ? crop_ : margins_;
    DDX_Text(dx, kLeftId, edit.left);
    DDX_Text(dx, kTopId, edit.top);
    DDX_Text(dx, kRightId, edit.right);
    DDX_Text(dx, kBottomId, edit.bottom);
    int mode = mode_;
    // The radio's position gives the mode, so Frame, the first, must be 0 and Margins 1, as in
    // CropMode.
    DDX_Radio(dx, kFrameId, mode);
    int adjustments[] = {picture_.brightness, picture_.contrast, picture_.saturation};
    // Relies on the three slider ids being consecutive, 1068 to 1070, in the order of the array.
    for (int i = 0; i < 3; ++i) DDX_Slider(dx, kBrightnessId + i, adjustments[i]);
    bool index = picture_.includeInIndex;
    DDX_Check(dx, kIncludeInIndexId, index);
    std::wstring name = picture_.path;
    // A slide without a picture file keeps its name in path, so the name field is exchanged for
    // such slides alone; otherwise it would overwrite the file path.
    if (picture_.pictureLess) DDX_Text(dx, kNameId, name);
    if (!dx.Saving()) return;
    // Edits are read in the form they showed; the radios then pick the form to show.
    if (mode_ == kFrameMode) {
        crop_ = edit;
        margins_ = MarginsFromCrop(crop_, shown_);
    } else {
        margins_ = edit;
        crop_ = CropFromMargins(margins_, shown_);
    }
    mode_ = mode;
    picture_.brightness = adjustments[0];
    picture_.contrast = adjustments[1];
    picture_.saturation = adjustments[2];
    picture_.includeInIndex = index;
    if (picture_.pictureLess) picture_.path = name;
}

// Returns true when the target was changed. The current slide takes the whole record; other slides
// take just the parts chosen in options_ and keep their own picture file.
bool CPageEditSlide::SaveToSlide(SlideRecord& target, bool current) {
    if (current) {
        SlidePicture record = picture_;
        if (picture_.pictureLess)
            record.crop = RECT{};
        else if (!failed_)
            record.crop = StoredCrop(margins_, shown_, picture_.rotation, picture_.mirror);
        if (record == target.picture) return false;
        target.picture = record;
    } else {
        const SlidePicture& loaded = SlideSheet().LoadedSlide().picture;
        // A slide without a picture file has no rotation or adjustments to hand on to others.
        if (loaded.pictureLess) return false;
        bool changed = false;
        SlidePicture& to = target.picture;
        // The turn made since the load, from 0 to 3, is added to the target's own rotation. Loaded
        // at 3 and now 0 gives -3 % 4 = -3, then -3 + 4 = 1: one right turn. Adding 4 is needed
        // because % keeps the sign in C++.
        const int turns = ((picture_.rotation - loadedRotation_) % 4 + 4) % 4;
        if (options_.rotation && turns != 0) {
            to.rotation = (to.rotation + turns) % 4;
            changed = true;
        }
        // Unlike the rotation, the adjustments are copied as they are, so the target ends with the
        // same three values.
        if (options_.adjustments && (to.brightness != picture_.brightness || to.contrast != picture_.contrast ||
                                     to.saturation != picture_.saturation)) {
            to.brightness = picture_.brightness;
            to.contrast = picture_.contrast;
            to.saturation = picture_.saturation;
            changed = true;
        }
        if (options_.includeInIndex && to.includeInIndex != picture_.includeInIndex) {
            to.includeInIndex = picture_.includeInIndex;
            changed = true;
        }
        if (!changed) return false;
    }
    // Redrawn at its present width; a slide that has no icon yet is not given one here.
    if (!target.listIcon.IsEmpty()) {
        try {
            target.RefreshListIcon(target.listIcon.Width(), SlideSheet().ShowProps());
        } catch (const verbose_exception&) {
            // The icon stays as it was; the slide's picture record is what counts.
        }
    }
    return true;
}

bool CPageEditSlide::ConfirmApplyToAll() {
    if (!askOptions_) return true;
    // The dialog edits a copy, so cancelling it leaves the earlier options in force.
    EditApplyOptions options = options_;
    if (!askOptions_(options)) return false;
    options_ = options;
    return true;
}

bool CPageEditSlide::OnKillActive() {
    // Leaving the page reads the controls anyway; a late timer must not read them again
    // afterwards.
    retype_->stop();
    // The crop is checked before anything is written: the base's save would take it as it is.
    if (!CTipPage::OnKillActive()) return false;
    // The check needs a crop the user could edit. With no picture file, a failed load or a decode
    // still running, the user could not correct it, so the page may be left.
    if (!picture_.pictureLess && !failed_ && !IsDecoding() && !IsSensibleCrop(crop_, shown_)) {
        // Nothing unsound reaches the slide: the whole picture is put back first.
        ShowMessageBox(kCropMessage, MB_OK | MB_ICONWARNING);
        margins_ = RECT{};
        crop_ = WholeOf(shown_);
        PlaceCropEditor();
        FillControls();
        // Keeps the user on the page, with the whole picture selected, to look at the new values
        // and try again.
        return false;
    }
    // The background is marked stale just when the record really changed, which spares needless
    // work on leaving an untouched page.
    if (SaveToSlide(SlideSheet().WorkingSlide(), true)) SlideSheet().SetBackgroundStale();
    return true;
}

void CPageEditSlide::OnOK() {
    cropEditor_->hide();
}

void CPageEditSlide::OnCancel() {
    cropEditor_->hide();
}

void CPageEditSlide::resizeEvent(QResizeEvent* event) {
    CPageSlideProperties::resizeEvent(event);
    // A new page size can move or scale the picture in the view, so the crop frame's mapping is
    // worked out again.
    PlaceCropEditor();
}
