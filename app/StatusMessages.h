#pragma once
// The two registered messages through which status texts and progress reach the main
// window, sent synchronously from the user-interface thread:
//   status text: wParam the pane, the text in the message; result 1.
//   progress:    wParam 0 begin (lParam the number of steps), 1 step, 2 end; result 1,
//                for a step 0 when the user cancelled.

#include "platform/wintypes.h"

inline constexpr const wchar_t* kStatusTextMessageName = L"{0E2EC3C2-DF49-43ad-A451-11B56271AC87}";
inline constexpr const wchar_t* kProgressMessageName = L"{6DF380AF-5082-4f63-AE6C-90FE8B648C11}";

UINT StatusTextMessage();
UINT ProgressMessage();

enum ProgressCode { kProgressBegin = 0, kProgressStep = 1, kProgressEnd = 2 };

// Status-bar panes: the message pane, the progress pane, and the current slide (also the
// size report after a movie build).
enum StatusPane { kMessagePane = 0, kProgressPane = 1, kSlidePane = 2 };
