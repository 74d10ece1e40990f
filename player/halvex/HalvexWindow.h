#pragma once
// The player's window: no frame of its own, seven sculpted frame buttons around the Flash
// play panel, sized to the movie; turns the panel's commands into player calls, steps
// between slides by their frame labels ("__slide%d", the current number in "__iSlide"),
// goes full screen on request and, when the show asks for it, closes once the movie has
// reached its last frame (a looping show on its way back to the start included).

#include <QTimer>
#include <QWidget>
#include <atomic>
#include <cstdint>
#include <string>

#include "controls/playpanel/FlashPlayPanel.h"
#include "player/halvex/FrameButtons.h"

namespace halvex {

struct ShowSettings {
    bool selfPlaying = false;
    std::uint32_t flags = 0;  // 0x01 full screen, 0x02 close at the last frame
    std::string moviePath;    // empty: none
    std::string iconPath;     // a stored icon, or empty
    std::string programPath;  // names the window of a self-playing show
    // Set when the program is ending: the movie's running script stops at once.
    const std::atomic<bool>* stopFlag = nullptr;
};

// Command ids of the panel's buttons (and Enter and Escape).
enum Command : int {
    kCmdOk = IDOK,
    kCmdCancel = IDCANCEL,
    kCmdPlay = 32771,
    kCmdPause = 32772,
    kCmdOpen = 32773,
    kCmdExit = 32774,
    kCmdFullScreen = 32775,
    kCmdPrevSlide = 37776,
    kCmdNextSlide = 37777,
};

// Control ids of the window's items.
enum FrameItem : int {
    kPanelId = 1013,
    kSysMenuButtonId = 1011,
    kTitleButtonId = 1007,
    kTopRightId = 1008,
    kBottomLeftId = 1009,
    kBottomRightId = 1004,
    kLeftEdgeId = 1010,
    kRightEdgeId = 1005,
};

class HalvexWindow : public QWidget {
    Q_OBJECT
  public:
    explicit HalvexWindow(const ShowSettings& settings);

    static constexpr int kBorder = 24;
    static constexpr int kMinimumMovie = 160;
    static constexpr int kEmptyMovie = 380;

    // Loads and plays a movie; false for an empty path. A movie that cannot be read is
    // reported in a message box and not loaded; the window is sized all the same (to the
    // last movie's size, or the empty area when there was none).
    bool LoadMovie(const std::string& path);
    void RunCommand(int id);
    // A window-menu command: the About box for ids 16 to 31, the standard ones otherwise.
    void RunSystemCommand(int id);

    CSubDlgFlashPlay& Panel() { return *panel_; }
    // A frame button by its control id; null for another id.
    QAbstractButton* FrameButton(int id) const;
    CTitleSculptButton& TitleBar() { return *title_; }
    CSysMenuSculptButton& SysMenuButton() { return *sysMenu_; }
    const CSystemMenu& SystemMenu() const { return menu_; }
    bool Paused() const { return paused_; }
    QString Title() const { return titleText_; }
    // Called by the 125 ms timer: when the show asks for it, closes once the movie is on or
    // has passed its last frame.
    void CheckEndOfShow();

  protected:
    void resizeEvent(QResizeEvent*) override;
    // Presses on the decorative frame pieces reach the window: they size it, as the thick
    // frame around them would.
    void mousePressEvent(QMouseEvent* e) override;
    void showEvent(QShowEvent*) override;
    void closeEvent(QCloseEvent*) override;

  private:
    void SizeToMovie(QSize movie, bool keepPosition);
    void StepSlide(int direction);
    void SetPlaying(bool playing);
    void SetTitle(const QString& title);
    void EnableMovieButtons(bool enabled);

    ShowSettings settings_;
    CSystemMenu menu_;
    CSubDlgFlashPlay* panel_;
    CSysMenuSculptButton* sysMenu_;
    CTitleSculptButton* title_;
    bool paused_ = false;
    bool shown_ = false;
    QString titleText_;
    QTimer endTimer_;
};

// The label of the slide before or after the current one ("__slide%d"; 0 below the first).
std::string SlideLabel(const std::string& currentSlide, int direction);

// The window edges a press at `at` sizes, for a window of `size` framed by pieces `border`
// wide: the side pieces size their side, the corner pieces both of theirs; none elsewhere.
Qt::Edges SizingEdges(QPoint at, QSize size, int border);

}  // namespace halvex
