// The keys of B2pE1SBits. The access switches and the service-word read show a failed call as
// its number and never prompt.
#include "samples/B2pE1SBits/B2pE1SBits.h"
#include "samples/SampleFrame/SampleFrame.h"

namespace
{
// Carries out the key commands of the S-bit sample on the line selected in g_sBits.
// SBitHandleCommand picks the action: digits change the selection, 'u' to 'y' set one of Sa4 to
// Sa8, and the other keys switch register access, set the Si bits, force a resynchronization or
// read back. Setting prompts through ReadValue, while the service-word read goes over all lines of
// the board whatever is selected. Unknown keys go to the shared handler.
constexpr uint32_t kEnableTimeoutMs = 5000;
constexpr uint32_t kByteMask = 0xFF;
constexpr uint32_t kFirstSaBit = 4;
constexpr uint32_t kLastSaBit = 8;

void PrintSynopsis()
{
    SamplePrintSynopsisHead();
    PrintMessage(" u   Set transmitted Sa4 Bit values on current Li\n");
    PrintMessage(" v   Set transmitted Sa5 Bit values on current Li\n");
    PrintMessage(" w   Set transmitted Sa6 Bit values on current Li\n");
    PrintMessage(" x   Set transmitted Sa7 Bit values on current Li\n");
    PrintMessage(" y   Set transmitted Sa8 Bit values on current Li\n");
    PrintMessage(" e   Enable Sa Bit access on current Li\n");
    PrintMessage(" d   Disable Sa Bit access on current Li\n");
    PrintMessage(" i   Set transmitted Si Bit values on current Li\n");
    PrintMessage(" r   Read service word (Si and Sa Bits)\n");
    PrintMessage(" s   Force Resync on current Li\n");
    PrintMessage(" 0-7 Select active Li, this line is then used for subsequent commands\n");
    PrintMessage(" l   Query Line Status of current Li\n");
}

// True when the call failed (its error bit or reason set); the failure is shown as its number.
bool ShowFailure(ZOR_RESULT rc)
{
    // ZorRcWithoutPlace leaves out the part of the code that tells where it arose, so a result
    // carrying just a place counts as success. The number printed below is still the full code.
    if (ZorRcWithoutPlace(static_cast<ZorRc>(rc)) == 0)
    {
        return false;
    }
    PrintMessage("Error #%d ...\n", static_cast<int>(rc));
    return true;
}

// Reads one console line and keeps the low 8 bits of the number, so 0x1FF becomes 0xFF. The buffer
// starts zeroed and therefore holds a valid empty string if nothing is stored in it.
uint32_t ReadValue()
{
    char szEntry[OSA_CONSOLE_LINE_SIZE] = {};
    (void)OsaConsoleGetStr(szEntry);
    return SampleParseUnsigned(szEntry) & kByteMask;
}

// Takes the Sa number as the user sees it, 4 to 8; a smaller one would wrap in the unsigned
// subtraction below.
void SetSaBit(uint32_t nSaBit)
{
    const ZOR_HANDLE hDevice = g_sBits.ahDevice[g_sBits.nSelectedLine];
    PrintMessage("Set Sa%d values (Li%d). Value? ", static_cast<int>(nSaBit),
                 static_cast<int>(g_sBits.nSelectedLine));
    const uint32_t nValue = ReadValue();
    // The library counts these bits from 0: Sa4 is index 0, Sa6 is 6 - 4 = 2 and Sa8 is 4.
    ReportError(hDevice, ZorE1SetSaBit(hDevice, nSaBit - kFirstSaBit, nValue));
    PrintMessage("Sa%d Bits set to '0x%X'\n", static_cast<int>(nSaBit), static_cast<unsigned>(nValue));
}

void SetSiBits()
{
    const ZOR_HANDLE hDevice = g_sBits.ahDevice[g_sBits.nSelectedLine];
    PrintMessage("Set Si-bit values (Li%d)\n", static_cast<int>(g_sBits.nSelectedLine));
    PrintMessage("Si1 and Si2 have different meaning depending on which multiframe has been set)\n");
    PrintMessage("CRC-multiframe:\n");
    PrintMessage("  Si1 = First bit in service word of frame 13\n");
    PrintMessage("  Si2 = First bit in service word of frame 15\n");
    PrintMessage("Doubleframe:\n");
    PrintMessage("  Si1 = First bit in service word of fram with alignment signal\n");
    PrintMessage("  Si2 = First bit in FAS-word\n");
    PrintMessage("\n");
    PrintMessage("Enter Si1 bit? (0/1) \n");
    // Both bits are asked for before the call, since one request sets Si1 and Si2 together.
    const uint32_t nSi1 = ReadValue();
    PrintMessage("Enter Si2 bit? (0/1)");
    const uint32_t nSi2 = ReadValue();
    ReportError(hDevice, ZorE1SetSiBit(hDevice, nSi1, nSi2));
}

// Enables the S-bit device of the selected line with a timeout of 5 seconds. As the messages say,
// the values set by key then take the place of those in the E1 configuration.
void EnableSaAccess()
{
    const ZOR_HANDLE hDevice = g_sBits.ahDevice[g_sBits.nSelectedLine];
    PrintMessage("Enable transmitted Sa-bit register access (Li%d)\n",
                 static_cast<int>(g_sBits.nSelectedLine));
    (void)ShowFailure(ZorDrvEnable(hDevice, 0, kEnableTimeoutMs));
    PrintMessage("Overriding Sa-bit values set in the E1 Configuration Data\n");
    PrintMessage("Use keys '$', '%%', '^', '&', '*' to set the transmitted values for Sa4 - Sa8\n");
}

void DisableSaAccess()
{
    const ZOR_HANDLE hDevice = g_sBits.ahDevice[g_sBits.nSelectedLine];
    PrintMessage("Disable transmitted Sa-bit register access (Li%d)\n",
                 static_cast<int>(g_sBits.nSelectedLine));
    // On failure the text below is not printed, because it would announce a return to the
    // configured values that did not happen.
    if (ShowFailure(ZorDrvDisable(hDevice, 0, kEnableTimeoutMs)))
    {
        return;
    }
    PrintMessage("The transmitted Sa-bits are now set to the value specified\n");
    PrintMessage("in the E1 Configuration Data\n");
}

// Reads in two passes, first the Sa bits and then the Si bits, each printing one row per line
// interface. A failed read puts its error number in the row and the loop goes on with the next
// value.
void ReadServiceWords()
{
    PrintMessage("Read service word data (Sa and Si bits) from all Lis\n");
    for (uint32_t i = 0; i < g_sampleBoard.nLines; ++i)
    {
        PrintMessage("Li%d:", static_cast<int>(i));
        for (uint32_t nSaBit = kFirstSaBit; nSaBit <= kLastSaBit; ++nSaBit)
        {
            uint8_t nValue = 0;
            // The loop counts in Sa numbers for the printout and subtracts 4 for the call, the
            // same mapping as in SetSaBit.
            if (!ShowFailure(ZorE1GetSaBit(g_sBits.ahDevice[i], nSaBit - kFirstSaBit, &nValue)))
            {
                PrintMessage("  SA%d=%.2X", static_cast<int>(nSaBit), static_cast<unsigned>(nValue));
            }
        }
        PrintMessage("\n");
    }
    PrintMessage("\n");
    for (uint32_t i = 0; i < g_sampleBoard.nLines; ++i)
    {
        uint8_t nSi1 = 0;
        uint8_t nSi2 = 0;
        PrintMessage("Li%d:", static_cast<int>(i));
        // One call returns both Si bits, so a failure drops both from the row.
        if (!ShowFailure(ZorE1GetSiBit(g_sBits.ahDevice[i], &nSi1, &nSi2)))
        {
            PrintMessage("  Si1=%.1X", static_cast<unsigned>(nSi1));
            PrintMessage("  Si2=%.1X", static_cast<unsigned>(nSi2));
        }
        PrintMessage("\n");
    }
    PrintMessage("\n");
}
} // namespace

int SBitHandleCommand(signed char nKey)
{
    if (nKey >= '0' && nKey <= '7')
    {
        SampleSelectLine(nKey, &g_sBits.nSelectedLine);
        return 0;
    }
    // The five letters are consecutive, so the distance from 'u' gives the bit: 'w' - 'u' = 2
    // selects Sa6. A key added to the switch below must not lie in this range, or it would never
    // be reached.
    if (nKey >= 'u' && nKey <= 'y')
    {
        SetSaBit(kFirstSaBit + static_cast<uint32_t>(nKey - 'u'));
        return 0;
    }
    // The line interface itself, not its S-bit device: the resynchronization is a request to the
    // line.
    const ZOR_HANDLE hLine = g_sampleBoard.ahLine[g_sBits.nSelectedLine];
    switch (nKey)
    {
    case 'i':
        SetSiBits();
        return 0;
    case 'e':
        EnableSaAccess();
        return 0;
    case 'd':
        DisableSaAccess();
        return 0;
    case 'r':
        ReadServiceWords();
        return 0;
    case 's':
        PrintMessage("Forcing resynchronization on Li%d\n", static_cast<int>(g_sBits.nSelectedLine));
        ReportError(hLine, ZorT1E1ForceResynch(hLine));
        return 0;
    case 'l':
        SamplePrintLineStatus(g_sBits.nSelectedLine, false);
        return 0;
    default:
        // PrintSynopsis goes along so that the shared handler can show this program's own key
        // list.
        return SampleHandleCommonKey(nKey, PrintSynopsis);
    }
}
