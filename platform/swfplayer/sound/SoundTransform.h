#pragma once
// How a sound reaches the speakers, as scripts set it on a clip or on everything: the percent
// of each input channel in each output channel (ll: left in to left out, lr: right in to
// left out, rr, rl) and the volume in percent.

namespace swfplayer {

struct SoundTransform {
    double ll = 100, lr = 0, rr = 100, rl = 0;
    double volume = 100;

    // The transform of a sound that passes this one and then outer (a clip's, then its
    // parent's): outer's channel matrix after this one's.
    SoundTransform Within(const SoundTransform& outer) const {
        SoundTransform t;
        t.ll = (outer.ll * ll + outer.lr * rl) / 100;
        t.lr = (outer.ll * lr + outer.lr * rr) / 100;
        t.rl = (outer.rl * ll + outer.rr * rl) / 100;
        t.rr = (outer.rl * lr + outer.rr * rr) / 100;
        t.volume = volume * outer.volume / 100;
        return t;
    }
    bool operator==(const SoundTransform&) const = default;
};

}  // namespace swfplayer
