// B2mSamples: the firmware's constant-value generators and value samplers on every time slot of
// the two line interfaces, one pair per slot on the line's signal processor.
#pragma once

#include <stdint.h>

#include <ZorHwDll.h>

#include "samples/SampleFrame/SampleBoard.h"

#define B2M_LINES 2
#define B2M_MAX_DSPS 4
#define B2M_FUNCTIONS (B2M_LINES * SAMPLE_TIME_SLOTS)

// The program's own settings, filled by its switches; the board type (/T, the PCMCIA card by
// default) is the frame's g_sampleBoard.
struct B2mSettings
{
    uint32_t nDspCount;    // 2; /D sets 4
    uint32_t nLineMode;    // /ME 2 (E1), /MT 1 (T1)
    uint32_t nClockSource; // /K
    uint32_t nSelector;    // the firmware the processors run
    int32_t bDebuggerMode; // /D: the program waits while a debugger starts the processors
};

// One generator or sampler: its device and the pipe that joins it to its time slot.
struct B2mFunction
{
    ZOR_HANDLE hPipe;
    ZOR_HANDLE hDevice;
};

// The devices: the board and its lines are the frame's (g_sampleBoard), the add-on module and
// the processors are this program's. Entry i of the tables is line i / 32, time slot i % 32.
struct B2mDevices
{
    ZOR_HANDLE hModule;
    ZOR_HANDLE ahDsp[B2M_MAX_DSPS];
    B2mFunction aGenerator[B2M_FUNCTIONS];
    B2mFunction aSampler[B2M_FUNCTIONS];
};

// What the keys work on: the active line and processor, the selected generator and the value
// the 'c' key offers.
struct B2mSelection
{
    uint32_t nLine;
    int32_t nGenerator;
    uint32_t nOfferedValue;
};

extern B2mSettings g_b2mSettings;
extern B2mDevices g_b2mDevices;
extern B2mSelection g_b2mSelection;

// The set-up steps in their order.
void B2mSetupEventQueue(void);
void B2mOpenPhysicalDevices(void);
void B2mConfigureLineInterfaces(void);
void B2mEnablePhysicalDevices(void);
void B2mCreateLogicalDevices(void);
void B2mConnectPipes(void);
void B2mInitLogicalDevices(void);
void B2mEnableLogicalDevices(void);
// Before a Kestu-55x4-ASM module: a Brak-2-PCI or Brak-8-PCI board whose firmware or build is
// too old for it prints what to upgrade and offers to stop.
void B2mCheckBoardFirmware(void);
// The board's identity lines; a board type the program does not know ends it with 1.
void B2mPrintBoardIdentity(void);
// "Board Type (%d) not supported by this demo program" and the end with 1, for a board type
// other than 6, 7, 30 and 39.
void B2mCheckBoardType(void);

void B2mPrintEvent(const EventRecord* pRecord);
int B2mHandleCommand(signed char nKey);
