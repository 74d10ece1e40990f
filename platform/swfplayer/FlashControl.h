#pragma once
// The Flash control's ten members on our player, with their names and meaning: load a
// movie, loop, the current frame, play, stop, back, forward, go to a frame or a label of a
// clip, read a variable. Calls run on the caller's thread and return after the frame
// actions they cause have run. Failures raise MovieError: a movie that cannot be loaded, a
// clip path or label that does not exist (nothing moves then), a variable that is not
// defined.

#include <QImage>
#include <memory>
#include <string>

#include "platform/swfplayer/Player.h"

namespace swfplayer {

// The version the version query answers for this player: (major << 16) | third number.
constexpr unsigned kPlayerVersion = (10u << 16) | 0u;
unsigned GetFlashPlayerVersion();

class FlashControl {
  public:
    explicit FlashControl(Player& player) : player_(player) {}

    void SetMovie(const std::string& path);                  // Movie (102)
    void SetLoop(bool loop);                                 // Loop (106)
    long GetFrameNum() const;                                // FrameNum (107)
    void Play();                                             // 112
    void Stop();                                             // 113
    void Back();                                             // 114: one frame back, stopped
    void Forward();                                          // 115: one full tick; the last frame stays
    void TGotoFrame(const std::string& target, long frame);  // 143: frame from 0
    void TGotoLabel(const std::string& target, const std::string& label);  // 144
    std::string GetVariable(const std::string& name);                      // 152

  private:
    Clip& TargetClip(const std::string& target, const char* where);
    Player& player_;
};

}  // namespace swfplayer
