#pragma once
// The ActionScript of a mouse action: what a click on the movie, a slide or an object does,
// and what runs when a slide or the show ends, written against the controller's names.

#include <cstdint>
#include <functional>
#include <string>

#include "content/MouseAction.h"
#include "swf/ActionList.h"

class FlashSlideShow;

// What the actions need to know of the show being built.
struct MouseActionShow {
    const FlashSlideShow* movie = nullptr;  // its text variables; none without a movie
    int mode = 0;                           // publish mode (3: web page)
    int slideCount = 0;
    // The position of the slide with that id, -1 when there is none.
    std::function<int(std::int32_t id)> findSlideById;
    // Web page: the folder beside the page that holds the movies of "Play a SWF file".
    std::wstring swfFolder;
    // A new "_g_" variable that every slide sets to the mail link's URL for that slide
    // (its subject and body hold text variables); null: such links are written as they are.
    std::function<std::string(const MailLink&)> registerMailVariable;
};

// Appends the action's script; false when nothing was appended (no action, an unknown
// kind, a jump to a slide that is not in the show).
bool AddMouseActionScript(swf::FActionList& list, const MouseAction& action, const MouseActionShow& show);

// The folder with backslashes turned into "/" and its leading separators removed.
std::wstring NormalizeSeparators(const std::wstring& folder);
