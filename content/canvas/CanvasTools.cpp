// The canvas's tool windows: the Unicode character map shown beside a focused text box and
// the snap grid's settings.
#include "content/canvas/TagPlacement.h"

#include "content/TandGObj.h"

void CTagPlacement::ToggleCharacterMap() {
    characterMapWanted_ = !characterMapWanted_;
    UpdateCharacterMap();
}

void CTagPlacement::UpdateCharacterMap() {}

void CTagPlacement::OpenSnapGridSettings() {}
