#pragma once
// Times typed as minutes and seconds: "1:30" and "90" are both 90 seconds, "1:30.5" is
// 90.5; loading shows "%d:%02d.%1d" (or "%d:%02d" when the tenths are 0).

#include <optional>
#include <string>

class DataExchange;

// Whole minutes before the first colon and seconds after it, or seconds alone; nothing for
// a text that is not such a time.
std::optional<double> ParseMinSec(const std::wstring& text);

// An edit or static of the dialog and its time in seconds. Saving a text that is not a time
// keeps the value as it was.
void DDX_MinSec(DataExchange& dx, int id, double& seconds);
