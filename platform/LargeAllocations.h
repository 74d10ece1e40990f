#pragma once
// How the programs that build movies have the C library hand out large blocks.

// From now on blocks of 128 KB and more get pages of their own, given back to the system
// as soon as they are freed. glibc otherwise raises that threshold each time such a block
// is freed (up to 32 MB) and then keeps freed pictures and buffers in its heaps, one heap
// per thread: a build through a thousand photographs of different sizes ends up holding
// hundreds of megabytes it no longer uses. Called at the start of main, before any thread.
void MapLargeAllocations();
