/*
 * Serialises a card description into CIS tuples. Build assembles each variable tuple body in one
 * scratch buffer, and CisTupleChain::Append adds it to the image. The Append helpers only add
 * bytes at the end, so the buffer is cleared between tuples. Within an entry, the feature byte
 * announces which blocks follow, and their order is fixed: power, I/O, interrupt.
 */
#include "platform/card/pcmcia/CisBuilder.h"

#include "platform/card/pcmcia/CisFormat.h"
#include "platform/card/pcmcia/CisPowerValue.h"
#include "platform/card/pcmcia/CisTupleChain.h"

namespace ZorCard
{

namespace
{

// A no-device DEVICE tuple: type 0, size 0, end of device list.
const std::vector<std::uint8_t> kNoDevice = {0x00, 0x00, 0xFF};

constexpr std::uint8_t kVersionListEnd = 0xFF;
// These codes are indexes into kSizeCodeBytes, not byte counts: code 3 selects 4 bytes.
constexpr std::uint8_t kSizeCode1Byte = 1;
constexpr std::uint8_t kSizeCode2Bytes = 2;
constexpr std::uint8_t kSizeCode4Bytes = 3;
// Parameters other than the nominal voltage carry this value (1 unit, 1 V
// or 1 mA scale); nothing reads them.
constexpr std::uint8_t kPlaceholderParameter = 0x05;

void AppendText(const std::string& text, std::vector<std::uint8_t>* pData)
{
    pData->insert(pData->end(), text.begin(), text.end());
    pData->push_back(0);
}

// Writes the lowest byte first and drops what lies above nBytes: 0x1234 in 2 bytes becomes 34 12.
void AppendLittleEndian(std::uint32_t nValue, std::uint32_t nBytes, std::vector<std::uint8_t>* pData)
{
    for (std::uint32_t i = 0; i < nBytes; ++i)
    {
        pData->push_back(static_cast<std::uint8_t>(nValue >> (8 * i)));
    }
}

bool HasPower(const CisPower& power)
{
    return power.validMask != 0;
}

} // namespace

// The image is cleared at the start and filled as the work proceeds, so after a false return it
// can hold the tuples written before the failure. Use it only after true.
bool CisBuilder::Build(const CisDescription& description, std::vector<std::uint8_t>* pImage)
{
    pImage->clear();
    std::vector<std::uint8_t> data;
    if (!CisTupleChain::Append(CISTPL_DEVICE, kNoDevice, pImage))
    {
        return false;
    }
    AppendVersion1(description.version, &data);
    if (!CisTupleChain::Append(CISTPL_VERS_1, data, pImage))
    {
        return false;
    }
    data.clear();
    AppendConfig(description.config, &data);
    if (!CisTupleChain::Append(CISTPL_CONFIG, data, pImage))
    {
        return false;
    }
    for (const CisEntry& entry : description.entries)
    {
        data.clear();
        if (!AppendEntry(entry, &data) || !CisTupleChain::Append(CISTPL_CFTABLE_ENTRY, data, pImage))
        {
            return false;
        }
    }
    // The end tuple is its code alone, with no link byte or body, so it bypasses the chain's
    // Append.
    pImage->push_back(CISTPL_END);
    return true;
}

void CisBuilder::AppendVersion1(const CisVersion1& version, std::vector<std::uint8_t>* pData)
{
    pData->push_back(version.major);
    pData->push_back(version.minor);
    AppendText(version.manufacturer, pData);
    AppendText(version.product, pData);
    for (const std::string& text : version.additional)
    {
        AppendText(text, pData);
    }
    pData->push_back(kVersionListEnd);
}

// The CONFIG size byte stores counts less one: the value 1 means two address bytes and, with its
// upper bits zero, one mask byte. The widths written below must agree with it.
void CisBuilder::AppendConfig(const CisConfig& config, std::vector<std::uint8_t>* pData)
{
    // Two register-address bytes, one mask byte.
    pData->push_back(kSizeCode1Byte);
    pData->push_back(config.lastIndex);
    AppendLittleEndian(config.registerBase, 2, pData);
    pData->push_back(config.registerMask);
}

bool CisBuilder::AppendEntry(const CisEntry& entry, std::vector<std::uint8_t>* pData)
{
    // Masking keeps a large index out of the two flag bits. Index 1, default and with an interface
    // byte, gives 0xC1.
    std::uint8_t index = entry.configIndex & kEntryIndexMask;
    if (entry.isDefault)
    {
        index |= kEntryDefault;
    }
    if (entry.ifacePresent)
    {
        index |= kEntryInterfacePresent;
    }
    pData->push_back(index);
    if (entry.ifacePresent)
    {
        pData->push_back(static_cast<std::uint8_t>((entry.ifaceType & kInterfaceTypeMask) |
                                                   (entry.waitRequired ? kInterfaceWaitRequired : 0)));
    }

    // Either Vpp selects the form with three power descriptors, so Vcc and both Vpps are then all
    // written, an unused one as a zero mask byte. Vcc alone with I/O and an interrupt gives
    // feature byte 0x19.
    const bool bVpp = HasPower(entry.vpp1) || HasPower(entry.vpp2);
    std::uint8_t features = bVpp ? kFeaturePowerVccVpp1Vpp2 : (HasPower(entry.vcc) ? 1 : 0);
    if (entry.ioPresent)
    {
        features |= kFeatureIo;
    }
    if (entry.irqPresent)
    {
        features |= kFeatureIrq;
    }
    pData->push_back(features);
    if ((features & kFeaturePowerMask) != 0)
    {
        AppendPower(entry.vcc, pData);
    }
    if (bVpp)
    {
        AppendPower(entry.vpp1, pData);
        AppendPower(entry.vpp2, pData);
    }
    if (entry.ioPresent && !AppendIo(entry, pData))
    {
        return false;
    }
    if (entry.irqPresent)
    {
        AppendIrq(entry, pData);
    }
    return true;
}

void CisBuilder::AppendPower(const CisPower& power, std::vector<std::uint8_t>* pData)
{
    pData->push_back(power.validMask);
    // Parameters follow in ascending bit order with no tags of their own; the mask byte alone
    // tells a reader which ones are there.
    for (std::uint32_t bit = 0; bit < kPowerParameterCount; ++bit)
    {
        const std::uint8_t parameter = static_cast<std::uint8_t>(1u << bit);
        if ((power.validMask & parameter) == 0)
        {
            continue;
        }
        if (parameter == kCisPowerNominalV)
        {
            CisPowerValue::EncodeVoltage(power.nominalV, pData);
        }
        else
        {
            pData->push_back(kPlaceholderParameter);
        }
    }
}

bool CisBuilder::AppendIo(const CisEntry& entry, std::vector<std::uint8_t>* pData)
{
    const std::uint32_t nWindows = static_cast<std::uint32_t>(entry.ioWindows.size());
    if (nWindows > kCisMaxIoWindows)
    {
        return false;
    }
    // Ten address lines with access code 3 give 0x6A, or 0xEA once the ranges flag is added.
    std::uint8_t descriptor = static_cast<std::uint8_t>((entry.numIoAddrLines & kIoAddrLinesMask) |
                                                        ((entry.ioAccess & kIoAccessMask) << kIoAccessShift));
    if (nWindows == 0)
    {
        pData->push_back(descriptor);
        return true;
    }
    pData->push_back(static_cast<std::uint8_t>(descriptor | kIoRangesFollow));

    // One range byte sets the field sizes for all windows, so a single wide base or length widens
    // that field in each of them. This pass must finish before any window is written.
    bool bWideBase = false;
    bool bWideLength = false;
    for (const CisIoWindow& window : entry.ioWindows)
    {
        // Lengths are stored less one, so 0 would wrap to the largest value. A length of 256 still
        // fits one byte as 0xFF; 257 needs two.
        if (window.length == 0)
        {
            return false;
        }
        bWideBase = bWideBase || window.base > 0xFFFF;
        bWideLength = bWideLength || window.length - 1 > 0xFF;
    }
    const std::uint8_t baseCode = bWideBase ? kSizeCode4Bytes : kSizeCode2Bytes;
    const std::uint8_t lengthCode = bWideLength ? kSizeCode2Bytes : kSizeCode1Byte;
    // Two windows with 2-byte bases and 1-byte lengths give 0x61. A window at 0x3F8 of length 8
    // then follows as F8 03 07.
    pData->push_back(static_cast<std::uint8_t>((nWindows - 1) | (baseCode << kIoAddressSizeShift) |
                                               (lengthCode << kIoLengthSizeShift)));
    for (const CisIoWindow& window : entry.ioWindows)
    {
        AppendLittleEndian(window.base, kSizeCodeBytes[baseCode], pData);
        AppendLittleEndian(window.length - 1, kSizeCodeBytes[lengthCode], pData);
    }
    return true;
}

void CisBuilder::AppendIrq(const CisEntry& entry, std::vector<std::uint8_t>* pData)
{
    pData->push_back(entry.irqInfo);
    // The two mask bytes exist only when the info byte announces them; otherwise irqMask is
    // ignored.
    if ((entry.irqInfo & kCisIrqMaskPresent) != 0)
    {
        AppendLittleEndian(entry.irqMask, 2, pData);
    }
}

} // namespace ZorCard
