#pragma once
// The slide show's ActionScript contract as the movie builder writes it (without a control
// bar): the root functions "__play", "__pause", "__step", "__mute" and "__unmute", the root
// variables, the "__togglepp" sprite whose frames 2-6 are the hosts' commands, and the
// frame actions of a slide's first frame and of transition frames.

#include <cstdint>

#include "swf/ActionList.h"
#include "swf/Movie.h"

namespace testmovies {

// Adds the controller's actions to the movie's first frame and defines the "__togglepp"
// sprite; returns its character id (the caller places it at depth 1).
std::uint16_t AddController(swf::FMovie& movie);
// The actions of slide n's first display frame (n from 1).
void SlideStartActions(swf::FActionList& list, int n);
// The actions of a transition frame showing progress percent.
void TransitionActions(swf::FActionList& list, int percent);

}  // namespace testmovies
