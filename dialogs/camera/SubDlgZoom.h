#pragma once
// The zoom editor of the slide duration page: the slide's picture with a frame for the
// zoomed rectangle (never below a fifth of the picture), the magnification slider that
// follows the frame, in or out, the filters, the zoom time and pauses, and a preview.

#include <vector>

#include <QRect>

#include "controls/dialogs/SubDialog.h"
#include "document/SlideMovement.h"

class CCameraPicture;
class CCameraPreview;
class CPictureWnd;
class CPositionStatus;
class CSubDlgDuration;
class CZoomSlider;
class QLabel;
class SlideRecord;

class CSubDlgZoom : public CSubDialog {
    Q_OBJECT

  public:
    static constexpr int kTemplateId = 282;
    static constexpr int kPlaceholderId = 1111;
    enum Id {
        kPictureId = 1061,
        kSliderId = 1068,
        kSliderTextId = 1106,
        kInId = 1104,
        kOutId = 1105,
        kLowPassId = 1006,
        kThroughTransitionsId = 1041,
        kPreviewId = 1029,
        kZoomTimeId = 1075,
        kPauseBeforeId = 1112,
        kPauseAfterId = 1113,
    };

    CSubDlgZoom();
    ~CSubDlgZoom() override;

    // Edits the slide's zoom record; the preview movie has the picture area's size. The
    // first call creates the panel over the host's placeholder, later ones reload it.
    bool Attach(SlideRecord* slide, ZoomProps* zoom, QWidget* host, int areaWidth, int areaHeight);

    CPictureWnd& Picture() { return *picture_; }
    CZoomSlider& Slider() { return *slider_; }
    CPositionStatus& Status() { return *status_; }
    CCameraPreview& Preview() { return *preview_; }
    // The rendered picture is shown and the controls work.
    bool IsReady() const { return ready_; }
    int PictureWidth() const { return width_; }
    int PictureHeight() const { return height_; }

  signals:
    // The picture was rendered (or could not be) and the editor is ready.
    void loaded(bool ok);

  protected:
    void OnInitDialog() override;
    void DoDataExchange(DataExchange& dx) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void Load();
    void PictureRendered(bool ok);
    void PlaceFrame();
    void FrameChanged(int code, const RECT& frame);
    void EnableControls(bool enable);
    void StartPreview();
    QRect PreviewArea() const;

    SlideRecord* slide_ = nullptr;
    ZoomProps* zoom_ = nullptr;
    int areaWidth_ = 0;
    int areaHeight_ = 0;
    int width_ = 0;
    int height_ = 0;
    int position_ = 0;
    bool ready_ = false;
    bool loading_ = false;

    CPictureWnd* picture_;
    CPositionStatus* status_;
    CZoomSlider* slider_;
    QLabel* sliderText_;
    CSubDlgDuration* zoomTime_;
    CSubDlgDuration* pauseBefore_;
    CSubDlgDuration* pauseAfter_;
    std::vector<QLabel*> durationLabels_;
    std::vector<QWidget*> controls_;
    CCameraPicture* rendered_;
    CCameraPreview* preview_;
};
