/*
 * Derives the button's text and the effect of a click from whether the player is playing.
 */
#include "dialogs/show/SoundPlayButton.h"

#include "dialogs/show/SoundClipPlayer.h"
#include "dialogs/show/SubDlgSoundFiles.h"

std::wstring SoundPlayButtonText(const SoundClipPlayer& player) {
    return player.IsPlaying() ? L"Stop pla&ying" : kPlaySoundText;
}

void ToggleSoundPlay(SoundClipPlayer& player, const CSubDlgSoundFiles& files) {
    if (player.IsPlaying()) {
        player.Stop();
        return;
    }
    const SoundTrack& clips = files.GetClips();
    const int selected = files.Selection();
    // Selection gives -1 without a current row, which becomes clip 0, so an empty list must be
    // ruled out first.
    if (!clips.clips.empty()) player.Play(clips.clips[std::size_t(selected >= 0 ? selected : 0)]);
}
