// What the three signalling-bit programs share on top of the frame: the library's identity and
// the connect, the event queue, the board with its line interfaces (on the board or on its two
// QUAD framers), their enables, the board's serial number, the line selection and line status,
// the pipes of the bit programs, and the event lines of the line interfaces.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <ZorHwDll.h>
#include <ZorT1E1Config.h>

#define SAMPLE_MAX_LINES 8
#define SAMPLE_QUAD_COUNT 2
#define SAMPLE_LINES_PER_QUAD 4
#define SAMPLE_TIME_SLOTS 32

// The board a program opens: its type and line count come from the /T switch.
struct SampleBoard
{
    int32_t nBoardType;
    uint32_t nLines;
    ZOR_HANDLE hBoard;
    ZOR_HANDLE ahQuad[SAMPLE_QUAD_COUNT];
    ZOR_HANDLE ahLine[SAMPLE_MAX_LINES];
};

extern SampleBoard g_sampleBoard;

// The text printed when the program opens a board of that type.
struct SampleBoardName
{
    int32_t nBoardType;
    const char* pszOpening;
};

// The board letters of /T that every bit program takes: 2 (Brak-2-PCI, two lines, the default),
// 8 (Brak-8-PCI, eight lines on two QUADs) and M (the PCMCIA card, two lines).
bool SampleTakeBoardSwitch(char cLetter);
// Selects a board type with its line count.
void SampleSetBoard(int32_t nBoardType, uint32_t nLines);

// The library's version, link kind and file name, read through its own pseudo-handle.
void SamplePrintLibraryIdentity(void);
// "Connecting lib...\n" and the connect; a missing driver or a revision mismatch ends the
// program with 1 after its message, every other failure goes to ReportError.
void SampleConnect(void);
// The user event and an event queue of nCapacity records that wakes it, enabled.
void SampleCreateEventQueue(uint32_t nCapacity);
// Opens the board of g_sampleBoard and its line interfaces; a type missing from the table ends
// the program with 1.
void SampleOpenPhysicalDevices(const SampleBoardName* pNames, size_t nNames);
// Enables the board, the QUADs of a board that has them and every line interface.
void SampleEnablePhysicalDevices(void);
// Per line interface two 64 kbit/s pipes on highway 1, time slot nSlot: the first's end 1 and
// the second's end 0 on the line; no logical device joins them.
void SampleConnectSignallingPipes(uint32_t nSlot, ZOR_HANDLE (*pahPipes)[2]);
// "Board Serial Number: %s\n" from the board's attribute 8.
void SamplePrintSerialNumber(void);
// The keys '0'-'7': selects line nKey - '0' into *pnSelected when the board has it.
void SampleSelectLine(signed char nKey, uint32_t* pnSelected);
// "Line status of Li #%d is OK/DOWN"; bCheck sends the result to ReportError.
void SamplePrintLineStatus(uint32_t nLine, bool bCheck);
// The end of a bit program's main: stops the event thread (it would otherwise still print while
// the library goes), closes the user event, then SampleEndMain.
int SampleEndDeviceMain(void);
// The E1 record the E1 programs configure their lines with.
E1ConfigRecord SampleDefaultE1Record(void);

// One event's output in one piece, so that it never splits a line of the program thread:
// pszPrefix (the time stamp or nothing) and the formatted text.
void SamplePrintEventLine(const char* pszPrefix, const char* pszFormat, ...)
    __attribute__((format(printf, 2, 3)));
// The time stamp "%.8X%.8X " (high word first) that begins an event's output; 18 bytes.
#define SAMPLE_TIME_STAMP_SIZE 18
void SampleFormatTimeStamp(const EventRecord* pRecord, char* pszText);
// The event's text from its source; false (and an empty text) when there is none.
#define SAMPLE_EVENT_TEXT_SIZE 256
bool SampleEventText(const EventRecord* pRecord, char* pszText);
// The events of the line interfaces, of the switch (bSwitch) and of unknown sources.
void SamplePrintOtherEvent(const EventRecord* pRecord, const char* pszPrefix, bool bSwitch);
