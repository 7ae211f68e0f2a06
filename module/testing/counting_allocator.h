#pragma once
// Counts every heap call of the process while `allocationCounting` is true:
// malloc, calloc, realloc, aligned_alloc and every operator new count as
// allocations; free and delete of a non-null pointer as releases.
//
// Link the object library zunk_counting_allocator into a program of its
// own: it replaces the process's allocation functions.  Under
// AddressSanitizer, which owns malloc, nothing is replaced and the counters
// stay at 0, so a program there must not trust them.

#include <atomic>

extern std::atomic<bool> allocationCounting;
extern std::atomic<long> allocationsCounted;
extern std::atomic<long> releasesCounted;
