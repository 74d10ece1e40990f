#pragma once
// The "Play" button of the sound pages (the show's and a slide's): its texts and its click.

#include <string>

class CSubDlgSoundFiles;
class SoundClipPlayer;

inline constexpr const wchar_t* kPlaySoundText = L"Pla&y";

// "Stop pla&ying" while the player plays, else "Pla&y".
std::wstring SoundPlayButtonText(const SoundClipPlayer& player);
// Stops the clip that plays; else plays the panel's selected clip (the first without one).
void ToggleSoundPlay(SoundClipPlayer& player, const CSubDlgSoundFiles& files);
