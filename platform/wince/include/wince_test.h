// Test controls of the kernel stand-in: virtual time, registry seeding, recorders and injected
// failures. Not part of the device's kernel; only tests and test fixtures include it.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace WinceTest
{
#define ZOR_WINCE_TEST_API __attribute__((visibility("default")))

// Puts every switch below back to its default (real time, no faults, empty recorders, default
// processor and texts) and empties the registry, which is seeded again from ZOR_REGISTRY_FILE
// at its next use.
ZOR_WINCE_TEST_API void ResetAll();

// ---- Time ----
// In virtual time Sleep advances the clock at once, every read of the tick count or the
// performance counter advances it by the read step, and a wait with a time-out that is not
// satisfied at once advances the clock by its time-out and answers WAIT_TIMEOUT (after an
// optional real grace period). INFINITE waits still block.
ZOR_WINCE_TEST_API void UseVirtualTime(bool bVirtual);
ZOR_WINCE_TEST_API bool IsVirtualTime();
ZOR_WINCE_TEST_API void AdvanceTime(ULONGLONG nMicroseconds);
ZOR_WINCE_TEST_API void SetReadStep(DWORD nNanoseconds);       // default 1000 ns
ZOR_WINCE_TEST_API void SetWaitGrace(DWORD nRealMilliseconds); // default 0
// Threads blocked now in a wait with a time-out. In virtual time a test that drives the other side
// of such a wait (a chip model that will never answer) lets every blocked one run out at once:
// each answers WAIT_TIMEOUT and the clock moves on by its time-out, whatever the grace period.
ZOR_WINCE_TEST_API DWORD TimedWaiterCount();
ZOR_WINCE_TEST_API void ExpireTimedWaits();
// Counts per second of the performance counter (default 10000000); 0 means no counter:
// QueryPerformanceFrequency and QueryPerformanceCounter then fail and answer 0.
ZOR_WINCE_TEST_API void SetPerformanceFrequency(LONGLONG nFrequency);
// The tick count answers nTicks now and runs on from there (and wraps).
ZOR_WINCE_TEST_API void SetTickCount(DWORD nTicks);
// Local time = UTC + this offset (default 0).
ZOR_WINCE_TEST_API void SetLocalTimeOffsetSeconds(LONG nSeconds);
// Whether the time-zone setting reports daylight time (default off).
ZOR_WINCE_TEST_API void SetDaylightTime(bool bDaylight);
// Sets the UTC system time (both time modes).
ZOR_WINCE_TEST_API void SetSystemTime(const SYSTEMTIME& stUtc);

// ---- Registry ----
// Text format: "[HKEY_LOCAL_MACHINE\Path\To\Key]" opens a key (created), then lines
// "Name"=dword:0000001a, "Name"="text" (\\ and \" escaped) or "Name"=hex:01,02,ff; lines
// starting with ';' are comments. Answers false on a malformed line (lines before it stay).
ZOR_WINCE_TEST_API bool LoadRegistryFromString(const char* pszText);
ZOR_WINCE_TEST_API bool LoadRegistryFromFile(const char* pszHostPath);
// Empties the registry; the ZOR_REGISTRY_FILE seed is loaded again at the next registry call.
ZOR_WINCE_TEST_API void ResetRegistry();
// Number of key handles open now (predefined roots not counted).
ZOR_WINCE_TEST_API DWORD OpenKeyCount();

// ---- Files ----
// Host path of a device path ("\ZorDbg.log" -> <root>/ZorDbg.log), and a file's whole text.
ZOR_WINCE_TEST_API std::string HostPath(const WCHAR* pszCePath);
ZOR_WINCE_TEST_API std::string ReadFileText(const WCHAR* pszCePath);
// Overrides the folder behind "\" (empty: back to ZOR_CE_ROOT or the build's default).
ZOR_WINCE_TEST_API void SetCeRoot(const char* pszHostDir);

// ---- Message boxes and beeps ----
struct MessageBoxRecord
{
    UINT uFlags;
    std::u16string caption;
    std::u16string text;
};
ZOR_WINCE_TEST_API std::vector<MessageBoxRecord> MessageBoxes();
ZOR_WINCE_TEST_API std::vector<UINT> MessageBeeps();
ZOR_WINCE_TEST_API void ClearMessageRecords();
ZOR_WINCE_TEST_API void SetMessageBoxAnswer(int nAnswer); // default IDOK
ZOR_WINCE_TEST_API void SetMessageBoxQuiet(bool bQuiet);  // true: do not print to stderr

// ---- Modules ----
// A module (base name as given to LoadLibrary, e.g. u"pcmcia.dll" or u"pcmcia") that cannot be
// loaded, or one name it does not export.
ZOR_WINCE_TEST_API void SetModuleMissing(const WCHAR* pszModule, bool bMissing);
ZOR_WINCE_TEST_API void SetExportMissing(const WCHAR* pszModule, const char* pszExport, bool bMissing);
// Overrides the library folder (empty: back to ZOR_LIB_DIR or the build's default).
ZOR_WINCE_TEST_API void SetLibraryDir(const char* pszHostDir);

// ---- Injected failures ----
enum class Call
{
    GetVersionEx,
    KernelIoControl,
    SpiGetPlatformType,
    SpiGetOemInfo,
    CreateEvent,
    OpenEvent,
    CreateMutex,
    CreateThread,
    CreateFile,
    WriteFile,
    RegOpenKeyEx,
    RegQueryValueEx,
    RegCreateKeyEx,
    RegSetValueEx,
    MapPtrToProcess,
    Count
};
// The call fails (FALSE / null / its error result) with dwError as the last error until cleared.
ZOR_WINCE_TEST_API void FailCall(Call call, DWORD dwError);
ZOR_WINCE_TEST_API void ClearFailures();
// The nth LocalAlloc from now fails (1 = the next one), once; 0 disarms.
ZOR_WINCE_TEST_API void FailAllocation(DWORD nth);

// ---- System information ----
#define WINCE_PROCESSOR_SA1110 u"SA1110"
#define WINCE_PROCESSOR_PXA250 u"PXA250"
ZOR_WINCE_TEST_API void SetProcessorName(const WCHAR* pszName); // default SA1110
ZOR_WINCE_TEST_API void SetPlatformType(const WCHAR* pszText);  // default "PocketPC"
ZOR_WINCE_TEST_API void SetOemInfo(const WCHAR* pszText);

// ---- Inspection ----
// Threads blocked in a wait on the object of this handle now (for tests that must know a
// thread is waiting before they act).
ZOR_WINCE_TEST_API DWORD WaiterCount(HANDLE hObject);
// How often the thread of this handle (made by CreateThread) has woken from blocking in a wait,
// whether the wait then ended or went on; 0 for any other handle.
ZOR_WINCE_TEST_API DWORD WakeUps(HANDLE hThread);
// Kernel handles open now (all kinds).
ZOR_WINCE_TEST_API DWORD OpenHandleCount();
// The open kernel handles by kind, for a test's failure message: "Event 2, Thread 1" (kinds
// with no open handle left out), or "none".
ZOR_WINCE_TEST_API std::string OpenHandleKinds();

// UTF-16 <-> UTF-8 for test output and host paths.
ZOR_WINCE_TEST_API std::string ToUtf8(const WCHAR* psz);
ZOR_WINCE_TEST_API std::u16string FromUtf8(const char* psz);
} // namespace WinceTest
