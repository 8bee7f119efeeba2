// The content of the carried firmware as the processor model reads it from its memory: a
// header at the entry that names the firmware and its run, and the run's every word. Anything
// else at the entry, or a run that is not wholly the firmware's, is not recognised.
#include "platform/card/dsp/DspFirmwareFormat.h"
#include "platform/card/dsp/DspMemory.h"

#include <gtest/gtest.h>

#include <functional>

namespace ZorCardTest
{
namespace
{

namespace Fw = ZorCard::DspFirmwareFormat;

// The run covers 0x4A00 to 0x4B2B, one address per word, and its header starts at word 289, at
// 0x4B21.
constexpr Fw::Identity kWordFirmware = {2, 1, Fw::Addressing::Word, 0x4A00, 300, 289}; // header at the end
// 200 words take 400 addresses, 0xD8BF to 0xDA4E, from an odd start; the header begins at word 17,
// at 0xD8E1.
constexpr Fw::Identity kByteFirmware = {1, 5, Fw::Addressing::Byte, 0xD8BF, 200, 17};

// A processor memory of four pages, as the model keeps it; a byte-addressed firmware goes in a
// byte per word of it.
class FirmwareInMemory
{
public:
    // gtest's ASSERT macros cannot be used in a constructor, so a failed allocation is recorded
    // and the test goes on.
    FirmwareInMemory() { EXPECT_TRUE(m_memory.Allocate(4, 0)); }

    void Load(const Fw::Identity& identity)
    {
        for (std::uint32_t i = 0; i < identity.nLength; ++i)
        {
            const std::uint16_t nWord = Fw::ContentWord(identity, i);
            const std::uint32_t nAddress = Fw::AddressOf(identity, i);
            if (identity.eAddressing == Fw::Addressing::Byte)
            {
                // A memory cell holds one byte here, the high byte first: word 17 of kByteFirmware
                // goes to 0xD8E1 and 0xD8E2.
                m_memory.Write(nAddress, nWord >> 8);
                m_memory.Write(nAddress + 1, nWord & 0xFF);
            }
            else
            {
                m_memory.Write(nAddress, nWord);
            }
        }
    }

    Fw::DecodeResult Decode(Fw::Addressing eAddressing, std::uint32_t nEntry, Fw::Identity* pIdentity,
                            std::uint32_t* pnBad)
    {
        // Decode sees memory only through this reader, one cell per call: a whole word for a
        // word-addressed firmware, a single byte for a byte-addressed one.
        auto readUnit = [this](std::uint32_t nAddress) -> std::uint32_t { return m_memory.Read(nAddress); };
        return Fw::Decode(readUnit, eAddressing, nEntry, pIdentity, pnBad);
    }

    ZorCard::DspMemory m_memory;
};

void ExpectSameIdentity(const Fw::Identity& expected, const Fw::Identity& actual)
{
    EXPECT_EQ(expected.nSelector, actual.nSelector);
    EXPECT_EQ(expected.nDspType, actual.nDspType);
    EXPECT_EQ(expected.eAddressing, actual.eAddressing);
    EXPECT_EQ(expected.nFirst, actual.nFirst);
    EXPECT_EQ(expected.nLength, actual.nLength);
    EXPECT_EQ(expected.nHeaderIndex, actual.nHeaderIndex);
}

TEST(DspFirmwareFormat, LoadedFirmwareIsRecognisedAtItsEntry)
{
    for (const Fw::Identity& identity : {kWordFirmware, kByteFirmware})
    {
        SCOPED_TRACE(identity.nDspType);
        FirmwareInMemory memory;
        memory.Load(identity);
        Fw::Identity decoded = {};
        std::uint32_t nBad = 0;
        // Only the addressing and the entry go in; the identity must be recovered from memory. The
        // header index agrees with the distance from the run's start: 0x4B21 - 0x4A00 = 289 words,
        // and 0xD8E1 - 0xD8BF = 34 bytes, which is word 17.
        ASSERT_EQ(Fw::DecodeResult::Recognised,
                  memory.Decode(identity.eAddressing, Fw::EntryOf(identity), &decoded, &nBad));
        ExpectSameIdentity(identity, decoded);
    }
}

TEST(DspFirmwareFormat, HeaderWordsFollowTheirLayoutAndSumToZero)
{
    const std::uint32_t nEntry = Fw::EntryOf(kWordFirmware);
    EXPECT_EQ(0x4A00u + 289u, nEntry);
    std::uint16_t nSum = 0;
    for (std::uint32_t i = 0; i < Fw::kHeaderWords; ++i)
    {
        // The sum wraps at 16 bits, and the check word brings it to zero. A header word raised by
        // some amount therefore needs the check word lowered by the same amount to keep the header
        // valid.
        nSum =
            static_cast<std::uint16_t>(nSum + Fw::ContentWord(kWordFirmware, kWordFirmware.nHeaderIndex + i));
    }
    EXPECT_EQ(0, nSum);
    EXPECT_EQ(0x5A46, Fw::ContentWord(kWordFirmware, 289));
    EXPECT_EQ(0x5731, Fw::ContentWord(kWordFirmware, 290));
    EXPECT_EQ(2, Fw::ContentWord(kWordFirmware, 289 + Fw::kSelectorWord));
    EXPECT_EQ(1, Fw::ContentWord(kWordFirmware, 289 + Fw::kDspTypeWord));
    EXPECT_EQ(0x4A00, Fw::ContentWord(kWordFirmware, 289 + Fw::kFirstLowWord));
    EXPECT_EQ(300, Fw::ContentWord(kWordFirmware, 289 + Fw::kLengthLowWord));
    // A byte-addressed firmware's words take two addresses each, high byte first.
    EXPECT_EQ(0xD8BFu + 2u * 17u, Fw::EntryOf(kByteFirmware));
}

TEST(DspFirmwareFormat, FillersDifferBetweenFirmwaresAndPlaces)
{
    Fw::Identity other = kWordFirmware;
    other.nSelector = 3;
    std::uint32_t nSame = 0;
    std::uint32_t nRepeats = 0;
    for (std::uint32_t i = 0; i < 200; ++i)
    {
        // The two firmwares differ only in the selector. Filler words are 16 bits wide, so chance
        // matches are possible and up to two in 200 are let through. If fillers were alike, a
        // foreign or shifted program could pass the comparison word by word.
        nSame += Fw::FillerWord(kWordFirmware, i) == Fw::FillerWord(other, i) ? 1 : 0;
        nRepeats += Fw::FillerWord(kWordFirmware, i) == Fw::FillerWord(kWordFirmware, i + 1) ? 1 : 0;
    }
    EXPECT_LT(nSame, 3u);
    EXPECT_LT(nRepeats, 3u);
}

// What the model must not take for the firmware.
TEST(DspFirmwareFormat, WhatIsNotTheFirmwareIsNotRecognised)
{
    // spoil runs after loading and may be null, which leaves memory as loaded. nEntry is where
    // decoding starts, which need not be the loaded firmware's own entry.
    struct Case
    {
        const char* pszName;
        Fw::Identity loaded;
        std::function<void(ZorCard::DspMemory&)> spoil;
        Fw::Addressing eAddressing;
        std::uint32_t nEntry;
        Fw::DecodeResult eExpected;
    };
    const std::uint32_t nEntry = Fw::EntryOf(kWordFirmware);
    auto header = [&](std::uint32_t nWord) { return nEntry + nWord; };
    Fw::Identity shortRun = kWordFirmware;
    shortRun.nLength = 5; // shorter than its own header
    shortRun.nHeaderIndex = 0;
    // Cases meant to get past the check lower the check word by what they add, as with the first
    // address: + 0x200 makes it 0x4C00, above the entry 0x4B21, and the check word drops by 0x200.
    // The changed selector leaves the check word alone and so ends in BadCheck. One word past the
    // entry stands 0x5731 instead of 0x5A46, and a byte-addressed run holds one byte per cell,
    // which cannot equal 0x5A46.
    const Case aCases[] = {
        {"nothing loaded", kWordFirmware, [](ZorCard::DspMemory& m) { m.Write(0, 0); }, Fw::Addressing::Word,
         0x100, Fw::DecodeResult::NoMagic},
        {"entry one word off", kWordFirmware, nullptr, Fw::Addressing::Word, nEntry + 1,
         Fw::DecodeResult::NoMagic},
        {"other version", kWordFirmware,
         [&](ZorCard::DspMemory& m)
         {
             m.Write(header(Fw::kVersionWord), 2);
             m.Write(header(Fw::kCheckWord), static_cast<std::uint16_t>(m.Read(header(Fw::kCheckWord)) - 1));
         },
         Fw::Addressing::Word, nEntry, Fw::DecodeResult::UnknownVersion},
        {"a header word changed", kWordFirmware,
         [&](ZorCard::DspMemory& m) { m.Write(header(Fw::kSelectorWord), 4); }, Fw::Addressing::Word, nEntry,
         Fw::DecodeResult::BadCheck},
        {"run that begins above the entry", kWordFirmware,
         [&](ZorCard::DspMemory& m)
         {
             m.Write(header(Fw::kFirstLowWord),
                     static_cast<std::uint16_t>(m.Read(header(Fw::kFirstLowWord)) + 0x200));
             m.Write(header(Fw::kCheckWord),
                     static_cast<std::uint16_t>(m.Read(header(Fw::kCheckWord)) - 0x200));
         },
         Fw::Addressing::Word, nEntry, Fw::DecodeResult::EntryOutsideRun},
        {"run too short to hold the header", shortRun, nullptr, Fw::Addressing::Word, Fw::EntryOf(shortRun),
         Fw::DecodeResult::EntryOutsideRun},
        {"a program word changed", kWordFirmware,
         [](ZorCard::DspMemory& m) { m.Write(0x4A07, static_cast<std::uint16_t>(m.Read(0x4A07) ^ 1)); },
         Fw::Addressing::Word, nEntry, Fw::DecodeResult::ContentMismatch},
        {"header of a byte-addressed firmware on a word-addressed processor", kWordFirmware,
         [&](ZorCard::DspMemory& m)
         {
             m.Write(header(Fw::kAddressingWord), 1);
             m.Write(header(Fw::kCheckWord), static_cast<std::uint16_t>(m.Read(header(Fw::kCheckWord)) - 1));
         },
         Fw::Addressing::Word, nEntry, Fw::DecodeResult::EntryOutsideRun},
        {"read with the other addressing", kByteFirmware, nullptr, Fw::Addressing::Word,
         Fw::EntryOf(kByteFirmware), Fw::DecodeResult::NoMagic},
    };
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        FirmwareInMemory memory;
        // Load stops at nLength, which would leave the five-word run with an incomplete header
        // instead of a valid one that claims too short a run.
        if (c.loaded.nLength >= Fw::kHeaderWords)
        {
            memory.Load(c.loaded);
        }
        else
        {
            // A run too short for its header: the header words written as they would stand.
            for (std::uint32_t i = 0; i < Fw::kHeaderWords; ++i)
            {
                memory.m_memory.Write(c.nEntry + i, Fw::ContentWord(c.loaded, i));
            }
        }
        // A std::function made from nullptr is empty and tests false; calling it would throw.
        if (c.spoil)
        {
            c.spoil(memory.m_memory);
        }
        Fw::Identity decoded = {};
        // The start value is no address used in the test, so 0x4A07 can come only from Decode.
        std::uint32_t nBad = 0xFFFFFFFF;
        EXPECT_EQ(c.eExpected, memory.Decode(c.eAddressing, c.nEntry, &decoded, &nBad));
        if (c.eExpected == Fw::DecodeResult::ContentMismatch)
        {
            EXPECT_EQ(0x4A07u, nBad);
        }
    }
}

// Another firmware's header over this firmware's program is caught word by word.
TEST(DspFirmwareFormat, HeaderOfAnotherFirmwareOverThisProgramIsAMismatch)
{
    FirmwareInMemory memory;
    memory.Load(kWordFirmware);
    Fw::Identity other = kWordFirmware;
    other.nSelector = 4;
    for (std::uint32_t i = 0; i < Fw::kHeaderWords; ++i)
    {
        // Both firmwares share first address, length and header index, so the new header covers
        // the old one exactly, at 0x4B21. It is complete and sums to zero; only the program words
        // can give it away.
        memory.m_memory.Write(Fw::EntryOf(other) + i, Fw::ContentWord(other, other.nHeaderIndex + i));
    }
    Fw::Identity decoded = {};
    std::uint32_t nBad = 0;
    EXPECT_EQ(Fw::DecodeResult::ContentMismatch,
              memory.Decode(Fw::Addressing::Word, Fw::EntryOf(other), &decoded, &nBad));
    // The fillers follow the selector, so word 0 of the run, at 0x4A00, is already wrong, and that
    // first bad address is the one reported.
    EXPECT_EQ(kWordFirmware.nFirst, nBad);
}

} // namespace
} // namespace ZorCardTest
