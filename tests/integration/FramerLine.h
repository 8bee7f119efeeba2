// A framer of the card as an application drives it: its line-interface requests sent one each
// over the library's transport as the library's line-interface calls will send them, with the
// result from the reply. A request that the transport refuses fails the test.
#pragma once

#include <cstdint>

#include <ZorHwDll.h>
#include <ZorT1E1Config.h>

class FramerLine
{
public:
    explicit FramerLine(ZOR_HANDLE hFramer) : m_hFramer(hFramer) {}

    // An E1 record that a set-up accepts: HDB3, CRC4 multiframe both ways, automatic
    // resynchronisation.
    static E1ConfigRecord SampleE1();

    ZOR_RESULT SetE1Configuration(const E1ConfigRecord& record);
    ZOR_RESULT GetE1Configuration(E1ConfigRecord* pRecord);
    ZOR_RESULT SetLiMode(uint32_t nLiMode);
    // Stores the record and sets the line mode E1 (the board's start made the framer clock master).
    ZOR_RESULT SetUpE1(const E1ConfigRecord& record = SampleE1());
    ZOR_RESULT AlarmOn(uint32_t nAlarm);
    ZOR_RESULT AlarmOff(uint32_t nAlarm);
    ZOR_RESULT GetLayer1Status(uint32_t* pnStatus);

    ZOR_HANDLE Handle() const { return m_hFramer; }

private:
    // A request of one 32-bit parameter (or none) with the result-only reply.
    ZOR_RESULT SendValue(uint32_t nCode, uint32_t nValue);
    // A request of the handle only, with its reply record.
    template <class TReply> ZOR_RESULT Read(uint32_t nCode, TReply* pReply);
    // The exchange; the result word is the reply's last four bytes.
    static ZOR_RESULT Exchange(uint32_t nCode, void* pRequest, uint32_t cbRequest, void* pReply,
                               uint32_t cbReply);

    ZOR_HANDLE m_hFramer;
};
