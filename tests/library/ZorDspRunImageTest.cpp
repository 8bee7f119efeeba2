// Running a program image: the kernel and its settle time, the record walks with their bounds,
// the command stream handed over whole, the start, and what each failure leaves sent.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <ZorDriverIoctl.h>
#include <ZorDspIoctl.h>
#include <ZorHwDll.h>
#include "tests/library/DspImageOracle.h"
#include "tests/library/ZorDspLoadFixture.h"

namespace
{
using namespace DspRequest;

// Builds small program images in memory, runs them through one library call and compares the
// sequence of driver requests with the expected one. Every accepted run begins with the kernel
// request. The image's first five words then decide the path: records are walked and sent one
// block each, and anything else is handed over as a single command stream. A start request with
// the entry address ends a successful run. The fake driver keeps its requests and its programmed
// failures between runs, so loops clear them before each case.
constexpr ZorRc WORD_WALK = 0xB584B70Cu;
// The word walk and the byte walk refuse with different codes, so a case also proves which of the
// two read the image.
constexpr ZorRc BYTE_WALK = 0xB584D60Cu;

// The two signatures differ only in the fifth word: 1 announces records counted in words, 2
// records counted in bytes.
const std::vector<uint16_t> kWordSignature = {0x54AB, 0x6D2E, 0x1010, 0x1C1C, 0x0001};
const std::vector<uint16_t> kByteSignature = {0x54AB, 0x6D2E, 0x1010, 0x1C1C, 0x0002};

// A record as the image holds it: header words with the given count, then the data words.
void AppendRecord(std::vector<uint16_t>& image, uint32_t nAddress, uint32_t nCount,
                  const std::vector<uint16_t>& data)
{
    // Address and count are stored high half first, so 0x2A76C becomes 0x0002, 0xA76C. The count
    // is passed apart from the data so that a case can make the two disagree.
    image.push_back(static_cast<uint16_t>(nAddress >> 16));
    image.push_back(static_cast<uint16_t>(nAddress));
    image.push_back(static_cast<uint16_t>(nCount >> 16));
    image.push_back(static_cast<uint16_t>(nCount));
    image.insert(image.end(), data.begin(), data.end());
}

// Packs two bytes to a word, low byte first, and fills an odd last byte with a zero high half: {1,
// 2, 3} becomes 0x0201, 0x0003.
std::vector<uint16_t> PackBytes(const std::vector<uint8_t>& aBytes)
{
    std::vector<uint16_t> aWords;
    for (size_t i = 0; i < aBytes.size(); i += 2)
        aWords.push_back(static_cast<uint16_t>(aBytes[i] | (i + 1 < aBytes.size() ? aBytes[i + 1] << 8 : 0)));
    return aWords;
}

OracleBlock WordBlock(uint32_t nAddress, const std::vector<uint16_t>& aWords)
{
    OracleBlock block;
    block.nAddress = nAddress;
    // Blocks are compared whole, so page and command belong to the expectation for word records.
    // ByteBlock leaves both at the oracle type's defaults.
    block.nPage = 10;
    block.nCommand = 0;
    block.aWords = aWords;
    return block;
}

OracleBlock ByteBlock(uint32_t nAddress, const std::vector<uint8_t>& aBytes)
{
    OracleBlock block;
    block.nAddress = nAddress;
    block.aBytes = aBytes;
    return block;
}

// Three records of 128, 1 and 5 words, one of them above 16 bits of address.
std::vector<OracleBlock> ThreeWordRecords()
{
    return {WordBlock(0x2A76C, TestWords(128, 1)), WordBlock(0x00010000, TestWords(1, 2)),
            WordBlock(0x80, TestWords(5, 3))};
}

std::vector<uint16_t> WordRecordImage(const std::vector<OracleBlock>& aRecords)
{
    // For the three records above this gives 5 + (4 + 128) + (4 + 1) + (4 + 5) = 151 words.
    std::vector<uint16_t> image = kWordSignature;
    for (const OracleBlock& record : aRecords)
        AppendRecord(image, record.nAddress, static_cast<uint32_t>(record.aWords.size()), record.aWords);
    return image;
}

std::vector<uint16_t> ByteRecordImage(const std::vector<OracleBlock>& aRecords)
{
    // The count is in bytes although the data takes whole words: a record of 3 bytes has the count
    // 3 and two data words.
    std::vector<uint16_t> image = kByteSignature;
    for (const OracleBlock& record : aRecords)
        AppendRecord(image, record.nAddress, static_cast<uint32_t>(record.aBytes.size()),
                     PackBytes(record.aBytes));
    return image;
}

// A command stream as the library passes it on: any words that do not begin with a signature.
std::vector<uint16_t> SomeCommandStream()
{
    return {4, 0x0FFF, 2, 0, 2, 0x7000, 2, 1, 2, 0x1004, 2, 0xAAAA, 2, 0xBBBB, 0, 0x0808, 0xFFFF, 0xFFFF};
}

ZOR_RESULT RunImage(const std::vector<uint16_t>& image, uint32_t nEntry)
{
    // The length is in words and is cut to 16 bits, so a test image has to stay below 65536 words.
    return ZorDspRunImage(TEST_PROCESSOR, image.data(), static_cast<uint16_t>(image.size()), nEntry);
}

class ZorDspImageRun : public ZorDspLoadFixture
{
protected:
    // Expects exactly one start request since the last clearing. A failed assertion in here leaves
    // only this helper, and the calling test goes on.
    void ExpectStartAt(uint32_t nEntry)
    {
        const std::vector<FakeRequest> aStarts = RequestsOf(START);
        ASSERT_EQ(1u, aStarts.size());
        EXPECT_EQ(28u, aStarts[0].m_aInput.size());
        EXPECT_EQ(TEST_PROCESSOR, aStarts[0].Word(16));
        EXPECT_EQ(nEntry, aStarts[0].Word(20));
        EXPECT_EQ(0u, aStarts[0].Word(24)); // start flag
    }
};

TEST_F(ZorDspImageRun, WordRecordsGoOneBlockEachThenTheStart)
{
    const std::vector<OracleBlock> aRecords = ThreeWordRecords();
    // Unsigned tick subtraction stays correct when the counter wraps, so the lower bound of 50 ms
    // holds at that moment too.
    const DWORD nStart = GetTickCount();
    EXPECT_EQ(ZOR_S_OK, static_cast<ZorRc>(RunImage(WordRecordImage(aRecords), 0x2A76C)));
    EXPECT_GE(GetTickCount() - nStart, 50u) << "the kernel's settle time";
    EXPECT_EQ((std::vector<uint32_t>{KERNEL, BLOCK, BLOCK, BLOCK, START}), m_dsp.Codes());
    // Reads the blocks back from the recorded requests, so order, addresses and data are compared
    // in one step. The flag is false for word blocks and true for byte blocks.
    EXPECT_EQ(aRecords, OracleDownloadBlocks(m_dsp.Requests(), false));
    for (const FakeRequest& block : RequestsOf(BLOCK))
    {
        // The size is the same for the record of 1 word and the one of 128, so a block request is
        // not shortened to its data.
        EXPECT_EQ(292u, block.m_aInput.size());
        EXPECT_EQ(TEST_PROCESSOR, block.Word(16));
    }
    ExpectStartAt(0x2A76C);
}

TEST_F(ZorDspImageRun, ByteRecordsGoAsBlocksOfBytesWithCommandAndPageUnfilled)
{
    // An odd length, the largest accepted length and the smallest. 256 bytes are the same amount
    // of data as the 128 words allowed in a word record.
    const std::vector<OracleBlock> aRecords = {ByteBlock(0x19BF9, TestBytes(3, 1)),
                                               ByteBlock(0x100, TestBytes(256, 2)),
                                               ByteBlock(0x60, TestBytes(1, 3))};
    EXPECT_EQ(ZOR_S_OK, static_cast<ZorRc>(RunImage(ByteRecordImage(aRecords), 0x19BF9)));
    EXPECT_EQ((std::vector<uint32_t>{KERNEL, BLOCK, BLOCK, BLOCK, START}), m_dsp.Codes());
    EXPECT_EQ(aRecords, OracleDownloadBlocks(m_dsp.Requests(), true));
    ExpectStartAt(0x19BF9);
}

TEST_F(ZorDspImageRun, SignatureAloneDownloadsNothingAndStarts)
{
    // With no word behind the signature the walk has nothing to read and counts as complete, so
    // the run goes on to the start.
    EXPECT_EQ(ZOR_S_OK, static_cast<ZorRc>(RunImage(kWordSignature, 0x1234)));
    EXPECT_EQ((std::vector<uint32_t>{KERNEL, START}), m_dsp.Codes());
    ExpectStartAt(0x1234);
}

TEST_F(ZorDspImageRun, ACommandStreamGoesWholeToTheDriver)
{
    // Four signature words are too few for a signature: that image is a command stream too.
    const std::vector<std::vector<uint16_t>> aImages = {
        SomeCommandStream(), {kWordSignature.begin(), kWordSignature.begin() + 4}, {}};
    for (const std::vector<uint16_t>& image : aImages)
    {
        SCOPED_TRACE(image.size());
        // Each run sends its own kernel request, so requests of the previous image would spoil the
        // comparison of codes.
        m_dsp.ClearRequests();
        EXPECT_EQ(ZOR_S_OK, static_cast<ZorRc>(RunImage(image, 0x7D38)));
        EXPECT_EQ((std::vector<uint32_t>{KERNEL, IMAGE, START}), m_dsp.Codes());
        const std::vector<FakeRequest> aImageRequests = RequestsOf(IMAGE);
        ASSERT_EQ(1u, aImageRequests.size());
        EXPECT_EQ(26u, aImageRequests[0].m_aInput.size());
        // The driver receives the caller's own image address, not a copy's, and the length in
        // words as a 16-bit half at 24, which is why the request ends at 26 bytes.
        EXPECT_EQ(reinterpret_cast<uintptr_t>(image.data()), aImageRequests[0].Word(20));
        EXPECT_EQ(image.size(), RequestHalf(aImageRequests[0], 24));
        ExpectStartAt(0x7D38);
    }
}

// A record that does not fit the rest of the image or one download block ends the walk with the
// kind's code before its block; the records before it were sent; nothing is started or reset.
TEST_F(ZorDspImageRun, RecordWalkEndsAtTheFirstRecordThatDoesNotFit)
{
    struct Case
    {
        const char* pszName;
        // A function, so each row can build its image in steps and only when the case runs.
        std::function<std::vector<uint16_t>()> image;
        ZorRc rcExpected;
        size_t nBlocksSent;
    };
    const std::vector<OracleBlock> aRecords = ThreeWordRecords();
    const std::vector<Case> aCases = {
        {"last record ends one word before the length",
         [&]
         {
             // Makes 152 words: all three records are sent, then a single word is left, too little
             // for a four-word header.
             std::vector<uint16_t> image = WordRecordImage(aRecords);
             image.push_back(0);
             return image;
         },
         WORD_WALK, 3},
        {"header of a last record cut",
         [&]
         {
             // Three of the four header words are present, so the count's low half would lie
             // behind the end.
             std::vector<uint16_t> image = WordRecordImage(aRecords);
             image.insert(image.end(), {0, 0x100, 0});
             return image;
         },
         WORD_WALK, 3},
        {"a record of 129 words",
         []
         {
             // All 129 words are there, so the refusal comes from the block limit of 128 words and
             // not from the image's length.
             std::vector<uint16_t> image = kWordSignature;
             AppendRecord(image, 0x100, 129, TestWords(129, 4));
             return image;
         },
         WORD_WALK, 0},
        {"a count above 16 bits",
         []
         {
             // The count is stored as the halves 1 and 1. A walk that read only the low half would
             // see a good record of one word.
             std::vector<uint16_t> image = kWordSignature;
             AppendRecord(image, 0x100, 0x10001, TestWords(1, 4));
             return image;
         },
         WORD_WALK, 0},
        {"the second record's words run past the end",
         []
         {
             // The second header claims 10 words and 9 follow. The first record has already gone
             // out by then, hence one block.
             std::vector<uint16_t> image = kWordSignature;
             AppendRecord(image, 0x100, 2, TestWords(2, 4));
             AppendRecord(image, 0x200, 10, TestWords(9, 5));
             return image;
         },
         WORD_WALK, 1},
        {"a count of 0xFFFF words in a short image",
         []
         {
             // The data begins at word 9, and 9 + 0xFFFF is 0x10008. Cut to 16 bits that is 8,
             // which would seem to lie inside this image of 12 words.
             std::vector<uint16_t> image = kWordSignature;
             AppendRecord(image, 0x100, 0xFFFF, TestWords(3, 4));
             return image;
         },
         WORD_WALK, 0},
        {"a byte record of 257 bytes",
         []
         {
             // One byte over the limit of 256; the data is complete, so the length of the image is
             // not the cause.
             std::vector<uint16_t> image = kByteSignature;
             AppendRecord(image, 0x100, 257, PackBytes(TestBytes(257, 4)));
             return image;
         },
         BYTE_WALK, 0},
        {"a byte record whose bytes run past the end",
         []
         {
             // Five bytes need three words and only two follow, so the byte count has to be
             // rounded up to words before the comparison.
             std::vector<uint16_t> image = kByteSignature;
             AppendRecord(image, 0x100, 4, PackBytes(TestBytes(4, 4)));
             AppendRecord(image, 0x200, 5, PackBytes(TestBytes(4, 5)));
             return image;
         },
         BYTE_WALK, 1},
        {"a byte image one word longer than its records",
         []
         {
             // Three bytes take two words, so the record itself is good and is sent before the
             // extra word ends the walk.
             std::vector<uint16_t> image = kByteSignature;
             AppendRecord(image, 0x100, 3, PackBytes(TestBytes(3, 4)));
             image.push_back(0);
             return image;
         },
         BYTE_WALK, 1},
    };
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        m_dsp.ClearRequests();
        EXPECT_EQ(c.rcExpected, static_cast<ZorRc>(RunImage(c.image(), 0x100)));
        // Comparing the full list also proves that no start, disable or reset request follows a
        // refused record.
        std::vector<uint32_t> aExpected = {KERNEL};
        aExpected.insert(aExpected.end(), c.nBlocksSent, BLOCK);
        EXPECT_EQ(aExpected, m_dsp.Codes());
        for (const FakeRequest& block : RequestsOf(BLOCK))
            EXPECT_LE(block.Word(24), 256u);
    }
}

// What each failing step answers and leaves sent, in order.
TEST_F(ZorDspImageRun, LoadAndStartFailures)
{
    struct Case
    {
        const char* pszName;
        std::vector<uint16_t> image;
        uint32_t nFailingCode;
        // Which request of the failing code gets the failure: 2 for the block row means that the
        // first block passes and the second fails. A failing code of 0 programs no failure.
        uint32_t nOrdinal;
        ZorRc rcFailure;
        ZorRc rcExpected;
        std::vector<uint32_t> aCodes;
    };
    const std::vector<uint16_t> records = WordRecordImage(ThreeWordRecords());
    std::vector<uint16_t> mismatch = records;
    mismatch.push_back(0);
    // The clean-up depends on the step. A kernel, walk or block failure sends nothing more, a
    // failed command stream is followed by disable and reset, and a failed start by disable alone.
    // A success other than 0 stops the run when the kernel gives it, but from the start it counts
    // as success and comes back as ZOR_S_OK.
    const std::vector<Case> aCases = {
        {"kernel failure", records, KERNEL, 1, TEST_DEVICE_FAILURE, TEST_DEVICE_FAILURE, {KERNEL}},
        {"kernel answers a success other than 0", records, KERNEL, 1, ZOR_S_FALSE, ZOR_S_FALSE, {KERNEL}},
        {"walk mismatch", mismatch, 0, 0, 0, WORD_WALK, {KERNEL, BLOCK, BLOCK, BLOCK}},
        {"block failure",
         records,
         BLOCK,
         2,
         TEST_DEVICE_FAILURE,
         TEST_DEVICE_FAILURE,
         {KERNEL, BLOCK, BLOCK}},
        {"command-stream failure",
         SomeCommandStream(),
         IMAGE,
         1,
         TEST_DEVICE_FAILURE,
         TEST_DEVICE_FAILURE,
         {KERNEL, IMAGE, DISABLE, RESET_ON}},
        {"start failure after a command stream",
         SomeCommandStream(),
         START,
         1,
         TEST_DEVICE_FAILURE,
         TEST_DEVICE_FAILURE,
         {KERNEL, IMAGE, START, DISABLE}},
        {"start failure after records",
         records,
         START,
         1,
         TEST_DEVICE_FAILURE,
         TEST_DEVICE_FAILURE,
         {KERNEL, BLOCK, BLOCK, BLOCK, START, DISABLE}},
        {"start answers a success other than 0",
         records,
         START,
         1,
         ZOR_S_FALSE,
         ZOR_S_OK,
         {KERNEL, BLOCK, BLOCK, BLOCK, START}},
    };
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        m_dsp.ClearRequests();
        // A failure programmed for the previous row would otherwise still be in place for this
        // one.
        m_dsp.ClearFailures();
        if (c.nFailingCode != 0)
            m_dsp.FailRequest(c.nFailingCode, c.nOrdinal, c.rcFailure);
        EXPECT_EQ(c.rcExpected, static_cast<ZorRc>(RunImage(c.image, 0x100)));
        EXPECT_EQ(c.aCodes, m_dsp.Codes());
        // The loop body is skipped when no disable was sent; whether one was due is settled by the
        // comparison of codes above.
        for (const FakeRequest& disable : RequestsOf(DISABLE))
        {
            EXPECT_EQ(28u, disable.m_aInput.size());
            EXPECT_EQ(TEST_PROCESSOR, disable.Word(16));
            EXPECT_EQ(0u, disable.Word(20));          // flags
            EXPECT_EQ(0xFFFFFFFFu, disable.Word(24)); // no time-out
        }
        for (const FakeRequest& reset : RequestsOf(RESET_ON))
            EXPECT_EQ(20u, reset.m_aInput.size());
    }
}

TEST_F(ZorDspImageRun, HandleOfNoObjectSendsNothing)
{
    const std::vector<uint16_t> image = kWordSignature;
    for (ZOR_HANDLE hBad : {0x00000001u, 0x70000001u, 0xFFFFFFFFu, 0u})
    {
        SCOPED_TRACE(hBad);
        EXPECT_EQ(0xB584830Bu, static_cast<ZorRc>(ZorDspRunImage(hBad, image.data(), 5, 0)));
    }
    // Has to come before the two accepted handles below, since those runs do send requests.
    EXPECT_TRUE(m_dsp.Codes().empty());
    // Kinds 5 and 6 pass the any-object test.
    EXPECT_EQ(ZOR_S_OK, static_cast<ZorRc>(ZorDspRunImage(0x50000001u, image.data(), 5, 0)));
    EXPECT_EQ(ZOR_S_OK, static_cast<ZorRc>(ZorDspRunImage(0x60000001u, image.data(), 5, 0)));
}
} // namespace
