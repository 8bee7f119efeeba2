// ZorHwDll, the tone family: the signal-processing functions that run in the signal processors as
// logical devices (generators, diallers, detectors, the value sampler). Every function takes a
// logical device's handle first and refuses any other kind before anything is sent.
//
// The sine-wave generator and the dual-tone and single-tone detectors get their coefficients from
// the library, for 8000 samples per second.
#ifndef ZOR_HW_DLL_TONE_H
#define ZOR_HW_DLL_TONE_H

#include <stdint.h>

#include <ZorHwDll.h>

// One tone of the sine-wave generator (24 bytes, read only).
struct ZorSineWaveTone
{
    double m_dFrequencyHz; // above 0.0 and finite
    double m_dLevelDb;     // 0.0 dB or below
    double m_dThird;       // must be 0.0
};

#define ZOR_TONE_MAX_SINE_TONES 5 // tones computed; a larger count is sent as given
#define ZOR_TONE_MAX_DIAL_DIGITS 127
#define ZOR_TONE_MAX_SEQUENCE_ITEMS 127
#define ZOR_TONE_MAX_DETECTOR_FREQUENCIES 6

// ---- Generators ----------------------------------------------------------------------------
// nValue: its low 16 bits are sent.
ZORHWDLL_API ZOR_RESULT ZorToneConstValGeneratorInit(ZOR_HANDLE hGenerator, uint32_t nFirst, int32_t nValue);
ZORHWDLL_API ZOR_RESULT ZorToneEffectsGeneratorInit(ZOR_HANDLE hGenerator, uint32_t nFirst, uint32_t nSecond,
                                                    uint32_t nThird);
ZORHWDLL_API ZOR_RESULT ZorToneSineWaveGeneratorInit(ZOR_HANDLE hGenerator, uint32_t nFirst,
                                                     const ZorSineWaveTone* pTones, int32_t nCount,
                                                     uint32_t nLast);
// nSecond is a byte: its low 8 bits are sent.
ZORHWDLL_API ZOR_RESULT ZorToneDtmfGeneratorInit(ZOR_HANDLE hGenerator, uint32_t nFirst, uint32_t nSecond,
                                                 uint32_t nThird);
ZORHWDLL_API ZOR_RESULT ZorToneSequenceGeneratorInit(ZOR_HANDLE hGenerator, uint32_t nParam1,
                                                     uint32_t nParam2, uint32_t nParam3, uint32_t nParam4);
// 0 to 127 items.
ZORHWDLL_API ZOR_RESULT ZorToneSequenceSend(ZOR_HANDLE hGenerator, const uint32_t* pItems, int32_t nCount,
                                            uint32_t nParam3, uint32_t nParam4);

// ---- Diallers ------------------------------------------------------------------------------
ZORHWDLL_API ZOR_RESULT ZorToneDtmfDiallerInit(ZOR_HANDLE hDialler, uint32_t nParam1, uint32_t nParam2,
                                               uint32_t nParam3, uint32_t nParam4);
// 0 to 127 digits.
ZORHWDLL_API ZOR_RESULT ZorToneDtmfDial(ZOR_HANDLE hDialler, const char* pDigits, int32_t nCount,
                                        uint32_t nParam3, uint32_t nParam4);
ZORHWDLL_API ZOR_RESULT ZorToneMfDiallerInit(ZOR_HANDLE hDialler, uint32_t nParam1, uint32_t nParam2,
                                             uint32_t nParam3, uint32_t nParam4, uint32_t nParam5);
ZORHWDLL_API ZOR_RESULT ZorToneMfDial(ZOR_HANDLE hDialler, const char* pDigits, int32_t nCount,
                                      uint32_t nParam3, uint32_t nParam4);

// ---- Detectors -----------------------------------------------------------------------------
// The status outputs are written in every case.
ZORHWDLL_API ZOR_RESULT ZorToneSilenceDetectorInit(ZOR_HANDLE hDetector, uint32_t nParam1, uint32_t nParam2,
                                                   uint32_t nParam3);
ZORHWDLL_API ZOR_RESULT ZorToneSilenceDetectorStatus(ZOR_HANDLE hDetector, uint32_t* pStatus);
ZORHWDLL_API ZOR_RESULT ZorToneDialtoneDetectorInit(ZOR_HANDLE hDetector, uint32_t nParam1, uint32_t nParam2);
ZORHWDLL_API ZOR_RESULT ZorToneDialtoneDetectorStatus(ZOR_HANDLE hDetector, uint32_t* pStatus);
ZORHWDLL_API ZOR_RESULT ZorToneDtmfDetectorInit(ZOR_HANDLE hDetector, uint32_t nParam1, uint32_t nParam2);
ZORHWDLL_API ZOR_RESULT ZorToneDtmfDetectorStatus(ZOR_HANDLE hDetector, uint8_t* pDigit);
// nParam5: its low 16 bits are sent.
ZORHWDLL_API ZOR_RESULT ZorToneMfDetectorInit(ZOR_HANDLE hDetector, uint32_t nParam1, uint32_t nParam2,
                                              uint32_t nParam3, uint32_t nParam4, uint32_t nParam5);
ZORHWDLL_API ZOR_RESULT ZorToneMfDetectorStatus(ZOR_HANDLE hDetector, uint8_t* pDigit);
// 0 to 6 frequencies in Hz; nParam6: its low 16 bits are sent.
ZORHWDLL_API ZOR_RESULT ZorToneDualDetectorInit(ZOR_HANDLE hDetector, uint32_t nFirst,
                                                const int32_t* pFrequencies, int32_t nCount, uint32_t nParam4,
                                                uint32_t nParam5, uint32_t nParam6);
ZORHWDLL_API ZOR_RESULT ZorToneDualDetectorStatus(ZOR_HANDLE hDetector, uint8_t* pDigit);
ZORHWDLL_API ZOR_RESULT ZorToneSingleDetectorInit(ZOR_HANDLE hDetector, uint32_t nFirst,
                                                  const int32_t* pFrequencies, int32_t nCount,
                                                  uint32_t nParam4, uint32_t nParam5, uint32_t nParam6);
ZORHWDLL_API ZOR_RESULT ZorToneSingleDetectorStatus(ZOR_HANDLE hDetector, uint8_t* pDigit);
ZORHWDLL_API ZOR_RESULT ZorToneFskDetectorInit(ZOR_HANDLE hDetector, uint32_t nFirst);

// ---- Values --------------------------------------------------------------------------------
ZORHWDLL_API ZOR_RESULT ZorToneReadVal(ZOR_HANDLE hDevice, int16_t* pValue);
ZORHWDLL_API ZOR_RESULT ZorToneValSamplerInit(ZOR_HANDLE hSampler, uint32_t nFirst);
ZORHWDLL_API ZOR_RESULT ZorToneValSamplerReadData(ZOR_HANDLE hSampler, int16_t* pValue);

#endif
