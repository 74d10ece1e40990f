#pragma once
// The slide list's own clipboard and drag format: a u32 slide count, then each slide in
// the show file's slide layout of this build. Paths inside are the program's own (whole
// paths on this machine), so a second copy of the program can paste what the first copied.

#include <cstddef>
#include <memory>
#include <vector>

#include "platform/Win32Types.h"

class SlideRecord;

// The private MIME type the payload travels under.
inline constexpr const char* kSlidePayloadMime = "application/x-trevolt-slides";
// Bounds of what a paste accepts: a larger block or count is a damaged payload.
inline constexpr std::size_t kMaxSlidePayloadBytes = std::size_t(512) << 20;
inline constexpr std::size_t kMaxPayloadSlides = 100000;

// The slides in the order given. Throws mfc_exception ("Copy: " and the cause).
std::vector<BYTE> WriteSlidePayload(const std::vector<const SlideRecord*>& slides);

// Every slide of the payload, read to its last byte before anything is returned: a
// truncated, oversized or otherwise damaged payload throws mfc_exception ("Paste: " and the
// cause) and yields nothing. The slides keep the ids they were copied with.
std::vector<std::unique_ptr<SlideRecord>> ReadSlidePayload(const std::vector<BYTE>& payload);
