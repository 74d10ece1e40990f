#pragma once
// Movies for the tests of sound, stage and video scripts: raw definition tags (a tone as
// PCM samples, exports, a video stream, a sprite that starts a sound, placements) and
// frames whose scripts are compiled by the test compiler.

#include <cstdint>
#include <string>
#include <vector>

namespace testmovies {

using TagBytes = std::vector<std::uint8_t>;  // a whole tag: header and body

// A 16-bit mono sine tone at 22,050 Hz of the given length and peak.
TagBytes ToneSound(std::uint16_t id, double seconds, int peak = 8000);
TagBytes Export(std::uint16_t id, const std::string& name);
TagBytes VideoStream(std::uint16_t id, int width, int height);
// A sprite of one frame that starts sound.
TagBytes SoundSprite(std::uint16_t id, std::uint16_t sound);
// PlaceObject2 of a character at depth under a name.
TagBytes Place(std::uint16_t id, int depth, const std::string& name);

// A 100 x 100 movie at 12 frames a second: the tags, then one frame per script. A script
// may end its frame with "gotoAndPlay(2)" to run the second frame's script every tick.
std::vector<std::uint8_t> ScriptedMovie(int version, const std::vector<TagBytes>& tags,
                                        const std::vector<std::string>& frames);

}  // namespace testmovies
