// The set-up of B2mSamples: the event queue, the board with its line interfaces and processors
// (on the board, or on the add-on module of a PCI board), the firmware, the line configuration,
// and the generators and samplers with their pipes.
#include "samples/B2mSamples/B2mSamples.h"

#include <ZorDeviceTypes.h>

#include "samples/SampleFrame/SampleFrame.h"

// Brings the board up to a running set of tone devices, each step filling handles in g_b2mDevices
// or the frame's g_sampleBoard that later steps read. SampleMain calls the B2m functions in the
// header's order: event queue, opening, line configuration, enabling, then the generators and
// samplers, their pipes, their initial values and the start of the samplers. Data on a time slot
// runs from the line through a pipe into a sampler, and from a generator through a second pipe out
// to the line. The steps return nothing and hand driver failures to ReportError, except in the
// module search, where a failure ends the search.
B2mDevices g_b2mDevices = {};

namespace
{
constexpr uint32_t kQueueCapacity = 128;
constexpr uint32_t kEnableTimeoutMs = 5000;
// A time slot carries 8 bits 8000 times a second, which makes 64 kbit/s, so a pipe of this rate
// holds exactly one slot.
constexpr uint32_t kPipeKbps = 64;
constexpr int32_t kAnyHighway = -1;
constexpr int32_t kAnyPort = -1;
constexpr uint32_t kDataFormat = 1;
constexpr int32_t kInitialValue = 0x55;

void Enable(ZOR_HANDLE hDevice)
{
    ReportError(hDevice, ZorDrvEnable(hDevice, 0, kEnableTimeoutMs));
}

// The default case leaves an unknown type to B2mCheckBoardType, which knows the same four types
// and ends the program. A type added there needs a case here too, or its board opens without an
// opening message.
void PrintOpening()
{
    switch (g_sampleBoard.nBoardType)
    {
    case ZOR_DEVICE_BRAK_PCI:
        PrintMessage("Opening ZOR_DEVICE_BRAK_PCI board\n");
        return;
    case ZOR_DEVICE_BRAK_PCMCIA:
        PrintMessage("Opening ZOR_DEVICE_BRAK_PCMCIA board\n");
        return;
    case ZOR_DEVICE_BRAK_8_PCI:
        PrintMessage("Opening Brak-8-PCI board\n");
        return;
    case ZOR_DEVICE_BRAK_8_PCI_PLUS:
        PrintMessage("Opening Brak-8-PCI-Plus board\n");
        return;
    default:
        B2mCheckBoardType();
    }
}

void OpenDsps(ZOR_HANDLE hHost)
{
    // nDspCount must not exceed B2M_MAX_DSPS, the size of ahDsp. hHost is the board itself for the
    // PCMCIA card and the add-on module for a PCI board.
    for (uint32_t i = 0; i < g_b2mSettings.nDspCount; ++i)
    {
        ReportError(hHost, ZorDrvOpenPhysicalDevice(hHost, ZOR_DEVICE_DSP, i, static_cast<int32_t>(i),
                                                    g_hSampleEventQueue, &g_b2mDevices.ahDsp[i]));
    }
}

// The first child type of the board that is a DSP module; false when the enumeration ends first.
bool FindModuleType(int32_t* pnType)
{
    const ZOR_HANDLE hBoard = g_sampleBoard.hBoard;
    int32_t nIterator = 0;
    (void)ZorDrvIteratorBegin(&nIterator);
    for (;;)
    {
        // The iterator carries the position from one call to the next. A failed result of whatever
        // kind counts as the end of the list.
        if (ZorResultFailed(ZorDrvEnumDeviceType(hBoard, &nIterator, pnType)))
        {
            return false;
        }
        if (*pnType == ZOR_DEVICE_KESTU_55x4_ASM || *pnType == ZOR_DEVICE_KESTU_5X4_ASM_PRO)
        {
            return true;
        }
    }
}

// A PCI board carries its processors on an add-on module.
void OpenModuleAndDsps()
{
    int32_t nType = 0;
    if (!FindModuleType(&nType))
    {
        PrintMessage("The board is not populated with the required Kestu-ASM board.\n");
        PromptExit();
        return;
    }
    // Only the 55x4 module needs the firmware check, and it runs before the module is opened,
    // while the user can still stop.
    if (nType == ZOR_DEVICE_KESTU_55x4_ASM)
    {
        PrintMessage("Opening Kestu-55x4-ASM board\n");
        B2mCheckBoardFirmware();
    }
    else
    {
        PrintMessage("Opening Kestu-5x4-ASM-PRO board\n");
    }
    const ZOR_HANDLE hBoard = g_sampleBoard.hBoard;
    // The module must be open before its processors, which are opened under its handle. A nonzero
    // hModule is also how B2mEnablePhysicalDevices and the clock set-up in SampleMain recognise a
    // board with a module.
    ReportError(hBoard,
                ZorDrvOpenPhysicalDevice(hBoard, nType, 0, 0, g_hSampleEventQueue, &g_b2mDevices.hModule));
    OpenDsps(g_b2mDevices.hModule);
}

void LoadFirmware()
{
    for (uint32_t i = 0; i < g_b2mSettings.nDspCount; ++i)
    {
        const ZOR_HANDLE hDsp = g_b2mDevices.ahDsp[i];
        PrintMessage("DSP#%d: Loading DSP program ZOR_DSP_SPM_ZORSPM2\n", static_cast<int>(i));
        ReportError(hDsp, ZorDspRunSpm(hDsp, g_b2mSettings.nSelector));
    }
    // The wait comes before the lines are configured and before any device is enabled, so the
    // debugger's program is running when the later steps address the processors.
    if (g_b2mSettings.bDebuggerMode)
    {
        PrintMessage("Please load and run DSP to DSP#0 and DSP#1 in your DSP Debugger\n");
        PrintMessage("Press any key when the program is running...\n");
        (void)OsaConsoleGetCh();
    }
}

T1ConfigRecord DefaultT1Record()
{
    // The empty braces zero the fields that are not set below, so the driver does not receive
    // leftover stack contents in them.
    T1ConfigRecord record = {};
    record.eTxLineCode = 1;
    record.eRxLineCode = 1;
    record.eFrameFormat = 2; // ESF
    record.bCrc = 1;
    record.eResynchronization = 1;
    record.nPcdValue = 128;
    record.nPcrValue = 128;
    record.nLineLength = 10;
    return record;
}

// The time-slot mask of one slot.
void SetSlotMask(uint32_t nSlot, uint8_t* anMask)
{
    for (uint32_t i = 0; i < SAMPLE_TIME_SLOTS; ++i)
    {
        // 0xFF takes all eight bits of a slot and 0 leaves the slot out: for slot 5, anMask[5] is
        // 0xFF and the other 31 entries are 0. The whole array is rewritten, which lets
        // B2mConnectPipes reuse one buffer for all slots.
        anMask[i] = i == nSlot ? 0xFF : 0;
    }
}

// A 64 kbit/s pipe between the processor and the line, on one time slot; nLineEnd is the end on
// the line.
void ConnectSlotPipe(uint32_t nLine, const uint8_t* anMask, int32_t nLineEnd, ZOR_HANDLE* phPipe)
{
    ReportError(*phPipe, ZorDrvCreatePipe(kPipeKbps, phPipe));
    const ZOR_HANDLE hPipe = *phPipe;
    ReportError(hPipe, ZorDrvConnectPipe(hPipe, 1 - nLineEnd, g_b2mDevices.ahDsp[nLine], kAnyHighway, anMask,
                                         SAMPLE_TIME_SLOTS));
    ReportError(hPipe, ZorDrvConnectPipe(hPipe, nLineEnd, g_sampleBoard.ahLine[nLine], kAnyHighway, anMask,
                                         SAMPLE_TIME_SLOTS));
}
} // namespace

void B2mCheckBoardType(void)
{
    switch (g_sampleBoard.nBoardType)
    {
    case ZOR_DEVICE_BRAK_PCI:
    case ZOR_DEVICE_BRAK_PCMCIA:
    case ZOR_DEVICE_BRAK_8_PCI:
    case ZOR_DEVICE_BRAK_8_PCI_PLUS:
        return;
    default:
        PrintMessage("Board Type (%d) not supported by this demo program\n",
                     static_cast<int>(g_sampleBoard.nBoardType));
        SampleExitProcess(1);
    }
}

void B2mSetupEventQueue(void)
{
    // The event comes first because the queue is created with it, and the queue must exist before
    // the devices, whose open and create calls pass its handle.
    ReportError(ZOR_HANDLE_NONE, ZorDrvCreateEvent(&g_nSampleUserEvent));
    ReportError(g_hSampleEventQueue,
                ZorDrvCreateEventQueue(kQueueCapacity, g_nSampleUserEvent, &g_hSampleEventQueue));
    Enable(g_hSampleEventQueue);
}

void B2mOpenPhysicalDevices(void)
{
    PrintOpening();
    const uint32_t nBoardNumber = g_sampleSettings.nBoardNumber;
    ReportError(g_sampleBoard.hBoard,
                ZorDrvOpenPhysicalDevice(ZOR_HANDLE_DRIVER, g_sampleBoard.nBoardType, nBoardNumber,
                                         static_cast<int32_t>(nBoardNumber), g_hSampleEventQueue,
                                         &g_sampleBoard.hBoard));
    B2mCheckBoardType();
    SampleOpenLineInterfaces();
    B2mCheckBoardType();
    // The PCMCIA card holds its processors itself, so they are opened directly under the board and
    // hModule stays zero.
    if (g_sampleBoard.nBoardType == ZOR_DEVICE_BRAK_PCMCIA)
    {
        OpenDsps(g_sampleBoard.hBoard);
    }
    else
    {
        OpenModuleAndDsps();
    }
    B2mCheckBoardType();
    LoadFirmware();
}

void B2mConfigureLineInterfaces(void)
{
    const E1ConfigRecord e1Record = SampleDefaultE1Record();
    const T1ConfigRecord t1Record = DefaultT1Record();
    // One nLineMode serves both lines. The record for that mode is written first, and then the
    // line is switched to the mode.
    for (uint32_t i = 0; i < B2M_LINES; ++i)
    {
        const ZOR_HANDLE hLine = g_sampleBoard.ahLine[i];
        ReportError(hLine, ZorT1E1SetLineTermination(hLine, ZOR_T1E1_TERM_100_OHM));
        if (g_b2mSettings.nLineMode == FA_LI_MODE_T1)
        {
            ReportError(hLine, ZorT1SetConfiguration(hLine, &t1Record));
        }
        else
        {
            ReportError(hLine, ZorE1SetConfiguration(hLine, &e1Record));
        }
        ReportError(hLine, ZorT1E1SetLiMode(hLine, g_b2mSettings.nLineMode));
    }
}

void B2mEnablePhysicalDevices(void)
{
    PrintMessage("Enable hBrakController0\n");
    Enable(g_sampleBoard.hBoard);
    // Zero means that no module was opened, as with the PCMCIA card.
    if (g_b2mDevices.hModule != 0)
    {
        Enable(g_b2mDevices.hModule);
    }
    if (SampleBoardHasQuads())
    {
        for (uint32_t i = 0; i < SAMPLE_QUAD_COUNT; ++i)
        {
            PrintMessage("Enable ZOR_DEVICE_QUAD_T1E1 #%d device\n", static_cast<int>(i));
            Enable(g_sampleBoard.ahQuad[i]);
        }
    }
    for (uint32_t i = 0; i < B2M_LINES; ++i)
    {
        PrintMessage("Enable g_hPhysDevs.hLi[%d]\n", static_cast<int>(i));
        Enable(g_sampleBoard.ahLine[i]);
        PrintMessage("g_hPhysDevs.hDsp[%d]\n", static_cast<int>(i));
        Enable(g_b2mDevices.ahDsp[i]);
    }
}

void B2mCreateLogicalDevices(void)
{
    for (uint32_t i = 0; i < B2M_FUNCTIONS; ++i)
    {
        // Integer division picks the processor by line: entries 0 to 31 go to processor 0 and
        // entries 32 to 63 to processor 1. The index is also passed to the driver for both
        // devices, so the generator and the sampler of a slot carry the same number.
        const ZOR_HANDLE hDsp = g_b2mDevices.ahDsp[i / SAMPLE_TIME_SLOTS];
        ReportError(hDsp,
                    ZorDrvCreateLogicalDevice(hDsp, ZOR_DEVICE_TONE_CONST_VAL_GENERATOR, g_hSampleEventQueue,
                                              static_cast<int32_t>(i), &g_b2mDevices.aGenerator[i].hDevice));
        ReportError(hDsp,
                    ZorDrvCreateLogicalDevice(hDsp, ZOR_DEVICE_TONE_VAL_SAMPLER, g_hSampleEventQueue,
                                              static_cast<int32_t>(i), &g_b2mDevices.aSampler[i].hDevice));
    }
}

void B2mConnectPipes(void)
{
    uint8_t anMask[SAMPLE_TIME_SLOTS];
    for (uint32_t i = 0; i < B2M_FUNCTIONS; ++i)
    {
        const uint32_t nLine = i / SAMPLE_TIME_SLOTS;
        SetSlotMask(i % SAMPLE_TIME_SLOTS, anMask);
        // The line's time slot flows into the sampler: the pipe's end 0 is on the line.
        B2mFunction& sampler = g_b2mDevices.aSampler[i];
        ConnectSlotPipe(nLine, anMask, 0, &sampler.hPipe);
        // The source is named first and the sink second: here the pipe feeds the sampler, while
        // further down the generator feeds its pipe.
        ReportError(sampler.hPipe,
                    ZorDrvConnectLogicalDevice(sampler.hPipe, kAnyPort, sampler.hDevice, kAnyPort));
        // The generator feeds the line's time slot: the pipe's end 1 is on the line.
        B2mFunction& generator = g_b2mDevices.aGenerator[i];
        ConnectSlotPipe(nLine, anMask, 1, &generator.hPipe);
        ReportError(generator.hDevice,
                    ZorDrvConnectLogicalDevice(generator.hDevice, kAnyPort, generator.hPipe, kAnyPort));
    }
}

void B2mInitLogicalDevices(void)
{
    for (uint32_t i = 0; i < B2M_FUNCTIONS; ++i)
    {
        const ZOR_HANDLE hGenerator = g_b2mDevices.aGenerator[i].hDevice;
        const ZOR_HANDLE hSampler = g_b2mDevices.aSampler[i].hDevice;
        // Generator and sampler are given the same data format. The generator also gets its first
        // value here, although it is not enabled during the set-up.
        ReportError(hGenerator, ZorToneConstValGeneratorInit(hGenerator, kDataFormat, kInitialValue));
        ReportError(hSampler, ZorToneValSamplerInit(hSampler, kDataFormat));
    }
}

void B2mEnableLogicalDevices(void)
{
    // The generators stay off until a key turns them on.
    for (const B2mFunction& sampler : g_b2mDevices.aSampler)
    {
        Enable(sampler.hDevice);
    }
}
