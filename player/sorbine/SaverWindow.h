#pragma once
// The screen saver's movie windows: the movie, looping, filling either the whole primary
// screen (FullScreen: on top, no cursor, ended by the user: a second mouse position, a
// button, a key, or losing the focus) or another program's window (a preview or
// XScreenSaver's window, ended from outside).

#include <QPoint>
#include <QTimer>
#include <QWidget>

#include "platform/swfplayer/widget/PlayerWidget.h"

namespace sorbine {

class SaverWindow : public QWidget {
    Q_OBJECT
  public:
    enum class Kind { FullScreen, Embedded };
    SaverWindow(Kind kind, const std::string& movie, const QString& title);

    enum class Started { Yes, MovieUnplayable, NoSuchWindow };
    // Shows the window: full screen after a second, or inside the window numbered window
    // (NoSuchWindow when this display has none of that number).
    Started Start(std::uint64_t window = 0);

    // The user's input: returns true when it ends the saver.
    bool UserMoved(QPoint global);
    swfplayer::PlayerWidget& Movie() { return *movie_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void resizeEvent(QResizeEvent*) override;

  private:
    void End();

    Kind kind_;
    std::string moviePath_;
    swfplayer::PlayerWidget* movie_;
    QPoint last_{-1, -1};
    bool seen_ = false;
    bool ending_ = false;
    QTimer follow_;  // an embedded window follows its host's size
};

}  // namespace sorbine
