/*
 * Checks how clip ends set a track's length, and what assigning a file does to a clip, both when
 * it succeeds and when it throws.
 */
#include "audio/SoundTrack.h"

#include <gtest/gtest.h>

#include "audio/AudioFile.h"

TEST(SoundTrack, LengthIsTheLatestClipEnd) {
    SoundTrack t;
    EXPECT_EQ(t.GetLength(), 0.0);
    SoundClip a, b;
    a.outPoint = 10;
    b.start = 5, b.inPoint = 2, b.outPoint = 20;
    t.clips = {a, b};
    // b ends at start + outPoint - inPoint = 5 + 20 - 2 = 23.
    EXPECT_DOUBLE_EQ(t.GetLength(), 23.0);
}

TEST(SoundClip, EqualityAndSetFile) {
    SoundClip a;
    a.SetFile(L"silence.waveform", 0);  // no file needed: 11,025,000 frames at 11,025 Hz
    EXPECT_DOUBLE_EQ(a.duration, 1000.0);
    EXPECT_DOUBLE_EQ(a.outPoint, 1000.0);
    SoundClip b = a;
    EXPECT_TRUE(a == b);
    b.file = L"Silence.waveform";  // paths compare exactly
    EXPECT_FALSE(a == b);

    SoundClip c;
    c.start = 3;
    try {
        c.SetFile(L"/nonexistent/x.wav", 0);
        FAIL();
    } catch (const AudioFile::Error& e) {
        EXPECT_EQ(e.code, 2);
    }
    // A failed SetFile still keeps the new name, with duration 0 and the start untouched.
    EXPECT_EQ(c.file, L"/nonexistent/x.wav");
    EXPECT_EQ(c.duration, 0.0);
    EXPECT_EQ(c.start, 3.0);
}
