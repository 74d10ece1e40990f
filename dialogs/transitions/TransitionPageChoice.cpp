#include "dialogs/transitions/TransitionPageChoice.h"

#include "content/SlideTransition.h"

TransitionPage TransitionPageForIndex(int index) {
    // Registry order: None, Dissolve, Fade, Zoom, Push, Spin, Wipe, Window, Album, Cube, Blinds.
    switch (index) {
        case 4:
            return TransitionPage::kPush;
        case 5:
            return TransitionPage::kSpin;
        case 6:
            return TransitionPage::kWipe;
        case 7:
            return TransitionPage::kWindow;
        case 8:
            return TransitionPage::kAlbum;
        case 9:
            return TransitionPage::kCube;
        case 10:
            return TransitionPage::kBlinds;
        default:
            return TransitionPage::kNone;
    }
}

TransitionPage TransitionPageFor(const SlideTransition& transition) {
    return TransitionPageForIndex(GetTransitionIndex(transition));
}

int TransitionPageTemplate(TransitionPage page) {
    switch (page) {
        case TransitionPage::kPush:
            return 170;
        case TransitionPage::kSpin:
            return 171;
        case TransitionPage::kWipe:
            return 172;
        case TransitionPage::kWindow:
            return 173;
        case TransitionPage::kAlbum:
            return 279;
        case TransitionPage::kCube:
            return 280;
        case TransitionPage::kBlinds:
            return 281;
        case TransitionPage::kNone:
            break;
    }
    return 0;
}
