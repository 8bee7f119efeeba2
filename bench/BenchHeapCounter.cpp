/*
 * Keeps an allocation count for each thread and one total of live bytes for the process, fed from
 * one of two sources chosen at compile time. Under AddressSanitizer, two installed hooks pass each
 * block's size to NoteAllocation and NoteRelease. Otherwise replacements for the C allocation
 * functions hand the work to glibc and do the counting through Counted and Uncount.
 */
#include "bench/BenchHeapCounter.h"

#include <atomic>

namespace
{
// Plain zero-initialised storage: allocations happen before any constructor has run.
thread_local uint64_t t_nAllocations = 0;
std::atomic<int64_t> g_nLiveBytes{0};

void NoteAllocation(size_t nBytes)
{
    ++t_nAllocations;
    // Relaxed order is enough: the total publishes no other data, and only the sum has to be
    // exact.
    g_nLiveBytes.fetch_add(static_cast<int64_t>(nBytes), std::memory_order_relaxed);
}

void NoteRelease(size_t nBytes)
{
    g_nLiveBytes.fetch_sub(static_cast<int64_t>(nBytes), std::memory_order_relaxed);
}
} // namespace

#if defined(__SANITIZE_ADDRESS__)

// The address sanitizer's allocator hooks (its runtime is linked into this build).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void*, size_t),
                                                         void (*)(const volatile void*));
extern "C" size_t __sanitizer_get_allocated_size(const volatile void*);

namespace
{
void OnMalloc(const volatile void*, size_t nBytes)
{
    NoteAllocation(nBytes);
}

void OnFree(const volatile void* p)
{
    NoteRelease(__sanitizer_get_allocated_size(p));
}

// Runs during static initialisation, so allocations made earlier are not counted; a result of 0
// makes IsCounting answer false.
const int s_nHooks = __sanitizer_install_malloc_and_free_hooks(&OnMalloc, &OnFree);
} // namespace

bool BenchHeapCounter::IsCounting()
{
    return s_nHooks != 0;
}

#else

#include <errno.h>
#include <malloc.h>
#include <string.h>

// The C library's own allocator under its internal names; the wrappers below take the public
// names for the whole process, shared libraries included.
extern "C" void* __libc_malloc(size_t);
extern "C" void* __libc_calloc(size_t, size_t);
extern "C" void* __libc_realloc(void*, size_t);
extern "C" void* __libc_memalign(size_t, size_t);
extern "C" void __libc_free(void*);

#define BENCH_EXPORT extern "C" __attribute__((visibility("default")))

namespace
{
void* Counted(void* p)
{
    if (p != nullptr)
    {
        // Takes the usable size, not the requested one, because free can ask only for that: on
        // 64-bit glibc malloc(1) adds 24, and its free takes off 24.
        NoteAllocation(malloc_usable_size(p));
    }
    return p;
}

void Uncount(void* p)
{
    if (p != nullptr)
    {
        NoteRelease(malloc_usable_size(p));
    }
}
} // namespace

BENCH_EXPORT void* malloc(size_t nBytes)
{
    return Counted(__libc_malloc(nBytes));
}

BENCH_EXPORT void* calloc(size_t nCount, size_t nBytes)
{
    return Counted(__libc_calloc(nCount, nBytes));
}

BENCH_EXPORT void* realloc(void* p, size_t nBytes)
{
    // The old size has to be read first, as the block may be gone after the call.
    Uncount(p);
    void* pNew = __libc_realloc(p, nBytes);
    // Null for a non-zero size means failure; with size 0, glibc has freed p, so it stays
    // uncounted.
    if (pNew == nullptr && p != nullptr && nBytes != 0)
    {
        Counted(p); // the old block stays
        return nullptr;
    }
    return Counted(pNew);
}

BENCH_EXPORT void free(void* p)
{
    Uncount(p);
    __libc_free(p);
}

BENCH_EXPORT void* memalign(size_t nAlignment, size_t nBytes)
{
    return Counted(__libc_memalign(nAlignment, nBytes));
}

BENCH_EXPORT void* aligned_alloc(size_t nAlignment, size_t nBytes)
{
    return Counted(__libc_memalign(nAlignment, nBytes));
}

BENCH_EXPORT int posix_memalign(void** pp, size_t nAlignment, size_t nBytes)
{
    void* p = Counted(__libc_memalign(nAlignment, nBytes));
    if (p == nullptr)
    {
        return ENOMEM;
    }
    *pp = p;
    return 0;
}

bool BenchHeapCounter::IsCounting()
{
    return true;
}

#endif

uint64_t BenchHeapCounter::ThreadAllocations()
{
    return t_nAllocations;
}

int64_t BenchHeapCounter::LiveBytes()
{
    return g_nLiveBytes.load();
}
