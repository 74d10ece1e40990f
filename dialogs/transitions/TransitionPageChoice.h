#pragma once
// Which options page a transition kind shows: seven kinds have one, None, Dissolve, Fade
// and Zoom none. Kept free of widgets so that hosts can ask before making anything.

class SlideTransition;

enum class TransitionPage { kNone, kPush, kSpin, kWipe, kWindow, kAlbum, kCube, kBlinds };

// By the transition's kind (its registry index); a kind the registry does not know has none.
TransitionPage TransitionPageFor(const SlideTransition& transition);
TransitionPage TransitionPageForIndex(int index);
// The page's template id (170 to 173, 279 to 281); 0 for none.
int TransitionPageTemplate(TransitionPage page);
inline bool TransitionHasOptions(const SlideTransition& transition) {
    return TransitionPageFor(transition) != TransitionPage::kNone;
}
