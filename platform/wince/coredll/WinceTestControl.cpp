// The test controls of the kernel stand-in.
#include <wince_test.h>

#include "platform/wince/coredll/Calendar.h"
#include "platform/wince/coredll/CePath.h"
#include "platform/wince/coredll/FaultTable.h"
#include "platform/wince/coredll/HandleTable.h"
#include "platform/wince/coredll/KernelClock.h"
#include "platform/wince/coredll/KernelLock.h"
#include "platform/wince/coredll/MessageRecorder.h"
#include "platform/wince/coredll/ModuleTable.h"
#include "platform/wince/coredll/RegistryStore.h"
#include "platform/wince/coredll/SystemProfile.h"
#include "platform/wince/coredll/TextConvert.h"
#include "platform/wince/coredll/ThreadObject.h"
#include "platform/wince/coredll/WaitEngine.h"

#include <fstream>
#include <sstream>

namespace WinceTest
{
// Puts the clock, the armed faults, the message records, the system profile, the path root and the
// registry back between tests. HandleTable is not called here, so handles a test leaves open are
// not closed by this function itself and may still count in the next one.
void ResetAll()
{
    KernelClock::Instance().Reset();
    FaultTable::Clear();
    ModuleTable::ClearFaults();
    MessageRecorder::Instance().Clear();
    // The answer and the quiet flag are set apart from Clear, which ClearMessageRecords also calls
    // when a test wants to drop the records alone.
    MessageRecorder::Instance().SetAnswer(IDOK);
    MessageRecorder::Instance().SetQuiet(false);
    SystemProfile::Instance().Reset();
    CePath::SetRootOverride(nullptr);
    RegistryStore::Instance().Reset();
}

void UseVirtualTime(bool bVirtual)
{
    KernelClock::Instance().UseVirtualTime(bVirtual);
}

bool IsVirtualTime()
{
    return KernelClock::Instance().IsVirtual();
}

void AdvanceTime(ULONGLONG nMicroseconds)
{
    // The clock takes nanoseconds: 1500 microseconds are passed on as 1500000.
    KernelClock::Instance().Advance(nMicroseconds * 1000ULL);
}

void SetReadStep(DWORD nNanoseconds)
{
    KernelClock::Instance().SetReadStep(nNanoseconds);
}

void SetWaitGrace(DWORD nRealMilliseconds)
{
    KernelClock::Instance().SetWaitGrace(nRealMilliseconds);
}

// A test can poll this until the threads it expects are blocked and then call ExpireTimedWaits,
// which ends the waits blocked at that moment and not those that begin later.
DWORD TimedWaiterCount()
{
    return WaitEngine::TimedWaiters();
}

void ExpireTimedWaits()
{
    WaitEngine::ExpireTimedWaits();
}

void SetPerformanceFrequency(LONGLONG nFrequency)
{
    KernelClock::Instance().SetFrequency(nFrequency);
}

void SetTickCount(DWORD nTicks)
{
    KernelClock::Instance().SetTickCount(nTicks);
}

void SetLocalTimeOffsetSeconds(LONG nSeconds)
{
    KernelClock::Instance().SetLocalOffset(nSeconds);
}

void SetDaylightTime(bool bDaylight)
{
    KernelClock::Instance().SetDaylightTime(bDaylight);
}

void SetSystemTime(const SYSTEMTIME& stUtc)
{
    ULONGLONG nFileTime = 0;
    // A date that Calendar refuses leaves the clock as it was, and the caller is not told.
    if (Calendar::ToFileTime(stUtc, &nFileTime))
    {
        KernelClock::Instance().SetSystemTime(nFileTime);
    }
}

bool LoadRegistryFromString(const char* pszText)
{
    // Null text answers false before the store is reached.
    return pszText != nullptr && RegistryStore::Instance().LoadText(pszText);
}

bool LoadRegistryFromFile(const char* pszHostPath)
{
    return RegistryStore::Instance().LoadFile(pszHostPath);
}

void ResetRegistry()
{
    RegistryStore::Instance().Reset();
}

DWORD OpenKeyCount()
{
    return HandleTable::Count(ObjectKind::Key);
}

std::string HostPath(const WCHAR* pszCePath)
{
    return CePath::ToHost(pszCePath);
}

std::string ReadFileText(const WCHAR* pszCePath)
{
    // Binary mode keeps line ends as they are stored. A file that cannot be opened gives an empty
    // string, the same as an empty file.
    std::ifstream in(CePath::ToHost(pszCePath), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void SetCeRoot(const char* pszHostDir)
{
    // Null is what ResetAll passes to take the override away again.
    CePath::SetRootOverride(pszHostDir);
}

std::vector<MessageBoxRecord> MessageBoxes()
{
    // The caller gets its own vector, so boxes recorded later do not show up in it.
    return MessageRecorder::Instance().Boxes();
}

std::vector<UINT> MessageBeeps()
{
    return MessageRecorder::Instance().Beeps();
}

void ClearMessageRecords()
{
    MessageRecorder::Instance().Clear();
}

void SetMessageBoxAnswer(int nAnswer)
{
    MessageRecorder::Instance().SetAnswer(nAnswer);
}

void SetMessageBoxQuiet(bool bQuiet)
{
    MessageRecorder::Instance().SetQuiet(bQuiet);
}

void SetModuleMissing(const WCHAR* pszModule, bool bMissing)
{
    ModuleTable::SetMissing(pszModule, bMissing);
}

void SetExportMissing(const WCHAR* pszModule, const char* pszExport, bool bMissing)
{
    ModuleTable::SetExportMissing(pszModule, pszExport, bMissing);
}

void SetLibraryDir(const char* pszHostDir)
{
    ModuleTable::SetDirectoryOverride(pszHostDir);
}

void FailCall(Call call, DWORD dwError)
{
    FaultTable::Arm(call, dwError);
}

void ClearFailures()
{
    // This clears FaultTable alone. Modules and exports marked missing are kept by ModuleTable,
    // whose ClearFaults is called from ResetAll.
    FaultTable::Clear();
}

void FailAllocation(DWORD nth)
{
    FaultTable::ArmAllocation(nth);
}

void SetProcessorName(const WCHAR* pszName)
{
    // Null is turned into an empty string, so the profile is not handed a null pointer; the two
    // setters below do the same.
    SystemProfile::Instance().SetProcessorName(pszName != nullptr ? pszName : u"");
}

void SetPlatformType(const WCHAR* pszText)
{
    SystemProfile::Instance().SetPlatformType(pszText != nullptr ? pszText : u"");
}

void SetOemInfo(const WCHAR* pszText)
{
    SystemProfile::Instance().SetOemInfo(pszText != nullptr ? pszText : u"");
}

DWORD WaiterCount(HANDLE hObject)
{
    ObjectRef ref = HandleTable::Resolve(hObject);
    // A handle that does not resolve answers 0, which looks the same as an object nobody waits
    // for.
    if (!ref)
    {
        return 0;
    }
    // Waits run under this lock, so the count is read between their steps and not in the middle of
    // one.
    std::lock_guard<std::mutex> lock(KernelLock::Mutex());
    return ref.Get()->m_nWaiters;
}

DWORD WakeUps(HANDLE hThread)
{
    // The handle must be a thread's; one of another kind answers 0. The counter is atomic and is
    // read without KernelLock.
    ObjectRef ref = HandleTable::Resolve(hThread, ObjectKind::Thread);
    return ref ? ref.As<ThreadObject>()->m_state.m_nWakeUps.load() : 0;
}

DWORD OpenHandleCount()
{
    return HandleTable::Count();
}

std::string OpenHandleKinds()
{
    // The order of this table is the order in the text, for example "Event 2, Key 1". A new
    // ObjectKind has to be added here to be named, although OpenHandleCount asks for the total
    // without a kind.
    static const struct
    {
        ObjectKind kind;
        const char* pszName;
    } kKinds[] = {
        {ObjectKind::Event, "Event"},   {ObjectKind::Mutex, "Mutex"}, {ObjectKind::Semaphore, "Semaphore"},
        {ObjectKind::Thread, "Thread"}, {ObjectKind::File, "File"},   {ObjectKind::Device, "Device"},
        {ObjectKind::Key, "Key"},
    };
    std::string text;
    for (const auto& entry : kKinds)
    {
        const DWORD nCount = HandleTable::Count(entry.kind);
        if (nCount != 0)
        {
            // The separator goes in front of an entry once there is text, so none is left at the
            // end.
            text += (text.empty() ? "" : ", ") + std::string(entry.pszName) + " " + std::to_string(nCount);
        }
    }
    return text.empty() ? "none" : text;
}

std::string ToUtf8(const WCHAR* psz)
{
    return TextConvert::ToUtf8(psz);
}

std::u16string FromUtf8(const char* psz)
{
    return TextConvert::FromUtf8(psz);
}
} // namespace WinceTest
