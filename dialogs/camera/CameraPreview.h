#pragma once
// The camera editors' preview: the slide with its move built into a one-slide movie on a
// worker thread and played in a play panel laid over the editor's picture, with the
// Back, Pause, Play, Forward and close bar. Escape stops a build that is still running.

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include <QFutureWatcher>
#include <QObject>
#include <QRect>

#include "moviebuilder/driver/BuildObserver.h"

class CSubDlgFlashPlay;
class QProgressBar;
class QShortcut;
class QTimer;
class QWidget;
class SlideRecord;

// Cancels a preview build from its frame steps once the flag is set (null: never).
class PreviewCancelObserver : public BuildObserver {
  public:
    explicit PreviewCancelObserver(const std::atomic_bool* cancel) : cancel_(cancel) {}
    bool StepProgress() override { return cancel_ && cancel_->load(); }

  private:
    const std::atomic_bool* cancel_;
};

// The slide (its transition replaced by "None" of 0 ms) as the only slide of a default
// show of that movie size, built in preview mode and saved to the path. Empty when the
// movie was written, else why not (nothing is then written).
std::wstring BuildCameraPreviewMovie(SlideRecord& slide, const std::wstring& path, int width, int height,
                                     const std::atomic_bool* cancel = nullptr);

class CCameraPreview : public QObject {
    Q_OBJECT

  public:
    static constexpr int kPlaceholderId = 1160;
    enum Command { kBack = 32847, kPause = 32848, kPlay = 32849, kForward = 32850, kClose = 32939 };
    // "An error occurred creating the preview:\n%s"
    static std::wstring ErrorText(const std::wstring& reason);

    // The preview movie goes to a new temporary file, deleted with the preview.
    explicit CCameraPreview(QWidget* host);
    ~CCameraPreview() override;

    // The movie's file-system path.
    const std::wstring& Path() const { return path_; }
    // Builds a copy of the slide; the panel then covers the area (host pixels).
    void Start(const SlideRecord& slide, int width, int height, const QRect& area);
    // Writes a movie to the path on a worker thread; empty when written, else why not.
    using MovieBuilder = std::function<std::wstring(const std::wstring& path, const std::atomic_bool* cancel)>;
    // Builds with the given builder (which owns copies of what it needs) instead.
    void Start(MovieBuilder build, const QRect& area);
    // Stops a build, deletes the panel.
    void Close();
    bool IsActive() const { return active_; }
    bool IsBuilding() const { return watcher_.isRunning(); }
    bool IsPaused() const { return paused_; }
    CSubDlgFlashPlay* Panel() const { return panel_; }
    void SetArea(const QRect& area);

  signals:
    // The host hides its picture and disables its controls.
    void started();
    // The host shows its picture and enables its controls again.
    void closed();
    // The movie is loaded in the panel.
    void shown();

  private:
    void Built();
    void OnCommand(int command);

    QWidget* host_;
    std::wstring path_;
    QRect area_;
    bool active_ = false;
    bool paused_ = false;
    CSubDlgFlashPlay* panel_ = nullptr;
    QProgressBar* busy_ = nullptr;
    QTimer* busyDelay_ = nullptr;
    QShortcut* escape_ = nullptr;
    std::shared_ptr<std::atomic_bool> cancel_;
    QFutureWatcher<std::wstring> watcher_;
};
