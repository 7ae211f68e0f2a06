#pragma once
// Counts of the process's heap calls, taken while `allocationCounting` is
// true (see counting_allocator.cpp).

#include <atomic>

extern std::atomic<bool> allocationCounting;
extern std::atomic<long> allocationsCounted;  // malloc, calloc, realloc, new
extern std::atomic<long> releasesCounted;     // free, delete (of non-null pointers)
