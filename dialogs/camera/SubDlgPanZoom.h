#pragma once
// The pan-and-zoom editor of the slide duration page: the path of key-frame rectangles
// over the slide's picture in a list (time from the start, duration to the next), the
// selected key frame as a frame on the picture and the next one as a green outline,
// the list commands with their keys (Ctrl+X, Ctrl+C, Ctrl+V, Delete), view zoom, the
// window shape, each key frame's move time and pause, and a preview.

#include <optional>
#include <vector>

#include <QColor>
#include <QRect>

#include "controls/dialogs/SubDialog.h"
#include "controls/picture/QuickList.h"
#include "document/SlideMovement.h"

class CCameraPicture;
class CCameraPreview;
class CPictureWnd;
class CPositionStatus;
class CSubDlgDuration;
class QLabel;
class QPainter;
class SlideRecord;

class CSubDlgPanZoom : public CSubDialog, public QuickListOwner {
    Q_OBJECT

  public:
    static constexpr int kTemplateId = 354;
    static constexpr int kPlaceholderId = 1111;
    static constexpr int kMaxZoomLevel = 6;
    static constexpr double kZoomStep = 1.5;
    static inline const QColor kNextFrameColour{0, 128, 0};
    // Typed key-frame times outside these (seconds) are refused.
    static constexpr double kMinimumMoveTime = 0.1;
    static constexpr double kMinimumPause = 0.0;
    static constexpr double kMaximumTime = 99.9;
    enum Id {
        kListId = 1178,
        kAddId = 1016,
        kDeleteId = 1017,
        kUpId = 1030,
        kDownId = 1031,
        kCutId = 1018,
        kCopyId = 1019,
        kPasteId = 1033,
        kZoomInId = 1032,
        kZoomOutId = 1034,
        kMovieShapeId = 1009,
        kPictureShapeId = 1010,
        kLowPassId = 1006,
        kThroughTransitionsId = 1041,
        kPreviewId = 1029,
        kMoveTimeId = 1075,
        kPauseId = 1076,
        kPictureId = 1061,
        kSeparatorId = 1158,
    };

    CSubDlgPanZoom();
    ~CSubDlgPanZoom() override;

    // Edits the slide's pan-and-zoom record; the movie's shape is the picture area's. The
    // first call creates the panel over the host's placeholder, later ones reload it.
    bool Attach(SlideRecord* slide, PanZoomProps* props, QWidget* host, int areaWidth, int areaHeight);

    CPictureWnd& Picture() { return *picture_; }
    CQuickList& List() { return *list_; }
    CPositionStatus& Status() { return *status_; }
    CCameraPreview& Preview() { return *preview_; }
    CSubDlgDuration& MoveTime() { return *moveTime_; }
    CSubDlgDuration& Pause() { return *pause_; }
    bool IsReady() const { return ready_; }
    int Selected() const { return selected_; }
    int ZoomLevel() const { return zoomLevel_; }
    // The key frame's rectangle in the picture window's viewport pixels.
    QRect KeyFrameOnScreen(int index) const;

    // The commands of the buttons and keys.
    void Add();
    void Delete();
    void Cut();
    void Copy();
    void Paste();
    void MoveUp();
    void MoveDown();
    void ZoomIn();
    void ZoomOut();
    void Select(int index);

    // QuickListOwner
    void GetCellInfo(QuickListCell& cell) override;

  signals:
    void loaded(bool ok);

  protected:
    void OnInitDialog() override;
    void DoDataExchange(DataExchange& dx) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    KeyFrameList& Frames();
    void Load();
    void PictureRendered(bool ok);
    void SelectKeyFrame(int index);
    void RefreshButtons();
    void RefreshList();
    void LockAspect();
    void ShapeChosen();
    void ApplyZoom();
    void TimeChanged(bool pause, double seconds);
    void FrameChanged(int code, const RECT& frame);
    void PictureClicked(const QPoint& point);
    void PaintNextFrame(QPainter& painter);
    void EnableControls(bool enable);
    void StartPreview();
    QRect PreviewArea() const;
    QWidget* Item(int id) const;

    SlideRecord* slide_ = nullptr;
    PanZoomProps* props_ = nullptr;
    int areaWidth_ = 0;
    int areaHeight_ = 0;
    int croppedWidth_ = 0;
    int croppedHeight_ = 0;
    int selected_ = -1;
    int zoomLevel_ = 0;
    double fittedZoom_ = 1.0;
    bool ready_ = false;
    bool loading_ = false;
    bool dragGrab_ = false;
    std::optional<PanZoomKeyFrame> clipboard_;

    CQuickList* list_;
    CPictureWnd* picture_;
    CPositionStatus* status_;
    CSubDlgDuration* moveTime_;
    CSubDlgDuration* pause_;
    QLabel* moveTimeLabel_;
    QLabel* pauseLabel_;
    std::vector<QWidget*> controls_;
    CCameraPicture* rendered_;
    CCameraPreview* preview_;
};
