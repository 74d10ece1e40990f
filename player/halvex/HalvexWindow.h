#pragma once
// The player's window: no frame of its own, seven frame pieces around the movie panel,
// sized to the movie; turns the panel's commands into player calls, steps between slides
// by their frame labels ("__slide%d", the current number in "__iSlide"), goes full screen
// on request and, when the show asks for it, closes at the movie's last frame.

#include <QTimer>
#include <QWidget>
#include <array>
#include <cstdint>
#include <string>

#include "player/halvex/FramePiece.h"
#include "player/halvex/PlayPanel.h"

namespace halvex {

struct ShowSettings {
    bool selfPlaying = false;
    std::uint32_t flags = 0;  // 0x01 full screen, 0x02 close at the last frame
    std::string moviePath;    // empty: none
    std::string iconPath;     // a stored icon, or empty
    std::string programPath;  // names the window of a self-playing show
};

class HalvexWindow : public QWidget {
    Q_OBJECT
  public:
    explicit HalvexWindow(const ShowSettings& settings);

    static constexpr int kBorder = 24;
    static constexpr int kMinimumMovie = 160;
    static constexpr int kEmptyMovie = 380;

    // Loads and plays a movie; false for an empty path. A movie that cannot be read is
    // reported in a message box and not loaded; the window is sized all the same.
    bool LoadMovie(const std::string& path);
    void RunCommand(int id);

    PlayPanel& Panel() { return *panel_; }
    FramePiece& Piece(PieceKind kind) { return *pieces_[std::size_t(kind)]; }
    bool Paused() const { return paused_; }
    QString Title() const { return title_; }
    // Called by the 125 ms timer: closes at the last frame when the show asks for it.
    void CheckEndOfShow();

  protected:
    void resizeEvent(QResizeEvent*) override;
    void showEvent(QShowEvent*) override;

  private:
    void SizeToMovie(QSize movie, bool keepPosition);
    void StepSlide(int direction);
    void SetPlaying(bool playing);
    void ShowAbout();

    ShowSettings settings_;
    PlayPanel* panel_;
    std::array<FramePiece*, 7> pieces_{};
    bool paused_ = false;
    bool shown_ = false;
    QString title_;
    QTimer endTimer_;
};

// The label of the slide before or after the current one ("__slide%d"; 0 below the first).
std::string SlideLabel(const std::string& currentSlide, int direction);

}  // namespace halvex
