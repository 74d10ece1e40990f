#pragma once
// A QWidget hosting our player as the Flash control's window: a clock at the movie's frame
// rate steps it, the view fills the widget (the stage fitted in, borders in the movie's
// background colour), mouse moves and the left button reach the movie, the right button
// is swallowed, Escape goes to the host (a signal), Enter too while no movie is loaded, and
// the other keys to the movie (Tab too: Ctrl+Tab leaves it for the window's next control,
// and Enter, the arrows, Home, End, Backspace and Delete); the cursor can be hidden on
// request, and by the movie (Mouse.hide). The clock follows the wall clock: ticks that fall
// behind are all run and drawn once (frames dropped), so the sound, produced tick by tick,
// never drifts from the pictures; it goes to the programs' sound output (SoundOutput).
// getTimer and the interval timers read the wall clock too; intervals are also checked
// between frames.
// The web and mail addresses the movie opens (one for each click or key press it got, as
// the player allows) go to the user's browser or mail program through the link opener.

#include <QElapsedTimer>
#include <QImage>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "platform/swfplayer/FlashControl.h"
#include "platform/swfplayer/Player.h"
#include "platform/swfplayer/widget/SoundOutput.h"

namespace swfplayer {

class PlayerWidget : public QWidget {
    Q_OBJECT
  public:
    explicit PlayerWidget(QWidget* parent = nullptr);
    ~PlayerWidget() override;

    Player& GetPlayer() { return player_; }
    FlashControl& Control() { return control_; }
    // Loads a movie and starts the clock at its frame rate; MovieError on failure.
    void SetMovie(const std::string& path);
    void SetCursorHidden(bool hidden);

  signals:
    void mouseMoved(QPoint position);
    void enterPressed();
    void escapePressed();

  protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent*) override;
    // The view follows the widget at once: a movie that is not scaled sees its stage grow.
    void resizeEvent(QResizeEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

  private:
    // How often the clock checks the interval timers between frames (Flash's resolution).
    static constexpr int kTimerCheckMs = 10;
    void Tick();
    void OpenAudio();
    // The arrow, the hand over a button, or none while the host or the movie hides it.
    void UpdateCursor();

    Player player_;
    FlashControl control_{player_};
    QTimer clock_;
    QElapsedTimer wall_;
    std::int64_t ticks_ = 0;  // ticks run since wall_ started
    DeviceSoundOutput sound_;
    bool cursorHidden_ = false;      // by the host (SetCursorHidden)
    bool movieHidesCursor_ = false;  // by the movie (Mouse.hide)
};

// The Windows virtual-key code of a Qt key (0 when it has none).
int VirtualKey(int qtKey);

// Opens an address with the user's browser or mail program; false when it could not.
using LinkOpener = std::function<bool(const std::string& url)>;
// The opener every player widget uses (by default the desktop's, through xdg-open); tests
// put a fake in its place. Returns the one it replaces.
LinkOpener SetLinkOpener(LinkOpener opener);
// An address a movie opens: a well-formed http or https address with a host, or a mailto
// address, goes to the link opener in its encoded form (true when opened); anything else is
// refused.
bool OpenMovieLink(const std::string& url);

}  // namespace swfplayer
