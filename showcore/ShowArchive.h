#pragma once
// What a show record's store and load share: the build number of the file being read
// (carried in a context handed to every loader, never in globals, so each record can
// take the layout of the build that wrote it), and readers that check what a file claims
// against what it holds before anything is allocated.

#include <cstddef>
#include <cstdint>

#include "platform/archive/CArchive.h"

// The build this program writes. Every writer writes this build's layout.
inline constexpr UINT kCurrentBuild = 5428;

// Files before this build stored booleans as 32-bit integers.
inline constexpr UINT kFirstByteBoolBuild = 1860;

struct ShowArchiveContext {
    // The build number of the file being read (kCurrentBuild for files being written).
    UINT build = kCurrentBuild;
    // Font sizes of files up to build 1858 were in pixels of the movie; their loader
    // scales them by this factor (480 / movie height) once the movie size is known.
    double legacyFontScale = 1.0;

    bool LegacyBools() const { return build < kFirstByteBoolBuild; }
};

// One stored boolean: a byte (non-zero is true), or a 32-bit integer in files before
// build 1860.
void ReadArchiveBool(CArchive& ar, bool& value, const ShowArchiveContext& context);
// Always the current layout: one byte, 0 or 1.
void WriteArchiveBool(CArchive& ar, bool value);

// A u32 element count of a list whose elements take at least minBytesPerElement bytes
// each (at least 1 is assumed). A count the rest of the file cannot hold raises
// CArchiveException(badClass) before the caller allocates anything.
std::uint32_t ReadArchiveCount(CArchive& ar, std::size_t minBytesPerElement = 1);
