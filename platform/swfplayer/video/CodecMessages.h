#pragma once
// FFmpeg's own log lines (an encoder's notes while the program asks which compressors take a
// frame size, a damaged movie's decoder complaints) are nothing the user of a program can act
// on: the program says what failed in its own words. A program that calls this keeps them
// off stderr. Call once, at start-up; it holds for every library of FFmpeg in the process.

namespace swfplayer::video {

void KeepCodecMessagesOff();

}  // namespace swfplayer::video
