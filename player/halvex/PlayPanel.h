#pragma once
// The player's movie panel: our player's widget over a bar of play buttons (24 pixels),
// full screen by taking the panel out of its window (the bar then hidden until the mouse
// reaches the bottom 20 pixels, the cursor hidden after four seconds without movement).
// The panel interprets no button: each sends its command id to the host, as do Enter
// (IDOK) and Escape (IDCANCEL).

#include <QRect>
#include <QTimer>
#include <QWidget>
#include <vector>

#include "platform/swfplayer/widget/PlayerWidget.h"

class QToolButton;

namespace halvex {

// Command ids of the player's buttons.
enum Command : int {
    kCmdOk = 1,
    kCmdCancel = 2,
    kCmdPlay = 32771,
    kCmdPause = 32772,
    kCmdOpen = 32773,
    kCmdExit = 32774,
    kCmdFullScreen = 32775,
    kCmdPrevSlide = 37776,
    kCmdNextSlide = 37777,
};

// The buttons, left to right, of a standalone player and of a stored show.
const std::vector<int>& StandaloneButtons();
const std::vector<int>& StoredShowButtons();
// The tool tip of a command's button.
QString CommandText(int command);

class PlayPanel : public QWidget {
    Q_OBJECT
  public:
    PlayPanel(const std::vector<int>& buttons, QWidget* host);

    swfplayer::PlayerWidget& Movie() { return *movie_; }
    // Loads the movie into the player; false (and the reason) when it cannot be read.
    bool LoadMovie(const std::string& path, QString* error);
    QSize MovieSize() const { return movieSize_; }
    int MovieFrameCount() const { return frameCount_; }

    void SetButtonPressed(int index, bool pressed);
    void EnableButton(int index, bool enabled);
    QToolButton* Button(int index) { return buttons_.at(std::size_t(index)); }

    bool IsFullScreen() const { return fullScreen_; }
    void EnterFullScreen();
    void ExitFullScreen();

    static constexpr int kBarHeight = 24;

  signals:
    void command(int id);

  protected:
    void resizeEvent(QResizeEvent*) override;
    void changeEvent(QEvent* e) override;

  private:
    void Layout();
    void OnMouseMoved(QPoint position);

    QWidget* host_;
    swfplayer::PlayerWidget* movie_;
    QWidget* bar_;
    std::vector<QToolButton*> buttons_;
    QSize movieSize_{380, 380};
    int frameCount_ = 0;
    bool fullScreen_ = false;
    QRect windowedGeometry_;
    QTimer cursorTimer_;
};

}  // namespace halvex
