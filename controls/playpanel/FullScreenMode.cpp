#include "controls/playpanel/FullScreenMode.h"

#include <QGuiApplication>
#include <QScreen>

std::vector<DisplayMode> CollectDisplayModes(const std::function<bool(int, DisplayMode&)>& enumerate,
                                             const std::function<bool(const DisplayMode&)>& test) {
    std::vector<DisplayMode> modes;
    for (int number = 0; number < 100; ++number) {
        DisplayMode mode;
        if (!enumerate(number, mode)) break;
        if (mode.orientation == 0 && test(mode)) modes.push_back(mode);
    }
    return modes;
}

DisplayModeChoice ChooseDisplayMode(const std::vector<DisplayMode>& modes, int width, int height,
                                    const DisplayMode& current) {
    DisplayModeChoice choice;
    if (modes.empty()) {
        choice.message = L"No compatible display modes found";
        return choice;
    }
    const long long requested = static_cast<long long>(width) * height;
    int sized = -1;
    long long best = 0;
    for (std::size_t i = 0; i < modes.size(); ++i) {
        const DisplayMode& m = modes[i];
        if (m.bitsPerPixel <= 15 || m.width <= 639 || m.height <= 479) continue;
        const long long excess = static_cast<long long>(m.width) * m.height - requested;
        if (excess < 0) continue;
        if (sized < 0 || excess < best) {
            sized = int(i);
            best = excess;
        }
    }
    if (sized < 0) {
        choice.message = L"No compatible display modes found (2)";
        return choice;
    }
    const int w = modes[std::size_t(sized)].width, h = modes[std::size_t(sized)].height;
    int depth = 0;
    for (std::size_t i = 0; i < modes.size(); ++i) {
        const DisplayMode& m = modes[i];
        if (m.width != w || m.height != h) continue;
        if (m.bitsPerPixel > depth || (m.bitsPerPixel == depth && m.frequency == current.frequency)) {
            depth = m.bitsPerPixel;
            choice.index = int(i);
        }
    }
    if (choice.index < 0) choice.message = L"No compatible display modes found (3)";
    return choice;
}

DisplayMode CurrentDisplayMode() {
    DisplayMode mode;
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return mode;
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return mode;
    const QSize pixels = screen->size() * screen->devicePixelRatio();
    mode.width = pixels.width();
    mode.height = pixels.height();
    mode.bitsPerPixel = screen->depth();
    mode.frequency = int(screen->refreshRate() + 0.5);
    return mode;
}

FullScreenMode::FullScreenMode(int width, int height) : current_(CurrentDisplayMode()) {
    if (current_.width <= 0 || current_.height <= 0) {
        message_ = L"EnumDisplaySettings: no display";
        return;
    }
    // The only mode the program uses is the one in force.
    modes_ = {current_};
    Choose(width, height);
}

FullScreenMode::FullScreenMode(int width, int height, const DisplayMode& current,
                               const std::vector<DisplayMode>& modes)
    : current_(current), modes_(modes) {
    Choose(width, height);
}

FullScreenMode::~FullScreenMode() {
    // Nothing was changed on the display, so nothing is put back.
    switched_ = false;
}

void FullScreenMode::Choose(int width, int height) {
    const DisplayModeChoice choice = ChooseDisplayMode(modes_, width, height, current_);
    index_ = choice.index;
    message_ = choice.message;
    switched_ = index_ >= 0;
}

std::pair<int, int> FullScreenMode::GetModeSize() const {
    if (index_ < 0) return {0, 0};
    return {modes_[std::size_t(index_)].width, modes_[std::size_t(index_)].height};
}
