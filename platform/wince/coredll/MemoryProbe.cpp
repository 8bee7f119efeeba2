#include "platform/wince/coredll/MemoryProbe.h"

#include <atomic>
#include <mutex>
#include <pthread.h>
#include <setjmp.h>
#include <signal.h>
#include <stdint.h>
#include <string.h>
#include <ucontext.h>
#include <unistd.h>

namespace
{
// Where a fault during a touch returns to; null on every thread that is not touching. Read by
// the fault handler, so it is reached without a call into the loader.
thread_local sigjmp_buf* t_pTouchReturn __attribute__((tls_model("initial-exec"))) = nullptr;

constexpr int kFaultSignals[] = {SIGSEGV, SIGBUS};
struct sigaction g_aPrevious[sizeof(kFaultSignals) / sizeof(kFaultSignals[0])];

const struct sigaction* PreviousAction(int nSignal)
{
    for (size_t i = 0; i < sizeof(kFaultSignals) / sizeof(kFaultSignals[0]); ++i)
    {
        if (kFaultSignals[i] == nSignal)
        {
            return &g_aPrevious[i];
        }
    }
    return nullptr;
}

// The jump out of the handler keeps the signal mask the handler runs with. This handler adds
// nothing to it (SA_NODEFER), but one installed in front of it later that hands the fault on
// (libFuzzer's does) runs with the fault signal blocked: left so, the thread's next fault would
// find it blocked and end the program. The touch's own mask comes back from the fault's context,
// copied signal by signal: the kernel's record of it is shorter than the C library's sigset_t.
// No call is added to a touch that does not fault.
__attribute__((no_sanitize("address"))) void RestoreTouchMask(int nSignal, const void* pContext)
{
    sigset_t mask;
    sigemptyset(&mask);
    if (pContext == nullptr)
    {
        sigaddset(&mask, nSignal); // no context handed on: at least the fault signal is let through
        pthread_sigmask(SIG_UNBLOCK, &mask, nullptr);
        return;
    }
    const sigset_t& touchMask = static_cast<const ucontext_t*>(pContext)->uc_sigmask;
    for (int nEach = 1; nEach < NSIG; ++nEach)
    {
        if (sigismember(&touchMask, nEach) == 1)
        {
            sigaddset(&mask, nEach);
        }
    }
    pthread_sigmask(SIG_SETMASK, &mask, nullptr);
}

// A fault of a touch ends the touch. Any other fault goes where it went before this handler
// was installed; for the default action the handler steps aside and the access faults again.
void OnFault(int nSignal, siginfo_t* pInfo, void* pContext)
{
    sigjmp_buf* pReturn = t_pTouchReturn;
    if (pReturn != nullptr)
    {
        t_pTouchReturn = nullptr;
        RestoreTouchMask(nSignal, pContext);
        siglongjmp(*pReturn, 1);
    }
    const struct sigaction* pPrevious = PreviousAction(nSignal);
    if (pPrevious != nullptr && (pPrevious->sa_flags & SA_SIGINFO) != 0 && pPrevious->sa_sigaction != nullptr)
    {
        pPrevious->sa_sigaction(nSignal, pInfo, pContext);
        return;
    }
    if (pPrevious != nullptr && pPrevious->sa_handler != SIG_DFL && pPrevious->sa_handler != SIG_IGN)
    {
        pPrevious->sa_handler(nSignal);
        return;
    }
    signal(nSignal, SIG_DFL);
}

// Installed on the first check, in front of whatever handled the faults before (the address
// sanitizer's report, or the default action). SA_NODEFER: a touch leaves the handler by a jump.
void InstallFaultHandler()
{
    struct sigaction action;
    memset(&action, 0, sizeof(action));
    action.sa_sigaction = &OnFault;
    action.sa_flags = SA_SIGINFO | SA_NODEFER | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (size_t i = 0; i < sizeof(kFaultSignals) / sizeof(kFaultSignals[0]); ++i)
    {
        sigaction(kFaultSignals[i], &action, &g_aPrevious[i]);
    }
}

bool RangeOf(const void* p, size_t nBytes, uintptr_t* pnStart, uintptr_t* pnEnd)
{
    uintptr_t nStart = reinterpret_cast<uintptr_t>(p);
    if (p == nullptr || nBytes == 0 || nStart + nBytes < nStart)
    {
        return false; // null, empty or wrapping past the end of the address space
    }
    *pnStart = nStart;
    *pnEnd = nStart + nBytes;
    return true;
}

// One byte of every page of [nStart, nEnd): the first byte of the range, then the first byte of
// each following page. Not instrumented: the bytes belong to the caller, whatever they are.
__attribute__((noinline, no_sanitize("address", "undefined"))) void TouchEachPage(uintptr_t nStart,
                                                                                  uintptr_t nEnd, bool bWrite)
{
    static const uintptr_t s_nPage = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    for (uintptr_t nAt = nStart; nAt < nEnd;)
    {
        unsigned char* pByte = reinterpret_cast<unsigned char*>(nAt);
        if (bWrite)
        {
            unsigned char nFound = *static_cast<volatile unsigned char*>(pByte);
            (void)__atomic_compare_exchange_n(pByte, &nFound, nFound, false, __ATOMIC_RELAXED,
                                              __ATOMIC_RELAXED);
        }
        else
        {
            (void)*static_cast<volatile unsigned char*>(pByte);
        }
        const uintptr_t nNext = (nAt & ~(s_nPage - 1)) + s_nPage;
        if (nNext <= nAt)
        {
            break; // the last page of the address space
        }
        nAt = nNext;
    }
}

// False when a touch faulted. What the touch needs is kept in volatile copies: a fault comes
// back through sigsetjmp.
bool TouchPages(uintptr_t nStart, uintptr_t nEnd, bool bWrite)
{
    static std::once_flag s_installed;
    std::call_once(s_installed, &InstallFaultHandler);
    volatile uintptr_t nFrom = nStart;
    volatile uintptr_t nTo = nEnd;
    volatile bool bStore = bWrite;
    sigjmp_buf touchReturn;
    if (sigsetjmp(touchReturn, 0) != 0)
    {
        return false; // a page faulted; the handler has cleared the return point and put the mask back
    }
    t_pTouchReturn = &touchReturn;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    TouchEachPage(nFrom, nTo, bStore);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    t_pTouchReturn = nullptr;
    return true;
}
} // namespace

bool MemoryProbe::IsReadable(const void* p, size_t nBytes)
{
    uintptr_t nStart = 0;
    uintptr_t nEnd = 0;
    return RangeOf(p, nBytes, &nStart, &nEnd) && TouchPages(nStart, nEnd, false);
}

bool MemoryProbe::IsWritable(const void* p, size_t nBytes)
{
    uintptr_t nStart = 0;
    uintptr_t nEnd = 0;
    return RangeOf(p, nBytes, &nStart, &nEnd) && TouchPages(nStart, nEnd, true);
}
