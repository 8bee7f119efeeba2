// System, version and processor information of a Windows CE 3.0 handheld.
#include <windows.h>

#include <pkfuncs.h>

#include "platform/wince/coredll/FaultTable.h"
#include "platform/wince/coredll/SystemProfile.h"

#include <wince_test.h>

namespace
{
constexpr DWORD kPageSize = 4096;
constexpr DWORD kAllocationGranularity = 65536;
constexpr DWORD kOsMajor = 3;
constexpr DWORD kOsMinor = 0;
constexpr DWORD kOsBuild = 126;
constexpr WORD kProcessorInfoVersion = 1;
constexpr DWORD kInstructionSetArmV4 = 0x00000001;
constexpr DWORD kClockSa1110 = 206000000;
constexpr DWORD kClockPxa250 = 400000000;

// Copies text and its terminating zero into a wide field of nChars characters (cut to fit).
void CopyField(WCHAR* pszField, size_t nChars, const std::u16string& text)
{
    // nChars must be at least 1. Text that fills the field gives up its last character for the
    // zero: of 40 characters in a field of 40, 39 are kept.
    size_t nCopy = text.size() < nChars ? text.size() : nChars - 1;
    memcpy(pszField, text.c_str(), nCopy * sizeof(WCHAR));
    pszField[nCopy] = 0;
}

BOOL AnswerText(const std::u16string& text, UINT cbBuffer, PVOID pvBuffer)
{
    // The size is in bytes and counts the terminating zero, so a text of 8 characters needs a
    // buffer of 18. A shorter buffer is left untouched rather than given cut text.
    const size_t cbText = (text.size() + 1) * sizeof(WCHAR);
    if (pvBuffer == nullptr || cbBuffer < cbText)
    {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    memcpy(pvBuffer, text.c_str(), cbText);
    return TRUE;
}
} // namespace

// The answer is fixed and does not depend on SystemProfile. A null pointer is ignored, because the
// function has no result to report an error with.
void GetSystemInfo(LPSYSTEM_INFO lpSystemInfo)
{
    if (lpSystemInfo == nullptr)
    {
        return;
    }
    // Clearing first makes the fields not set below, such as wProcessorRevision, read as zero.
    memset(lpSystemInfo, 0, sizeof(*lpSystemInfo));
    lpSystemInfo->wProcessorArchitecture = PROCESSOR_ARCHITECTURE_ARM;
    lpSystemInfo->dwPageSize = kPageSize;
    lpSystemInfo->lpMinimumApplicationAddress = reinterpret_cast<LPVOID>(static_cast<ULONG_PTR>(0x00010000));
    lpSystemInfo->lpMaximumApplicationAddress = reinterpret_cast<LPVOID>(static_cast<ULONG_PTR>(0x7FFFFFFF));
    lpSystemInfo->dwActiveProcessorMask = 1;
    lpSystemInfo->dwNumberOfProcessors = 1;
    lpSystemInfo->dwProcessorType = PROCESSOR_STRONGARM;
    lpSystemInfo->dwAllocationGranularity = kAllocationGranularity;
    lpSystemInfo->wProcessorLevel = 4;
}

BOOL GetVersionExW(LPOSVERSIONINFOW lpVersionInformation)
{
    // The fault check comes before the arguments are looked at, so a forced failure wins over a
    // bad argument and leaves the structure unchanged.
    if (FaultTable::ShouldFail(WinceTest::Call::GetVersionEx))
    {
        return FALSE;
    }
    // The caller must fill in dwOSVersionInfoSize beforehand. The test is for equality, so a
    // larger size is refused as well as a smaller one.
    if (lpVersionInformation == nullptr ||
        lpVersionInformation->dwOSVersionInfoSize != sizeof(OSVERSIONINFOW))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    lpVersionInformation->dwMajorVersion = kOsMajor;
    lpVersionInformation->dwMinorVersion = kOsMinor;
    lpVersionInformation->dwBuildNumber = kOsBuild;
    lpVersionInformation->dwPlatformId = VER_PLATFORM_WIN32_CE;
    lpVersionInformation->szCSDVersion[0] = 0;
    return TRUE;
}

// The input buffer is ignored. On failure neither lpOutBuf nor lpBytesReturned is written here, so
// callers must check the result before reading either.
BOOL KernelIoControl(DWORD dwIoControlCode, LPVOID, DWORD, LPVOID lpOutBuf, DWORD nOutBufSize,
                     LPDWORD lpBytesReturned)
{
    if (FaultTable::ShouldFail(WinceTest::Call::KernelIoControl))
    {
        return FALSE;
    }
    if (dwIoControlCode != IOCTL_PROCESSOR_INFORMATION)
    {
        SetLastError(ERROR_NOT_SUPPORTED);
        return FALSE;
    }
    if (lpOutBuf == nullptr || nOutBufSize < sizeof(PROCESSOR_INFO))
    {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    // The record is built locally and copied as bytes, so lpOutBuf needs no particular alignment.
    PROCESSOR_INFO info;
    memset(&info, 0, sizeof(info));
    const std::u16string name = SystemProfile::Instance().ProcessorName();
    info.wVersion = kProcessorInfoVersion;
    // The counts are characters, not bytes, and must match the arrays in PROCESSOR_INFO, or
    // CopyField would cut too early or write past the field.
    CopyField(info.szProcessorCore, 40, u"ARM");
    info.wCoreRevision = 4;
    CopyField(info.szProcessorName, 40, name);
    CopyField(info.szVendor, 100, u"Intel");
    info.dwInstructionSet = kInstructionSetArmV4;
    // Every name other than WINCE_PROCESSOR_PXA250 gets the 206 MHz clock.
    info.dwClockSpeed = name == WINCE_PROCESSOR_PXA250 ? kClockPxa250 : kClockSa1110;
    memcpy(lpOutBuf, &info, sizeof(info));
    if (lpBytesReturned != nullptr)
    {
        *lpBytesReturned = sizeof(info);
    }
    return TRUE;
}

BOOL SystemParametersInfoW(UINT uiAction, UINT uiParam, PVOID pvParam, UINT)
{
    // For both queries uiParam is the size of pvParam in bytes. Each has its own fault switch, so
    // one can fail while the other answers.
    switch (uiAction)
    {
    case SPI_GETPLATFORMTYPE:
        if (FaultTable::ShouldFail(WinceTest::Call::SpiGetPlatformType))
        {
            return FALSE;
        }
        return AnswerText(SystemProfile::Instance().PlatformType(), uiParam, pvParam);
    case SPI_GETOEMINFO:
        if (FaultTable::ShouldFail(WinceTest::Call::SpiGetOemInfo))
        {
            return FALSE;
        }
        return AnswerText(SystemProfile::Instance().OemInfo(), uiParam, pvParam);
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
}
