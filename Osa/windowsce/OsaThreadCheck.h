// Notes to the thread check (valgrind's DRD) about orders made with atomics, which it does not
// follow: a happens-before pair, or a lock built on atomics taken and given back. Made only while
// the program runs under the checker, the one tool that answers its thread-id request: elsewhere
// a note costs about as much as the atomic step it describes.
#pragma once

#if __has_include(<valgrind/drd.h>)
#include <valgrind/drd.h>

inline bool OsaRunsUnderThreadCheck()
{
    return DRD_GET_VALGRIND_THREADID != 0;
}
inline const bool g_bOsaUnderThreadCheck = OsaRunsUnderThreadCheck();

#define OSA_THREAD_CHECK_NOTE(note)                                                                          \
    do                                                                                                       \
    {                                                                                                        \
        if (g_bOsaUnderThreadCheck)                                                                          \
        {                                                                                                    \
            note;                                                                                            \
        }                                                                                                    \
    } while (0)
#else
#define OSA_THREAD_CHECK_NOTE(note)                                                                          \
    do                                                                                                       \
    {                                                                                                        \
    } while (0)
#endif
