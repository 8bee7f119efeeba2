// The firmware that the API library carries is ours: its images are generated at build time,
// and what they load into a processor is this content, which the processor model recognises.
//
// A firmware's content is a run of 16-bit content words at consecutive addresses from its first
// address: on a word-addressed processor (the C54x) content word k lies at first + k; on a
// byte-addressed one (the C55x) it takes the two bytes first + 2k (high byte) and first + 2k + 1.
// A header of kHeaderWords content words stands at the entry address and names the firmware and
// the whole run; every other content word is a filler that follows from the firmware's identity
// and the word's place, so that a model can check each word of a loaded program.
#pragma once

#include <cstdint>

namespace ZorCard
{

namespace DspFirmwareFormat
{

enum class Addressing : std::uint16_t
{
    Word = 0,
    Byte = 1,
};

// Header words, at the entry address.
constexpr std::uint32_t kMagicWord0 = 0;
constexpr std::uint32_t kMagicWord1 = 1;
constexpr std::uint32_t kVersionWord = 2;
constexpr std::uint32_t kSelectorWord = 3;
constexpr std::uint32_t kDspTypeWord = 4;
constexpr std::uint32_t kAddressingWord = 5;
constexpr std::uint32_t kFirstHighWord = 6;
constexpr std::uint32_t kFirstLowWord = 7;
constexpr std::uint32_t kLengthHighWord = 8; // content words of the whole run
constexpr std::uint32_t kLengthLowWord = 9;
constexpr std::uint32_t kCheckWord = 10; // the header's words sum to 0 (mod 2^16)
constexpr std::uint32_t kHeaderWords = 11;

constexpr std::uint16_t kMagic0 = 0x5A46; // "ZF"
constexpr std::uint16_t kMagic1 = 0x5731; // "W1"
constexpr std::uint16_t kVersion = 1;

// What a firmware is and where its content lies.
struct Identity
{
    std::uint16_t nSelector;
    std::uint16_t nDspType;
    Addressing eAddressing;
    std::uint32_t nFirst;       // address of content word 0
    std::uint32_t nLength;      // content words
    std::uint32_t nHeaderIndex; // content word where the header starts: the entry
};

constexpr std::uint32_t UnitsPerWord(Addressing eAddressing)
{
    return eAddressing == Addressing::Byte ? 2 : 1;
}

constexpr std::uint32_t AddressOf(const Identity& identity, std::uint32_t nIndex)
{
    return identity.nFirst + nIndex * UnitsPerWord(identity.eAddressing);
}

constexpr std::uint32_t EntryOf(const Identity& identity)
{
    return AddressOf(identity, identity.nHeaderIndex);
}

// The filler of content word nIndex: a mix of the identity and the place.
constexpr std::uint16_t FillerWord(const Identity& identity, std::uint32_t nIndex)
{
    std::uint32_t x =
        nIndex * 0x9E3779B1u + ((std::uint32_t{identity.nSelector} << 8) | identity.nDspType) * 0x85EBCA77u;
    x ^= x >> 15;
    x *= 0x2C1B3C6Du;
    x ^= x >> 12;
    return static_cast<std::uint16_t>(x ^ (x >> 16));
}

// The header without its check word, and the check that completes it.
constexpr std::uint16_t HeaderWordBeforeCheck(const Identity& identity, std::uint32_t nWord)
{
    switch (nWord)
    {
    case kMagicWord0:
        return kMagic0;
    case kMagicWord1:
        return kMagic1;
    case kVersionWord:
        return kVersion;
    case kSelectorWord:
        return identity.nSelector;
    case kDspTypeWord:
        return identity.nDspType;
    case kAddressingWord:
        return static_cast<std::uint16_t>(identity.eAddressing);
    case kFirstHighWord:
        return static_cast<std::uint16_t>(identity.nFirst >> 16);
    case kFirstLowWord:
        return static_cast<std::uint16_t>(identity.nFirst);
    case kLengthHighWord:
        return static_cast<std::uint16_t>(identity.nLength >> 16);
    case kLengthLowWord:
        return static_cast<std::uint16_t>(identity.nLength);
    default:
        return 0;
    }
}

constexpr std::uint16_t CheckWordOf(const Identity& identity)
{
    std::uint16_t nSum = 0;
    for (std::uint32_t i = 0; i < kCheckWord; ++i)
    {
        nSum = static_cast<std::uint16_t>(nSum + HeaderWordBeforeCheck(identity, i));
    }
    return static_cast<std::uint16_t>(0u - nSum);
}

// Content word nIndex (0 to nLength - 1) of the firmware.
constexpr std::uint16_t ContentWord(const Identity& identity, std::uint32_t nIndex)
{
    if (nIndex < identity.nHeaderIndex || nIndex >= identity.nHeaderIndex + kHeaderWords)
    {
        return FillerWord(identity, nIndex);
    }
    const std::uint32_t nWord = nIndex - identity.nHeaderIndex;
    return nWord == kCheckWord ? CheckWordOf(identity) : HeaderWordBeforeCheck(identity, nWord);
}

// A header and a run that hold each other: the header lies whole inside the run.
constexpr bool IsWellFormed(const Identity& identity)
{
    return identity.nLength >= kHeaderWords && identity.nHeaderIndex <= identity.nLength - kHeaderWords;
}

enum class DecodeResult
{
    Recognised,
    NoMagic, // no firmware header at the entry
    UnknownVersion,
    BadCheck,        // the header's words do not sum to 0
    EntryOutsideRun, // the header names a run that does not hold it at the entry
    ContentMismatch, // a word of the run is not the firmware's
};

// One content word at an address. ReadUnit(address) answers a 16-bit word of a word-addressed
// processor, or a byte of a byte-addressed one.
template <class ReadUnit>
std::uint16_t ReadContentWord(ReadUnit& readUnit, Addressing eAddressing, std::uint32_t nAddress)
{
    if (eAddressing == Addressing::Byte)
    {
        return static_cast<std::uint16_t>(((readUnit(nAddress) & 0xFF) << 8) |
                                          (readUnit(nAddress + 1) & 0xFF));
    }
    return static_cast<std::uint16_t>(readUnit(nAddress));
}

// The header at the entry and the run it names.
template <class ReadUnit>
DecodeResult DecodeHeader(ReadUnit& readUnit, Addressing eAddressing, std::uint32_t nEntry,
                          Identity* pIdentity)
{
    const std::uint32_t nUnits = UnitsPerWord(eAddressing);
    std::uint16_t aHeader[kHeaderWords] = {};
    std::uint16_t nSum = 0;
    for (std::uint32_t i = 0; i < kHeaderWords; ++i)
    {
        aHeader[i] = ReadContentWord(readUnit, eAddressing, nEntry + i * nUnits);
        nSum = static_cast<std::uint16_t>(nSum + aHeader[i]);
    }
    if (aHeader[kMagicWord0] != kMagic0 || aHeader[kMagicWord1] != kMagic1)
    {
        return DecodeResult::NoMagic;
    }
    if (aHeader[kVersionWord] != kVersion)
    {
        return DecodeResult::UnknownVersion;
    }
    if (nSum != 0)
    {
        return DecodeResult::BadCheck;
    }
    Identity identity = {};
    identity.nSelector = aHeader[kSelectorWord];
    identity.nDspType = aHeader[kDspTypeWord];
    identity.eAddressing = static_cast<Addressing>(aHeader[kAddressingWord]);
    identity.nFirst = (std::uint32_t{aHeader[kFirstHighWord]} << 16) | aHeader[kFirstLowWord];
    identity.nLength = (std::uint32_t{aHeader[kLengthHighWord]} << 16) | aHeader[kLengthLowWord];
    const bool bInRun = identity.eAddressing == eAddressing && nEntry >= identity.nFirst &&
                        (nEntry - identity.nFirst) % nUnits == 0;
    identity.nHeaderIndex = bInRun ? (nEntry - identity.nFirst) / nUnits : 0;
    if (!bInRun || !IsWellFormed(identity))
    {
        return DecodeResult::EntryOutsideRun;
    }
    *pIdentity = identity;
    return DecodeResult::Recognised;
}

// The header at the entry, then every word of the run it names. On a mismatch pnBadAddress
// receives the first address whose word is not the firmware's.
template <class ReadUnit>
DecodeResult Decode(ReadUnit& readUnit, Addressing eAddressing, std::uint32_t nEntry, Identity* pIdentity,
                    std::uint32_t* pnBadAddress)
{
    Identity identity = {};
    const DecodeResult eHeader = DecodeHeader(readUnit, eAddressing, nEntry, &identity);
    if (eHeader != DecodeResult::Recognised)
    {
        return eHeader;
    }
    for (std::uint32_t i = 0; i < identity.nLength; ++i)
    {
        const std::uint32_t nAddress = AddressOf(identity, i);
        if (ReadContentWord(readUnit, eAddressing, nAddress) != ContentWord(identity, i))
        {
            *pnBadAddress = nAddress;
            return DecodeResult::ContentMismatch;
        }
    }
    *pIdentity = identity;
    return DecodeResult::Recognised;
}

} // namespace DspFirmwareFormat

} // namespace ZorCard
