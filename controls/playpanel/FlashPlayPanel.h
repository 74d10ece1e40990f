#pragma once
// The Flash play panel: a movie in our player's widget with a sunken frame around it and a
// bar of flat cylinder buttons under it, placed in a host window where the host reserved a
// placeholder. The panel does not interpret its buttons: every command (the bar's, and
// Enter and Escape as IDOK and IDCANCEL) goes to the host through command(). Full screen
// takes the panel out of its host onto a monitor, frameless and on top, and hides the bar
// and, after a while without mouse movement, the cursor; the bar shows again while the
// mouse is in the bottom 20 pixels of the movie.

#include <memory>
#include <string>
#include <vector>

#include <QRect>
#include <QTimer>
#include <QWidget>

#include "platform/Win32Types.h"
#include "platform/msgbox/MessageBoxHook.h"
#include "platform/swfplayer/widget/PlayerWidget.h"

class CCylinderButtonBar2;
class FullScreenMode;
class QFrame;
class QLayout;

// The panel's bar: the strip of button images (bitmap resource, one image per button), the
// width of one image, the control id of the player, and one command id per button.
struct FlashPlayBarSpec {
    UINT bitmapId;
    int imageWidth;
    int reserved;
    int flashControlId;
    std::vector<int> commands;
};

// The bars of the program's hosts.
const FlashPlayBarSpec& PreviewPlayBar();           // preview window
const FlashPlayBarSpec& TransitionPlayBar();        // transition page, camera-move editors
const FlashPlayBarSpec& PlayerStandalonePlayBar();  // the player with a movie of the user's
const FlashPlayBarSpec& PlayerStoredShowPlayBar();  // the player of a stored show

// The player control of the panel: hides the cursor after hideDelay / 33 timer ticks
// without mouse movement (while hiding is enabled) and reports whether the mouse is in
// the bottom 20 pixels. Its timer ticks every 33 ms while hiding is enabled.
class CFlashSubClass : public swfplayer::PlayerWidget {
    Q_OBJECT
  public:
    static constexpr int kHideDelay = 4000;  // milliseconds
    static constexpr int kTickMilliseconds = 33;

    explicit CFlashSubClass(QWidget* parent = nullptr);

    void EnableCursorHiding(bool enable);
    bool IsCursorHidingEnabled() const { return hidingEnabled_; }
    bool IsCursorHidden() const { return cursorHidden_; }
    void SetCursorHiddenFlag(bool hidden);
    int Countdown() const { return countdown_; }
    int BarRevealLine() const { return revealLine_; }

    // One timer tick: counts down, and at 0 hides the cursor.
    void OnTimerTick();
    // A mouse move at a position in the control (what a real move does before the movie
    // sees it).
    void OnMouseMoved(QPoint position);

  signals:
    // The mouse moved while hiding is enabled: true when it is below the reveal line.
    void barReveal(bool below);

  protected:
    void mouseMoveEvent(QMouseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

  private:
    bool hidingEnabled_ = false;
    bool cursorHidden_ = false;
    int countdown_ = -1;
    QPoint last_{-1, -1};
    int revealLine_ = -20;
    QTimer ticks_;
};

class CSubDlgFlashPlay : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kBarId = 400;
    static constexpr int kFrameId = 401;
    static constexpr int kBarHeight = 24;

    explicit CSubDlgFlashPlay(const FlashPlayBarSpec& barSpec, QWidget* parent = nullptr);
    ~CSubDlgFlashPlay() override;

    // Takes the place of the host's child with that control id (its geometry, place in a
    // layout and id); false when the host has no such child.
    bool Create(QWidget* host, int placeholderId);

    // Reads the movie's size and frame count from its header and hands it to the player.
    // A file that cannot be read changes nothing and returns false (and, when asked, why).
    bool LoadMovie(const std::string& path, std::string* reason = nullptr);
    int MovieWidth() const { return movieWidth_; }
    int MovieHeight() const { return movieHeight_; }
    int MovieFrameCount() const { return movieFrames_; }
    // The player shows the movie's last frame (hosts that close at the end ask this).
    bool IsAtLastFrame();

    // Hosts may switch the frame off before the panel is first laid out.
    void SetFrameVisible(bool visible);
    // switchMode: full screen at the smallest display mode that holds the movie (the
    // display itself is never switched: only a screen that already holds it is used);
    // otherwise the work area of monitor `monitor` of the monitor list (-1 or past the
    // list: the monitor nearest the panel).
    void EnterFullScreen(bool switchMode, int monitor = -1);
    void ExitFullScreen();
    bool IsFullScreen() const { return fullScreen_; }
    bool IsBarHidden() const { return barHidden_; }
    // Shows a bar button pressed or not (the host shows play or pause this way).
    void SetButtonPressed(int index, bool pressed);

    CFlashSubClass& Control() { return *flash_; }
    CCylinderButtonBar2& Bar() { return *bar_; }
    QFrame& Frame() { return *frame_; }
    const FlashPlayBarSpec& BarSpec() const { return barSpec_; }

  signals:
    // A command for the host: a bar command, IDOK (Enter) or IDCANCEL (Escape).
    void command(int commandId);

  protected:
    void resizeEvent(QResizeEvent* e) override;
    void changeEvent(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

  private:
    void LayOut();
    void OnBarReveal(bool below);
    void OnKeyCommand(int id);

    FlashPlayBarSpec barSpec_;
    int movieWidth_ = 0;
    int movieHeight_ = 0;
    int movieFrames_ = 0;
    bool frameVisible_ = true;
    CCylinderButtonBar2* bar_;
    CFlashSubClass* flash_;
    QFrame* frame_;
    bool fullScreen_ = false;
    bool barHidden_ = false;
    std::unique_ptr<FullScreenMode> mode_;
    QRect windowedRect_;
    QWidget* host_ = nullptr;
    QWidget* standIn_ = nullptr;  // keeps the panel's place in the host's layout
};
