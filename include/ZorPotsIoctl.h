// The requests of the analog line interface (POTS), shared by the driver and the API library:
// hook control, pulse dialling and the line mode. The codes count from the first device-class
// code and mean something only to an analog line interface.
#ifndef ZOR_POTS_IOCTL_H
#define ZOR_POTS_IOCTL_H

#include <stddef.h>
#include <stdint.h>

#include <ZorDeviceIoctl.h>
#include <ZorDriverIoctl.h>

constexpr uint32_t ZORPOTS_IO_OFF_HOOK = ZorIoControlCode(0x99A);    // 0x222668
constexpr uint32_t ZORPOTS_IO_ON_HOOK = ZorIoControlCode(0x99B);     // 0x22266C
constexpr uint32_t ZORPOTS_IO_HOOK_FLASH = ZorIoControlCode(0x99C);  // 0x222670
constexpr uint32_t ZORPOTS_IO_PULSE_DIAL = ZorIoControlCode(0x99D);  // 0x222674
constexpr uint32_t ZORPOTS_IO_SET_LI_MODE = ZorIoControlCode(0x99E); // 0x222678
constexpr uint32_t ZORPOTS_IO_GET_LI_MODE = ZorIoControlCode(0x99F); // 0x22267C

static_assert(ZORPOTS_IO_OFF_HOOK == 0x222668u && ZORPOTS_IO_PULSE_DIAL == 0x222674u &&
                  ZORPOTS_IO_GET_LI_MODE == 0x22267Cu,
              "code layout");

// The digit area of the pulse-dial request; a count must stay below it.
constexpr uint32_t ZOR_POTS_DIGIT_AREA_CB = 128;

// Requests without a record of their own:
//   ZORPOTS_IO_OFF_HOOK, ZORPOTS_IO_ON_HOOK   ZorHandleRequest             -> ZorResultReply
//   ZORPOTS_IO_HOOK_FLASH                     ZorHandleWordsRequest<3>     -> ZorResultReply
//   ZORPOTS_IO_SET_LI_MODE                    ZorHandleWordsRequest<1>     -> ZorResultReply
//   ZORPOTS_IO_GET_LI_MODE                    ZorHandleRequest             -> ZorValueReply (the mode)

#pragma pack(push, 1)
struct ZorPotsPulseDialRequest
{
    ZorIoRequestHead m_head;
    uint32_t m_hDevice;
    uint32_t m_nFirst;
    uint32_t m_nSecond;
    uint32_t m_nThird;
    uint8_t m_abDigits[ZOR_POTS_DIGIT_AREA_CB]; // the count digits, the rest 0
    uint32_t m_nCount;
    uint32_t m_nSixth;
    uint32_t m_nSeventh;
};
#pragma pack(pop)

static_assert(sizeof(ZorPotsPulseDialRequest) == 172 && offsetof(ZorPotsPulseDialRequest, m_abDigits) == 32 &&
                  offsetof(ZorPotsPulseDialRequest, m_nCount) == 160,
              "layout");

#endif
