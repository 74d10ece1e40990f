#pragma once
// The check for a newer version of the program: when the automatic check is due, the
// request to the maker's update page and how its reply says that an update exists.

#include <cstdint>
#include <string>

#include "platform/wintypes.h"

// The product number the update page knows the program by.
inline constexpr int kUpdateProductNumber = 5;

// Whole days since the last check (seconds since 1970, local clock): the check is due for
// kind 1 (daily) after at least 1, for kind 2 (occasionally) after at least 15, never for
// kind 0 nor when the clock went back.
bool IsUpdateCheckDue(DWORD kind, std::int64_t lastCheck, std::int64_t now);

// An update is on offer when the reply holds both "+++|" and "|+++".
bool ReplyOffersUpdate(const std::string& reply);

struct UpdateReply {
    bool answered = false;  // the server answered (with any status)
    long status = 0;        // its HTTP status
    std::string text;       // the reply, or why there was none
};

// Posts "Build=<build>&Product=5" to the update page: 1 second to connect, 3 seconds of
// silence at most. Never throws.
UpdateReply AskForUpdate(const std::string& address, DWORD build);
