// The requests of the signal-processing functions that run as logical devices in the signal
// processors (generators, diallers, detectors and the value sampler; device types -3 to -15, -37,
// -39 and -40), shared by the driver and the API library.
#ifndef ZOR_TONE_IOCTL_H
#define ZOR_TONE_IOCTL_H

#include <stddef.h>
#include <stdint.h>

#include <ZorClassRequestRecords.h>
#include <ZorDeviceIoctl.h>
#include <ZorDriverIoctl.h>

constexpr uint32_t ZORTONE_IO_CONST_VAL_GENERATOR_INIT = ZorIoControlCode(0x99A); // 0x222668
constexpr uint32_t ZORTONE_IO_EFFECTS_GENERATOR_INIT = ZorIoControlCode(0x99C);   // 0x222670
constexpr uint32_t ZORTONE_IO_SINEWAVE_GENERATOR_INIT = ZorIoControlCode(0x99D);  // 0x222674
constexpr uint32_t ZORTONE_IO_DTMF_GENERATOR_INIT = ZorIoControlCode(0x99E);      // 0x222678
constexpr uint32_t ZORTONE_IO_DTMF_DIALLER_INIT = ZorIoControlCode(0x99F);        // 0x22267C
constexpr uint32_t ZORTONE_IO_DTMF_DIAL = ZorIoControlCode(0x9A0);                // 0x222680
constexpr uint32_t ZORTONE_IO_SEQUENCE_GENERATOR_INIT = ZorIoControlCode(0x9A1);  // 0x222684
constexpr uint32_t ZORTONE_IO_SEQUENCE_SEND = ZorIoControlCode(0x9A2);            // 0x222688
constexpr uint32_t ZORTONE_SILENCE_DETECTOR_INIT = ZorIoControlCode(0x9A3);       // 0x22268C
constexpr uint32_t ZORTONE_SILENCE_DETECTOR_STATUS = ZorIoControlCode(0x9A4);     // 0x222690
constexpr uint32_t ZORTONE_DTMF_DETECTOR_INIT = ZorIoControlCode(0x9A5);          // 0x222694
constexpr uint32_t ZORTONE_DTMF_DETECTOR_STATUS = ZorIoControlCode(0x9A6);        // 0x222698
constexpr uint32_t ZORTONE_FSK_DETECTOR_INIT = ZorIoControlCode(0x9A7);           // 0x22269C
constexpr uint32_t ZORTONE_DIALTONE_DETECTOR_INIT = ZorIoControlCode(0x9A8);      // 0x2226A0
constexpr uint32_t ZORTONE_DIALTONE_DETECTOR_STATUS = ZorIoControlCode(0x9A9);    // 0x2226A4
constexpr uint32_t ZORTONE_IO_READ_VAL = ZorIoControlCode(0x9AA);                 // 0x2226A8
constexpr uint32_t ZORTONE_IO_VAL_SAMPLER_INIT = ZorIoControlCode(0x9AB);         // 0x2226AC
constexpr uint32_t ZORTONE_IO_VAL_SAMPLER_READ_DATA = ZorIoControlCode(0x9AC);    // 0x2226B0
constexpr uint32_t ZORTONE_MF_DETECTOR_INIT = ZorIoControlCode(0x9AD);            // 0x2226B4
constexpr uint32_t ZORTONE_MF_DETECTOR_STATUS = ZorIoControlCode(0x9AE);          // 0x2226B8
constexpr uint32_t ZORTONE_IO_MF_DIALLER_INIT = ZorIoControlCode(0x9AF);          // 0x2226BC
constexpr uint32_t ZORTONE_IO_MF_DIAL = ZorIoControlCode(0x9B0);                  // 0x2226C0
constexpr uint32_t ZORTONE_DUAL_DETECTOR_INIT = ZorIoControlCode(0x9B1);          // 0x2226C4
constexpr uint32_t ZORTONE_DUAL_DETECTOR_STATUS = ZorIoControlCode(0x9B2);        // 0x2226C8
constexpr uint32_t ZORTONE_SINGLE_DETECTOR_INIT = ZorIoControlCode(0x9B3);        // 0x2226CC
constexpr uint32_t ZORTONE_SINGLE_DETECTOR_STATUS = ZorIoControlCode(0x9B4);      // 0x2226D0

static_assert(ZORTONE_IO_CONST_VAL_GENERATOR_INIT == 0x222668u &&
                  ZORTONE_IO_EFFECTS_GENERATOR_INIT == 0x222670u &&
                  ZORTONE_IO_SINEWAVE_GENERATOR_INIT == 0x222674u &&
                  ZORTONE_IO_DTMF_GENERATOR_INIT == 0x222678u,
              "code layout");
static_assert(ZORTONE_IO_DTMF_DIALLER_INIT == 0x22267Cu && ZORTONE_IO_DTMF_DIAL == 0x222680u &&
                  ZORTONE_IO_SEQUENCE_GENERATOR_INIT == 0x222684u && ZORTONE_IO_SEQUENCE_SEND == 0x222688u,
              "code layout");
static_assert(ZORTONE_SILENCE_DETECTOR_INIT == 0x22268Cu && ZORTONE_SILENCE_DETECTOR_STATUS == 0x222690u &&
                  ZORTONE_DTMF_DETECTOR_INIT == 0x222694u && ZORTONE_DTMF_DETECTOR_STATUS == 0x222698u &&
                  ZORTONE_FSK_DETECTOR_INIT == 0x22269Cu,
              "code layout");
static_assert(ZORTONE_DIALTONE_DETECTOR_INIT == 0x2226A0u && ZORTONE_DIALTONE_DETECTOR_STATUS == 0x2226A4u &&
                  ZORTONE_IO_READ_VAL == 0x2226A8u && ZORTONE_IO_VAL_SAMPLER_INIT == 0x2226ACu &&
                  ZORTONE_IO_VAL_SAMPLER_READ_DATA == 0x2226B0u,
              "code layout");
static_assert(ZORTONE_MF_DETECTOR_INIT == 0x2226B4u && ZORTONE_MF_DETECTOR_STATUS == 0x2226B8u &&
                  ZORTONE_IO_MF_DIALLER_INIT == 0x2226BCu && ZORTONE_IO_MF_DIAL == 0x2226C0u,
              "code layout");
static_assert(ZORTONE_DUAL_DETECTOR_INIT == 0x2226C4u && ZORTONE_DUAL_DETECTOR_STATUS == 0x2226C8u &&
                  ZORTONE_SINGLE_DETECTOR_INIT == 0x2226CCu && ZORTONE_SINGLE_DETECTOR_STATUS == 0x2226D0u,
              "code layout");

// The oscillator slots of a sine-wave request, the coefficients of a detector request, and the
// areas of the dial and sequence requests.
constexpr uint32_t ZOR_TONE_SINE_SLOTS = 5;
constexpr uint32_t ZOR_TONE_SINE_SLOT_WORDS = 3; // coefficient, 0, start value
constexpr uint32_t ZOR_TONE_DETECTOR_SLOTS = 6;
constexpr uint32_t ZOR_TONE_DIAL_AREA_CB = 128;
constexpr uint32_t ZOR_TONE_SEQUENCE_AREA_ITEMS = 128;

// Requests without a record of their own:
//   ZORTONE_IO_EFFECTS_GENERATOR_INIT    ZorHandleWordsRequest<3>  -> ZorResultReply
//   ZORTONE_IO_DTMF_DIALLER_INIT         ZorHandleWordsRequest<4>  -> ZorResultReply
//   ZORTONE_IO_MF_DIALLER_INIT           ZorHandleWordsRequest<5>  -> ZorResultReply
//   ZORTONE_IO_SEQUENCE_GENERATOR_INIT   ZorHandleWordsRequest<4>  -> ZorResultReply
//   ZORTONE_SILENCE_DETECTOR_INIT        ZorHandleWordsRequest<3>  -> ZorResultReply
//   ZORTONE_DIALTONE_DETECTOR_INIT       ZorHandleWordsRequest<2>  -> ZorResultReply
//   ZORTONE_DTMF_DETECTOR_INIT           ZorHandleWordsRequest<2>  -> ZorResultReply
//   ZORTONE_FSK_DETECTOR_INIT            ZorHandleWordsRequest<1>  -> ZorResultReply
//   ZORTONE_SILENCE_DETECTOR_STATUS, ZORTONE_DIALTONE_DETECTOR_STATUS
//                                        ZorHandleRequest          -> ZorValueReply (status word)
//   ZORTONE_DTMF_DETECTOR_STATUS, ZORTONE_MF_DETECTOR_STATUS, ZORTONE_DUAL_DETECTOR_STATUS,
//   ZORTONE_SINGLE_DETECTOR_STATUS       ZorHandleRequest          -> ZorToneDigitReply
//   ZORTONE_IO_READ_VAL, ZORTONE_IO_VAL_SAMPLER_READ_DATA
//                                        ZorHandleRequest          -> ZorToneValueReply
// The dual and single detectors share ZorToneDetectorInitRequest, the DTMF and MF dials
// ZorToneDialRequest.

#pragma pack(push, 1)

// ZORTONE_IO_CONST_VAL_GENERATOR_INIT.
struct ZorToneConstValInitRequest
{
    ZorIoRequestHead m_head;
    uint32_t m_hDevice;
    uint32_t m_nFirst;
    int16_t m_nValue;
};

// ZORTONE_IO_SINEWAVE_GENERATOR_INIT: slot i is oscillator coefficient 2cos(w) (14 fraction
// bits), 0, start value -A sin(w) (12 fraction bits); slots past the computed tones stay unfilled.
struct ZorToneSineWaveInitRequest
{
    ZorIoRequestHead m_head;
    uint32_t m_hDevice;
    uint32_t m_nFirst;
    int16_t m_aanSlot[ZOR_TONE_SINE_SLOTS][ZOR_TONE_SINE_SLOT_WORDS];
    int32_t m_nCount; // the caller's tone count, also beyond the five slots
    uint32_t m_nLast;
};

// ZORTONE_IO_DTMF_GENERATOR_INIT: the second argument is a byte and follows the third.
struct ZorToneDtmfGeneratorInitRequest
{
    ZorIoRequestHead m_head;
    uint32_t m_hDevice;
    uint32_t m_nFirst;
    uint32_t m_nThird;
    uint8_t m_nSecond;
    uint8_t m_nUnfilled;
};

// ZORTONE_IO_DTMF_DIAL, ZORTONE_IO_MF_DIAL: the first count bytes of the area are the digits.
struct ZorToneDialRequest
{
    ZorIoRequestHead m_head;
    uint32_t m_hDevice;
    uint8_t m_aDigits[ZOR_TONE_DIAL_AREA_CB];
    int32_t m_nCount;
    uint32_t m_nParam3;
    uint32_t m_nParam4;
};

// ZORTONE_IO_SEQUENCE_SEND: the first count words of the area are the items.
struct ZorToneSequenceSendRequest
{
    ZorIoRequestHead m_head;
    uint32_t m_hDevice;
    uint32_t m_anItems[ZOR_TONE_SEQUENCE_AREA_ITEMS];
    int32_t m_nCount;
    uint32_t m_nParam3;
    uint32_t m_nParam4;
};

// ZORTONE_MF_DETECTOR_INIT: the fifth parameter is 16 bits.
struct ZorToneMfDetectorInitRequest
{
    ZorIoRequestHead m_head;
    uint32_t m_hDevice;
    uint32_t m_anParam[4];
    int16_t m_nParam5;
};

// ZORTONE_DUAL_DETECTOR_INIT, ZORTONE_SINGLE_DETECTOR_INIT: Goertzel coefficients cos(w) with 15
// fraction bits, the slots without a frequency 0; the last parameter is 16 bits.
struct ZorToneDetectorInitRequest
{
    ZorIoRequestHead m_head;
    uint32_t m_hDevice;
    uint32_t m_nFirst;
    int16_t m_anCoefficient[ZOR_TONE_DETECTOR_SLOTS];
    int32_t m_nCount;
    uint32_t m_nParam4;
    uint32_t m_nParam5;
    int16_t m_nParam6;
};

// ZORTONE_IO_VAL_SAMPLER_INIT: two unfilled bytes after the word.
struct ZorToneValSamplerInitRequest
{
    ZorIoRequestHead m_head;
    uint32_t m_hDevice;
    uint32_t m_nFirst;
    uint8_t m_aUnfilled[2];
};

// The status byte of a digit or tone detector.
struct ZorToneDigitReply
{
    ZorIoReplyHead m_head;
    uint8_t m_nDigit;
    uint8_t m_aUnused[3];
    uint32_t m_rc;
};

// A 16-bit value, the result right after it.
struct ZorToneValueReply
{
    ZorIoReplyHead m_head;
    int16_t m_nValue;
    uint32_t m_rc;
};

#pragma pack(pop)

static_assert(sizeof(ZorToneConstValInitRequest) == 26 &&
                  offsetof(ZorToneConstValInitRequest, m_nValue) == 24,
              "layout");
static_assert(sizeof(ZorHandleWordsRequest<3>) == 32 && sizeof(ZorHandleWordsRequest<4>) == 36 &&
                  sizeof(ZorHandleWordsRequest<5>) == 40 && sizeof(ZorHandleWordsRequest<2>) == 28,
              "layout");
static_assert(sizeof(ZorToneSineWaveInitRequest) == 62 &&
                  offsetof(ZorToneSineWaveInitRequest, m_aanSlot) == 24 &&
                  offsetof(ZorToneSineWaveInitRequest, m_aanSlot[1]) == 30 &&
                  offsetof(ZorToneSineWaveInitRequest, m_nCount) == 54 &&
                  offsetof(ZorToneSineWaveInitRequest, m_nLast) == 58,
              "layout");
static_assert(sizeof(ZorToneDtmfGeneratorInitRequest) == 30 &&
                  offsetof(ZorToneDtmfGeneratorInitRequest, m_nThird) == 24 &&
                  offsetof(ZorToneDtmfGeneratorInitRequest, m_nSecond) == 28,
              "layout");
static_assert(sizeof(ZorToneDialRequest) == 160 && offsetof(ZorToneDialRequest, m_aDigits) == 20 &&
                  offsetof(ZorToneDialRequest, m_nCount) == 148 &&
                  offsetof(ZorToneDialRequest, m_nParam3) == 152 &&
                  offsetof(ZorToneDialRequest, m_nParam4) == 156,
              "layout");
static_assert(sizeof(ZorToneSequenceSendRequest) == 544 &&
                  offsetof(ZorToneSequenceSendRequest, m_anItems) == 20 &&
                  offsetof(ZorToneSequenceSendRequest, m_nCount) == 532 &&
                  offsetof(ZorToneSequenceSendRequest, m_nParam4) == 540,
              "layout");
static_assert(sizeof(ZorToneMfDetectorInitRequest) == 38 &&
                  offsetof(ZorToneMfDetectorInitRequest, m_nParam5) == 36,
              "layout");
static_assert(sizeof(ZorToneDetectorInitRequest) == 50 &&
                  offsetof(ZorToneDetectorInitRequest, m_anCoefficient) == 24 &&
                  offsetof(ZorToneDetectorInitRequest, m_nCount) == 36 &&
                  offsetof(ZorToneDetectorInitRequest, m_nParam4) == 40 &&
                  offsetof(ZorToneDetectorInitRequest, m_nParam5) == 44 &&
                  offsetof(ZorToneDetectorInitRequest, m_nParam6) == 48,
              "layout");
static_assert(sizeof(ZorToneValSamplerInitRequest) == 26, "layout");
static_assert(sizeof(ZorToneDigitReply) == 16 && offsetof(ZorToneDigitReply, m_rc) == 12, "layout");
static_assert(sizeof(ZorToneValueReply) == 14 && offsetof(ZorToneValueReply, m_rc) == 10, "layout");

#endif
