#pragma once
// System: capabilities (what the player and this machine are) and useCodepage. What the
// engine cannot know of the machine it asks the host's SystemHost; defaults stand in for
// tests and hosts without a screen.

#include <string>

namespace swfplayer::avm1 {

class Interp;

class SystemHost {
  public:
    virtual ~SystemHost() = default;
    virtual int ScreenWidth() const { return 1024; }
    virtual int ScreenHeight() const { return 768; }
    virtual double ScreenDpi() const { return 72; }
    // The user's language as Flash names it: "en", "fr", "zh-CN"...
    virtual std::string Language() const;
    // "StandAlone", "External", "PlugIn" or "ActiveX".
    virtual std::string PlayerType() const { return "StandAlone"; }
    virtual bool HasAudio() const { return true; }
};

// Fills System.capabilities from host (the installer fills it from the defaults).
void SetSystemHost(Interp& in, const SystemHost& host);
// The release of Flash Player this player stands for ("LNX 8,0,42,0").
const char* PlayerVersion();
// Whether a movie asked for the code page rather than UTF-8 for the text it loads.
bool UseCodepage(Interp& in);

}  // namespace swfplayer::avm1
