// What the device programs share on top of the frame: the library's identity and the connect,
// the event queue, the board with its line interfaces (on the board or on its two QUAD framers),
// the E1 record, the enables, the board's serial number, the line selection and line status, the
// pipes of the bit programs, and the event lines of the line interfaces.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <ZorHwDll.h>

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

// The board letters of /T that every bit program takes: 2 (Brak-2-PCI, two lines, the default),
// 8 (Brak-8-PCI, eight lines on two QUADs) and M (the PCMCIA card, two lines).
bool SampleTakeBoardSwitch(char cLetter);
// Selects a board type with its line count.
void SampleSetBoard(int32_t nBoardType, uint32_t nLines);

// The board types a bit program opens: the first three (Brak-2-PCI, the PCMCIA card, Brak-8-PCI)
// are every bit program's, the last two (Brak-8-PCI-Plus, Tallisk-1-PCI) B2pE1ABCDBit's too.
#define SAMPLE_COMMON_BOARD_TYPES 3
#define SAMPLE_ALL_BOARD_TYPES 5
// The set-up up to the open devices: the library's identity, the connect, the event queue of
// nCapacity records, then the board of g_sampleBoard with its line interfaces; a board type not
// among the first nBoardTypes ends the program with 1.
void SampleSetUpBoard(uint32_t nCapacity, size_t nBoardTypes);
// The connect of the device programs: a missing driver or a revision mismatch prints its lines,
// closes the console, releases the library and ends the program with 1; every other failure goes
// to ReportError.
void SampleConnectLib(void);
// The E1 record of the E1 programs: HDB3, CRC4 multiframes, Si bits and Sa4-Sa8 sent as ones.
E1ConfigRecord SampleDefaultE1Record(void);
// The 8-port boards carry their line interfaces on two QUAD framers.
bool SampleBoardHasQuads(void);
// The board's line interfaces, on the board or on its QUADs (opened first); the event source id
// of each is its number.
void SampleOpenLineInterfaces(void);
// Its last step: opens the board and its line interfaces.
void SampleOpenPhysicalDevices(size_t nBoardTypes);
// "Configuring E1/T1 devices...": per line interface the 100-ohm termination, the record for
// E1 and the E1 mode; bSetAttribute then writes the line's attribute nAttribute with nValue.
void SampleConfigureE1Lines(bool bSetAttribute, uint32_t nAttribute, int32_t nValue);
// "Creating logical devices...": a bit device of type nType on every line interface, its event
// source id the line's number.
void SampleCreateBitDevices(int32_t nType, ZOR_HANDLE* ahDevice);
// The end of every bit program's set-up and its run: enables the physical devices and the bit
// devices, prints the serial number, starts the event thread (bSettle: and sleeps 300 ms), then
// the prompt, the key loop and the end of main.
int SampleRunBitProgram(const ZOR_HANDLE* ahDevice, void (*pfnPrintEvent)(const EventRecord* pRecord),
                        bool bSettle, int (*pfnHandleCommand)(signed char nKey));
// Its first step: enables the board, the QUADs of a board that has them and every line.
void SampleEnablePhysicalDevices(void);
// The help text's lines of the programs with the narrow layout, pszOwnLines between the board
// letters and the command string.
void SamplePrintNarrowHelp(const char* pszOwnLines);
// The first five lines of every bit program's command synopsis.
void SamplePrintSynopsisHead(void);
// Per line interface two 64 kbit/s pipes on highway 1, time slot nSlot: the first's end 1 and
// the second's end 0 on the line; no logical device joins them.
void SampleConnectSignallingPipes(uint32_t nSlot, ZOR_HANDLE (*pahPipes)[2]);
// The keys '0'-'7': selects line nKey - '0' into *pnSelected when the board has it.
void SampleSelectLine(signed char nKey, uint32_t* pnSelected);
// "Line status of Li #%d is OK/DOWN"; bCheck sends the result to ReportError.
void SamplePrintLineStatus(uint32_t nLine, bool bCheck);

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
