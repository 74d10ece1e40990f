#pragma once
// Full-screen display modes: the choice of the smallest usable display mode that holds a
// movie of a requested size. The choice is a pure function of a mode list. The program
// never changes the display's mode: FullScreenMode lists only the primary screen's
// current mode, so a request either fits the screen as it is (switched, with nothing to
// undo) or fails with the message the user is shown.

#include <functional>
#include <string>
#include <vector>

struct DisplayMode {
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;
    int frequency = 0;    // hertz
    int orientation = 0;  // 0: the default orientation
};

// The usable modes among mode numbers 0 .. 99: enumerate(number, mode) fills a mode and
// returns false past the last one (the walk stops there); a mode is kept when its
// orientation is the default and test(mode) accepts it.
std::vector<DisplayMode> CollectDisplayModes(const std::function<bool(int, DisplayMode&)>& enumerate,
                                             const std::function<bool(const DisplayMode&)>& test);

struct DisplayModeChoice {
    int index = -1;        // into the list; -1 when none
    std::wstring message;  // empty when a mode was chosen
};

// Among modes of more than 15 bits per pixel and at least 640 x 480, the one whose area
// exceeds the requested area (width x height) by the least (first in list order on a tie;
// by area alone, so a narrower mode can win); then, of the modes of exactly that size, the
// deepest, preferring the current mode's refresh rate among equally deep ones.
DisplayModeChoice ChooseDisplayMode(const std::vector<DisplayMode>& modes, int width, int height,
                                    const DisplayMode& current);

class FullScreenMode {
  public:
    // Chooses a mode for a movie of that size (pixels) on the primary screen.
    FullScreenMode(int width, int height);
    // With a given current mode and list (for hosts that know their display).
    FullScreenMode(int width, int height, const DisplayMode& current, const std::vector<DisplayMode>& modes);
    ~FullScreenMode();
    FullScreenMode(const FullScreenMode&) = delete;
    FullScreenMode& operator=(const FullScreenMode&) = delete;

    bool IsSwitched() const { return switched_; }
    // The chosen mode's size; (0, 0) when none was chosen.
    std::pair<int, int> GetModeSize() const;
    // Why it failed; empty when all went well.
    const std::wstring& GetMessage() const { return message_; }

  private:
    void Choose(int width, int height);

    bool switched_ = false;
    int index_ = -1;
    std::wstring message_;
    DisplayMode current_;
    std::vector<DisplayMode> modes_;
};

// The primary screen's current mode (from the window system); a zero mode without a screen.
DisplayMode CurrentDisplayMode();
