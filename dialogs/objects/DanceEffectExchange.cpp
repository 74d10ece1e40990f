/*
 * Moves an effect's start time and start mode between their stored form and two dialog controls,
 * converting milliseconds to seconds and back.
 */
#include "dialogs/objects/DanceEffectExchange.h"

#include <cmath>

#include "content/DanceEffect.h"

namespace {
// In milliseconds this is 4,294,967,000, which still fits a DWORD; one second more would not.
constexpr double kLongestStartSeconds = 4294967;
}

void DDX_DanceEffect(DataExchange& dx, int editId, int comboId, DanceEffect& effect) {
    double seconds = effect.startTime / 1000.0;
    DDX_Text(dx, editId, seconds);
    if (dx.Saving()) {
        DDV_MinMaxDouble(dx, seconds, 0, kLongestStartSeconds);
        effect.startTime = DWORD(std::floor(seconds * 1000 + 0.5));
    }
    int mode = int(effect.startMode);
    DDX_CBIndex(dx, comboId, mode);
    if (dx.Saving() && mode >= 0) effect.startMode = DWORD(mode);
}
