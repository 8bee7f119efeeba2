/*
 * Converts voltages to their packed bytes and back, and decodes currents with the same arithmetic.
 * DecodeVoltage and DecodeCurrent share Decode, because the result unit is 10^4 exponent-0 units
 * for both. Decode computes the value without moving the position and leaves that to Skip, so
 * decoding and skipping a value pass over the same bytes.
 */
#include "platform/card/pcmcia/CisPowerValue.h"

namespace ZorCard
{

namespace
{

// Mantissas in hundredths, indexed by the 4-bit mantissa code.
const std::uint32_t kMantissa[16] = {100, 120, 130, 150, 200, 250, 300, 350,
                                     400, 450, 500, 550, 600, 700, 800, 900};

constexpr std::uint8_t kExtensionFollows = 0x80;
constexpr std::uint8_t kExtensionValueMask = 0x7F;
constexpr std::uint8_t kMaxHundredths = 99;
constexpr std::uint32_t kMantissaShift = 3;
constexpr std::uint32_t kMantissaMask = 0x0F;
constexpr std::uint32_t kExponentMask = 0x07;

// Exponent codes: 4 is 100 mV, 5 is 1 V, 6 is 10 V.
constexpr std::uint32_t kExponent100mV = 4;
constexpr std::uint32_t kExponent1V = 5;
constexpr std::uint32_t kExponent10V = 6;

// Exponent code 0 is 10 uV for a voltage and 100 nA for a current; one
// tenth of a volt and one mA are both 10^4 of those.
constexpr std::uint64_t kResultUnitInExponent0 = 10000;

} // namespace

// 5 V arrives as 50, becomes 500 hundredths, matches code 10 and gives the single byte 0x55. 3.3 V
// becomes 330: code 6 for 300 and an extension of 30, so the bytes are 0xB5 0x1E.
void CisPowerValue::EncodeVoltage(std::uint16_t nTenthVolts, std::vector<std::uint8_t>* pBytes)
{
    // Scale so that the value lies in [1.00, 10.00) in hundredths.
    std::uint32_t nExponent = kExponent1V;
    std::uint32_t nHundredths = nTenthVolts * 10u;
    if (nTenthVolts < 10)
    {
        nExponent = kExponent100mV;
        nHundredths = nTenthVolts * 100u;
    }
    else if (nTenthVolts >= 100)
    {
        nExponent = kExponent10V;
        nHundredths = nTenthVolts;
    }
    std::uint32_t nCode = 0;
    // The table ascends, so the last match is the largest mantissa not above the value.
    for (std::uint32_t i = 0; i < 16; ++i)
    {
        if (kMantissa[i] <= nHundredths)
        {
            nCode = i;
        }
    }
    // For an input of 0 no mantissa fits and the code stays 0; the test keeps the unsigned
    // subtraction from wrapping.
    const std::uint32_t nExtension = nHundredths > kMantissa[nCode] ? nHundredths - kMantissa[nCode] : 0;
    std::uint8_t first = static_cast<std::uint8_t>((nCode << kMantissaShift) | nExponent);
    if (nExtension == 0)
    {
        pBytes->push_back(first);
        return;
    }
    pBytes->push_back(static_cast<std::uint8_t>(first | kExtensionFollows));
    // Below 100 V the remainder stays within 99, as table steps are at most 100. From 100 V up the
    // limit applies and the bytes say 99.9 V.
    pBytes->push_back(static_cast<std::uint8_t>(nExtension > kMaxHundredths ? kMaxHundredths : nExtension));
}

bool CisPowerValue::DecodeVoltage(const std::vector<std::uint8_t>& bytes, std::size_t* pPos,
                                  std::uint16_t* pTenthVolts)
{
    return Decode(bytes, pPos, pTenthVolts);
}

bool CisPowerValue::DecodeCurrent(const std::vector<std::uint8_t>& bytes, std::size_t* pPos,
                                  std::uint16_t* pMilliAmps)
{
    return Decode(bytes, pPos, pMilliAmps);
}

bool CisPowerValue::Decode(const std::vector<std::uint8_t>& bytes, std::size_t* pPos, std::uint16_t* pValue)
{
    if (*pPos >= bytes.size())
    {
        *pValue = 0;
        return false;
    }
    const std::uint8_t first = bytes[*pPos];
    std::uint32_t nHundredths = kMantissa[(first >> kMantissaShift) & kMantissaMask];
    // If the announced extension is missing, the mantissa counts alone and Skip below answers
    // false. Only the first extension byte can add to the value, and one above 99 adds nothing.
    if ((first & kExtensionFollows) != 0 && *pPos + 1 < bytes.size())
    {
        const std::uint8_t extension = bytes[*pPos + 1] & kExtensionValueMask;
        if (extension <= kMaxHundredths)
        {
            nHundredths += extension;
        }
    }
    // 64 bits are needed, since 999 times 10^7 exceeds 32. For 0xB5 0x1E, 330 times 10^5 is
    // divided by 100 and by 10000, which gives 33. Division truncates, so exponent codes 0 to 3
    // give 0.
    std::uint64_t nValue = nHundredths;
    for (std::uint32_t i = 0; i < (first & kExponentMask); ++i)
    {
        nValue *= 10;
    }
    *pValue = static_cast<std::uint16_t>(nValue / 100 / kResultUnitInExponent0);
    return Skip(bytes, pPos);
}

bool CisPowerValue::Skip(const std::vector<std::uint8_t>& bytes, std::size_t* pPos)
{
    // Bit 7 of each byte says whether another follows, so a value may have several extension
    // bytes. Starting at the end of the data also answers false.
    while (*pPos < bytes.size())
    {
        const std::uint8_t value = bytes[(*pPos)++];
        if ((value & kExtensionFollows) == 0)
        {
            return true;
        }
    }
    return false;
}

} // namespace ZorCard
