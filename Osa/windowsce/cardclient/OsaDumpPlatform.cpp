// The dumps of the start-up records: processor, system and version information.
#include "Osa/windowsce/cardclient/OsaDumps.h"

#include "Osa/windowsce/OsaNarrowText.h"
#include "Osa/windowsce/cardclient/OsaDumpWriter.h"

#if ZOR_DIAGNOSTIC
namespace
{

constexpr DWORD OSA_DUMP_TEXT_SIZE = 128;

// Reads the record without a null check, so the caller has to make sure there is one, as
// OsaDumpVersionInfo does.
const char* OsaPlatformText(const OSVERSIONINFO* pInfo)
{
    switch (pInfo->dwPlatformId)
    {
    case 0:
        return "Win32s on Windows 3.1";
    case 1:
        // The minor version matters for this platform only: 4.0 gives Windows 95, and any other
        // minor number, such as the 10 of 4.10, gives Windows 98.
        return pInfo->dwMinorVersion == 0 ? "Win32 on Windows 95" : "Win32 on Windows 98";
    case 2:
        return "Win32 on Windows NT";
    case VER_PLATFORM_WIN32_CE:
        return "Win32 on Windows CE";
    default:
        return "Unknown";
    }
}

} // namespace
#endif

// Writes the platform line first and then the three records in a fixed order. Any of the records
// may be null, because the functions called here check for that themselves.
void OsaDumpPlatform(const char* pszPlatform, const char* pszOem, const PROCESSOR_INFO* pProcessor,
                     const SYSTEM_INFO* pSystem, const OSVERSIONINFO* pVersion)
{
#if ZOR_DIAGNOSTIC
    OSA_TRACE("OEM/Platform: %s (%s)\n", pszPlatform, pszOem);
    OsaDumpProcessorInfo(pProcessor);
    OsaDumpSystemInfo(pSystem);
    OsaDumpVersionInfo(pVersion);
#else
    (void)pszPlatform, (void)pszOem, (void)pProcessor, (void)pSystem, (void)pVersion;
#endif
}

void OsaDumpProcessorInfo(const PROCESSOR_INFO* pInfo)
{
#if ZOR_DIAGNOSTIC
    // The position is the bit number again: a dwInstructionSet of 5 has bits 0 and 2 set, the
    // slots for floating point and the 16-bit instruction set. The count of 3 in the BitNotes call
    // has to follow the table's length.
    static const char* const kInstructionSets[] = {"Hardware floating point", "DSP support",
                                                   "16-bit instruction set"};
    const OsaDumpWriter dump;
    dump.Separator();
    dump.Heading("PROCESSOR_INFO: address %p", static_cast<const void*>(pInfo));
    if (pInfo == nullptr)
    {
        dump.Field("wVersion", "%s", "version of this record");
        dump.Field("szProcessCore", "%s", "processor core");
        dump.Field("wCoreRevision", "%s", "core revision");
        dump.Field("szProcessorName", "%s", "processor name");
        dump.Field("wProcessorRevision", "%s", "processor revision");
        dump.Field("szCatalogNumber", "%s", "catalog number");
        dump.Field("szVendor", "%s", "vendor");
        dump.Field("dwInstructionSet", "%s", "instruction set flags");
        dump.Field("dwClockSpeed", "%s", "clock speed");
        dump.Separator();
        return;
    }
    // One buffer serves all four texts in turn. This works because each conversion is used up by
    // its own Field call before the next begins; two conversions in one call would overwrite each
    // other.
    char szText[OSA_DUMP_TEXT_SIZE];
    dump.Field("wVersion", "%x", pInfo->wVersion);
    // 40 here and 100 further down are the lengths of the wide arrays in PROCESSOR_INFO, counted
    // in characters, while the last argument is the size of the narrow buffer in bytes.
    dump.Field("szProcessCore", "%s", OsaNarrowTextN(pInfo->szProcessorCore, 40, szText, sizeof(szText)));
    dump.Field("wCoreRevision", "%x", pInfo->wCoreRevision);
    dump.Field("szProcessorName", "%s", OsaNarrowTextN(pInfo->szProcessorName, 40, szText, sizeof(szText)));
    dump.Field("wProcessorRevision", "%x", pInfo->wProcessorRevision);
    dump.Field("szCatalogNumber", "%s", OsaNarrowTextN(pInfo->szCatalogNumber, 100, szText, sizeof(szText)));
    dump.Field("szVendor", "%s", OsaNarrowTextN(pInfo->szVendor, 100, szText, sizeof(szText)));
    dump.Field("dwInstructionSet", "%x", static_cast<unsigned>(pInfo->dwInstructionSet));
    dump.BitNotes(pInfo->dwInstructionSet, kInstructionSets, 3);
    dump.Field("dwClockSpeed", "%u", static_cast<unsigned>(pInfo->dwClockSpeed));
    dump.Separator();
#else
    (void)pInfo;
#endif
}

// For a null record just the two separators are written, with no heading and no field
// descriptions, unlike OsaDumpProcessorInfo.
void OsaDumpSystemInfo(const SYSTEM_INFO* pInfo)
{
#if ZOR_DIAGNOSTIC
    const OsaDumpWriter dump;
    dump.Separator();
    if (pInfo != nullptr)
    {
        dump.Heading("SYSTEM_INFO: address %p", static_cast<const void*>(pInfo));
        // dwOemId shares its storage with wProcessorArchitecture and wReserved in a union, so the
        // next two lines show the same 32 bits again as two halves.
        dump.Field("dwOemId", "%x", static_cast<unsigned>(pInfo->dwOemId));
        dump.Field("wProcessorArchitecture", "%x", pInfo->wProcessorArchitecture);
        dump.Field("wReserved", "%x", pInfo->wReserved);
        // Sizes are written in hexadecimal without a prefix: a page of 4096 bytes appears as 1000.
        dump.Field("dwPageSize", "%x", static_cast<unsigned>(pInfo->dwPageSize));
        dump.Field("lpMinimumApplicationAddress", "%p", pInfo->lpMinimumApplicationAddress);
        dump.Field("lpMaximumApplicationAddress", "%p", pInfo->lpMaximumApplicationAddress);
        dump.Field("dwActiveProcessorMask", "%x", static_cast<unsigned>(pInfo->dwActiveProcessorMask));
        dump.Field("dwNumberOfProcessors", "%u", static_cast<unsigned>(pInfo->dwNumberOfProcessors));
        dump.Field("dwProcessorType", "%u", static_cast<unsigned>(pInfo->dwProcessorType));
        dump.Field("dwAllocationGranularity", "%x", static_cast<unsigned>(pInfo->dwAllocationGranularity));
        dump.Field("wProcessorLevel", "%x", pInfo->wProcessorLevel);
        dump.Field("wProcessorArchitecture", "%x", pInfo->wProcessorArchitecture);
        dump.Field("wProcessorRevision", "%x", pInfo->wProcessorRevision);
    }
    dump.Separator();
#else
    (void)pInfo;
#endif
}

// Treats a null record as OsaDumpSystemInfo does: only the separators are written.
void OsaDumpVersionInfo(const OSVERSIONINFO* pInfo)
{
#if ZOR_DIAGNOSTIC
    const OsaDumpWriter dump;
    dump.Separator();
    if (pInfo != nullptr)
    {
        char szText[OSA_DUMP_TEXT_SIZE];
        dump.Heading("OSVERSIONINFO: address %p", static_cast<const void*>(pInfo));
        dump.Field("dwOSVersionInfoSize", "%u", static_cast<unsigned>(pInfo->dwOSVersionInfoSize));
        dump.Field("dwMajorVersion", "%u", static_cast<unsigned>(pInfo->dwMajorVersion));
        dump.Field("dwMinorVersion", "%u", static_cast<unsigned>(pInfo->dwMinorVersion));
        dump.Field("dwBuildNumber", "%u", static_cast<unsigned>(pInfo->dwBuildNumber));
        // The raw number stands before the text, so a platform that OsaPlatformText answers with
        // "Unknown" can still be identified from the trace.
        dump.Field("dwPlatformId", "%u %s", static_cast<unsigned>(pInfo->dwPlatformId),
                   OsaPlatformText(pInfo));
        // szCSDVersion holds 128 wide characters, the same number as the narrow buffer has bytes.
        dump.Field("szCSDVersion", "%s", OsaNarrowTextN(pInfo->szCSDVersion, 128, szText, sizeof(szText)));
    }
    dump.Separator();
#else
    (void)pInfo;
#endif
}
