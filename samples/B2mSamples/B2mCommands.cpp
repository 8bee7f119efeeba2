// The keys of B2mSamples: constant values on and off per time slot or for a whole line, the
// samplers' values, the line termination and the line status.
#include "samples/B2mSamples/B2mSamples.h"

#include <ZorResult.h>

#include "samples/SampleFrame/SampleFrame.h"

// What the keys remember between calls. The line chosen with '0' or '1' serves 'a', 'S' and 'z';
// the generator stepped with 'm' and 'M' serves 'c', 'C' and 's'. The two are independent:
// choosing another line does not move the generator.
B2mSelection g_b2mSelection = {0, 1, 0x55};

namespace
{
constexpr uint32_t kEnableTimeoutMs = 5000;
constexpr uint32_t kDataFormat = 1;
constexpr uint32_t kStateWorking = 1;
constexpr uint32_t kValueMask = 0xFFFF;
constexpr int32_t kLastGenerator = B2M_FUNCTIONS - 1;
constexpr uint32_t kSamplesPerRow = 8;

int LineOf(uint32_t i)
{
    return static_cast<int>(i / SAMPLE_TIME_SLOTS);
}

int SlotOf(uint32_t i)
{
    return static_cast<int>(i % SAMPLE_TIME_SLOTS);
}

uint32_t Selected()
{
    return static_cast<uint32_t>(g_b2mSelection.nGenerator);
}

// A call's result: shown when it failed; true when its error bit and reason are both clear.
bool Clean(ZOR_HANDLE hDevice, ZOR_RESULT rc)
{
    // Reported here, so callers need no message of their own unless they want to name the device
    // that failed.
    ReportError(hDevice, rc);
    // A result that carries nothing but its place counts as success, which a plain comparison of
    // rc with 0 would miss.
    return ZorRcWithoutPlace(static_cast<ZorRc>(rc)) == 0;
}

void PrintSynopsis()
{
    const uint32_t g = Selected();
    // Every mode other than T1 is shown as E1.
    PrintMessage("Cmd  Synopsis    (%s)\n", g_b2mSettings.nLineMode == FA_LI_MODE_T1 ? "T1" : "E1");
    PrintMessage("===  ========\n");
    PrintMessage(" ?   Display Help text\n");
    PrintMessage(" h   Ditto\n");
    PrintMessage(" q   Quit\n");
    PrintMessage(" 0-1 Select active Li or Dsp, this Li/Dsp is then used for subsequent commands\n");
    PrintMessage(" a   Turn on  Constant value on all timeslots (choice of value)\n");
    PrintMessage(" c   Turn on  Constant value on a selected timeslot\n");
    PrintMessage(" C   Turn off Constant value on a selected timeslot\n");
    PrintMessage(" s   Read sample value from a selected timeslot\n");
    PrintMessage(" S   Read sample value from all timeslots\n");
    PrintMessage(" m   Increment Generator (currently Generator#%d (Li%d, TS%d) Selected\n",
                 static_cast<int>(g), LineOf(g), SlotOf(g));
    PrintMessage(" M   Decrement Generator (currently Generator#%d (Li%d, TS%d) Selected\n",
                 static_cast<int>(g), LineOf(g), SlotOf(g));
    PrintMessage(" l   Query Line Status of both Lis\n");
}

// 'm' and 'M': the next generator wraps to 1, not 0; the one before 0 is the last.
void StepGenerator(int32_t nStep)
{
    // Steps are 1 or -1, so one correction at either end is enough. From the last generator 'm'
    // goes to 1, and 0 is reached only by 'M' from 1.
    int32_t g = g_b2mSelection.nGenerator + nStep;
    if (g > kLastGenerator)
    {
        g = 1;
    }
    if (g < 0)
    {
        g = kLastGenerator;
    }
    g_b2mSelection.nGenerator = g;
    const uint32_t nSelected = Selected();
    PrintMessage("Generator#%d (Li%d, TS%d) Selected \n", static_cast<int>(nSelected), LineOf(nSelected),
                 SlotOf(nSelected));
}

// How far setting a generator's value came: the first result with its error bit or reason set
// stops the work.
enum class ValueStep
{
    Set,
    // The two failures are kept apart so that TurnOnLine can name the step that failed; TurnOnOne
    // gives up on either.
    InitFailed,
    StateFailed,
};

// Sets generator i's value and reads its state into *pnState.
ValueStep SetValue(uint32_t i, uint32_t nValue, uint32_t* pnState)
{
    const ZOR_HANDLE hGenerator = g_b2mDevices.aGenerator[i].hDevice;
    // The value goes in before the state is read and before any enabling, so a generator that is
    // started begins with the new value. Callers use *pnState only when the result is Set.
    if (!Clean(hGenerator,
               ZorToneConstValGeneratorInit(hGenerator, kDataFormat, static_cast<int32_t>(nValue))))
    {
        return ValueStep::InitFailed;
    }
    if (!Clean(hGenerator, ZorDrvGetState(hGenerator, pnState)))
    {
        return ValueStep::StateFailed;
    }
    return ValueStep::Set;
}

// A generator that works already is left as it is.
void EnableUnlessWorking(uint32_t i, uint32_t nState)
{
    const ZOR_HANDLE hGenerator = g_b2mDevices.aGenerator[i].hDevice;
    // The state comes from the SetValue call just before. Pressing 'c' again on a working
    // generator therefore changes its value without another enable.
    if (nState != kStateWorking)
    {
        ReportError(hGenerator, ZorDrvEnable(hGenerator, 0, kEnableTimeoutMs));
    }
}

void TurnOnOne()
{
    const uint32_t g = Selected();
    PrintMessage("Turn on Constant Value on Generator #%d (Li%d, TS%d) \n", static_cast<int>(g), LineOf(g),
                 SlotOf(g));
    PrintMessage("Enter value (0x%.2X)?", static_cast<unsigned>(g_b2mSelection.nOfferedValue));
    char szEntry[OSA_CONSOLE_LINE_SIZE] = {};
    (void)OsaConsoleGetStr(szEntry);
    // An empty entry keeps the offered value, so pressing Enter alone sends the last value again.
    if (szEntry[0] != '\0')
    {
        // Only the low 16 bits are kept: 0x12345 becomes 0x2345. The value is stored before it is
        // sent, so the next prompt offers it even if setting it fails.
        g_b2mSelection.nOfferedValue = SampleParseUnsigned(szEntry) & kValueMask;
    }
    uint32_t nState = 0;
    if (SetValue(g, g_b2mSelection.nOfferedValue, &nState) != ValueStep::Set)
    {
        return;
    }
    PrintMessage("Enabling ConstValGenerator device.\n");
    EnableUnlessWorking(g, nState);
}

void TurnOffOne()
{
    const uint32_t g = Selected();
    const ZOR_HANDLE hGenerator = g_b2mDevices.aGenerator[g].hDevice;
    PrintMessage("Turn off Constant Value on Generator #%d (Li%d, TS%d)\n", static_cast<int>(g), LineOf(g),
                 SlotOf(g));
    // Disabled without a look at its state; the offered value is kept for the next 'c'.
    ReportError(hGenerator, ZorDrvDisable(hGenerator, 0, kEnableTimeoutMs));
}

// The value of the 'a' key's choice; bSlotNumber: each generator takes its time slot's number.
uint32_t ChooseValue(bool* pbSlotNumber)
{
    PrintMessage("Choose constant value:\n");
    PrintMessage("0 = 0x00\n");
    PrintMessage("1 = 0xFF\n");
    PrintMessage("2 = 0xA5\n");
    PrintMessage("3 = timeslot number (TS0=0, TS1=1, etc)\n");
    *pbSlotNumber = false;
    switch (static_cast<signed char>(OsaConsoleGetCh()))
    {
    case '0':
        return 0x00;
    case '1':
        return 0xFF;
    case '2':
        return 0xA5;
    case '3':
        // '3' and unknown keys leave the switch and share the ending that asks for slot numbers,
        // while the fixed values return directly with *pbSlotNumber still false.
        break;
    default:
        PrintMessage("Invalid entry. Setting constant value to timeslot number\n");
        break;
    }
    *pbSlotNumber = true;
    // A placeholder: with *pbSlotNumber set, TurnOnLine uses the slot number instead.
    return 0;
}

void TurnOnLine()
{
    const uint32_t nLine = g_b2mSelection.nLine;
    PrintMessage("Li%d: Turn on Constant Value for all Dialers on this Li. \n", static_cast<int>(nLine));
    bool bSlotNumber = false;
    const uint32_t nValue = ChooseValue(&bSlotNumber);
    for (uint32_t t = 0; t < SAMPLE_TIME_SLOTS; ++t)
    {
        const uint32_t i = nLine * SAMPLE_TIME_SLOTS + t;
        uint32_t nState = 0;
        // The choice is made once, before the loop, and slot 7 gets 7 when slot numbers were asked
        // for. A generator that fails is named and the loop goes on with the next slot.
        switch (SetValue(i, bSlotNumber ? t : nValue, &nState))
        {
        case ValueStep::InitFailed:
            PrintMessage("Error: Could not initialize ConstValGenerator[%d]\n", static_cast<int>(i));
            break;
        case ValueStep::StateFailed:
            PrintMessage("Error: Could not get the state for ConstValGenerator[%d]\n", static_cast<int>(i));
            break;
        case ValueStep::Set:
            EnableUnlessWorking(i, nState);
            break;
        }
    }
    PrintMessage("\nNow generating the specified constant values\n");
}

// The sampler's last value, as 16 bits.
unsigned ReadSample(uint32_t i)
{
    const ZOR_HANDLE hSampler = g_b2mDevices.aSampler[i].hDevice;
    int16_t nSample = 0;
    ReportError(hSampler, ZorToneValSamplerReadData(hSampler, &nSample));
    // Going through uint16_t stops the sign from spreading: a sample of -1 prints as FFFF, not
    // FFFFFFFF.
    return static_cast<uint16_t>(nSample);
}

void ReadOne()
{
    const uint32_t g = Selected();
    PrintMessage("ValSampler[%d] (Li%d, TS%d): ", static_cast<int>(g), LineOf(g), SlotOf(g));
    PrintMessage("0x%.2X \n", ReadSample(g));
}

void ReadLine()
{
    const uint32_t nLine = g_b2mSelection.nLine;
    PrintMessage("ValSampler for Li%d: \n", static_cast<int>(nLine));
    for (uint32_t t = 0; t < SAMPLE_TIME_SLOTS; ++t)
    {
        const uint32_t i = nLine * SAMPLE_TIME_SLOTS + t;
        if (i % kSamplesPerRow == 0 && i != 0)
        {
            PrintMessage("\n");
        }
        // The width is a minimum of two digits, so a larger sample is printed in full and widens
        // its column.
        PrintMessage("[%.2d]: %.2X ", SlotOf(i), ReadSample(i));
    }
    PrintMessage("\n\n");
}

void SetTermination()
{
    PrintMessage("Set Line Termination mode:\n");
    PrintMessage("0 = ZOR_T1E1_TERM_120_OHM\n");
    PrintMessage("1 = ZOR_T1E1_TERM_100_OHM\n");
    PrintMessage("2 = ZOR_T1E1_TERM_75_OHM\n");
    PrintMessage("3 = ZOR_T1E1_TERM_HIGHZ\n");
    const signed char nKey = static_cast<signed char>(OsaConsoleGetCh());
    // Stands for any key outside the menu, so the termination is set in every case.
    uint32_t nTermination = ZOR_T1E1_TERM_100_OHM;
    if (nKey >= '0' && nKey <= '3')
    {
        // The digit is passed on as the constant's number, so the menu must keep the same
        // numbering as the ZOR_T1E1_TERM_ constants.
        nTermination = static_cast<uint32_t>(nKey - '0');
    }
    else
    {
        PrintMessage("Invalid entry. Setting Line Termination to ZOR_T1E1_TERM_100_OHM\n");
    }
    const ZOR_HANDLE hLine = g_sampleBoard.ahLine[g_b2mSelection.nLine];
    ReportError(hLine, ZorT1E1SetLineTermination(hLine, nTermination));
}
} // namespace

// Upper and lower case are different commands. Keys handled here return 0; for the rest the result
// of SampleHandleCommonKey is passed through.
int B2mHandleCommand(signed char nKey)
{
    switch (nKey)
    {
    case '0':
    case '1':
        // The two case labels limit the value to 0 or 1, which SetTermination relies on when it
        // indexes ahLine.
        g_b2mSelection.nLine = static_cast<uint32_t>(nKey - '0');
        PrintMessage("Li/Dsp#%c Selected ....\n", nKey);
        return 0;
    case 'm':
        StepGenerator(1);
        return 0;
    case 'M':
        StepGenerator(-1);
        return 0;
    case 'c':
        TurnOnOne();
        return 0;
    case 'C':
        TurnOffOne();
        return 0;
    case 'a':
        TurnOnLine();
        return 0;
    case 's':
        ReadOne();
        return 0;
    case 'S':
        ReadLine();
        return 0;
    case 'l':
        // Goes through all B2M_LINES lines, whichever one is selected.
        for (uint32_t i = 0; i < B2M_LINES; ++i)
        {
            SamplePrintLineStatus(i, true);
        }
        return 0;
    case 'z':
        SetTermination();
        return 0;
    default:
        // Help and quit also come this way; PrintSynopsis is handed over as a function, so its
        // text shows the selection at the time it is called.
        return SampleHandleCommonKey(nKey, PrintSynopsis);
    }
}
