#include "CisParser.h"

#include "CisFormat.h"
#include "CisPowerValue.h"

namespace ZorCard
{

namespace
{

constexpr std::uint8_t kVersionListEnd = 0xFF;
constexpr std::uint8_t kTimingScaleAbsentWait = 0x03;
constexpr std::uint8_t kTimingScaleAbsent = 0x07;

bool ReadByte(const std::vector<std::uint8_t>& data, std::size_t* pPos, std::uint8_t* pValue)
{
    if (*pPos >= data.size())
    {
        return false;
    }
    *pValue = data[(*pPos)++];
    return true;
}

bool ReadLittleEndian(const std::vector<std::uint8_t>& data, std::size_t* pPos, std::uint32_t nBytes,
                      std::uint32_t* pValue)
{
    if (*pPos + nBytes > data.size())
    {
        return false;
    }
    std::uint32_t nValue = 0;
    for (std::uint32_t i = 0; i < nBytes; ++i)
    {
        nValue |= static_cast<std::uint32_t>(data[*pPos + i]) << (8 * i);
    }
    *pPos += nBytes;
    *pValue = nValue;
    return true;
}

// Reads NUL-terminated texts up to the list end; false for a text that runs off the data.
bool ReadTexts(const std::vector<std::uint8_t>& data, std::size_t nPos, std::vector<std::string>* pTexts)
{
    while (nPos < data.size() && data[nPos] != kVersionListEnd)
    {
        std::string text;
        while (nPos < data.size() && data[nPos] != 0)
        {
            text.push_back(static_cast<char>(data[nPos++]));
        }
        if (nPos >= data.size())
        {
            return false;
        }
        ++nPos;
        pTexts->push_back(text);
    }
    return true;
}

} // namespace

bool CisParser::ParseVersion1(const CisTuple& tuple, CisVersion1* pVersion)
{
    if (tuple.code != CISTPL_VERS_1 || tuple.data.size() < 2)
    {
        return false;
    }
    *pVersion = CisVersion1();
    pVersion->major = tuple.data[0];
    pVersion->minor = tuple.data[1];
    std::vector<std::string> texts;
    if (!ReadTexts(tuple.data, 2, &texts))
    {
        return false;
    }
    for (std::size_t i = 0; i < texts.size(); ++i)
    {
        if (i == 0)
        {
            pVersion->manufacturer = texts[i];
        }
        else if (i == 1)
        {
            pVersion->product = texts[i];
        }
        else
        {
            pVersion->additional.push_back(texts[i]);
        }
    }
    return true;
}

bool CisParser::ParseConfig(const CisTuple& tuple, CisConfig* pConfig)
{
    std::size_t nPos = 0;
    std::uint8_t sizes = 0;
    std::uint8_t lastIndex = 0;
    if (tuple.code != CISTPL_CONFIG || !ReadByte(tuple.data, &nPos, &sizes) ||
        !ReadByte(tuple.data, &nPos, &lastIndex))
    {
        return false;
    }
    const std::uint32_t nAddressBytes = (sizes & kConfigAddressSizeMask) + 1u;
    const std::uint32_t nMaskBytes = ((sizes >> kConfigMaskSizeShift) & kConfigMaskSizeMask) + 1u;
    std::uint32_t nBase = 0;
    if (!ReadLittleEndian(tuple.data, &nPos, nAddressBytes, &nBase) || nPos + nMaskBytes > tuple.data.size())
    {
        return false;
    }
    pConfig->lastIndex = lastIndex & kEntryIndexMask;
    pConfig->registerBase = nBase;
    pConfig->registerMask = tuple.data[nPos];
    return true;
}

bool CisParser::ParseEntry(const CisTuple& tuple, const CisEntry* pDefault, CisEntry* pEntry)
{
    if (tuple.code != CISTPL_CFTABLE_ENTRY)
    {
        return false;
    }
    const std::vector<std::uint8_t>& data = tuple.data;
    std::size_t nPos = 0;
    std::uint8_t index = 0;
    if (!ReadByte(data, &nPos, &index))
    {
        return false;
    }
    *pEntry = pDefault != nullptr ? *pDefault : CisEntry();
    pEntry->configIndex = index & kEntryIndexMask;
    pEntry->isDefault = (index & kEntryDefault) != 0;
    if ((index & kEntryInterfacePresent) != 0)
    {
        std::uint8_t iface = 0;
        if (!ReadByte(data, &nPos, &iface))
        {
            return false;
        }
        pEntry->ifacePresent = true;
        pEntry->ifaceType = iface & kInterfaceTypeMask;
        pEntry->waitRequired = (iface & kInterfaceWaitRequired) != 0;
    }

    std::uint8_t features = 0;
    if (!ReadByte(data, &nPos, &features))
    {
        // An entry of index (and interface) only: the rest as the default says.
        return true;
    }
    const std::uint8_t power = features & kFeaturePowerMask;
    if (power != 0)
    {
        pEntry->vcc = CisPower();
        pEntry->vpp1 = CisPower();
        pEntry->vpp2 = CisPower();
        if (!ParsePower(data, &nPos, &pEntry->vcc))
        {
            return false;
        }
    }
    if (power == kFeaturePowerVccVpp)
    {
        if (!ParsePower(data, &nPos, &pEntry->vpp1))
        {
            return false;
        }
        pEntry->vpp2 = pEntry->vpp1;
    }
    if (power == kFeaturePowerVccVpp1Vpp2 &&
        (!ParsePower(data, &nPos, &pEntry->vpp1) || !ParsePower(data, &nPos, &pEntry->vpp2)))
    {
        return false;
    }
    if ((features & kFeatureTiming) != 0 && !SkipTiming(data, &nPos))
    {
        return false;
    }
    if ((features & kFeatureIo) != 0 && !ParseIo(data, &nPos, pEntry))
    {
        return false;
    }
    if ((features & kFeatureIrq) != 0 && !ParseIrq(data, &nPos, pEntry))
    {
        return false;
    }
    // Memory-space and miscellaneous fields follow; no client of this card reads them.
    return true;
}

bool CisParser::ParseEntries(const std::vector<CisTuple>& tuples, std::vector<CisEntry>* pEntries)
{
    pEntries->clear();
    CisEntry lastDefault;
    bool bHaveDefault = false;
    for (const CisTuple& tuple : tuples)
    {
        if (tuple.code != CISTPL_CFTABLE_ENTRY)
        {
            continue;
        }
        CisEntry entry;
        if (!ParseEntry(tuple, bHaveDefault ? &lastDefault : nullptr, &entry))
        {
            return false;
        }
        if (entry.isDefault)
        {
            lastDefault = entry;
            bHaveDefault = true;
        }
        pEntries->push_back(entry);
    }
    return true;
}

bool CisParser::Parse(const std::vector<std::uint8_t>& image, CisDescription* pDescription)
{
    std::vector<CisTuple> tuples;
    if (!CisTupleChain::List(image, &tuples))
    {
        return false;
    }
    *pDescription = CisDescription();
    bool bVersion = false;
    bool bConfig = false;
    for (const CisTuple& tuple : tuples)
    {
        if (tuple.code == CISTPL_VERS_1 && !bVersion)
        {
            bVersion = true;
            if (!ParseVersion1(tuple, &pDescription->version))
            {
                return false;
            }
        }
        else if (tuple.code == CISTPL_CONFIG && !bConfig)
        {
            bConfig = true;
            if (!ParseConfig(tuple, &pDescription->config))
            {
                return false;
            }
        }
    }
    return ParseEntries(tuples, &pDescription->entries);
}

bool CisParser::ParsePower(const std::vector<std::uint8_t>& data, std::size_t* pPos, CisPower* pPower)
{
    std::uint8_t selection = 0;
    if (!ReadByte(data, pPos, &selection))
    {
        return false;
    }
    pPower->validMask = selection;
    pPower->nominalV = 0;
    for (std::uint32_t bit = 0; bit < kPowerParameterCount; ++bit)
    {
        const std::uint8_t parameter = static_cast<std::uint8_t>(1u << bit);
        if ((selection & parameter) == 0)
        {
            continue;
        }
        const bool bOk = parameter == kCisPowerNominalV
                             ? CisPowerValue::DecodeVoltage(data, pPos, &pPower->nominalV)
                             : CisPowerValue::Skip(data, pPos);
        if (!bOk)
        {
            return false;
        }
    }
    return true;
}

bool CisParser::SkipTiming(const std::vector<std::uint8_t>& data, std::size_t* pPos)
{
    std::uint8_t timing = 0;
    if (!ReadByte(data, pPos, &timing))
    {
        return false;
    }
    const bool bWait = (timing & kTimingWaitMask) != kTimingScaleAbsentWait;
    const bool bReady = ((timing >> kTimingReadyShift) & kTimingReadyMask) != kTimingScaleAbsent;
    const bool bReserved = ((timing >> kTimingReservedShift) & kTimingReservedMask) != kTimingScaleAbsent;
    for (bool bPresent : {bWait, bReady, bReserved})
    {
        if (bPresent && !CisPowerValue::Skip(data, pPos))
        {
            return false;
        }
    }
    return true;
}

bool CisParser::ParseIo(const std::vector<std::uint8_t>& data, std::size_t* pPos, CisEntry* pEntry)
{
    std::uint8_t descriptor = 0;
    if (!ReadByte(data, pPos, &descriptor))
    {
        return false;
    }
    pEntry->ioPresent = true;
    pEntry->numIoAddrLines = descriptor & kIoAddrLinesMask;
    pEntry->ioAccess = (descriptor >> kIoAccessShift) & kIoAccessMask;
    pEntry->ioWindows.clear();
    if ((descriptor & kIoRangesFollow) == 0)
    {
        return true;
    }
    std::uint8_t ranges = 0;
    if (!ReadByte(data, pPos, &ranges))
    {
        return false;
    }
    const std::uint32_t nCount = (ranges & kIoRangeCountMask) + 1u;
    const std::uint32_t nBaseBytes = kSizeCodeBytes[(ranges >> kIoAddressSizeShift) & kIoSizeCodeMask];
    const std::uint32_t nLengthBytes = kSizeCodeBytes[(ranges >> kIoLengthSizeShift) & kIoSizeCodeMask];
    for (std::uint32_t i = 0; i < nCount; ++i)
    {
        CisIoWindow window;
        std::uint32_t nLengthLess1 = 0;
        if (!ReadLittleEndian(data, pPos, nBaseBytes, &window.base) ||
            !ReadLittleEndian(data, pPos, nLengthBytes, &nLengthLess1))
        {
            return false;
        }
        window.length = nLengthLess1 + 1;
        pEntry->ioWindows.push_back(window);
    }
    return true;
}

bool CisParser::ParseIrq(const std::vector<std::uint8_t>& data, std::size_t* pPos, CisEntry* pEntry)
{
    std::uint8_t info = 0;
    if (!ReadByte(data, pPos, &info))
    {
        return false;
    }
    pEntry->irqPresent = true;
    pEntry->irqInfo = info;
    pEntry->irqMask = 0;
    if ((info & kCisIrqMaskPresent) == 0)
    {
        return true;
    }
    std::uint32_t nMask = 0;
    if (!ReadLittleEndian(data, pPos, 2, &nMask))
    {
        return false;
    }
    pEntry->irqMask = static_cast<std::uint16_t>(nMask);
    return true;
}

} // namespace ZorCard
