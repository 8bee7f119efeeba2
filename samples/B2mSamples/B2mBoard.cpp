// The board of B2mSamples: its firmware check before a Kestu-55x4-ASM module and its identity
// lines.
#include "samples/B2mSamples/B2mSamples.h"

#include <stdlib.h>
#include <string.h>

#include <ZorBoardAttributes.h>
#include <ZorDeviceTypes.h>

#include "samples/SampleFrame/SampleFrame.h"

namespace
{
constexpr uint32_t kCpldBuildAttribute = 11;
constexpr uint32_t kPciDeviceAttribute = 14;
constexpr uint32_t kPciFunctionAttribute = 15;
constexpr uint32_t kCpldBuildSize = 256;
constexpr uint32_t kBoardBuildSize = 16;

// What a PCI board needs before it carries a Kestu-55x4-ASM module: none of its old CPLD builds
// and at least a board build.
struct FirmwareRule
{
    int32_t nBoardType;
    // A null pointer marks an unused place, which HasOldCpld skips.
    const char* apszOldCpld[2];
    const char* pszCpldError;
    const char* pszCpldBuild;
    int32_t nMinBuild;
    // The first half of a sentence: CheckFirmware prints "or later to support..." after it, so the
    // text must end with the build number and a line break.
    const char* pszBuildError;
};

// One row per board type that has requirements; a type without a row gets no firmware check.
const FirmwareRule kFirmwareRules[] = {
    {ZOR_DEVICE_BRAK_PCI,
     {"ZORCDC: 0761", "ZORCDC: 0762"},
     "Error: The firmware on the Brak-2-PCI must be upgraded to firmware build 5\n",
     "       (ZORCDC 0764) or later to support the Kestu-55x4-ASM board.\n",
     11,
     "Error: The Brak-2-PCI board must be upgraded to build 11\n"},
    {ZOR_DEVICE_BRAK_8_PCI,
     {"ZORCDC: 0771", nullptr},
     "Error: The firmware on the Brak-8-PCI must be upgraded to firmware build 3\n",
     "       (ZORCDC 0772) or later to support the Kestu-55x4-ASM board.\n",
     5,
     "Error: The Brak-8-PCI board must be upgraded to build 5\n"},
};

bool HasOldCpld(const FirmwareRule& rule, const char* pszCpld)
{
    for (const char* pszOld : rule.apszOldCpld)
    {
        // The build may stand anywhere in the attribute's text. The null test has to come first
        // because strstr needs a valid string.
        if (pszOld != nullptr && strstr(pszCpld, pszOld) != nullptr)
        {
            return true;
        }
    }
    return false;
}

void CheckFirmware(const FirmwareRule& rule)
{
    const ZOR_HANDLE hBoard = g_sampleBoard.hBoard;
    // Zeroed, so if the read leaves the buffer untouched it is an empty text, which matches none
    // of the old builds.
    char szCpld[kCpldBuildSize] = {};
    ReportError(hBoard, ZorDrvGetAttributeValueSz(hBoard, kCpldBuildAttribute, szCpld, kCpldBuildSize));
    if (HasOldCpld(rule, szCpld))
    {
        PrintMessage("%s", rule.pszCpldError);
        PrintMessage("%s", rule.pszCpldBuild);
        PrintMessage("       Please download firmware update program from the Pellam Corvanet\n");
        PrintMessage("       web site at www.pellam-corvanet.com.\n");
        PrintMessage(
            "       Also please verify that the QKM-1098-1-2.0 module is plugged into connector BJ3.\n");
        PromptExit();
    }
    char szBuild[kBoardBuildSize] = {};
    ReportError(hBoard,
                ZorDrvGetAttributeValueSz(hBoard, ZOR_ATTR_BRD_FIRMWARE_BUILD, szBuild, kBoardBuildSize));
    // The number before the first '.'.
    const int32_t nBuild = static_cast<int32_t>(strtol(szBuild, nullptr, 10));
    PrintMessage("Board Build Number: %d\n", static_cast<int>(nBuild));
    // The minimum itself passes: for the Brak-2-PCI, "11.3" is read as 11 and accepted, while
    // "10.9" is read as 10 and turned down. A text without a leading number gives 0, which is
    // below both minimums in the table.
    if (nBuild < rule.nMinBuild)
    {
        PrintMessage("%s", rule.pszBuildError);
        PrintMessage("       or later to support the Kestu-55x4-ASM board.\n");
        PrintMessage("       Please contact Pellam Corvanet Support Team for upgrade details.\n");
        PromptExit();
    }
}

// A text attribute of the board, read into a buffer of its size (and one byte more, so that the
// text always ends).
void PrintTextAttribute(uint32_t nId, const char* pszLabel)
{
    const ZOR_HANDLE hBoard = g_sampleBoard.hBoard;
    uint32_t nType = 0;
    uint32_t nSize = 0;
    uint32_t bReadOnly = 0;
    ReportError(hBoard, ZorDrvGetAttributeType(hBoard, nId, &nType, &nSize, &bReadOnly));
    char* pszText = static_cast<char*>(calloc(nSize + 1, 1));
    // Without memory this one line is left out and the caller goes on with the next attribute.
    if (pszText == nullptr)
    {
        return;
    }
    // The size passed includes the extra byte, which leaves room for the terminator after a text
    // of nSize characters.
    ReportError(hBoard, ZorDrvGetAttributeValueSz(hBoard, nId, pszText, nSize + 1));
    PrintMessage("%s: %s\n", pszLabel, pszText);
    free(pszText);
}

uint32_t ReadNumber(uint32_t nId)
{
    const ZOR_HANDLE hBoard = g_sampleBoard.hBoard;
    // Stays 0 if the call fails without writing a value, so the caller then prints 0.
    uint32_t nValue = 0;
    ReportError(hBoard, ZorDrvGetAttributeValueUint32(hBoard, nId, &nValue));
    return nValue;
}

// The plug-and-play id is a wide text; the console and the log take 8-bit text, so each UTF-16
// unit gives its low byte.
void PrintPnpId()
{
    const ZOR_HANDLE hBoard = g_sampleBoard.hBoard;
    uint32_t nType = 0;
    uint32_t nSize = 0;
    uint32_t bReadOnly = 0;
    ReportError(hBoard, ZorDrvGetAttributeType(hBoard, ZOR_ATTR_BRD_PNP_ID, &nType, &nSize, &bReadOnly));
    if (nSize == 0)
    {
        PrintMessage("PnP Id: None\n");
        return;
    }
    // The attribute's size is in bytes. An odd last byte is dropped: 7 bytes give 3 units.
    const uint32_t nUnits = nSize / sizeof(uint16_t);
    // Both buffers get one zeroed element more than the id needs; it ends the text even when the
    // id brings no terminator of its own.
    uint16_t* pwId = static_cast<uint16_t*>(calloc(nUnits + 1, sizeof(uint16_t)));
    char* pszId = static_cast<char*>(calloc(nUnits + 1, 1));
    // One test covers both allocations, so a failure of either still reaches the two free calls
    // below, which accept null.
    if (pwId != nullptr && pszId != nullptr)
    {
        // The length leaves out the extra unit, so that one stays 0.
        ReportError(hBoard, ZorDrvGetAttributeValue(hBoard, ZOR_ATTR_BRD_PNP_ID, pwId,
                                                    nUnits * sizeof(uint16_t), nullptr));
        for (uint32_t i = 0; i < nUnits && pwId[i] != 0; ++i)
        {
            // 0x0041 gives 'A', and so does 0x0141, since the high byte is lost.
            pszId[i] = static_cast<char>(pwId[i] & 0xFF);
        }
        PrintMessage("PnP Id: %s\n", pszId);
    }
    free(pszId);
    free(pwId);
}
} // namespace

void B2mCheckBoardFirmware(void)
{
    // Reads the board type and handle from g_sampleBoard, so both must be filled in before the
    // call. Each type has a single row, so at most one rule is applied.
    for (const FirmwareRule& rule : kFirmwareRules)
    {
        if (rule.nBoardType == g_sampleBoard.nBoardType)
        {
            CheckFirmware(rule);
        }
    }
}

void B2mPrintBoardIdentity(void)
{
    PrintTextAttribute(ZOR_ATTR_BRD_SERIAL_NUMBER, "Board Serial Number");
    PrintTextAttribute(ZOR_ATTR_BRD_FIRMWARE_BUILD, "Board Build Number");
    PrintTextAttribute(ZOR_ATTR_BRD_USER_STRING, "User String");
    PrintMessage("Bus Address: 0x%X\n", static_cast<unsigned>(ReadNumber(ZOR_ATTR_BRD_BUS_NUMBER)));
    PrintPnpId();
    // The location depends on the bus: PCI boards show a device and a function number, the PCMCIA
    // board its socket.
    switch (g_sampleBoard.nBoardType)
    {
    case ZOR_DEVICE_BRAK_PCI:
    case ZOR_DEVICE_BRAK_8_PCI:
    case ZOR_DEVICE_BRAK_8_PCI_PLUS:
        PrintMessage("PCI Device Number : %.4X\n", static_cast<unsigned>(ReadNumber(kPciDeviceAttribute)));
        PrintMessage("PCI Function Number: %.4X\n", static_cast<unsigned>(ReadNumber(kPciFunctionAttribute)));
        return;
    case ZOR_DEVICE_BRAK_PCMCIA:
        PrintMessage("PCMCIA Socket Number: %d\n", static_cast<int>(ReadNumber(ZOR_ATTR_BRD_SOCKET)));
        return;
    default:
        // Reached for types without a case above, after the common identity lines have been
        // printed.
        B2mCheckBoardType();
    }
}
