#pragma once
// "Preview": the show's movie built in preview mode into a temporary file and played in the
// Flash play panel, with the slide number and running time beside it and Close,
// Properties..., Full Screen and Actual Size. The window drives the movie only through the
// control's members and the movie's controller clip "/__togglepp" (frames 2 play, 3 pause,
// 4 next slide, 5 previous slide, 6 rewind) and reads "__iSlide" and "/:__bPlaying".
//
// Owns the temporary movie: each successful rebuild replaces it, and it is deleted when
// the window closes. A failed first build ends the window (the build reported why); a
// failed rebuild keeps the movie that plays. Edits reach the document only through its
// show properties command (one undo step) and its actual-size flag.

#include <string>

#include <QDialog>
#include <QSize>
#include <QTimer>

class BuildObserver;
class CCylinderButton;
class CSubDlgFlashPlay;
class CTrevoltDoc;
class QLabel;

class CDlgPreviewShow : public QDialog {
    Q_OBJECT
  public:
    static constexpr int kTemplateId = 154;
    static constexpr int kCloseId = 2;
    static constexpr int kPropertiesId = 1016;
    static constexpr int kFullScreenId = 1017;
    static constexpr int kActualSizeId = 1029;
    static constexpr int kPanelId = 1084;
    static constexpr int kSlideNumberId = 1064;
    static constexpr int kTimeId = 1045;
    static constexpr int kSlideLabelId = 1087;
    static constexpr int kTimeLabelId = 1088;
    static constexpr int kIconId = 1094;
    static constexpr int kTimerMilliseconds = 125;
    // The panel never gets smaller than this (pixels).
    static constexpr int kMinimumPanelWidth = 200;
    static constexpr int kMinimumPanelHeight = 240;

    CDlgPreviewShow(CTrevoltDoc& document, BuildObserver& observer, QWidget* parent = nullptr);
    ~CDlgPreviewShow() override;

    // The client size the window opens at and leaves behind (pixels; 0 x 0: its own).
    QSize savedClientSize;
    // The monitor Full Screen uses: 0 the preview's own, n monitor n of the system's list.
    int fullScreenMonitor = 0;

    // Builds the movie and lays the window out; false when the build failed or was
    // cancelled (the window must not be shown then).
    bool Initialize();
    // Initialize, then the window modally; QDialog::Rejected when the build failed.
    int DoModal();

    // Builds the movie into a new temporary file and plays it; false (the old movie kept)
    // when the build failed.
    bool LoadPreviewMovie();
    // The timer's work: the time and slide shown, the paused state read from the movie.
    void OnTimer();

    // The commands of the buttons and the play bar.
    void OnProperties();
    void OnFullScreen();
    void OnActualSize();
    void OnRewind();
    void OnPause();
    void OnPlay();
    void OnFrameLeft();
    void OnFrameRight();
    // Next slide for a positive direction, else the previous one; the movie's state stays.
    void StepSlide(int direction);

    bool IsPaused() const { return paused_; }
    const std::wstring& MoviePath() const { return moviePath_; }
    CSubDlgFlashPlay& Panel() const { return *panel_; }

    // The running time as minutes, seconds and frames ("%02d:%02d:%02d") of a frame number
    // at a frame rate (frames a second, at least 1).
    static std::wstring FormatTime(long frame, int rate);

  public slots:
    // Close, Escape and Enter: leave full screen, or else close, keeping the client size
    // and deleting the movie.
    void reject() override;
    void accept() override { reject(); }

  protected:
    void resizeEvent(QResizeEvent* e) override;

  private:
    void OnCommand(int id);
    void SetPaused(bool paused);
    void GotoControlFrame(long frame);
    void DeleteMovie();

    std::wstring moviePath_;
    CTrevoltDoc& document_;
    BuildObserver& observer_;
    CCylinderButton* close_;
    CCylinderButton* properties_;
    CCylinderButton* fullScreen_;
    CCylinderButton* actualSize_;
    QLabel* slideNumber_;
    QLabel* time_;
    CSubDlgFlashPlay* panel_;
    bool paused_ = true;
    long lastFrame_ = 0;
    int slideCount_ = 0;
    QSize actualSizeTarget_;  // the size Actual Size asked for; any other is the user's
    QTimer timer_;
};
