// The keys of B2pT1DlBit.
#include "samples/B2pT1DlBit/B2pT1DlBit.h"
#include "samples/SampleFrame/SampleFrame.h"

namespace
{
// Carries out the key commands of the T1 DL-bit sample: sending DL bits, switching the DL-bit
// device, and reading and writing 8-bit registers of a line interface. DlBitHandleCommand chooses
// the action, and the selected line in g_dlBits says where it goes. Prompts show the value used
// last and ReadKeptValue changes it in place, so g_dlBits also remembers entries from one command
// to the next. DL-bit requests use the device handle, register access the handle of the line
// interface.
constexpr uint32_t kEnableTimeoutMs = 5000;
constexpr uint32_t kByteMask = 0xFF;

void PrintSynopsis()
{
    SamplePrintSynopsisHead();
    PrintMessage(" 0-7 Select current Li. (currently Li=%d selected)\n",
                 static_cast<int>(g_dlBits.nSelectedLine));
    PrintMessage(" l   Query Line Status of all Lis\n");
    PrintMessage(" e/E Enable/Disable the DL-Bit Access Device on current Li\n");
    PrintMessage(" d   Transmit DL-Bit data on current Li\n");
}

// Reads a line into *pnValue; an empty line keeps the value shown in the prompt.
void ReadKeptValue(uint32_t* pnValue)
{
    // Zeroed so that the test below sees an empty line, and the old value is kept, if nothing is
    // stored here.
    char szEntry[OSA_CONSOLE_LINE_SIZE] = {};
    (void)OsaConsoleGetStr(szEntry);
    if (szEntry[0] != '\0')
    {
        *pnValue = SampleParseUnsigned(szEntry);
    }
}

// Sends the remembered word. Pressing Enter alone at the prompt sends the previous one again,
// which is 0 before the first entry.
void SendDlBits()
{
    const ZOR_HANDLE hDevice = g_dlBits.ahDevice[g_dlBits.nSelectedLine];
    PrintMessage("Enter DL-Bit data to transmit on LI#%d [0x%X]: ", static_cast<int>(g_dlBits.nSelectedLine),
                 static_cast<unsigned>(g_dlBits.nLastDlValue));
    ReadKeptValue(&g_dlBits.nLastDlValue);
    PrintMessage("Sending DL-Bit data: 0x%X\n", static_cast<unsigned>(g_dlBits.nLastDlValue));
    ReportError(hDevice, ZorT1SetDlBitData(hDevice, g_dlBits.nLastDlValue));
}

void ReadRegister()
{
    const uint32_t nLine = g_dlBits.nSelectedLine;
    const ZOR_HANDLE hLine = g_sampleBoard.ahLine[nLine];
    PrintMessage("Read from an 8-bit register in Li%d \n", static_cast<int>(nLine));
    PrintMessage("Which Address (0x%X): ", static_cast<unsigned>(g_dlBits.nLastReadAddress));
    // Read and write addresses are remembered apart, so looking at one register does not move the
    // address offered for the next write.
    ReadKeptValue(&g_dlBits.nLastReadAddress);
    // Starts at 0 so that the printout below never uses an uninitialized value if the read fails
    // without storing one.
    uint32_t nValue = 0;
    ReportError(hLine, ZorDrvReadReg8(hLine, g_dlBits.nLastReadAddress, &nValue));
    // The register is 8 bits wide but arrives in a 32-bit variable, so the low byte is printed.
    PrintMessage("Li%d Address 0x%X = %.2X\n", static_cast<int>(nLine),
                 static_cast<unsigned>(g_dlBits.nLastReadAddress), static_cast<unsigned>(nValue & kByteMask));
}

// Asks for the address first and then the value; each can be kept by an empty line, so two empty
// lines repeat the last write.
void WriteRegister()
{
    const uint32_t nLine = g_dlBits.nSelectedLine;
    const ZOR_HANDLE hLine = g_sampleBoard.ahLine[nLine];
    PrintMessage("Write to an 8-bit register in Li%d \n", static_cast<int>(nLine));
    PrintMessage("Which Address (0x%X): ", static_cast<unsigned>(g_dlBits.nLastWriteAddress));
    ReadKeptValue(&g_dlBits.nLastWriteAddress);
    PrintMessage("Which Value (0x%X): ", static_cast<unsigned>(g_dlBits.nLastWriteValue));
    ReadKeptValue(&g_dlBits.nLastWriteValue);
    ReportError(hLine, ZorDrvWriteReg8(hLine, g_dlBits.nLastWriteAddress, g_dlBits.nLastWriteValue));
    PrintMessage("Wrote %.2X to Li%d Address 0x%X\n",
                 static_cast<unsigned>(g_dlBits.nLastWriteValue & kByteMask), static_cast<int>(nLine),
                 static_cast<unsigned>(g_dlBits.nLastWriteAddress));
}

// Enables or disables the DL-bit device of the selected line; both calls wait with the same
// 5-second timeout.
void SwitchDevice(bool bOn)
{
    const ZOR_HANDLE hDevice = g_dlBits.ahDevice[g_dlBits.nSelectedLine];
    if (bOn)
    {
        PrintMessage("Enable the T1/E1 DL-Bit Access Device on LI#%d \n",
                     static_cast<int>(g_dlBits.nSelectedLine));
        ReportError(hDevice, ZorDrvEnable(hDevice, 0, kEnableTimeoutMs));
        return;
    }
    PrintMessage("Disable the T1/E1 DL-Bit Access Device on LI#%d \n",
                 static_cast<int>(g_dlBits.nSelectedLine));
    ReportError(hDevice, ZorDrvDisable(hDevice, 0, kEnableTimeoutMs));
}
} // namespace

// Returns 0 for its own commands except quit, which returns 1; other keys give the shared
// handler's result.
int DlBitHandleCommand(signed char nKey)
{
    if (nKey >= '0' && nKey <= '7')
    {
        SampleSelectLine(nKey, &g_dlBits.nSelectedLine);
        return 0;
    }
    switch (nKey)
    {
    case 'e':
    case 'E':
        // Both cases share this call: 'e' makes the comparison true and enables, 'E' makes it
        // false and disables.
        SwitchDevice(nKey == 'e');
        return 0;
    case 'd':
        SendDlBits();
        return 0;
    case 'i':
        ReadRegister();
        return 0;
    case 'o':
        WriteRegister();
        return 0;
    case 'l':
        // Shows all lines of the board, whichever one is selected.
        for (uint32_t i = 0; i < g_sampleBoard.nLines; ++i)
        {
            SamplePrintLineStatus(i, true);
        }
        return 0;
    case 'q':
    case 'Q':
        // The DL-bit devices stop before the library goes.
        for (uint32_t i = 0; i < g_sampleBoard.nLines; ++i)
        {
            // Goes over all lines, not just the selected one, because a device was created on
            // each. A device that fails to stop is reported and the loop moves on.
            ReportError(g_dlBits.ahDevice[i], ZorDrvDisable(g_dlBits.ahDevice[i], 0, kEnableTimeoutMs));
        }
        return 1;
    default:
        return SampleHandleCommonKey(nKey, PrintSynopsis);
    }
}
