/*
 * Passes a slide transition to the writer for its kind. The settings common to the kinds are
 * copied first; the kind's index then selects the writer and the derived type from which extra
 * options such as direction or blur are read.
 */
#include "moviebuilder/records/TransitionOutput.h"

#include "moviebuilder/movie/TransitionKinds.h"

void AddToMovie(const SlideTransition& transition, FlashSlideShow& movie, MovieCharacter& from,
                MovieCharacter& to) {
    TransitionSettings settings;
    settings.duration = transition.GetDuration();
    settings.shadowMatte = transition.shadowMatte;
    settings.outgoingAlpha = transition.outgoingAlpha;
    settings.incomingAlpha = transition.incomingAlpha;
    // The index alone justifies the unchecked static_casts below: it must match the object's real
    // type, or a case would read members the object does not have. A new kind with options needs
    // its index, its cast and its writer changed together.
    switch (GetTransitionIndex(transition)) {
        case 0:
            transition::Popup(movie, from, to, settings);
            break;
        case 2:
            transition::Fade(movie, from, to, settings);
            break;
        case 3:
            transition::Zoom(movie, from, to, settings);
            break;
        case 4: {
            const auto& push = static_cast<const PushTransition&>(transition);
            transition::Push(movie, from, to, settings, push.direction, push.blur);
            break;
        }
        case 5: {
            // Index 5 is the spin, although its class name does not say so.
            const auto& spin = static_cast<const AuntieEmTransition&>(transition);
            transition::Spin(movie, from, to, settings, spin.angle, spin.blur);
            break;
        }
        case 6:
            transition::Wipe(movie, from, to, settings,
                             static_cast<const WipeTransition&>(transition).direction);
            break;
        case 7: {
            const auto& window = static_cast<const WindowTransition&>(transition);
            // The writer takes a flag, so a non-zero closing value counts as true.
            transition::Window(movie, from, to, settings, window.closing != 0, window.shape);
            break;
        }
        case 8:
            transition::Album(movie, from, to, settings,
                              static_cast<const BookTransition&>(transition).direction);
            break;
        case 9:
            transition::Cube(movie, from, to, settings,
                             static_cast<const CubeTransition&>(transition).direction);
            break;
        case 10: {
            const auto& blinds = static_cast<const BlindsTransition&>(transition);
            transition::Blinds(movie, from, to, settings, blinds.vertical, blinds.closing, blinds.slats);
            break;
        }
        // Also catches an index without a case of its own, so such a slide still changes, using
        // only the common settings.
        default:  // 1 Dissolve
            transition::Dissolve(movie, from, to, settings);
            break;
    }
}
