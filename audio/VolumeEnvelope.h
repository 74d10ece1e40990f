#pragma once
// A piecewise-linear gain curve over a stream's time, which also applies itself block by
// block to interleaved 16-bit samples. Times are seconds from the start of the stream,
// gains linear (1.0 unchanged, 0.0 silent). Frames before the first point and after the
// last keep their values. Gains above 1 amplify with saturation; they never wrap.

#include <cstddef>
#include <vector>

#include "audio/PcmFormat.h"
#include "platform/archive/CArchive.h"
#include "platform/Win32Types.h"

struct EnvelopePoint {
    double time = 0.0;  // seconds
    float gain = 0.0f;  // linear
};

class VolumeEnvelope {
  public:
    // Appends a point at the end, whatever its time.
    void AddPoint(double time, float gain);
    // Replaces the gain of an inner point at exactly this time, else inserts the point where
    // it belongs inside the curve, else appends it.
    void SetPoint(double time, float gain);
    // Holds gain between from + ramp and to - ramp with linear ramps at both ends, keeping
    // the curve's values at from and to when the range lies inside it.
    void SetGainRange(double from, double to, float gain, double ramp);

    // Takes the stream's format and starts applying from frame 0.
    void Reset(const PcmFormat& format);
    // Multiplies the next bytes of the stream (whole frames; a trailing partial frame is left
    // alone) by the curve and advances the position.
    void Apply(void* samples, std::size_t bytes);

    const std::vector<EnvelopePoint>& Points() const { return points_; }
    std::vector<EnvelopePoint>& Points() { return points_; }
    DWORD Position() const { return position_; }

    // Points only; the playback state takes no part.
    friend bool operator==(const VolumeEnvelope& a, const VolumeEnvelope& b);

  private:
    std::vector<EnvelopePoint> points_;
    DWORD sampleRate_ = 0;
    DWORD bytesPerSample_ = 0;
    DWORD channels_ = 0;
    DWORD blockAlign_ = 0;
    int segment_ = 0;
    DWORD position_ = 0;  // frames processed
};

// u32 count, then per point f64 time and f32 gain. Reading refuses a count larger than the
// bytes left (CArchiveException badClass) and then keeps the envelope's old points.
CArchive& operator<<(CArchive& ar, const VolumeEnvelope& envelope);
CArchive& operator>>(CArchive& ar, VolumeEnvelope& envelope);
