#include "moviebuilder/records/TransitionOutput.h"

void AddToMovie(const SlideTransition& transition, FlashSlideShow& movie, MovieCharacter& from,
                MovieCharacter& to) {
    TransitionSettings settings;
    settings.duration = transition.GetDuration();
    settings.shadowMatte = transition.shadowMatte;
    settings.outgoingAlpha = transition.outgoingAlpha;
    settings.incomingAlpha = transition.incomingAlpha;
    switch (GetTransitionIndex(transition)) {
        case 0:
            transition::Popup(movie, from, to, settings);
            break;
        case 2:
            transition::Fade(movie, from, to, settings);
            break;
        default:  // 1 Dissolve; the moving and masked kinds (3 to 10) come with their writers
            transition::Dissolve(movie, from, to, settings);
            break;
    }
}
