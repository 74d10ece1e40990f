#pragma once
// Test-only frame-1 script: Ruffle has none of the old Flash scripting methods, so movies
// under test register ExternalInterface callbacks with those names (the page must allow
// script access). A goto's frame actions run on the player's next tick: wait one frame
// before reading variables after a jump.

#include "swf/ActionList.h"

namespace rig {

// Appends to list: callbacks GetVariable(name) -> value, TGotoLabel(label) (go to and
// stop), TGotoFrame(n) (0-based, go to and stop).
void AddScriptingCallbacks(swf::FActionList& list);

}  // namespace rig
