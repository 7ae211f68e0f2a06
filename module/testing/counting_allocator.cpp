// Every allocation function of the process, replaced by one that counts
// while `allocationCounting` is on and then hands on to the C library.

#include "module/testing/counting_allocator.h"

#include <cstddef>
#include <new>

std::atomic<bool> allocationCounting{false};
std::atomic<long> allocationsCounted{0};
std::atomic<long> releasesCounted{0};

// The sanitizers own malloc; replacing it there would fight them, so only
// builds with RINGCHECK_HEAP_COUNT (plain builds) replace it.
#ifdef RINGCHECK_HEAP_COUNT
namespace {

// Both counting helpers run inside the allocator, so they must not allocate themselves. Relaxed
// order is enough because the counters are plain totals that guard no other data; they still have
// to be atomic, since several threads may allocate at once.
void countAllocation() {
    if (allocationCounting.load(std::memory_order_relaxed)) {
        allocationsCounted.fetch_add(1, std::memory_order_relaxed);
    }
}

// Freeing null does nothing, so it is not counted as a release.
void countRelease(void* pointer) {
    if (pointer != nullptr && allocationCounting.load(std::memory_order_relaxed)) {
        releasesCounted.fetch_add(1, std::memory_order_relaxed);
    }
}

}  // namespace

extern "C" {
// glibc's own entry points to the heap. Forwarding to plain malloc or free would land in the
// replacements below and recurse without end.
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* pointer, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void* pointer);

void* malloc(std::size_t size) {
    countAllocation();
    return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) {
    countAllocation();
    return __libc_calloc(count, size);
}
// Counts as one allocation and never as a release, even when the old block is given up: malloc,
// realloc, free yields 2 allocations and 1 release.
void* realloc(void* pointer, std::size_t size) {
    countAllocation();
    return __libc_realloc(pointer, size);
}
void* aligned_alloc(std::size_t alignment, std::size_t size) {
    countAllocation();
    return __libc_memalign(alignment, size);
}
void free(void* pointer) {
    countRelease(pointer);
    __libc_free(pointer);
}
}

void* operator new(std::size_t size) {
    countAllocation();
    // Goes past the replaced malloc, so one new counts once. Size 0 becomes 1 because malloc(0)
    // may return null, which would be taken for exhausted memory.
    void* pointer = __libc_malloc(size == 0 ? 1 : size);
    if (pointer == nullptr) {
        throw std::bad_alloc();
    }
    return pointer;
}
// The array forms leave the counting to the single-object forms; counting here too would double
// it.
void* operator new[](std::size_t size) {
    return operator new(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    countAllocation();
    return __libc_malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
    return operator new(size, tag);
}
void operator delete(void* pointer) noexcept {
    countRelease(pointer);
    __libc_free(pointer);
}
void operator delete[](void* pointer) noexcept {
    operator delete(pointer);
}
void operator delete(void* pointer, std::size_t) noexcept {
    operator delete(pointer);
}
void operator delete[](void* pointer, std::size_t) noexcept {
    operator delete(pointer);
}
#endif
