/*
 * Edits a curve of time and gain points and multiplies a stream of 16-bit samples by it, block
 * after block. Reset has to come before the first Apply, since it supplies the rate and block
 * align and rewinds segment_ and position_. Apply carries those two from block to block, turns
 * segment times into frame numbers and scales the part of the block that lies inside. SetPoint and
 * SetGainRange change only the points, which Apply expects in time order.
 */
#include "audio/VolumeEnvelope.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/primitives/signal/SignalVector.h"

namespace {

// Rounds to the nearest frame for times from 0 up: 0.0001 s at 44100 Hz is 4.41, plus 0.5 and cut
// gives 4. The negated test also catches NaN, whose cast would be undefined.
std::int64_t FramePosition(double time, DWORD rate) {
    const double v = std::trunc(time * double(rate) + 0.5);
    if (!(v > -9e18)) return std::numeric_limits<std::int64_t>::min() / 2;
    if (v > 9e18) return std::numeric_limits<std::int64_t>::max() / 2;
    return std::int64_t(v);
}

// trunc(gain x 16384) as a 32-bit multiplier; wide enough for any gain, saturating beyond.
std::int32_t Multiplier(float gain) {
    const double g = std::trunc(double(gain) * 16384.0);
    if (g != g) return 0;
    if (g >= 2147483647.0) return 2147483647;
    if (g <= -2147483647.0) return -2147483647;
    return std::int32_t(g);
}

// The 64-bit product cannot overflow. At gain 0.5 the multiplier is 8192, so 1000 becomes 8192000
// >> 14 = 500; at gain 2.0 it is 32768, and 20000 gives 40000, cut to 32767.
std::int16_t ScaleSample(std::int16_t s, std::int32_t g) {
    const std::int64_t v = (std::int64_t(s) * g) >> 14;
    return static_cast<std::int16_t>(v > 32767 ? 32767 : v < -32768 ? -32768 : v);
}

float GainAt(const EnvelopePoint& a, const EnvelopePoint& b, double t) {
    if (b.time == a.time) return b.gain;
    return float(a.gain + (b.gain - a.gain) * (t - a.time) / (b.time - a.time));
}

}  // namespace

void VolumeEnvelope::AddPoint(double time, float gain) {
    points_.push_back({time, gain});
}

void VolumeEnvelope::SetPoint(double time, float gain) {
    // Intervals are half-open, so the last point's time matches none and is appended again; of two
    // inner points at the same time, the later one gets the new gain.
    for (std::size_t i = 0; i + 1 < points_.size(); ++i) {
        if (points_[i].time <= time && time < points_[i + 1].time) {
            if (time == points_[i].time)
                points_[i].gain = gain;
            else
                points_.insert(points_.begin() + std::ptrdiff_t(i + 1), EnvelopePoint{time, gain});
            return;
        }
    }
    points_.push_back({time, gain});
}

// f starts the first segment of nonzero length that ends after from, l ends the one that reaches
// to. With points (0, 1) and (10, 0), range 2 to 6, gain 0.5 and ramp 1, the curve becomes (0, 1),
// (2, 0.8), (3, 0.5), (5, 0.5), (6, 0.4), (10, 0).
void VolumeEnvelope::SetGainRange(double from, double to, float gain, double ramp) {
    const std::size_t n = points_.size();
    std::size_t f = n, l = n;
    for (std::size_t i = 0; i + 1 < n; ++i) {
        if (points_[i].time == points_[i + 1].time || points_[i + 1].time <= from) continue;
        f = i;
        break;
    }
    if (f == n) {
        points_.push_back({from, 1.0f});
        points_.push_back({from + ramp, gain});
        points_.push_back({to - ramp, gain});
        points_.push_back({to, 1.0f});
        return;
    }
    for (std::size_t i = f; i + 1 < n; ++i) {
        if (points_[i].time == points_[i + 1].time) continue;
        if (points_[i + 1].time >= to) {
            l = i + 1;
            break;
        }
    }
    const float g0 = GainAt(points_[f], points_[f + 1], from);
    if (l == n) {
        points_.erase(points_.begin() + std::ptrdiff_t(f + 1), points_.end());
        points_.push_back({from, g0});
        points_.push_back({from + ramp, gain});
        points_.push_back({to - ramp, gain});
        points_.push_back({to, 1.0f});
        return;
    }
    // Both edge gains are taken from the old curve before the erase, which may remove the points
    // they are computed from.
    const float g1 = GainAt(points_[l - 1], points_[l], to);
    if (l > f + 1)
        points_.erase(points_.begin() + std::ptrdiff_t(f + 1), points_.begin() + std::ptrdiff_t(l));
    SetPoint(from, g0);
    SetPoint(from + ramp, gain);
    SetPoint(to - ramp, gain);
    SetPoint(to, g1);
}

void VolumeEnvelope::Reset(const PcmFormat& format) {
    sampleRate_ = format.sampleRate;
    bytesPerSample_ = format.bytesPerSample;
    channels_ = format.channels;
    blockAlign_ = format.blockAlign;
    segment_ = 0;
    position_ = 0;
}

void VolumeEnvelope::Apply(void* samples, std::size_t bytes) {
    const std::int64_t n = std::int64_t(points_.size());
    if (blockAlign_ == 0 || channels_ == 0 || std::int64_t(segment_) >= n - 1) return;
    auto* s = static_cast<std::int16_t*>(samples);
    const std::int64_t frames = std::int64_t(bytes / blockAlign_);
    const std::int64_t start = position_;
    std::int64_t p = start;
    const std::int64_t end = p + frames;
    const std::size_t ch = channels_;
    while (segment_ < n - 1) {
        const auto& a = points_[std::size_t(segment_)];
        const auto& b = points_[std::size_t(segment_) + 1];
        const std::int64_t s0 = FramePosition(a.time, sampleRate_);
        const std::int64_t s1 = FramePosition(b.time, sampleRate_);
        if (p > s1) {
            position_ = DWORD(p);
            return;
        }
        if (end < s0) {
            position_ = DWORD(end);
            return;
        }
        // Two points on one frame make a jump in gain; it has no frames to scale and would divide
        // by zero below.
        if (s0 == s1) {
            ++segment_;
            continue;
        }
        if (p < s0) p = s0;
        const std::int64_t stop = std::min(end, s1);
        const float slope = (b.gain - a.gain) / float(s1 - s0);
        std::int16_t* frame = s + std::size_t(p - start) * ch;
        if (slope == 0.0f) {
            if (a.gain != 1.0f && stop > p)
                primitives::MulC16s_ISfs(Multiplier(a.gain), frame, std::size_t(stop - p) * ch, 14);
        } else {
            // Each frame's gain from its own position, so block boundaries change nothing and
            // the ramp ends exactly at the next point's gain.
            const double step = (double(b.gain) - a.gain) / double(s1 - s0);
            for (std::int64_t i = p; i < stop; ++i, frame += ch) {
                const std::int32_t g = Multiplier(float(a.gain + double(i - s0) * step));
                for (std::size_t c = 0; c < ch; ++c) frame[c] = ScaleSample(frame[c], g);
            }
        }
        p = stop;
        // When the block ends exactly at s1, segment_ stays; the next call finds p == s1, scales
        // nothing there and moves on.
        if (end <= s1) {
            position_ = DWORD(p);
            return;
        }
        ++segment_;
    }
    position_ = DWORD(p);
}

bool operator==(const VolumeEnvelope& a, const VolumeEnvelope& b) {
    if (a.points_.size() != b.points_.size()) return false;
    for (std::size_t i = 0; i < a.points_.size(); ++i)
        if (a.points_[i].time != b.points_[i].time || a.points_[i].gain != b.points_[i].gain) return false;
    return true;
}

CArchive& operator<<(CArchive& ar, const VolumeEnvelope& envelope) {
    ar << DWORD(envelope.Points().size());
    for (const auto& p : envelope.Points()) ar << p.time << p.gain;
    return ar;
}

CArchive& operator>>(CArchive& ar, VolumeEnvelope& envelope) {
    DWORD count = 0;
    ar >> count;
    // A point takes 8 + 4 = 12 bytes, and the 64-bit product cannot wrap, so a damaged count is
    // refused before the vector is allocated.
    if (std::uint64_t(count) * 12 > ar.BytesLeft()) throw CArchiveException(CArchiveException::badClass);
    std::vector<EnvelopePoint> points(count);
    for (auto& p : points) ar >> p.time >> p.gain;
    envelope.Points().swap(points);
    return ar;
}
