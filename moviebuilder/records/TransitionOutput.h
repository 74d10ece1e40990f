#pragma once
// A slide's transition writes itself into the movie: the kind of the transition chooses the
// writer, its duration and the builder's three flags are passed on.

#include "content/SlideTransition.h"
#include "moviebuilder/movie/Transitions.h"

// The writer of every kind, by the kind's index (0 None ... 10 Blinds). Kinds without a
// writer of their own yet are written as a Dissolve.
void AddToMovie(const SlideTransition& transition, FlashSlideShow& movie, MovieCharacter& from,
                MovieCharacter& to);
