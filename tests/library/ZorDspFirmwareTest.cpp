// The firmware the library carries: for every selector and processor type of the firmware
// table, ZorDspRunSpm asks the type, downloads an image of exactly the table's format and length
// (records of at most 128 words or 128 bytes) and starts it at the table's entry; what it loads
// is firmware content that the processor model recognises as that selector's for that type.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include <ZorDspIoctl.h>
#include <ZorHwDll.h>
#include "platform/card/dsp/DspBootLoaderProtocol.h"
#include "platform/card/dsp/DspClassTable.h"
#include "platform/card/dsp/DspFirmwareFormat.h"
#include "platform/card/dsp/DspKernelProtocol.h"
#include "tests/library/DspImageOracle.h"
#include "tests/library/ZorDspLoadFixture.h"

namespace
{
using namespace ZorCard;
namespace Fw = ZorCard::DspFirmwareFormat;

enum class Format
{
    CommandStream,
    WordRecords,
    ByteRecords,
};

struct FirmwareRow
{
    uint32_t nSelector;
    uint32_t nDspType;
    Format eFormat;
    uint32_t nWords;
    uint32_t nEntry;
};

// The firmware table as the interface states it.
const FirmwareRow kTable[] = {
    {0, 1, Format::CommandStream, 21552, 0x7D38}, {0, 2, Format::WordRecords, 11119, 0x346E},
    {0, 3, Format::WordRecords, 11896, 0x6750},   {0, 4, Format::WordRecords, 11967, 0x2A76C},
    {1, 1, Format::CommandStream, 26634, 0x7B89}, {1, 2, Format::WordRecords, 13568, 0x3D9F},
    {1, 3, Format::WordRecords, 14431, 0x68D4},   {1, 4, Format::WordRecords, 14504, 0x2B0F2},
    {1, 5, Format::ByteRecords, 26556, 0x19BF9},  {2, 1, Format::CommandStream, 26770, 0x7BC6},
    {3, 1, Format::CommandStream, 17312, 0x7AF6}, {4, 1, Format::CommandStream, 16672, 0x7A74},
    {4, 2, Format::WordRecords, 9215, 0x2C99},    {4, 3, Format::WordRecords, 9496, 0x4C82},
    {4, 4, Format::WordRecords, 9509, 0x5C8F},    {4, 5, Format::ByteRecords, 22030, 0x17AE5},
    {5, 1, Format::CommandStream, 11864, 0x78E1},
};

struct Range
{
    uint32_t nFirst;
    uint32_t nEnd; // first address past the range
};

bool Overlaps(const Range& a, const Range& b)
{
    return a.nFirst < b.nEnd && b.nFirst < a.nEnd;
}

// A program of the class must leave alone what the class's boot code and host interface use.
std::vector<Range> ReservedRanges(const DspClass& dspClass)
{
    const DspFirmwareMap& map = dspClass.firmwareMap;
    std::vector<Range> aReserved = {
        {map.nEventReadPointer, uint32_t{map.nEventRingStart} + map.nEventRingLength},
        {map.nMailboxAddress, uint32_t{map.nMailboxAddress} + map.nMailboxDataWords},
    };
    if (dspClass.eBoot == DspBootVariant::BootLoader)
        aReserved.push_back({0, DspBootLoaderProtocol::kLoaderWords});
    else
        aReserved.push_back({DspKernelProtocol::kMailboxAddress, DspKernelProtocol::kMailboxEnd});
    return aReserved;
}

class ZorDspFirmware : public ZorDspLoadFixture
{
protected:
    // The blocks that reached the processor, read back from what was sent; the image length
    // they make up.
    void ReadLoadedBlocks(const FirmwareRow& row, std::vector<OracleBlock>* pBlocks, uint32_t* pnImageWords)
    {
        const std::vector<FakeRequest> aRequests = m_dsp.Requests();
        if (row.eFormat == Format::CommandStream)
        {
            const std::vector<FakeRequest> aImages = RequestsOf(ZORDSP_IO_DOWNLOAD_PROGRAM_IMAGE);
            ASSERT_EQ(1u, aImages.size());
            *pnImageWords = RequestHalf(aImages[0], 24);
            const uint16_t* pImage =
                reinterpret_cast<const uint16_t*>(static_cast<uintptr_t>(aImages[0].Word(20)));
            std::string why;
            ASSERT_TRUE(OracleReadImage(pImage, *pnImageWords, OracleImageKind::CommandStream, pBlocks, &why))
                << why;
            for (const OracleBlock& block : *pBlocks)
            {
                EXPECT_LE(block.aWords.size(), 128u);
                EXPECT_EQ(0x1004u, block.nCommand);
                EXPECT_EQ(0, block.nPage);
            }
            return;
        }
        const bool bBytes = row.eFormat == Format::ByteRecords;
        *pBlocks = OracleDownloadBlocks(aRequests, bBytes);
        // The image the walk went through: the signature and each record's header and data.
        uint32_t nWords = 5;
        for (const FakeRequest& request : RequestsOf(ZORDSP_IO_DOWNLOAD_PROGRAM_BLOCK))
        {
            const uint32_t nCount = request.Word(24);
            EXPECT_GE(nCount, 1u);
            EXPECT_LE(nCount, 128u) << "records of at most 128 words or bytes";
            EXPECT_EQ(0u, request.Word(20)) << "command";
            EXPECT_EQ(bBytes ? 0u : 10u, request.Word(32));
            nWords += 4 + (bBytes ? (nCount + 1) / 2 : nCount);
        }
        *pnImageWords = nWords;
    }
};

TEST_F(ZorDspFirmware, EveryCarriedImageLoadsWholeAndStartsAtItsEntry)
{
    for (const FirmwareRow& row : kTable)
    {
        SCOPED_TRACE("selector " + std::to_string(row.nSelector) + ", DSP type " +
                     std::to_string(row.nDspType));
        m_dsp.ClearRequests();
        m_dsp.SetDspType(row.nDspType);
        ASSERT_EQ(ZOR_S_OK, static_cast<ZorRc>(ZorDspRunSpm(TEST_PROCESSOR, row.nSelector)));

        // The type query first, the kernel, the image's download, the start at the entry.
        const std::vector<uint32_t> aCodes = m_dsp.Codes();
        ASSERT_GE(aCodes.size(), 4u);
        EXPECT_EQ(ZORDSP_IO_GET_DSP_TYPE, aCodes[0]);
        EXPECT_EQ(ZORDSP_IO_LOAD_KERNEL, aCodes[1]);
        EXPECT_EQ(ZORDSP_IO_START_PROGRAM, aCodes.back());
        const uint32_t nDownload = row.eFormat == Format::CommandStream ? ZORDSP_IO_DOWNLOAD_PROGRAM_IMAGE
                                                                        : ZORDSP_IO_DOWNLOAD_PROGRAM_BLOCK;
        for (size_t i = 2; i + 1 < aCodes.size(); ++i)
            EXPECT_EQ(nDownload, aCodes[i]) << "request " << i;
        const std::vector<FakeRequest> aStarts = RequestsOf(ZORDSP_IO_START_PROGRAM);
        ASSERT_EQ(1u, aStarts.size());
        EXPECT_EQ(row.nEntry, aStarts[0].Word(20));
        EXPECT_EQ(0u, aStarts[0].Word(24));

        std::vector<OracleBlock> aBlocks;
        uint32_t nImageWords = 0;
        ReadLoadedBlocks(row, &aBlocks, &nImageWords);
        EXPECT_EQ(row.nWords, nImageWords) << "the image's length";

        // What was loaded is the firmware of this selector and type, with its header at the entry.
        Fw::Identity identity = {};
        uint32_t nBadAddress = 0;
        Fw::DecodeResult eResult = Fw::DecodeResult::NoMagic;
        if (row.eFormat == Format::ByteRecords)
        {
            const std::map<uint32_t, uint8_t> memory = OracleByteMemory(aBlocks);
            auto readByte = [&](uint32_t nAddress) -> uint32_t
            {
                const auto it = memory.find(nAddress);
                return it != memory.end() ? it->second : 0;
            };
            eResult = Fw::Decode(readByte, Fw::Addressing::Byte, row.nEntry, &identity, &nBadAddress);
        }
        else
        {
            const std::map<uint32_t, uint16_t> memory = OracleWordMemory(aBlocks);
            auto readWord = [&](uint32_t nAddress) -> uint32_t
            {
                const auto it = memory.find(nAddress);
                return it != memory.end() ? it->second : 0;
            };
            eResult = Fw::Decode(readWord, Fw::Addressing::Word, row.nEntry, &identity, &nBadAddress);
        }
        ASSERT_EQ(Fw::DecodeResult::Recognised, eResult) << std::hex << "first bad address 0x" << nBadAddress;
        EXPECT_EQ(row.nSelector, identity.nSelector);
        EXPECT_EQ(row.nDspType, identity.nDspType);

        // The processor model could hold the program: inside its memory, clear of its boot code
        // and of the host interface its programs keep.
        const DspClass* pClass = nullptr;
        if (!DspClassTable::FindByType(row.nDspType, &pClass))
            continue; // no model of the C55x
        const Range run = {identity.nFirst, Fw::AddressOf(identity, identity.nLength)};
        EXPECT_LE(run.nEnd, pClass->nPages * 0x10000u);
        for (const Range& reserved : ReservedRanges(*pClass))
            EXPECT_FALSE(Overlaps(run, reserved))
                << std::hex << "reserved 0x" << reserved.nFirst << "-0x" << reserved.nEnd;
    }
}

TEST_F(ZorDspFirmware, SelectorWithoutImageForTheTypeAnswersItsCode)
{
    struct Case
    {
        uint32_t nSelector;
        uint32_t nDspType;
        ZorRc rcExpected;
    };
    const Case aCases[] = {
        {0, 5, 0xB5822F11u},
        {1, 0, 0xB5824911u},
        {2, 4, 0xB5825311u},
        {2, 2, 0xB5825311u},
        {3, 3, 0xB5825D11u},
        {4, 6, 0xB5827611u},
        {5, 4, 0xB5827F11u},
        {5, 5, 0xB5827F11u},
        // A selector outside 0-5, after the type query.
        {6, 1, 0xB5829309u},
        {0xFFFFFFFFu, 1, 0xB5829309u},
    };
    for (const Case& c : aCases)
    {
        SCOPED_TRACE("selector " + std::to_string(c.nSelector) + ", DSP type " + std::to_string(c.nDspType));
        m_dsp.ClearRequests();
        m_dsp.SetDspType(c.nDspType);
        EXPECT_EQ(c.rcExpected, static_cast<ZorRc>(ZorDspRunSpm(TEST_PROCESSOR, c.nSelector)));
        EXPECT_EQ(std::vector<uint32_t>{ZORDSP_IO_GET_DSP_TYPE}, m_dsp.Codes());
        EXPECT_EQ(20u, m_dsp.Requests()[0].m_aInput.size());
        EXPECT_EQ(16u, m_dsp.Requests()[0].m_cbOutput);
    }
}

TEST_F(ZorDspFirmware, FailedTypeQueryIsReturned)
{
    m_dsp.SetDspType(1);
    m_dsp.FailRequest(ZORDSP_IO_GET_DSP_TYPE, 1, 0x96A1230Du);
    EXPECT_EQ(0x96A1230Du, static_cast<ZorRc>(ZorDspRunSpm(TEST_PROCESSOR, 1)));
    EXPECT_EQ(std::vector<uint32_t>{ZORDSP_IO_GET_DSP_TYPE}, m_dsp.Codes());
}

TEST_F(ZorDspFirmware, HandleOfNoObjectSendsNothing)
{
    EXPECT_EQ(0xB582140Bu, static_cast<ZorRc>(ZorDspRunSpm(0x70000001u, 1)));
    EXPECT_EQ(0xB582140Bu, static_cast<ZorRc>(ZorDspRunSpm(0, 1)));
    EXPECT_TRUE(m_dsp.Codes().empty());
}
} // namespace
