/*
 * Turns tuple bodies into the PARSED_ structures: version texts, the configuration tuple and the
 * configuration table. A table entry has no offsets; its flag bytes say which fields follow, and
 * one CsByteReader is handed from helper to helper to go through them in order. So fields whose
 * values are dropped, such as timing and memory windows, must still be consumed at their exact
 * length, or what follows is misread. ParseCfTable carries the defaults from entry to entry.
 */
#include "CsTupleParser.h"

#include <cstring>

#include "CsByteReader.h"

namespace CardServices
{

namespace {

// TPCE_INDX
constexpr std::uint8_t kIndexMask = 0x3F;
constexpr std::uint8_t kIndexDefault = 0x40;
constexpr std::uint8_t kIndexInterfacePresent = 0x80;
// TPCE_IF
constexpr std::uint8_t kIfTypeMask = 0x0F;
constexpr std::uint8_t kIfBvd = 0x10;
constexpr std::uint8_t kIfWp = 0x20;
constexpr std::uint8_t kIfReady = 0x40;
constexpr std::uint8_t kIfWait = 0x80;
// TPCE_FS
constexpr std::uint8_t kFsPowerMask = 0x03;
constexpr std::uint8_t kFsTiming = 0x04;
constexpr std::uint8_t kFsIo = 0x08;
constexpr std::uint8_t kFsIrq = 0x10;
constexpr std::uint8_t kFsMemShift = 5;
constexpr std::uint8_t kFsMemMask = 0x03;
constexpr std::uint8_t kFsMisc = 0x80;
// TPCE_IO
constexpr std::uint8_t kIoAddrLinesMask = 0x1F;
constexpr std::uint8_t kIoAccessShift = 5;
constexpr std::uint8_t kIoAccessMask = 0x03;
constexpr std::uint8_t kIoRangePresent = 0x80;
// TPCE_IO range descriptor
constexpr std::uint8_t kRangeCountMask = 0x0F;
constexpr std::uint8_t kRangeAddrSizeShift = 4;
constexpr std::uint8_t kRangeLenSizeShift = 6;
constexpr std::uint8_t kRangeSizeMask = 0x03;
// TPCE_IR
constexpr std::uint8_t kIrqMaskPresent = 0x10;
// TPCE_TD scales that say "no such time"
constexpr std::uint8_t kWaitScaleMask = 0x03;
constexpr std::uint8_t kReadyScaleShift = 2;
constexpr std::uint8_t kReadyScaleMask = 0x07;
constexpr std::uint8_t kReservedScaleShift = 5;
constexpr std::uint8_t kReservedScaleMask = 0x07;
// TPCC_SZ
constexpr std::uint8_t kConfigAddrSizeMask = 0x03;
constexpr std::uint8_t kConfigMaskSizeShift = 2;
constexpr std::uint8_t kConfigMaskSizeMask = 0x0F;
// Power parameter byte
constexpr std::uint8_t kExtension = 0x80;
constexpr std::uint8_t kMantissaShift = 3;
constexpr std::uint8_t kMantissaMask = 0x0F;
constexpr std::uint8_t kExponentMask = 0x07;
constexpr std::uint8_t kExtensionValueMask = 0x7F;
constexpr std::uint8_t kExtensionLastDecimal = 99;
constexpr unsigned kPowerParameters = 7;

// Mantissas of power parameters, in tenths.
constexpr std::uint32_t kMantissaTenths[16] = {10, 12, 13, 15, 20, 25, 30, 35,
                                               40, 45, 50, 55, 60, 70, 80, 90};

std::uint64_t PowerOfTen(unsigned n)
{
    std::uint64_t nValue = 1;
    while (n-- > 0)
    {
        nValue *= 10;
    }
    return nValue;
}

// One parameter: mantissa and exponent, an optional extension (hundredths of the exponent's
// unit), then further extension bytes that this parser skips. Answers the value in units of
// 10^-7 of the parameter's base (voltage: 1 uV per unit for exponent 0 at 10 uV; current: nA).
std::uint64_t ParsePowerParameter(CsByteReader& reader, std::uint64_t nBaseUnits)
{
    const std::uint8_t nFirst = reader.Byte();
    const std::uint64_t nScale = nBaseUnits * PowerOfTen(nFirst & kExponentMask);
    // Dividing by 10 last keeps the tenths of the mantissa. For a voltage, 0x55 has mantissa index
    // 10 (50 tenths) and exponent 5: the scale is 10 * 10^5 = 1,000,000 and the value 5,000,000
    // uV.
    std::uint64_t nValue = kMantissaTenths[(nFirst >> kMantissaShift) & kMantissaMask] * nScale / 10;
    if ((nFirst & kExtension) != 0)
    {
        const std::uint8_t nExt = reader.Byte();
        // 100 to 127 are no decimals and leave the value as it is. The voltage 0xB5 0x1E is
        // 3,000,000 uV plus 30 hundredths of 1,000,000, so 3.3 V.
        if ((nExt & kExtensionValueMask) <= kExtensionLastDecimal)
        {
            nValue += (nExt & kExtensionValueMask) * nScale / 100;
        }
        if ((nExt & kExtension) != 0)
        {
            reader.SkipExtended();
        }
    }
    return nValue;
}

POWER_DESCR ParsePowerDescr(CsByteReader& reader)
{
    constexpr std::uint64_t kVoltBaseMicroVolts = 10;      // exponent 0: 10 uV
    constexpr std::uint64_t kCurrentBaseNanoAmps = 100;    // exponent 0: 100 nA
    constexpr std::uint64_t kMicroVoltsPerTenthVolt = 100000;
    constexpr std::uint64_t kNanoAmpsPerMilliAmp = 1000000;

    POWER_DESCR descr{};
    const std::uint8_t nSelect = reader.Byte();
    descr.ValidMask = nSelect & 0x7F;
    // The fields stand in the order of the select bits, lowest first, which is also the order of
    // the bytes; the first three are voltages, the rest currents. A clear bit has no bytes in the
    // tuple and leaves its field at 0.
    WORD* const pFields[kPowerParameters] = {&descr.NominalV, &descr.MinV,  &descr.MaxV,
                                             &descr.StaticI,  &descr.AvgI,  &descr.PeakI,
                                             &descr.PowerDownI};
    for (unsigned i = 0; i < kPowerParameters; ++i)
    {
        if ((nSelect & (1u << i)) == 0)
        {
            continue;
        }
        const bool bVoltage = i < 3;
        // Computed in 64 bits, then cut down to tenths of a volt or whole milliamps. Fractions are
        // lost: 3,300,000 uV gives 33, but 500,000 nA gives 0.
        const std::uint64_t nValue =
            ParsePowerParameter(reader, bVoltage ? kVoltBaseMicroVolts : kCurrentBaseNanoAmps);
        *pFields[i] = static_cast<WORD>(
            nValue / (bVoltage ? kMicroVoltsPerTenthVolt : kNanoAmpsPerMilliAmp));
    }
    return descr;
}

void SkipTiming(CsByteReader& reader)
{
    const std::uint8_t nScales = reader.Byte();
    // A scale with all its bits set means that the time has no bytes. After 0xFC only the wait
    // time follows: its scale is 0, the other two are 7.
    if ((nScales & kWaitScaleMask) != kWaitScaleMask)
    {
        reader.SkipExtended();
    }
    if (((nScales >> kReadyScaleShift) & kReadyScaleMask) != kReadyScaleMask)
    {
        reader.SkipExtended();
    }
    if (((nScales >> kReservedScaleShift) & kReservedScaleMask) != kReservedScaleMask)
    {
        reader.SkipExtended();
    }
}

void ParseIo(CsByteReader& reader, PARSED_CFTABLE* pEntry)
{
    const std::uint8_t nIo = reader.Byte();
    pEntry->NumIOAddrLines = nIo & kIoAddrLinesMask;
    pEntry->IOAccess = (nIo >> kIoAccessShift) & kIoAccessMask;
    // The entry may hold ranges copied from the defaults. Clearing the count first keeps them from
    // passing as this entry's own when no range descriptor follows.
    pEntry->NumIOEntries = 0;
    if ((nIo & kIoRangePresent) == 0)
    {
        return;
    }
    static constexpr unsigned kFieldBytes[4] = {0, 1, 2, 4};
    const std::uint8_t nRange = reader.Byte();
    // Stored as the count minus one, so there are 1 to 16 ranges and IOBase and IOLength need room
    // for 16. The sizes are codes for kFieldBytes: 0x60 is one range with a 2-byte base and a
    // 1-byte length.
    const unsigned nCount = (nRange & kRangeCountMask) + 1u;
    const unsigned nAddrBytes = kFieldBytes[(nRange >> kRangeAddrSizeShift) & kRangeSizeMask];
    const unsigned nLenBytes = kFieldBytes[(nRange >> kRangeLenSizeShift) & kRangeSizeMask];
    for (unsigned i = 0; i < nCount; ++i)
    {
        pEntry->IOBase[i] = reader.Value(nAddrBytes);
        pEntry->IOLength[i] = reader.Value(nLenBytes);
    }
    pEntry->NumIOEntries = static_cast<BYTE>(nCount);
}

void SkipIrq(CsByteReader& reader)
{
    if ((reader.Byte() & kIrqMaskPresent) != 0)
    {
        reader.Value(2);
    }
}

void SkipMemory(CsByteReader& reader, std::uint8_t nKind)
{
    if (nKind == 1)
    {
        reader.Value(2);
    }
    else if (nKind == 2)
    {
        reader.Value(4);
    }
    else if (nKind == 3)
    {
        // Window descriptor: bits 2-0 windows - 1, bits 4-3 length size, bits 6-5 address size,
        // bit 7 host address present.
        const std::uint8_t nDescr = reader.Byte();
        const unsigned nWindows = (nDescr & 0x07) + 1u;
        const unsigned nLen = (nDescr >> 3) & 0x03;
        const unsigned nAddr = (nDescr >> 5) & 0x03;
        // Unlike the I/O size codes, these sizes are plain byte counts, and the host address is as
        // wide as the card address. 0xA9 means 2 windows with 1 byte each for length, card address
        // and host address: 6 bytes to pass.
        const unsigned nHost = (nDescr & 0x80) != 0 ? nAddr : 0;
        for (unsigned i = 0; i < nWindows; ++i)
        {
            reader.Value(nLen);
            reader.Value(nAddr);
            reader.Value(nHost);
        }
    }
}

void CopyText(char* pDest, const std::vector<std::uint8_t>& body, std::size_t* pPos)
{
    std::size_t n = 0;
    while (*pPos < body.size() && body[*pPos] != 0 && body[*pPos] != 0xFF)
    {
        // Text that does not fit is dropped but still walked over, so that the next text starts in
        // the right place. One char stays free for the terminator.
        if (n + 1 < CIS_VERS_1_TEXT_MAX)
        {
            pDest[n++] = static_cast<char>(body[*pPos]);
        }
        ++*pPos;
    }
    pDest[n] = '\0';
    // Only a zero is stepped over. A 0xFF stays at *pPos, so the texts asked for after it come out
    // empty.
    if (*pPos < body.size() && body[*pPos] == 0)
    {
        ++*pPos;
    }
}

} // namespace

PARSED_VERS_1 CsTupleParser::ParseVers1(const std::vector<std::uint8_t>& body)
{
    PARSED_VERS_1 vers{};
    vers.uMajorVersion = body.size() > 0 ? body[0] : 0;
    vers.uMinorVersion = body.size() > 1 ? body[1] : 0;
    // The texts follow the two version bytes. When the body is shorter, CopyText finds nothing to
    // read and leaves them empty.
    std::size_t nPos = 2;
    CopyText(vers.szManufacturer, body, &nPos);
    CopyText(vers.szProduct, body, &nPos);
    CopyText(vers.szInfo1, body, &nPos);
    CopyText(vers.szInfo2, body, &nPos);
    return vers;
}

PARSED_CONFIG CsTupleParser::ParseConfig(const std::vector<std::uint8_t>& body)
{
    CsByteReader reader(body);
    PARSED_CONFIG config{};
    const std::uint8_t nSizes = reader.Byte();
    config.LastConfigIndex = reader.Byte() & kIndexMask;
    // Both sizes are stored minus one: 0x05 means a 2-byte base address and a 2-byte mask, of
    // which RegMask keeps the first byte.
    config.ConfigBase = reader.Value((nSizes & kConfigAddrSizeMask) + 1u);
    const unsigned nMaskBytes = ((nSizes >> kConfigMaskSizeShift) & kConfigMaskSizeMask) + 1u;
    config.RegMask = reader.Byte();
    for (unsigned i = 1; i < nMaskBytes; ++i)
    {
        reader.Byte();
    }
    return config;
}

PARSED_CFTABLE CsTupleParser::ParseCfTableEntry(const std::vector<std::uint8_t>& body,
                                                const PARSED_CFTABLE& defaults)
{
    CsByteReader reader(body);
    // A group of fields that the tuple leaves out keeps its inherited value. A power descriptor
    // that is present replaces the inherited one as a whole, because ParsePowerDescr starts from
    // zeros.
    PARSED_CFTABLE entry = defaults;
    const std::uint8_t nIndex = reader.Byte();
    entry.ConfigIndex = nIndex & kIndexMask;
    entry.ContainsDefaults = (nIndex & kIndexDefault) != 0;
    if ((nIndex & kIndexInterfacePresent) != 0)
    {
        const std::uint8_t nIf = reader.Byte();
        entry.IFacePresent = 1;
        entry.IFaceType = nIf & kIfTypeMask;
        entry.BVDActive = (nIf & kIfBvd) != 0;
        entry.WPActive = (nIf & kIfWp) != 0;
        entry.ReadyActive = (nIf & kIfReady) != 0;
        entry.WaitRequired = (nIf & kIfWait) != 0;
    }
    // From here on the order of the blocks is the order of the bytes; moving one would make the
    // others read the wrong data.
    const std::uint8_t nFeatures = reader.Byte();
    const std::uint8_t nPower = nFeatures & kFsPowerMask;
    if (nPower >= 1)
    {
        entry.VccDescr = ParsePowerDescr(reader);
    }
    if (nPower == 2)
    {
        entry.Vpp1Descr = ParsePowerDescr(reader);
        // One descriptor serves both Vpp supplies here; code 3 brings one for each.
        entry.Vpp2Descr = entry.Vpp1Descr;
    }
    else if (nPower == 3)
    {
        entry.Vpp1Descr = ParsePowerDescr(reader);
        entry.Vpp2Descr = ParsePowerDescr(reader);
    }
    if ((nFeatures & kFsTiming) != 0)
    {
        SkipTiming(reader);
    }
    if ((nFeatures & kFsIo) != 0)
    {
        ParseIo(reader, &entry);
    }
    if ((nFeatures & kFsIrq) != 0)
    {
        SkipIrq(reader);
    }
    SkipMemory(reader, (nFeatures >> kFsMemShift) & kFsMemMask);
    if ((nFeatures & kFsMisc) != 0)
    {
        reader.SkipExtended();
    }
    return entry;
}

std::vector<PARSED_CFTABLE> CsTupleParser::ParseCfTable(
    const std::vector<std::vector<std::uint8_t>>& bodies)
{
    std::vector<PARSED_CFTABLE> entries;
    PARSED_CFTABLE defaults{};
    for (const std::vector<std::uint8_t>& body : bodies)
    {
        PARSED_CFTABLE entry = ParseCfTableEntry(body, defaults);
        // A default entry is itself built on the earlier defaults, then replaces them for the
        // entries after it. Those before the first default entry start from zeros, so the bodies
        // must come in chain order.
        if (entry.ContainsDefaults)
        {
            defaults = entry;
        }
        entries.push_back(entry);
    }
    return entries;
}

} // namespace CardServices
