// Interlocked 32-bit operations; each answers as the kernel's do.
#include <windows.h>

// Performs each operation as one sequentially consistent atomic builtin. Increment and decrement
// answer the new value, the others the old one: on 5, InterlockedIncrement returns 6, while
// InterlockedExchangeAdd with 3 returns 5 and leaves 8.
LONG InterlockedIncrement(LONG volatile* lpAddend)
{
    return __atomic_add_fetch(lpAddend, 1, __ATOMIC_SEQ_CST);
}

LONG InterlockedDecrement(LONG volatile* lpAddend)
{
    return __atomic_sub_fetch(lpAddend, 1, __ATOMIC_SEQ_CST);
}

LONG InterlockedExchange(LONG volatile* lpTarget, LONG lValue)
{
    return __atomic_exchange_n(lpTarget, lValue, __ATOMIC_SEQ_CST);
}

LONG InterlockedExchangeAdd(LONG volatile* lpAddend, LONG lValue)
{
    return __atomic_fetch_add(lpAddend, lValue, __ATOMIC_SEQ_CST);
}

LONG InterlockedCompareExchange(LONG volatile* lpDestination, LONG lExchange, LONG lComparand)
{
    // The builtin overwrites this copy with the value found when the comparison fails: with 7 in
    // memory and comparand 5, nothing is stored and 7 is returned.
    LONG lExpected = lComparand;
    __atomic_compare_exchange_n(lpDestination, &lExpected, lExchange, false, __ATOMIC_SEQ_CST,
                                __ATOMIC_SEQ_CST);
    return lExpected; // the initial value either way
}
