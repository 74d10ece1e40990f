#pragma once
// What the Video class asks of a NetStream object: the pictures it plays.

#include <memory>

#include "platform/swfplayer/avm1/Object.h"
#include "platform/swfplayer/video/VideoSource.h"

namespace swfplayer::script {

// The pictures of the stream an object plays; null when it is not a NetStream or plays
// nothing.
std::shared_ptr<const video::VideoSource> PicturesOf(avm1::Object* object);

}  // namespace swfplayer::script
