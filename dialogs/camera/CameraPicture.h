#pragma once
// A slide's picture for the camera editors: rendered to fit inside 768 x 768 pixels on a
// worker thread, so that the editor shows at once and fills in its picture when it comes.

#include <memory>

#include <QFutureWatcher>
#include <QObject>

#include "document/SlidePicture.h"

class WinBitmap;

class CCameraPicture : public QObject {
    Q_OBJECT

  public:
    static constexpr int kSide = 768;

    explicit CCameraPicture(QObject* parent = nullptr);
    ~CCameraPicture() override;

    // Starts rendering; a later call supersedes a render still running.
    void Render(const SlidePicture& picture);
    bool IsRendering() const { return watcher_.isRunning(); }
    // The last picture rendered; null when that failed.
    const WinBitmap* Picture() const { return picture_.get(); }
    int Width() const;
    int Height() const;

  signals:
    void rendered(bool ok);

  private:
    void Arrived();

    std::shared_ptr<WinBitmap> picture_;
    std::shared_ptr<WinBitmap> retired_;
    QFutureWatcher<std::shared_ptr<WinBitmap>> watcher_;
    int generation_ = 0;
    int runningGeneration_ = 0;
};
