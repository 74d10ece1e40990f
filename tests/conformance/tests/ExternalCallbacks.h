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

// Appends to list the registration of body as the callback name: an anonymous function of
// the signature ("(a,b)") handed to flash.external.ExternalInterface.addCallback.
void RegisterCallback(swf::FActionList& list, const char* name, const char* signature,
                      const swf::FActionList& body);

}  // namespace rig
