/*
 * Edits one slide's zoom record through a slider, a frame drawn on the picture, and option and
 * duration controls. Attach stores the record and leads to Load, which fills the controls and asks
 * for the picture; PictureRendered then places the frame and enables editing. Slider and frame
 * drive each other: PlaceFrame turns a position into a rectangle, FrameChanged turns a rectangle
 * back into a position, and both write the record straight away. The flag ready_ blocks edits
 * until a picture is there, and loading_ keeps values set by code from being taken for the user's
 * input.
 */
#include "dialogs/camera/SubDlgZoom.h"

#include <cmath>
#include <iterator>

#include <QButtonGroup>
#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

#include "controls/ControlId.h"
#include "controls/buttons/XPButtons.h"
#include "controls/dialogs/CheckChange.h"
#include "controls/dialogs/DialogControls.h"
#include "controls/picture/AOIHandles.h"
#include "controls/picture/PictureWnd.h"
#include "controls/picture/PositionStatus.h"
#include "dialogs/camera/CameraPicture.h"
#include "dialogs/camera/CameraPreview.h"
#include "dialogs/camera/CameraTips.h"
#include "dialogs/camera/CameraWidgets.h"
#include "dialogs/camera/ZoomGeometry.h"
#include "dialogs/camera/ZoomSlider.h"
#include "dialogs/subdialogs/DurationSubDialogs.h"
#include "document/SlideRecord.h"

namespace {

constexpr TipEntry kZoomTips[] = {{CSubDlgZoom::kSliderId, camera_tips::kMagnification},
                                  {CSubDlgZoom::kInId, camera_tips::kZoomInOut},
                                  {CSubDlgZoom::kOutId, camera_tips::kZoomInOut},
                                  {CSubDlgZoom::kLowPassId, camera_tips::kLowPass},
                                  {CSubDlgZoom::kThroughTransitionsId, camera_tips::kThroughTransitions}};

}  // namespace

CSubDlgZoom::CSubDlgZoom()
    : CSubDialog(kTemplateId),
      picture_(new CPictureWnd(this)),
      status_(new CPositionStatus(this)),
      slider_(new CZoomSlider(this)),
      sliderText_(AddLabel(this, kSliderTextId, L"100 %")),
      zoomTime_(new CSubDlgDuration),
      pauseBefore_(new CSubDlgDuration),
      pauseAfter_(new CSubDlgDuration),
      rendered_(new CCameraPicture(this)),
      preview_(new CCameraPreview(this)) {
    SetTips(kZoomTips, int(std::size(kZoomTips)), 0);
    SetControlId(picture_, kPictureId);
    SetAccessibleText(picture_, QStringLiteral("Picture"));
    SetControlId(slider_, kSliderId);
    SetControlId(status_, CPositionStatus::kControlId);
    status_->SetShowAngle(false);
    // Parented now so that the dialog owns them, but hidden until OnInitDialog creates each one
    // over its placeholder.
    for (CSubDlgDuration* duration : {zoomTime_, pauseBefore_, pauseAfter_}) {
        duration->setParent(this);
        duration->hide();
    }

    auto* controls = new QFormLayout;
    auto* magnification = AddLabel(this, -1, L"&Magnification", slider_);
    auto* sliderRow = new QHBoxLayout;
    sliderRow->addWidget(slider_, 1);
    sliderRow->addWidget(sliderText_);
    controls->addRow(magnification, sliderRow);
    auto* direction = new QButtonGroup(this);
    auto* in = AddRadio(this, kInId, L"&In", direction);
    auto* out = AddRadio(this, kOutId, L"&Out", direction);
    auto* directionRow = new QHBoxLayout;
    directionRow->addWidget(in);
    directionRow->addWidget(out);
    controls->addRow(directionRow);
    auto* lowPass = AddCheck(this, kLowPassId, L"&Low pass picture");
    auto* through = AddCheck(this, kThroughTransitionsId, L"Zoom through &transitions");
    controls->addRow(lowPass);
    controls->addRow(through);
    const std::pair<int, const wchar_t*> durations[] = {
        {kZoomTimeId, L"&Zoom time"}, {kPauseBeforeId, L"Pause &before"}, {kPauseAfterId, L"Pause &after"}};
    for (const auto& [id, text] : durations) {
        QLabel* label = AddLabel(this, -1, text);
        durationLabels_.push_back(label);
        controls->addRow(label, AddPlaceholder(this, id));
    }
    auto* preview = MakePreviewButton(this, kPreviewId, L"Preview");
    controls->addRow(preview);

    auto* pictureColumn = new QVBoxLayout;
    pictureColumn->setContentsMargins(0, 0, 5, 3);
    pictureColumn->setSpacing(2);
    pictureColumn->addWidget(picture_, 1);
    pictureColumn->addWidget(status_);
    auto* left = new QVBoxLayout;
    left->addLayout(controls);
    left->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(left);
    layout->addLayout(pictureColumn, 1);

    // The picture and its read-out come after the controls beside them.
    QWidget::setTabOrder(preview, picture_);
    QWidget::setTabOrder(picture_, status_);
    // The preview covers the place of these two while they are hidden; keeping their room stops
    // the layout from shifting, so PreviewArea still finds the picture's corner.
    KeepRoomWhenHidden({picture_, status_});
    controls_ = {slider_, in, out, lowPass, through, preview, zoomTime_, pauseBefore_, pauseAfter_};
    slider_->SetBuddy(sliderText_);
    connect(slider_, &QSlider::valueChanged, this, [this](int position) {
        // Without the loading_ test, the slider update made by FrameChanged would come back here
        // and place the frame anew while the user is dragging it.
        if (loading_ || !ready_) return;
        position_ = position;
        PlaceFrame();
    });
    for (QAbstractButton* button : {static_cast<QAbstractButton*>(in), static_cast<QAbstractButton*>(out),
                                    static_cast<QAbstractButton*>(lowPass), static_cast<QAbstractButton*>(through)})
        OnCheckChanged(button, this, [this] {
            // Saves all that DoDataExchange covers, not just the button that changed; the
            // durations go their own way, through their notify handlers.
            if (!loading_) UpdateData(true);
        });
    connect(preview, &QAbstractButton::clicked, this, &CSubDlgZoom::StartPreview);
    connect(picture_, &CPictureWnd::aoiNotify, this,
            [this](int, int code, const RECT& frame) { FrameChanged(code, frame); });
    connect(rendered_, &CCameraPicture::rendered, this, &CSubDlgZoom::PictureRendered);
    connect(preview_, &CCameraPreview::started, this, [this] {
        picture_->hide();
        status_->hide();
        EnableControls(false);
    });
    connect(preview_, &CCameraPreview::closed, this, [this] {
        picture_->show();
        status_->show();
        // Uses ready_ rather than true, so that closing a preview can't enable the controls while
        // no picture is loaded.
        EnableControls(ready_);
    });
}

CSubDlgZoom::~CSubDlgZoom() {
    // Closed here, while the child widgets that the closed handler touches still exist; QWidget's
    // destructor deletes them only afterwards.
    preview_->Close();
}

// The fields are set before anything else because Load and OnInitDialog read them. A true result
// says only that the panel exists; whether the picture could be shown comes later with the loaded
// signal.
bool CSubDlgZoom::Attach(SlideRecord* slide, ZoomProps* zoom, QWidget* host, int areaWidth, int areaHeight) {
    slide_ = slide;
    zoom_ = zoom;
    areaWidth_ = areaWidth;
    areaHeight_ = areaHeight;
    if (IsInitialized()) {
        Load();
        return true;
    }
    return Create(host, kPlaceholderId);
}

void CSubDlgZoom::OnInitDialog() {
    // The record holds milliseconds and the panels show seconds, so 1500 becomes 1.5. Without a
    // record the zoom time starts at one second and both pauses at zero.
    const int times[] = {zoom_ ? zoom_->zoomTime : 1000, zoom_ ? zoom_->pauseBefore : 0,
                         zoom_ ? zoom_->pauseAfter : 0};
    CSubDlgDuration* panels[] = {zoomTime_, pauseBefore_, pauseAfter_};
    const int ids[] = {kZoomTimeId, kPauseBeforeId, kPauseAfterId};
    for (int i = 0; i < 3; ++i) {
        CSubDlgDuration* panel = panels[i];
        panel->SetTips(CSubDlgDuration::kShowTimeTip);
        panel->SetPresets(ShowTimePresets());
        panel->SetValue(times[i] / 1000.0);
        panel->Create(this, ids[i]);
        panel->SetLabel(durationLabels_[std::size_t(i)]);
        // The handler looks up zoom_ when it runs, so after a later Attach the same connection
        // writes to the new record.
        connect(panel, &CSubDialog::notify, this, [this, i](int code, const QVariant& value) {
            if (code != CSubDlgDuration::kChangedCode || !zoom_) return;
            // Rounds to the nearest millisecond instead of cutting off: 1.2346 s gives 1234.6,
            // plus 0.5 is 1235.1, stored as 1235.
            const int ms = static_cast<int>(std::floor(value.toDouble() * 1000 + 0.5));
            (i == 0 ? zoom_->zoomTime : i == 1 ? zoom_->pauseBefore : zoom_->pauseAfter) = ms;
        });
    }
    picture_->AddAoi(RECT{0, 0, 0, 0});
    picture_->ShowLastAoi(true);
    CSubDialog::OnInitDialog();
    Load();
}

void CSubDlgZoom::Load() {
    // Comes before ready_ is cleared and the controls are disabled, so that whatever the closed
    // handler enables is disabled again below.
    preview_->Close();
    picture_->show();
    status_->show();
    ready_ = false;
    EnableControls(false);
    // With no slide or record the panel stays disabled and loaded is not emitted.
    if (!slide_ || !zoom_) return;
    loading_ = true;
    position_ = zoom_geometry::SliderPosition(zoom_->magnification);
    UpdateData(false);
    zoomTime_->SetValue(zoom_->zoomTime / 1000.0);
    pauseBefore_->SetValue(zoom_->pauseBefore / 1000.0);
    pauseAfter_->SetValue(zoom_->pauseAfter / 1000.0);
    loading_ = false;
    rendered_->Render(slide_->picture);
}

void CSubDlgZoom::PictureRendered(bool ok) {
    if (!ok) {
        // Drops the frame along with the picture; the next successful rendering finds a count of
        // zero and adds a new one.
        picture_->RemoveAllAois();
        picture_->SetPicture(nullptr);
        emit loaded(false);
        return;
    }
    width_ = rendered_->Width();
    height_ = rendered_->Height();
    picture_->SetPicture(rendered_->Picture(), width_, height_);
    if (picture_->AoiCount() == 0) {
        picture_->AddAoi(RECT{0, 0, width_, height_});
        picture_->ShowLastAoi(true);
    }
    // Minimum size and aspect must be set before PlaceFrame, which reads back the rectangle as the
    // picture control has fitted it.
    picture_->SetAoiMinSize(zoom_geometry::MinimumSide(width_), zoom_geometry::MinimumSide(height_));
    picture_->SetAoiAspect(width_, height_, 0);
    ready_ = true;
    PlaceFrame();
    EnableControls(true);
    emit loaded(true);
}

// Builds the frame from position_ and the record's centre, then writes the record from the fitted
// rectangle, so record, read-out and frame agree. This happens on loading too, not only when the
// slider moves.
void CSubDlgZoom::PlaceFrame() {
    if (!ready_ || !zoom_) return;
    picture_->SetAoiRect(zoom_geometry::FrameFor(width_, height_, position_, zoom_->centreX, zoom_->centreY), 0);
    const RECT fitted = picture_->Aoi(0)->GetAoiRect();
    status_->SetValues(fitted.left, fitted.top, fitted.right, fitted.bottom, 0);
    zoom_geometry::RecordFromFrame(fitted, width_, height_, *zoom_);
}

void CSubDlgZoom::FrameChanged(int code, const RECT& frame) {
    if (code == CAOIHandles::Pressed || !ready_ || !zoom_) return;
    zoom_geometry::RecordFromFrame(frame, width_, height_, *zoom_);
    status_->SetValues(frame.left, frame.top, frame.right, frame.bottom, 0);
    // Must follow RecordFromFrame, since the position is derived from the magnification just
    // recorded.
    position_ = zoom_geometry::SliderPosition(zoom_->magnification);
    loading_ = true;
    UpdateData(false);
    loading_ = false;
}

void CSubDlgZoom::DoDataExchange(DataExchange& dx) {
    if (!zoom_) return;
    DDX_Slider(dx, kSliderId, position_);
    int direction = zoom_->zoomOut ? 1 : 0;
    DDX_Radio(dx, kInId, direction);
    // The radio index is 0 for in and 1 for out; a negative index, meaning no choice, leaves the
    // stored direction alone.
    if (dx.Saving() && direction >= 0) zoom_->zoomOut = direction == 1;
    DDX_Check(dx, kLowPassId, zoom_->lowPass);
    DDX_Check(dx, kThroughTransitionsId, zoom_->throughTransitions);
}

void CSubDlgZoom::EnableControls(bool enable) {
    for (QWidget* control : controls_) control->setEnabled(enable);
}

QRect CSubDlgZoom::PreviewArea() const {
    const QPoint topLeft = picture_->geometry().topLeft();
    // QRect's second point is inclusive. In a 600 by 400 panel with the picture at (200, 0), the
    // area runs to (594, 399), which is 395 by 400 pixels and takes in the read-out below the
    // picture. The 6 leaves the column's right margin of 5 free.
    return QRect(topLeft, QPoint(width() - 6, height() - 1));
}

void CSubDlgZoom::StartPreview() {
    if (!slide_ || !zoom_ || !UpdateData(true)) return;
    // The zoom goes into a copy, so the preview plays the current settings while the slide's own
    // movement stays as it was.
    SlideRecord slide(*slide_);
    slide.movement.kind = kMovementZoom;
    slide.movement.zoom = *zoom_;
    preview_->Start(slide, areaWidth_, areaHeight_, PreviewArea());
}

void CSubDlgZoom::resizeEvent(QResizeEvent* event) {
    CSubDialog::resizeEvent(event);
    preview_->SetArea(PreviewArea());
}
