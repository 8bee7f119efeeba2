/*
 * Turns the tuples of a CIS image into a CisDescription. Parse gets the tuple list from
 * CisTupleChain, reads the first version and configuration tuples, then passes the whole list to
 * ParseEntries, which runs ParseEntry on each entry and carries the latest default along. Inside a
 * tuple a single position moves through the data, and each reader advances it past what it takes,
 * so the fields have to be read in their stored order. A missing byte does not stop the reading of
 * a tuple; it only turns the running bWhole flag false.
 */
#include "platform/card/pcmcia/CisParser.h"

#include "platform/card/pcmcia/CisFormat.h"
#include "platform/card/pcmcia/CisPowerValue.h"

namespace ZorCard
{

namespace
{

constexpr std::uint8_t kVersionListEnd = 0xFF;
constexpr std::uint8_t kTimingScaleAbsentWait = 0x03;
constexpr std::uint8_t kTimingScaleAbsent = 0x07;

// Past the data the byte reads as 0 and the read answers false.
bool ReadByte(const std::vector<std::uint8_t>& data, std::size_t* pPos, std::uint8_t* pValue)
{
    // At the end the position stays where it is, so later reads fail in the same way and never
    // index past the data.
    if (*pPos >= data.size())
    {
        *pValue = 0;
        return false;
    }
    *pValue = data[(*pPos)++];
    return true;
}

// The lowest byte comes first: 0x20 0x03 gives 0x320. nBytes may be at most 4, since the result
// has 32 bits and a wider shift is undefined.
bool ReadLittleEndian(const std::vector<std::uint8_t>& data, std::size_t* pPos, std::uint32_t nBytes,
                      std::uint32_t* pValue)
{
    bool bWhole = true;
    std::uint32_t nValue = 0;
    for (std::uint32_t i = 0; i < nBytes; ++i)
    {
        std::uint8_t value = 0;
        // The read stands left of && so that it still runs after an earlier failure; the other way
        // round, short-circuiting would leave the position behind. The same order is kept wherever
        // bWhole is updated.
        bWhole = ReadByte(data, pPos, &value) && bWhole;
        nValue |= static_cast<std::uint32_t>(value) << (8 * i);
    }
    *pValue = nValue;
    return bWhole;
}

bool IsTextEnd(std::uint8_t value)
{
    return value == 0 || value == kVersionListEnd;
}

// Reads the texts up to the list end; a text ends at NUL or at the list end.
// False for a text that runs off the data (it is kept as far as it goes).
bool ReadTexts(const std::vector<std::uint8_t>& data, std::size_t nPos, std::vector<std::string>* pTexts)
{
    // Data that stops right after a NUL also counts as whole, even without a list end. Two NULs in
    // a row give an empty text, which is kept because the caller goes by position.
    while (nPos < data.size() && data[nPos] != kVersionListEnd)
    {
        std::string text;
        while (nPos < data.size() && !IsTextEnd(data[nPos]))
        {
            text.push_back(static_cast<char>(data[nPos++]));
        }
        pTexts->push_back(text);
        if (nPos >= data.size())
        {
            return false;
        }
        // Only a NUL is stepped over. A list end stays in place for the loop condition to find, or
        // the bytes behind it would be read as further texts.
        if (data[nPos] == 0)
        {
            ++nPos;
        }
    }
    return true;
}

} // namespace

// A tuple of another code answers false and leaves *pVersion untouched. Otherwise the record is
// reset first, so no text of an earlier parse remains in it.
bool CisParser::ParseVersion1(const CisTuple& tuple, CisVersion1* pVersion)
{
    if (tuple.code != CISTPL_VERS_1)
    {
        return false;
    }
    *pVersion = CisVersion1();
    std::size_t nPos = 0;
    bool bWhole = ReadByte(tuple.data, &nPos, &pVersion->major);
    bWhole = ReadByte(tuple.data, &nPos, &pVersion->minor) && bWhole;
    std::vector<std::string> texts;
    bWhole = ReadTexts(tuple.data, nPos, &texts) && bWhole;
    // The place in the list decides the meaning, so an empty first text leaves the manufacturer
    // empty and the next one is still the product.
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
    return bWhole;
}

// All three fields are written for a tuple of the right code, cut off or not, so *pConfig needs no
// reset beforehand.
bool CisParser::ParseConfig(const CisTuple& tuple, CisConfig* pConfig)
{
    if (tuple.code != CISTPL_CONFIG)
    {
        return false;
    }
    std::size_t nPos = 0;
    std::uint8_t sizes = 0;
    std::uint8_t lastIndex = 0;
    bool bWhole = ReadByte(tuple.data, &nPos, &sizes);
    bWhole = ReadByte(tuple.data, &nPos, &lastIndex) && bWhole;
    // Both sizes are stored less one, so a size code of 0 stands for one byte and neither field
    // can be empty.
    const std::uint32_t nAddressBytes = (sizes & kConfigAddressSizeMask) + 1u;
    const std::uint32_t nMaskBytes = ((sizes >> kConfigMaskSizeShift) & kConfigMaskSizeMask) + 1u;
    std::uint32_t nBase = 0;
    bWhole = ReadLittleEndian(tuple.data, &nPos, nAddressBytes, &nBase) && bWhole;
    // Only the first mask byte is kept; the others must still be there.
    bWhole = nPos + nMaskBytes <= tuple.data.size() && bWhole;
    std::uint8_t mask = 0;
    // The result can be dropped: nMaskBytes is at least 1, so a missing first byte has already
    // failed the size check above.
    ReadByte(tuple.data, &nPos, &mask);
    pConfig->lastIndex = lastIndex & kEntryIndexMask;
    pConfig->registerBase = nBase;
    pConfig->registerMask = mask;
    return bWhole;
}

// Starts from a copy of the default, or from an empty entry, and overwrites just the parts this
// tuple carries. Whatever its presence bits leave out therefore keeps the inherited value.
bool CisParser::ParseEntry(const CisTuple& tuple, const CisEntry* pDefault, CisEntry* pEntry)
{
    if (tuple.code != CISTPL_CFTABLE_ENTRY)
    {
        return false;
    }
    const std::vector<std::uint8_t>& data = tuple.data;
    std::size_t nPos = 0;
    std::uint8_t index = 0;
    bool bWhole = ReadByte(data, &nPos, &index);
    *pEntry = pDefault != nullptr ? *pDefault : CisEntry();
    // Index and default flag come from this tuple in every case. Without this, an entry that
    // follows a default would pass for a default itself.
    pEntry->configIndex = index & kEntryIndexMask;
    pEntry->isDefault = (index & kEntryDefault) != 0;
    if ((index & kEntryInterfacePresent) != 0)
    {
        std::uint8_t iface = 0;
        bWhole = ReadByte(data, &nPos, &iface) && bWhole;
        pEntry->ifacePresent = true;
        pEntry->ifaceType = iface & kInterfaceTypeMask;
        pEntry->bvdActive = (iface & kInterfaceBvdActive) != 0;
        pEntry->wpActive = (iface & kInterfaceWpActive) != 0;
        pEntry->readyActive = (iface & kInterfaceReadyActive) != 0;
        pEntry->waitRequired = (iface & kInterfaceWaitRequired) != 0;
    }

    std::uint8_t features = 0;
    if (!ReadByte(data, &nPos, &features))
    {
        // An entry of index (and interface) only: the rest as the default says.
        return bWhole;
    }
    const std::uint8_t power = features & kFeaturePowerMask;
    // A power field replaces the inherited one as a whole. All three supplies are cleared before
    // the first is read, so a Vcc given here is not paired with a Vpp of the default.
    if (power != 0)
    {
        pEntry->vcc = CisPower();
        pEntry->vpp1 = CisPower();
        pEntry->vpp2 = CisPower();
        bWhole = ParsePower(data, &nPos, &pEntry->vcc) && bWhole;
    }
    if (power == kFeaturePowerVccVpp)
    {
        bWhole = ParsePower(data, &nPos, &pEntry->vpp1) && bWhole;
        // This form has a single descriptor for both Vpp supplies, hence the copy.
        pEntry->vpp2 = pEntry->vpp1;
    }
    if (power == kFeaturePowerVccVpp1Vpp2)
    {
        bWhole = ParsePower(data, &nPos, &pEntry->vpp1) && bWhole;
        bWhole = ParsePower(data, &nPos, &pEntry->vpp2) && bWhole;
    }
    if ((features & kFeatureTiming) != 0)
    {
        // The timing values are not kept, but their bytes must be passed, or the I/O field would
        // be read from the middle of them.
        bWhole = SkipTiming(data, &nPos) && bWhole;
    }
    if ((features & kFeatureIo) != 0)
    {
        bWhole = ParseIo(data, &nPos, pEntry) && bWhole;
    }
    if ((features & kFeatureIrq) != 0)
    {
        bWhole = ParseIrq(data, &nPos, pEntry) && bWhole;
    }
    // Memory-space and miscellaneous fields follow; no client of this card reads them.
    return bWhole;
}

bool CisParser::ParseEntries(const std::vector<CisTuple>& tuples, std::vector<CisEntry>* pEntries)
{
    pEntries->clear();
    // Held as a copy, not as a pointer into *pEntries, because push_back may move the elements.
    CisEntry lastDefault;
    bool bHaveDefault = false;
    bool bWhole = true;
    for (const CisTuple& tuple : tuples)
    {
        if (tuple.code != CISTPL_CFTABLE_ENTRY)
        {
            continue;
        }
        CisEntry entry;
        // Until a default has been seen the entry starts out empty. A cut-off entry is still added
        // below, and the loop goes on with the next tuple.
        bWhole = ParseEntry(tuple, bHaveDefault ? &lastDefault : nullptr, &entry) && bWhole;
        if (entry.isDefault)
        {
            // Stored after the parse, so a default entry itself inherits from the default before
            // it, and the next entry sees the merged result.
            lastDefault = entry;
            bHaveDefault = true;
        }
        pEntries->push_back(entry);
    }
    return bWhole;
}

bool CisParser::Parse(const std::vector<std::uint8_t>& image, CisDescription* pDescription)
{
    std::vector<CisTuple> tuples;
    // A broken chain is refused before *pDescription is touched.
    if (!CisTupleChain::List(image, &tuples))
    {
        return false;
    }
    *pDescription = CisDescription();
    bool bVersion = false;
    bool bConfig = false;
    for (const CisTuple& tuple : tuples)
    {
        // The flag is set before the parse, so only the first tuple of the kind counts; later ones
        // match neither branch.
        if (tuple.code == CISTPL_VERS_1 && !bVersion)
        {
            bVersion = true;
            if (!ParseVersion1(tuple, &pDescription->version))
            {
                // A cut-off version or configuration tuple ends the parse here, with the entries
                // still empty. A cut-off entry, in contrast, leaves the full entry list filled.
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

// Values are stored only for the set selection bits, lowest bit first. A selection of 0x09 is
// followed by the nominal voltage and then the static current; the other fields stay 0.
bool CisParser::ParsePower(const std::vector<std::uint8_t>& data, std::size_t* pPos, CisPower* pPower)
{
    std::uint8_t selection = 0;
    bool bWhole = ReadByte(data, pPos, &selection);
    *pPower = CisPower();
    pPower->validMask = selection;
    // In the order of the selection bits: three voltages, then four currents.
    std::uint16_t* const pValues[kPowerParameterCount] = {&pPower->nominalV,  &pPower->minV, &pPower->maxV,
                                                          &pPower->staticI,   &pPower->avgI, &pPower->peakI,
                                                          &pPower->powerDownI};
    for (std::uint32_t bit = 0; bit < kPowerParameterCount; ++bit)
    {
        if ((selection & (1u << bit)) == 0)
        {
            continue;
        }
        // Each decode moves the position past its own extension bytes, which is how the next
        // selected value is found.
        const bool bOk = bit < kPowerVoltageCount ? CisPowerValue::DecodeVoltage(data, pPos, pValues[bit])
                                                  : CisPowerValue::DecodeCurrent(data, pPos, pValues[bit]);
        bWhole = bOk && bWhole;
    }
    return bWhole;
}

bool CisParser::SkipTiming(const std::vector<std::uint8_t>& data, std::size_t* pPos)
{
    std::uint8_t timing = 0;
    bool bWhole = ReadByte(data, pPos, &timing);
    // A scale code of 3 for the wait time, or 7 for the other two, means that no value follows. If
    // the timing byte itself is missing it reads as 0, all three count as present, and the skips
    // fail as well.
    const bool bWait = (timing & kTimingWaitMask) != kTimingScaleAbsentWait;
    const bool bReady = ((timing >> kTimingReadyShift) & kTimingReadyMask) != kTimingScaleAbsent;
    const bool bReserved = ((timing >> kTimingReservedShift) & kTimingReservedMask) != kTimingScaleAbsent;
    for (bool bPresent : {bWait, bReady, bReserved})
    {
        if (bPresent)
        {
            bWhole = CisPowerValue::Skip(data, pPos) && bWhole;
        }
    }
    return bWhole;
}

bool CisParser::ParseIo(const std::vector<std::uint8_t>& data, std::size_t* pPos, CisEntry* pEntry)
{
    std::uint8_t descriptor = 0;
    bool bWhole = ReadByte(data, pPos, &descriptor);
    pEntry->ioPresent = true;
    pEntry->numIoAddrLines = descriptor & kIoAddrLinesMask;
    pEntry->ioAccess = (descriptor >> kIoAccessShift) & kIoAccessMask;
    // Inherited windows are dropped even when no ranges follow, so windows of the default never
    // mix with this entry's I/O description.
    pEntry->ioWindows.clear();
    if ((descriptor & kIoRangesFollow) == 0)
    {
        return bWhole;
    }
    std::uint8_t ranges = 0;
    bWhole = ReadByte(data, pPos, &ranges) && bWhole;
    // The count is stored less one, so a range byte announces at least one window.
    const std::uint32_t nCount = (ranges & kIoRangeCountMask) + 1u;
    const std::uint32_t nBaseBytes = kSizeCodeBytes[(ranges >> kIoAddressSizeShift) & kIoSizeCodeMask];
    const std::uint32_t nLengthBytes = kSizeCodeBytes[(ranges >> kIoLengthSizeShift) & kIoSizeCodeMask];
    // The list gets nCount windows even if the data runs out; a window with no bytes left has base
    // 0 and length 1.
    for (std::uint32_t i = 0; i < nCount; ++i)
    {
        CisIoWindow window;
        std::uint32_t nLengthLess1 = 0;
        bWhole = ReadLittleEndian(data, pPos, nBaseBytes, &window.base) && bWhole;
        bWhole = ReadLittleEndian(data, pPos, nLengthBytes, &nLengthLess1) && bWhole;
        // The length is stored less one: a stored 0x0F is a 16-byte window.
        window.length = nLengthLess1 + 1;
        pEntry->ioWindows.push_back(window);
    }
    return bWhole;
}

bool CisParser::ParseIrq(const std::vector<std::uint8_t>& data, std::size_t* pPos, CisEntry* pEntry)
{
    std::uint8_t info = 0;
    bool bWhole = ReadByte(data, pPos, &info);
    pEntry->irqPresent = true;
    pEntry->irqInfo = info;
    // Cleared first, so that the mask copied from a default does not survive when this descriptor
    // carries none.
    pEntry->irqMask = 0;
    if ((info & kCisIrqMaskPresent) == 0)
    {
        return bWhole;
    }
    std::uint32_t nMask = 0;
    // The mask is two bytes, low one first: 0xF8 0xDE gives 0xDEF8.
    bWhole = ReadLittleEndian(data, pPos, 2, &nMask) && bWhole;
    pEntry->irqMask = static_cast<std::uint16_t>(nMask);
    return bWhole;
}

} // namespace ZorCard
