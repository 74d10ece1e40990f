#pragma once
// Movies make and drop strings, arrays and loaded bodies by the megabyte. The process keeps
// what it frees for its next allocations instead of giving it back to the system at once and
// faulting it in again: on a virtual machine a fresh page was seen to cost 12 microseconds,
// more than the work done with it, which made such scripts several times dearer there than
// the units they are charged. Process-wide; once is enough.

namespace swfplayer {

// Blocks below 32 MB come from the heap, and up to 128 MB free at its top stays there.
void KeepFreedMemoryForReuse();

}  // namespace swfplayer
