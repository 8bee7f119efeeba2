// The event lines every signalling-bit program prints: the line interfaces', the switch's and
// those of sources the program does not know.
#include "samples/SampleFrame/SampleBoard.h"

#include <stdarg.h>
#include <stdio.h>

#include <ZorDeviceTypes.h>

#include "samples/SampleFrame/SampleFrame.h"

namespace
{
// Longer texts are cut to 511 characters; an event text, at most 255, fits with the words around
// it.
constexpr size_t kLineSize = 512;

// An event without a text gives two lines: the one with its code, then the usual one with an empty
// text, which can still show the parameter. PrintSwitchEvent stops after the first.
void PrintLineInterfaceEvent(const EventRecord* pRecord, const char* pszPrefix)
{
    char szText[SAMPLE_EVENT_TEXT_SIZE];
    const int nId = static_cast<int>(pRecord->m_nEventSourceId);
    if (!SampleEventText(pRecord, szText))
    {
        SamplePrintEventLine(pszPrefix, "E1/T1[%d] No string for event: %ld \n", nId,
                             static_cast<long>(pRecord->m_nEventCode));
        // The time stamp began the output already.
        pszPrefix = "";
    }
    // A parameter of 0 counts as none and is left out of the line.
    if (pRecord->m_nParam2 != 0)
    {
        SamplePrintEventLine(pszPrefix, "E1/T1[%d] Event: %s (0x%x)\n", nId, szText,
                             static_cast<unsigned>(pRecord->m_nParam2));
        return;
    }
    SamplePrintEventLine(pszPrefix, "E1/T1[%d] Event: %s\n", nId, szText);
}

void PrintSwitchEvent(const EventRecord* pRecord, const char* pszPrefix)
{
    char szText[SAMPLE_EVENT_TEXT_SIZE];
    if (!SampleEventText(pRecord, szText))
    {
        SamplePrintEventLine(pszPrefix, "TSS Invalid Event: %ld \n",
                             static_cast<long>(pRecord->m_nEventCode));
        return;
    }
    SamplePrintEventLine(pszPrefix, "TSS Event: %s \n", szText);
}
} // namespace

// The finished text is handed to PrintMessage as an argument and not as a format, so a percent
// sign that came in with an event's text is not interpreted a second time.
void SamplePrintEventLine(const char* pszPrefix, const char* pszFormat, ...)
{
    char szLine[kLineSize];
    va_list args;
    va_start(args, pszFormat);
    (void)vsnprintf(szLine, sizeof(szLine), pszFormat, args);
    va_end(args);
    PrintMessage("%s%s", pszPrefix, szLine);
}

// Eight digits for each half, a blank and the end byte make up the 18 bytes that pszText must
// hold. A time stamp of 0x100000002 becomes "0000000100000002 ".
void SampleFormatTimeStamp(const EventRecord* pRecord, char* pszText)
{
    const uint64_t nTime = pRecord->m_nTimeStamp;
    (void)snprintf(pszText, SAMPLE_TIME_STAMP_SIZE, "%.8X%.8X ", static_cast<unsigned>(nTime >> 32),
                   static_cast<unsigned>(nTime & 0xFFFFFFFFu));
}

// pszText must hold SAMPLE_EVENT_TEXT_SIZE bytes, since that is the size the lookup is given. It
// is a valid string on both results, so PrintLineInterfaceEvent can print it even after false.
bool SampleEventText(const EventRecord* pRecord, char* pszText)
{
    pszText[0] = '\0';
    if (ZorResultFailed(ZorDrvEventCode2String(pRecord->m_hSource, pRecord->m_nEventCode,
                                               SAMPLE_EVENT_TEXT_SIZE, pszText)))
    {
        // The text of a failed lookup is undefined: the line shows none.
        pszText[0] = '\0';
        return false;
    }
    return true;
}

// Chooses by the type of the device that sent the event. With bSwitch false an event of the switch
// is not recognised and ends in the line for unknown objects, which shows the source's handle.
void SamplePrintOtherEvent(const EventRecord* pRecord, const char* pszPrefix, bool bSwitch)
{
    if (pRecord->m_nDeviceType == ZOR_DEVICE_LI_T1E1)
    {
        PrintLineInterfaceEvent(pRecord, pszPrefix);
        return;
    }
    if (bSwitch && pRecord->m_nDeviceType == ZOR_DEVICE_TSS)
    {
        PrintSwitchEvent(pRecord, pszPrefix);
        return;
    }
    SamplePrintEventLine(pszPrefix, "Event from an unknown object 0x%X\n",
                         static_cast<unsigned>(pRecord->m_hSource));
}
