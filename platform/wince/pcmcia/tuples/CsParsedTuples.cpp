/*
 * Filters a walked tuple chain by code, has the card's parser read the matches and copies the
 * results into fixed-size client records. Versions and Configs share ParseEach, which treats each
 * tuple by itself, while CfTable hands over the whole chain because an entry can build on an
 * earlier one. All three finish in a ToParsed overload, chosen by the type of the card's record.
 * No state is kept between calls.
 */
#include "platform/wince/pcmcia/tuples/CsParsedTuples.h"

#include <algorithm>
#include <string>

#include "platform/card/pcmcia/CisParser.h"

namespace CardServices
{

namespace
{

// The selection byte's bit 7 names no parameter.
constexpr WORD kPowerParameterBits = 0x7F;

// At most CIS_VERS_1_TEXT_MAX - 1 characters and the terminator.
void CopyText(const std::string& text, char* pDest)
{
    // One place is held back for the terminator, so a longer text is cut and the result still ends
    // within the array.
    const std::size_t nLength = std::min<std::size_t>(text.size(), CIS_VERS_1_TEXT_MAX - 1);
    std::copy_n(text.begin(), nLength, pDest);
    pDest[nLength] = '\0';
}

POWER_DESCR ToDescr(const ZorCard::CisPower& power)
{
    POWER_DESCR descr{};
    // A mask of 0xFF from the card becomes 0x7F; the values below are copied whether or not their
    // bit is set.
    descr.ValidMask = power.validMask & kPowerParameterBits;
    descr.NominalV = power.nominalV;
    descr.MinV = power.minV;
    descr.MaxV = power.maxV;
    descr.StaticI = power.staticI;
    descr.AvgI = power.avgI;
    descr.PeakI = power.peakI;
    descr.PowerDownI = power.powerDownI;
    return descr;
}

// Each tuple of the code parsed on its own. A cut-off tuple still gives what its bytes held.
template <typename Record, typename CardRecord>
std::vector<Record> ParseEach(const std::vector<ZorCard::CisTuple>& chain, std::uint8_t nCode,
                              bool (*parse)(const ZorCard::CisTuple&, CardRecord*))
{
    std::vector<Record> records;
    for (const ZorCard::CisTuple& tuple : chain)
    {
        if (tuple.code == nCode)
        {
            // A fresh record for each tuple, so that nothing read from one tuple carries over into
            // the next.
            CardRecord record;
            // The returned bool is not used: every matching tuple adds one record, and the caller
            // can count on that.
            parse(tuple, &record);
            records.push_back(CsParsedTuples::ToParsed(record));
        }
    }
    return records;
}

} // namespace

PARSED_VERS_1 CsParsedTuples::ToParsed(const ZorCard::CisVersion1& version)
{
    PARSED_VERS_1 vers{};
    vers.uMajorVersion = version.major;
    vers.uMinorVersion = version.minor;
    CopyText(version.manufacturer, vers.szManufacturer);
    CopyText(version.product, vers.szProduct);
    // The size is tested before the index, so a missing line becomes an empty text. Additional
    // lines after the second have no place in the record and are dropped.
    CopyText(version.additional.size() > 0 ? version.additional[0] : std::string(), vers.szInfo1);
    CopyText(version.additional.size() > 1 ? version.additional[1] : std::string(), vers.szInfo2);
    return vers;
}

PARSED_CONFIG CsParsedTuples::ToParsed(const ZorCard::CisConfig& config)
{
    PARSED_CONFIG parsed{};
    parsed.ConfigBase = config.registerBase;
    parsed.RegMask = config.registerMask;
    parsed.LastConfigIndex = config.lastIndex;
    return parsed;
}

PARSED_CFTABLE CsParsedTuples::ToParsed(const ZorCard::CisEntry& entry)
{
    PARSED_CFTABLE parsed{};
    parsed.VccDescr = ToDescr(entry.vcc);
    parsed.Vpp1Descr = ToDescr(entry.vpp1);
    parsed.Vpp2Descr = ToDescr(entry.vpp2);
    parsed.ConfigIndex = entry.configIndex;
    parsed.ContainsDefaults = entry.isDefault;
    parsed.IFacePresent = entry.ifacePresent;
    parsed.IFaceType = entry.ifaceType;
    parsed.BVDActive = entry.bvdActive;
    parsed.WPActive = entry.wpActive;
    parsed.ReadyActive = entry.readyActive;
    parsed.WaitRequired = entry.waitRequired;
    parsed.IOAccess = entry.ioAccess;
    parsed.NumIOAddrLines = entry.numIoAddrLines;
    // Windows beyond the record's arrays are dropped, and NumIOEntries counts just the ones
    // stored, so it is a valid bound for IOBase and IOLength.
    const std::size_t nWindows = std::min<std::size_t>(entry.ioWindows.size(), MAX_IO_RANGES);
    parsed.NumIOEntries = static_cast<BYTE>(nWindows);
    for (std::size_t i = 0; i < nWindows; ++i)
    {
        parsed.IOBase[i] = entry.ioWindows[i].base;
        // The record holds the length less one: a window of length 8 is stored as 7.
        parsed.IOLength[i] = entry.ioWindows[i].length - 1;
    }
    return parsed;
}

std::vector<PARSED_VERS_1> CsParsedTuples::Versions(const std::vector<ZorCard::CisTuple>& chain)
{
    // The client record type occurs only in ParseEach's return type, so it cannot be deduced and
    // has to be named here.
    return ParseEach<PARSED_VERS_1, ZorCard::CisVersion1>(chain, ZorCard::CISTPL_VERS_1,
                                                          ZorCard::CisParser::ParseVersion1);
}

std::vector<PARSED_CONFIG> CsParsedTuples::Configs(const std::vector<ZorCard::CisTuple>& chain)
{
    return ParseEach<PARSED_CONFIG, ZorCard::CisConfig>(chain, ZorCard::CISTPL_CONFIG,
                                                        ZorCard::CisParser::ParseConfig);
}

std::vector<PARSED_CFTABLE> CsParsedTuples::CfTable(const std::vector<ZorCard::CisTuple>& chain)
{
    std::vector<ZorCard::CisEntry> entries;
    // A cut-off entry is handed on as far as its bytes went.
    ZorCard::CisParser::ParseEntries(chain, &entries);
    std::vector<PARSED_CFTABLE> records;
    for (const ZorCard::CisEntry& entry : entries)
    {
        records.push_back(ToParsed(entry));
    }
    return records;
}

} // namespace CardServices
