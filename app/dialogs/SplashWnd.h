#pragma once
// The splash window: the start-up picture (JPEG 117) with "Build n" over the main window
// while the program comes up, for 5,000 ms or until the user presses a key or a mouse
// button anywhere in the program. That key or click is swallowed. Closing it runs the
// caller's start-up prompts (after the closing input has been handled), so they appear
// only once the splash is gone, and only when it was shown.
//
// One splash at a time; user-interface thread only.

#include <functional>

#include <QImage>
#include <QWidget>

class CSplashWnd : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kPicture = 117;
    static constexpr int kShowMilliseconds = 5000;
    // Where the build text goes (left, top aligned), whatever the picture's size.
    static constexpr QRect kBuildTextRect{QPoint(350, 250), QPoint(449, 399)};

    // Shows nothing while off (the start-up turns it off when the command line opens a file).
    static void EnableSplashScreen(bool enable);
    // Shows the splash centred over the frame, unless it is off or one is shown already.
    // startupPrompts: run when it closes. True when a splash window was shown; without its
    // picture there is none, and the caller's prompts are not run.
    static bool ShowSplashScreen(QWidget* frame, std::function<void()> startupPrompts);
    // Closes the splash (when one is shown), repaints the frame and runs the prompts.
    static void HideSplashScreen();
    // The one splash window; null when none is shown.
    static CSplashWnd* Current();

    // A splash of that picture and build number; ShowSplashScreen makes the program's own.
    CSplashWnd(const QImage& picture, unsigned build, QWidget* frame);
    ~CSplashWnd() override;

  protected:
    void paintEvent(QPaintEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

  private:
    QImage picture_;
    unsigned build_;
    std::function<void()> prompts_;
};
