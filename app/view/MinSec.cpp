/*
 * Converts typed minutes and seconds to a number of seconds and back for a dialog field.
 */
#include "app/view/MinSec.h"

#include "controls/dialogs/DataExchange.h"
#include "document/FormatTime.h"

std::optional<double> ParseMinSec(const std::wstring& text) {
    // Only the first colon splits the text, so "1:2:3" leaves "2:3" to be read as seconds.
    const auto colon = text.find(L':');
    double seconds = 0;
    if (colon == std::wstring::npos) {
        if (!ParseNumber(text, seconds)) return std::nullopt;
        return seconds;
    }
    std::int64_t minutes = 0;
    if (!ParseInteger(text.substr(0, colon), minutes) || !ParseNumber(text.substr(colon + 1), seconds))
        return std::nullopt;
    // "1:30.5" gives 1 * 60 + 30.5 = 90.5.
    return double(minutes) * 60 + seconds;
}

void DDX_MinSec(DataExchange& dx, int id, double& seconds) {
    std::wstring text;
    if (dx.Saving()) {
        DDX_Text(dx, id, text);
        if (const auto parsed = ParseMinSec(text)) seconds = *parsed;
    } else {
        text = FormatSeconds(seconds);
        DDX_Text(dx, id, text);
    }
}
