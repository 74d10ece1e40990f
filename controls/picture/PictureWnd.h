#pragma once
// The picture window: one picture fitted to the window or shown at an explicit zoom with
// scroll bars exactly when they are needed, grey around it, and area-of-interest frames
// (CAOIHandles, control ids from 100) on top. The picture is drawn from a copy scaled to
// the size shown, made once per size change (on a worker thread for large pictures); the
// full picture is read only where a zoom above 1 shows part of it.

#include <memory>
#include <string>
#include <vector>

#include <QFutureWatcher>
#include <QImage>
#include <QTimer>
#include <QWidget>

#include "controls/picture/PictureMapping.h"
#include "platform/Win32Types.h"

class CAOIHandles;
class QProgressBar;
class QScrollBar;
class QShortcut;
class WinBitmap;

class CPictureWnd : public QWidget {
    Q_OBJECT

  public:
    // Map modes: keep the picture's shape when fitting, or stretch it over the window.
    enum MapMode { Isotropic = 7, Anisotropic = 8 };
    // Pictures above this many pixels are scaled on a worker thread.
    static constexpr long long kWorkerScalePixels = 1'000'000;

    explicit CPictureWnd(QWidget* parent = nullptr);
    ~CPictureWnd() override;

    // Shows the picture (null or empty for none) with frames in logical units of
    // logicalWidth x logicalHeight (0 and 0: the picture's own size), fitted to the window.
    // The window reads the picture's memory without copying it: the caller keeps it alive
    // and unchanged until another picture is set or the window is gone.
    void SetPicture(const WinBitmap* picture, int logicalWidth = 0, int logicalHeight = 0);
    // Decodes the picture file on a worker thread at no more than the window's size and
    // then shows it; until then, and when it fails, the window shows grey with the reason.
    void LoadPictureFile(const std::wstring& path, int logicalWidth = 0, int logicalHeight = 0);
    // Empty unless the last picture file could not be shown.
    QString LoadError() const { return loadError_; }
    bool IsLoading() const { return loadingGeneration_ == generation_ && loading_.isRunning(); }
    // Stops waiting for the picture file being decoded (Escape does the same); the window
    // stays grey.
    void CancelLoading();

    void ZoomToFit();
    void SetZoom(double factor);
    // Displayed width / picture width; 1.0 without a picture.
    double GetZoom() const;
    void SetMapMode(int mode) { mapMode_ = mode; }
    void SetCentre(bool centre) { centre_ = centre; }

    // The displayed picture in the viewport's pixels.
    RECT GetPictureRect() const;
    void ClientToPicture(POINT& point) const;
    void PictureToClient(POINT& point) const;

    // Adds a frame over the picture with the next control id; the window owns it.
    CAOIHandles* AddAoi(const RECT& aoi);
    bool SetAoiRect(const RECT& aoi, int index);
    void SetAoiLimits(int left, int top, int right, int bottom, int index);
    void SetAoiAspect(int numerator, int denominator, int index);
    void SetAoiMinSize(int width, int height);
    void ShowLastAoi(bool show);
    void RemoveAllAois();
    int AoiCount() const { return int(frames_.size()); }
    CAOIHandles* Aoi(int index) const;

    // The area the picture is drawn in, beside the scroll bars; frames are its children.
    QWidget* Viewport() const { return viewport_; }
    QScrollBar* HorizontalBar() const { return horizontal_; }
    QScrollBar* VerticalBar() const { return vertical_; }
    // True while a scaled copy is being made on a worker thread.
    bool IsScaling() const { return scaling_.isRunning(); }

  signals:
    // After the picture is drawn; the painter is set up in picture pixels.
    void painted(QPainter& painter);
    // A left-button press on the picture area, in viewport pixels.
    void pictureClicked(Qt::KeyboardModifiers modifiers, const QPoint& point);
    // A frame reported (CAOIHandles codes 0 .. 3) with its area of interest.
    void aoiNotify(int index, int code, const RECT& aoi);
    // A scaled copy made on a worker thread has arrived.
    void scaledPictureReady();
    // A picture file given to LoadPictureFile is shown, or could not be (LoadError says why).
    void pictureLoaded(bool shown);

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    friend class PictureViewport;
    picture_mapping::Size PictureSize() const { return {source_.width(), source_.height()}; }
    picture_mapping::Size FullClientSize() const { return {width(), height()}; }
    void LayOut();
    void Scrolled();
    void RepositionFrames();
    void PaintViewport(QPainter& painter, const QRect& exposed);
    void RequestScaledCopy();
    void ShowImage(QImage image, int logicalWidth, int logicalHeight);
    void PictureLoaded();
    void EndLoading();

    QWidget* viewport_ = nullptr;
    QScrollBar* horizontal_ = nullptr;
    QScrollBar* vertical_ = nullptr;
    QProgressBar* busy_ = nullptr;     // shown when a decode takes over half a second
    QShortcut* cancelLoad_ = nullptr;  // Escape while a decode runs
    QTimer* busyDelay_ = nullptr;

    QImage source_;
    QImage scaled_;  // source_ at scaled_.size(), the size shown when it was made
    QFutureWatcher<QImage> scaling_;
    struct LoadedPicture {
        QImage image;
        QString error;
        int fullWidth = 0;  // the file's own size, before any reduced decoding
        int fullHeight = 0;
    };
    QFutureWatcher<LoadedPicture> loading_;
    picture_mapping::Size requestedLogical_;
    QString loadingPath_;
    QString loadError_;
    int generation_ = 0;
    int loadingGeneration_ = 0;
    int scalingGeneration_ = 0;

    std::vector<std::unique_ptr<CAOIHandles>> frames_;
    int nextFrameId_ = 100;
    bool fit_ = true;
    bool centre_ = true;
    int mapMode_ = Isotropic;
    picture_mapping::Size logical_;
    picture_mapping::Size displayed_;
    int scrollX_ = 0;
    int scrollY_ = 0;
    bool updatingBars_ = false;
};
