// The dumps of the Card Services records: registration, windows, configuration and the
// configured table entry.
#include "Osa/windowsce/cardclient/OsaDumps.h"

#include "Osa/windowsce/cardclient/OsaDumpWriter.h"

#if ZOR_DIAGNOSTIC
namespace
{

// In these tables a text's position is its bit number: "Exclusively used card" at index 4 stands
// for 0x10. The calls to BitNotes pass the table length as a literal, so adding or removing a row
// means changing that count too.
const char* const kClientAttributes[] = {"Memory driver", "Memory-technology driver", "I/O driver",
                                         "Sharable card", "Exclusively used card"};
const char* const kEventMask[] = {"Write-protect state",
                                  "Card lock",
                                  "Ejection request",
                                  "Insertion request",
                                  "Battery dead",
                                  "Battery low",
                                  "Ready change",
                                  "Card detect",
                                  "Power-management change",
                                  "Card reset",
                                  "Card-generated status-change interrupt"};
// The null entries keep the later texts at their bit positions: "DMA enabled" has to stay at index
// 6 to stand for 0x40.
const char* const kConfigAttributes[] = {
    nullptr, "IRQ steering enabled", "Interrupts wake the system", "Bus powered in suspend", nullptr,
    nullptr, "DMA enabled"};
const char* const kInterfaceTypes[] = {"Memory-only interface", "Memory and I/O interface"};
// The order matches the register fields of CARD_CONFIG_INFO as OsaDumpConfigInfo prints them, from
// uConfigReg to uExtendedStatus.
const char* const kRegisters[] = {"Configuration option register", "Configuration and status register",
                                  "Pin replacement register", "Socket and copy register",
                                  "Extended status register"};
const char* const kStatusBits[] = {nullptr, "Interrupt pending", "Power down",    "Audio enabled",
                                   nullptr, "I/O is 8-bit",      "Signal change", "Changed"};

// This is bit 4, the slot in kStatusBits that has no text; OsaDumpConfigInfo clears it before it
// asks for the notes.
constexpr BYTE OSA_STATUS_REGISTER_RESERVED_BIT = 0x10;

// The tests run upwards, so each one needs only an upper limit: 2 and 3 are reserved, 4 to 7
// custom, 8 to 15 reserved again, and 16 or more unknown. For example, 5 fails the test against 3,
// passes the one against 7 and gives "Custom". Reordering the tests would change the answers.
const char* OsaIFaceTypeText(BYTE nType)
{
    if (nType == 0)
    {
        return "Memory-only";
    }
    if (nType == 1)
    {
        return "I/O";
    }
    if (nType <= 3)
    {
        return "Reserved";
    }
    if (nType <= 7)
    {
        return "Custom";
    }
    return nType <= 15 ? "Reserved" : "Unknown";
}

// Compares the whole value instead of testing single bits, since support for both widths is a
// value with its own text.
const char* OsaIoAccessText(BYTE nAccess)
{
    switch (nAccess)
    {
    case IO_ACCESS_8BIT_ONLY:
        return "8-bit only";
    case IO_ACCESS_16BIT_ONLY:
        return "8-bit access to 16-bit memory unsupported";
    case IO_ACCESS_8_AND_16BIT:
        return "8-bit access to 16-bit memory supported";
    default:
        return "Unknown";
    }
}

// Writes the valid mask under the caller's field name, which tells the Vcc, Vpp1 and Vpp2 blocks
// apart, because the heading of OsaDumpPowerDescr is the same for all three. The mask therefore
// appears twice, here and inside the block.
void OsaDumpPowerWord(const OsaDumpWriter& dump, const char* pszName, const POWER_DESCR& descr)
{
    dump.Field(pszName, "%x", descr.ValidMask);
    OsaDumpPowerDescr(&descr);
}

} // namespace
#endif

// A null record is accepted: the field names are then written with a short description in place of
// each value. Both branches meet at the closing separator. Without ZOR_DIAGNOSTIC the function
// does nothing, and the cast to void only keeps the compiler from warning about an unused
// parameter.
void OsaDumpRegisterParms(const CARD_REGISTER_PARMS* pParms)
{
#if ZOR_DIAGNOSTIC
    const OsaDumpWriter dump;
    dump.Separator();
    dump.Heading("CARD_REGISTER_PARMS: address %p", static_cast<const void*>(pParms));
    if (pParms == nullptr)
    {
        dump.Field("fAttributes", "%s", "client attributes");
        dump.Field("fEventMask", "%s", "events the client wants");
        dump.Field("uClientData", "%s", "the client's own data word");
    }
    else
    {
        dump.Field("fAttributes", "%x", pParms->fAttributes);
        dump.BitNotes(pParms->fAttributes, kClientAttributes, 5);
        dump.Field("fEventMask", "%x", pParms->fEventMask);
        dump.BitNotes(pParms->fEventMask, kEventMask, 11);
        dump.Field("uClientData", "%x", static_cast<unsigned>(pParms->uClientData));
    }
    dump.Separator();
#else
    (void)pParms;
#endif
}

// Writes no separator or heading, so that the two fields can sit inside the block of the window or
// configuration dump that calls it.
void OsaDumpSocketHandle(CARD_SOCKET_HANDLE hSocket)
{
#if ZOR_DIAGNOSTIC
    const OsaDumpWriter dump;
    dump.Field("uSocket", "%d", hSocket.uSocket);
    dump.Field("uFunction", "%d", hSocket.uFunction);
#else
    (void)hSocket;
#endif
}

// nIndex goes into the heading only, to tell several windows apart; it does not select an element,
// so pParms has to point at the wanted record already.
void OsaDumpWindowParms(const CARD_WINDOW_PARMS* pParms, DWORD nIndex)
{
#if ZOR_DIAGNOSTIC
    const OsaDumpWriter dump;
    dump.Separator();
    dump.Heading("CARD_WINDOW_PARMS[%d]: address %p", static_cast<int>(nIndex),
                 static_cast<const void*>(pParms));
    if (pParms == nullptr)
    {
        dump.Field("hSocket", "%s", "socket and function");
        dump.Field("fAttributes", "%s", "window attributes");
        dump.Field("uWindowSize", "%s", "window size in bytes");
        dump.Field("fAccessSpeed", "%s", "access speed");
        dump.Separator();
        return;
    }
    const WORD a = pParms->fAttributes;
    dump.Field("hSocket", "%s", "");
    OsaDumpSocketHandle(pParms->hSocket);
    // The first four marks show one of two texts, while the last five appear only when their bit
    // is set. The format has one %s for each of the nine marks, and the two have to be changed
    // together.
    dump.Field("fAttributes", "%x %s%s%s%s%s%s%s%s%s", a, (a & WIN_ATTR_IO_SPACE) ? "[I/O]" : "[MEM]",
               (a & WIN_ATTR_ATTRIBUTE) ? "[ATTR]" : "[CMN]",
               (a & WIN_ATTR_ENABLED) ? "[ENABLED]" : "[DISABLED]",
               (a & WIN_ATTR_16BIT) ? "[16BIT]" : "[8BIT]", (a & WIN_ATTR_PAGED) ? "[PAGED]" : "",
               (a & WIN_ATTR_SHARED) ? "[SHARED]" : "", (a & WIN_ATTR_FIRST_SHARED) ? "[FIRST SHARED]" : "",
               (a & WIN_ATTR_SIZED) ? "[SIZED]" : "", (a & WIN_ATTR_SPEED_VALID) ? "[SPEED]" : "");
    dump.Field("uWindowSize", "%x", static_cast<unsigned>(pParms->uWindowSize));
    // The wait flag is looked at for memory windows only; an I/O window shows the raw speed value
    // without the mark, even if that bit is set.
    const bool bWait = (a & WIN_ATTR_IO_SPACE) == 0 && (pParms->fAccessSpeed & WIN_SPEED_USE_WAIT);
    dump.Field("fAccessSpeed", "%x %s", pParms->fAccessSpeed, bWait ? "[WAIT]" : "");
    dump.Separator();
#else
    (void)pParms;
    (void)nIndex;
#endif
}

void OsaDumpConfigInfo(const CARD_CONFIG_INFO* pInfo)
{
#if ZOR_DIAGNOSTIC
    const OsaDumpWriter dump;
    dump.Separator();
    dump.Heading("CARD_CONFIG_INFO: address %p", static_cast<const void*>(pInfo));
    if (pInfo == nullptr)
    {
        dump.Field("hSocket", "%s", "socket and function");
        dump.Field("fAttributes", "%s", "configuration attributes");
        dump.Field("fInterfaceType", "%s", "memory-only or memory and I/O");
        dump.Field("uVcc", "%s", "Vcc in 0.1 V");
        dump.Field("uVpp1", "%s", "Vpp1 in 0.1 V");
        dump.Field("uVpp2", "%s", "Vpp2 in 0.1 V");
        dump.Field("fRegisters", "%s", "configuration registers to write");
        dump.Field("uConfigReg", "%s", "configuration option register");
        dump.Field("uStatusReg", "%s", "configuration and status register");
        dump.Field("uPinReg", "%s", "pin replacement register");
        dump.Field("uCopyReg", "%s", "socket and copy register");
        dump.Field("uExtendedStatus", "%s", "extended status register");
        dump.Separator();
        return;
    }
    dump.Field("hSocket", "%s", "");
    OsaDumpSocketHandle(pInfo->hSocket);
    dump.Field("fAttributes", "%x", pInfo->fAttributes);
    dump.BitNotes(pInfo->fAttributes, kConfigAttributes, 7);
    dump.Field("fInterfaceType", "%x", pInfo->fInterfaceType);
    dump.BitNotes(pInfo->fInterfaceType, kInterfaceTypes, 2);
    // The voltages are in tenths of a volt, so 33 means 3.3 V and 50 means 5 V.
    dump.Field("uVcc", "%d", pInfo->uVcc);
    dump.Field("uVpp1", "%d", pInfo->uVpp1);
    dump.Field("uVpp2", "%d", pInfo->uVpp2);
    dump.Field("fRegisters", "%x", pInfo->fRegisters);
    dump.BitNotes(pInfo->fRegisters, kRegisters, 5);
    // The index is cut out of the option register by the mask and shown whether or not fRegisters
    // selects that register. In the PC Card layout, with the index in bits 0 to 5 and level mode
    // in bit 6, 0x41 is written as "41  (Configuration 1)" and followed by the level-mode note.
    dump.Field("uConfigReg", "%x  (Configuration %d)", pInfo->uConfigReg,
               pInfo->uConfigReg & COR_CONFIG_INDEX_MASK);
    // fRegisters says which registers are to be written, so the meaning of the bits is spelled out
    // only for a selected register. The raw value is written in either case.
    if ((pInfo->fRegisters & CFG_REGISTER_CONFIG) != 0)
    {
        dump.Note((pInfo->uConfigReg & COR_LEVEL_IREQ) ? "Level-mode interrupts" : "Pulse-mode interrupts");
        if ((pInfo->uConfigReg & COR_SOFT_RESET) != 0)
        {
            dump.Note("Soft reset");
        }
    }
    dump.Field("uStatusReg", "%x", pInfo->uStatusReg);
    if ((pInfo->fRegisters & CFG_REGISTER_STATUS) != 0)
    {
        // With the reserved bit cleared, 0x30 becomes 0x20, which leaves just the slot "I/O is
        // 8-bit".
        dump.BitNotes(pInfo->uStatusReg & ~OSA_STATUS_REGISTER_RESERVED_BIT, kStatusBits, 8);
    }
    dump.Field("uPinReg", "%x", pInfo->uPinReg);
    dump.Field("uCopyReg", "%x", pInfo->uCopyReg);
    dump.Field("uExtendedStatus", "%x", pInfo->uExtendedStatus);
    dump.Separator();
#else
    (void)pInfo;
#endif
}

// The values are written without regard to ValidMask, so a reader of the trace has to check the
// mask before relying on a voltage or current. A null descriptor gives the heading and separators
// but, unlike the larger records, no field descriptions.
void OsaDumpPowerDescr(const POWER_DESCR* pDescr)
{
#if ZOR_DIAGNOSTIC
    const OsaDumpWriter dump('-');
    dump.Separator();
    dump.Heading("POWER_DESCR: address %p", static_cast<const void*>(pDescr));
    if (pDescr != nullptr)
    {
        dump.Field("ValidMask", "%x", pDescr->ValidMask);
        dump.Field("NominalV", "%d", pDescr->NominalV);
        dump.Field("MinV", "%d", pDescr->MinV);
        dump.Field("MaxV", "%d", pDescr->MaxV);
        dump.Field("StaticI", "%d", pDescr->StaticI);
        dump.Field("AvgI", "%d", pDescr->AvgI);
        dump.Field("PeakI", "%d", pDescr->PeakI);
        dump.Field("PowerDownI", "%d", pDescr->PowerDownI);
    }
    dump.Separator();
#else
    (void)pDescr;
#endif
}

// For a null entry the descriptions cover a selection of the fields, not the full list written for
// a real one. nIndex only labels the heading.
void OsaDumpParsedCfTable(const PARSED_CFTABLE* pEntry, DWORD nIndex)
{
#if ZOR_DIAGNOSTIC
    const OsaDumpWriter dump;
    dump.Separator();
    dump.Heading("PARSED_CFTABLE[%d]: address %p", static_cast<int>(nIndex),
                 static_cast<const void*>(pEntry));
    if (pEntry == nullptr)
    {
        dump.Field("VccDescr", "%s", "Vcc power descriptor");
        dump.Field("NumIOEntries", "%s", "number of I/O windows");
        dump.Field("ConfigIndex", "%s", "configuration index");
        dump.Field("IFaceType", "%s", "interface type");
        dump.Field("IOAccess", "%s", "I/O bus widths");
        dump.Separator();
        return;
    }
    OsaDumpPowerWord(dump, "VccDescr", pEntry->VccDescr);
    OsaDumpPowerWord(dump, "Vpp1Descr", pEntry->Vpp1Descr);
    OsaDumpPowerWord(dump, "Vpp2Descr", pEntry->Vpp2Descr);
    dump.Field("NumIOEntries", "%d", pEntry->NumIOEntries);
    // The second limit keeps the loop inside the IOBase and IOLength arrays. A larger NumIOEntries
    // is still written as it stands above, but only the first MAX_IO_RANGES ranges follow.
    for (DWORD i = 0; i < pEntry->NumIOEntries && i < MAX_IO_RANGES; ++i)
    {
        OSA_TRACE("    IO Address Range[%d]:\n", static_cast<int>(i));
        dump.Field("IOBase", "%x", static_cast<unsigned>(pEntry->IOBase[i]));
        dump.Field("IOLength", "%x", static_cast<unsigned>(pEntry->IOLength[i]));
    }
    dump.Field("ConfigIndex", "%d", pEntry->ConfigIndex);
    dump.Field("ContainsDefaults", "%d", pEntry->ContainsDefaults);
    dump.Field("IFacePresent", "%d", pEntry->IFacePresent);
    dump.Field("IFaceType", "%d %s", pEntry->IFaceType, OsaIFaceTypeText(pEntry->IFaceType));
    dump.Field("BVDActive", "%d", pEntry->BVDActive);
    dump.Field("WPActive", "%d", pEntry->WPActive);
    dump.Field("ReadyActive", "%d", pEntry->ReadyActive);
    dump.Field("WaitRequired", "%d", pEntry->WaitRequired);
    dump.Field("IOAccess", "%d %s", pEntry->IOAccess, OsaIoAccessText(pEntry->IOAccess));
    dump.Field("NumIOAddrLines", "%d", pEntry->NumIOAddrLines);
    dump.Separator();
#else
    (void)pEntry;
    (void)nIndex;
#endif
}

const char* OsaLookupValueName(const OsaValueName* pTable, DWORD nValue)
{
    for (const OsaValueName* pRow = pTable; pRow != nullptr && pRow->pszName != nullptr; ++pRow)
    {
        if (pRow->nValue == nValue)
        {
            return pRow->pszName;
        }
    }
    return "??";
}
