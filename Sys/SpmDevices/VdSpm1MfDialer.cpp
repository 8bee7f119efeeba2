/*
 * Sets up the firmware's MF dialler and translates dial characters into frequency pairs. Dialling
 * itself is left to the base class VdSpmDialer, which is given a table of texts, failure codes,
 * request sizes, firmware codes and the PairWord function. TakeInit unpacks an init request for
 * MfDiallerInit, which records the signalling system and sends the oscillators' settings to the
 * firmware. The recorded system decides which pair a character stands for, so an init has to come
 * before a dial.
 */
#include "Sys/SpmDevices/VdSpm1MfDialer.h"

#include <ZorDeviceTypes.h>
#include <ZorToneIoctl.h>
#include "Sys/SpmDevices/VdSpm1MfRc.h"
#include "Sys/SpmDevices/VdSpm1MfTables.h"

namespace
{
constexpr WORD ZORSPM1_IO_MF_DIAL = 0x010E;
constexpr WORD NOTIFY_MF_DIAL_PLAYED = 143;
constexpr DWORD LOW_HALF = 0xFFFF;
constexpr BYTE HIGHEST_RAW_DIGIT = 15;

// The init block: the first two parameters, the coefficients, the oscillators' initial values,
// the data format and the third parameter.
constexpr DWORD INIT_WORDS = 16;
constexpr DWORD INIT_WORD_COEFFICIENTS = 2;
constexpr DWORD INIT_WORD_INITIAL_VALUES = 8;
constexpr DWORD INIT_WORD_FORMAT = 14;
constexpr DWORD INIT_WORD_PARAM_3 = 15;

const char* const s_apszReasons[] = {"Invalid MF value", "MF Dialer is busy"};

// Request fields of the init.
constexpr size_t AT_DATA_FORMAT = 20;
constexpr size_t AT_SYSTEM = 24;
constexpr size_t AT_PARAM_1 = 28;
constexpr size_t AT_PARAM_2 = 32;
constexpr size_t AT_PARAM_3 = 36;

// The digit of a dial character ("0"-"9", "A"-"F" in either case, or a byte 0-15), or -1.
LONG DigitOf(BYTE cCharacter)
{
    // Raw values cannot clash with the characters, the lowest of which is '0' with code 48. Byte
    // 11, 'B' and 'b' all give 11.
    if (cCharacter <= HIGHEST_RAW_DIGIT)
    {
        return cCharacter;
    }
    if (cCharacter >= '0' && cCharacter <= '9')
    {
        return cCharacter - '0';
    }
    if (cCharacter >= 'A' && cCharacter <= 'F')
    {
        return cCharacter - 'A' + 10;
    }
    if (cCharacter >= 'a' && cCharacter <= 'f')
    {
        return cCharacter - 'a' + 10;
    }
    // Below the digit range, so PairWordOfDigit refuses it and PairWord returns false.
    return -1;
}

// The frequency pair of a dial character in the system.
bool PairWord(LONG nSystem, BYTE cCharacter, WORD* pnWord)
{
    return VdSpm1MfTables::PairWordOfDigit(nSystem, DigitOf(cCharacter), pnWord);
}

const VdSpmDialerTraits s_traits = {
    "MF Dialling completed",
    &s_apszReasons,
    VD_RC_MF_DIALER_NO_EVENT_TEXT,
    VD_RC_MF_DIALER_NO_REASON_TEXT,
    {VD_RC_MF_DIALER_NOT_WORKING, VD_RC_MF_DIALER_BUSY, VD_RC_MF_DIALER_COUNT, VD_RC_MF_DIALER_INVALID_DIGIT},
    {{ZORTONE_IO_MF_DIALLER_INIT, 40, 12}, {ZORTONE_IO_MF_DIAL, 160, 12}},
    ZORSPM1_IO_MF_DIAL,
    NOTIFY_MF_DIAL_PLAYED,
    &PairWord,
};
} // namespace

const VdClassInfo VdSpm1MfDialer::s_ClassInfo = {"VdSpm1MfDialer", &VdSpm1MfDialer::Create,
                                                 &VdSpmLogicalDevice::s_ClassInfo, 0};

VdDevice* VdSpm1MfDialer::Create(VdDevice* pParent, DWORD /*nArgument*/)
{
    return CreateUnder<VdSpm1MfDialer>(pParent);
}

VdSpm1MfDialer::VdSpm1MfDialer()
    : VdSpmDialer(VD_SPM1_MF_DIALER_FUNCTION, s_traits), m_nMfSystem(0), m_nToneLevel(VD_MF_DIALER_TONE_LEVEL)
{
}

const VdClassInfo* VdSpm1MfDialer::GetClassInfo() const
{
    return &s_ClassInfo;
}

LONG VdSpm1MfDialer::GetApiDeviceType() const
{
    return ZOR_DEVICE_TONE_MF_DIALER;
}

ZorRc VdSpm1MfDialer::TakeInit(OsaIrp* pIrp)
{
    return MfDiallerInit(VdHdlcRequestWord(pIrp, AT_DATA_FORMAT),
                         static_cast<LONG>(VdHdlcRequestWord(pIrp, AT_SYSTEM)),
                         VdHdlcRequestWord(pIrp, AT_PARAM_1), VdHdlcRequestWord(pIrp, AT_PARAM_2),
                         VdHdlcRequestWord(pIrp, AT_PARAM_3));
}

// An unsupported format returns before anything changes. A refused system has by then cleared the
// dialling mark and replaced the former system, but in neither case is a block sent to the
// firmware.
ZorRc VdSpm1MfDialer::MfDiallerInit(DWORD nDataFormat, LONG nMfSystem, DWORD nParam1, DWORD nParam2,
                                    DWORD nParam3)
{
    WORD nFormat = 0;
    ZorRc rc = MapDataFormat(nDataFormat, &nFormat);
    if (ZOR_FAILED(rc))
    {
        return rc;
    }
    m_bDialling.store(0);
    m_nMfSystem = nMfSystem;
    const WORD* pnCoefficients = VdSpm1MfTables::Coefficients(nMfSystem);
    if (pnCoefficients == nullptr)
    {
        return VD_RC_MF_DIALER_SYSTEM;
    }
    WORD anBlock[INIT_WORDS] = {};
    anBlock[0] = static_cast<WORD>(nParam1 & LOW_HALF);
    anBlock[1] = static_cast<WORD>(nParam2 & LOW_HALF);
    // One pass fills two runs of six words: the coefficients in words 2-7 and the initial values
    // in words 8-13.
    for (DWORD i = 0; i < SPM1_CO_MF_DECODER_FREQUENCIES; ++i)
    {
        anBlock[INIT_WORD_COEFFICIENTS + i] = pnCoefficients[i];
        // The values are negative and travel as 16-bit two's complement: system 1, frequency 0 at
        // level 1024 gives 1024 x -52249 / 100000 = -535, sent as 0xFDE9.
        anBlock[INIT_WORD_INITIAL_VALUES + i] =
            static_cast<WORD>(VdSpm1MfTables::InitialValue(nMfSystem, i, m_nToneLevel));
    }
    anBlock[INIT_WORD_FORMAT] = nFormat;
    anBlock[INIT_WORD_PARAM_3] = static_cast<WORD>(nParam3 & LOW_HALF);
    return DspIoControlRc(ZORSPM1_IO_INIT, anBlock, sizeof(anBlock));
}
