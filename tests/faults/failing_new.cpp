/*
 * Replaces the global operator new and delete so that a test can make one chosen allocation fail.
 * Each form of new comes down to allocate(), which asks fails_now() before it touches the heap. A
 * test arms the count with fail_allocation(), makes its call, then learns from stop_failing()
 * whether the failure was reached.
 */
#include "tests/faults/failing_new.h"

#include <cstddef>
#include <cstdlib>
#include <new>

namespace {

long g_countdown = -1;  // allocations left before the failing one; -1 when none is armed
bool g_failed = false;

// True when this allocation is the one to fail.
bool fails_now() {
    if (g_countdown < 0) return false;
    // With a count of 2, two allocations pass and the third fails. That failing step leaves the
    // count at -1, so later allocations, such as those made while handling the error, succeed.
    if (g_countdown-- > 0) return false;
    g_failed = true;
    return true;
}

void* allocate(std::size_t size, std::size_t alignment) {
    if (fails_now()) return nullptr;
    // malloc(0) may return null, which allocate_or_throw() would take for running out of memory.
    if (size == 0) size = 1;
    if (alignment <= alignof(std::max_align_t)) return std::malloc(size);
    // posix_memalign wants a power of two that is a multiple of the pointer size; alignments above
    // max_align_t are both.
    void* p = nullptr;
    return posix_memalign(&p, alignment, size) == 0 ? p : nullptr;
}

void* allocate_or_throw(std::size_t size, std::size_t alignment) {
    void* p = allocate(size, alignment);
    if (!p) throw std::bad_alloc();
    return p;
}

}  // namespace

namespace test {

void fail_allocation(long n) {
    g_countdown = n;
    g_failed = false;
}

// False means the code made n allocations or fewer since arming, so a loop over rising n can end.
bool stop_failing() {
    g_countdown = -1;
    return g_failed;
}

}  // namespace test

// Every replaceable form, so that nothing allocated here is given back to another allocator.
void* operator new(std::size_t n) { return allocate_or_throw(n, 0); }
void* operator new[](std::size_t n) { return allocate_or_throw(n, 0); }
void* operator new(std::size_t n, std::align_val_t a) { return allocate_or_throw(n, static_cast<std::size_t>(a)); }
void* operator new[](std::size_t n, std::align_val_t a) { return allocate_or_throw(n, static_cast<std::size_t>(a)); }
// The nothrow forms count too, but report failure as null.
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return allocate(n, 0); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return allocate(n, 0); }
void* operator new(std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
    return allocate(n, static_cast<std::size_t>(a));
}
void* operator new[](std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
    return allocate(n, static_cast<std::size_t>(a));
}
// free() takes memory from both malloc and posix_memalign, so size and alignment can be ignored.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
