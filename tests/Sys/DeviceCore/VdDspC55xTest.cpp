// The C55x processor against the C5510 model on the module carrier: its byte-addressed memory
// access, program blocks, memory window, host-port test, start stub and start dialogue, the
// command mailbox and the event ring with the model of the maker's program, and its requests.
#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

#include <ZorAttributes.h>
#include <ZorDspIoctl.h>
#include "Sys/DeviceCore/VdDspC55xRc.h"
#include "Sys/DeviceCore/VdDspProtocol.h"
#include "Sys/Driver/VdIoctlDispatcher.h"
#include "platform/card/dsp/DspFirmwareProtocol.h"
#include "tests/Sys/DeviceCore/DspC55xFixture.h"
#include "tests/Sys/DeviceCore/DspTestFixture.h"

namespace
{
using ZorCard::DspC55xChip;

class VdDspC55xTest : public DspC55xFixture
{
protected:
    LONG SendBlock(DWORD nCount, DWORD nAddress, const std::vector<BYTE>& bytes, DWORD* pnResult)
    {
        DspRequest request(ZORDSP_IO_DOWNLOAD_PROGRAM_BLOCK, ZORDSP_DOWNLOAD_BLOCK_REQUEST_CB,
                           ZORDSP_RESULT_REPLY_CB);
        request.Put(ZORDSP_FIELD_2, nCount);
        request.Put(ZORDSP_FIELD_3, nAddress);
        for (size_t i = 0; i < bytes.size(); i += 2)
        {
            const WORD nSecond = i + 1 < bytes.size() ? bytes[i + 1] : 0;
            request.PutHalf(ZORDSP_BLOCK_WORDS_OFFSET + static_cast<DWORD>(i),
                            static_cast<WORD>(bytes[i] | (nSecond << 8)));
        }
        const LONG nStatus = request.Send(m_pDsp);
        *pnResult = request.Result();
        return nStatus;
    }
    // Open on a working board, one memory-map attribute set and the program built for the same
    // map, then started.
    void StartWithMap(DWORD nAttribute, DWORD nValue, const ZorCard::DspFirmwareMap& map)
    {
        Open();
        ASSERT_EQ(0u, m_pBoard->Enable());
        ASSERT_EQ(0u, m_pDsp->SetAttributeValue(nAttribute, &nValue, sizeof(nValue)));
        m_firmware.SetMemoryMap(map);
        ASSERT_EQ(0u, Start());
    }
    // The restart request on the application thread: its status, and its result in *pnResult.
    LONG SendRestart(DWORD* pnResult)
    {
        DspRequest request(ZORDSP_IO_RESTART_PROGRAM, ZORDSP_HANDLE_ONLY_REQUEST_CB, ZORDSP_RESULT_REPLY_CB);
        LONG nStatus = -1;
        RunApplication([&] { nStatus = request.Send(m_pDsp); });
        *pnResult = request.Result();
        return nStatus;
    }
    LONG SendWindow(DWORD nCode, DWORD nAddress, DWORD nCount, void* pBuffer, DWORD* pnResult)
    {
        DspRequest request(nCode, ZORDSP_HPI_WINDOW_REQUEST_CB, ZORDSP_RESULT_REPLY_CB);
        request.Put(ZORDSP_FIELD_1, nAddress);
        request.Put(ZORDSP_FIELD_2, nCount);
        request.PutPointer(ZORDSP_FIELD_3, pBuffer);
        const LONG nStatus = request.Send(m_pDsp);
        *pnResult = request.Result();
        return nStatus;
    }
};

// --- Start stub and start -------------------------------------------------------------------------

// The three bytes of the run address: bits 23-16 in the high byte of word 1, bits 15-8 in the low
// byte of word 2, bits 7-0 in the high byte of word 3.
TEST_F(VdDspC55xTest, TheStartStubPlacesTheRunAddressBytes)
{
    const struct
    {
        DWORD nRunAddress;
        WORD aStub[VD_DSP_C55X_STUB_WORDS];
    } cases[] = {
        {0x00000, {0x7A00, 0x000A, 0x7E00, 0x0000, 0x9100}},
        {0x12345, {0x7A00, 0x010A, 0x7E23, 0x4500, 0x9100}},
        {0xFFFFF, {0x7A00, 0x0F0A, 0x7EFF, 0xFF00, 0x9100}},
    };
    for (const auto& c : cases)
    {
        WORD aStub[VD_DSP_C55X_STUB_WORDS] = {};
        VdDspC55x::MakeStartStub(c.nRunAddress, aStub);
        EXPECT_EQ(0, memcmp(c.aStub, aStub, sizeof(aStub))) << std::hex << c.nRunAddress;
    }
}

// The processor runs the stub it finds when the carrier releases it, and the start dialogue
// checks the byte-addressed memory map that the program tells.
TEST_F(VdDspC55xTest, StartRunsTheStubAndTheDialogue)
{
    Open();
    ASSERT_EQ(0u, m_pBoard->Enable());
    m_carrier.ClearLog();
    ASSERT_EQ(0u, Start());
    EXPECT_EQ(DspC55xChip::State::Running, m_pChip->GetState());
    EXPECT_EQ(static_cast<DWORD>(C55X_TEST_ENTRY), m_pChip->RunAddress());
    EXPECT_TRUE(m_firmware.IsStarted());
    EXPECT_EQ(400, m_firmware.ClockMode());
    EXPECT_TRUE(m_firmware.TimerRunning());
    EXPECT_TRUE(m_pDsp->IsProgramLoaded());
    EXPECT_EQ(ZOR_DEVICE_WORKING, m_pDsp->GetState());
    ASSERT_GE(m_firmware.Commands().size(), 2u);
    const std::vector<WORD> aStart = {400, 1, 0, 0, 141};
    EXPECT_EQ(aStart, m_firmware.Commands()[0].Words());
    // The stub, then the release: the ring and mailbox were prepared before.
    const std::vector<std::string> log = m_carrier.Log();
    auto itStub = std::find(log.begin(), log.end(), "c55x.0 W 10000=7A00");
    ASSERT_NE(log.end(), itStub);
    const std::vector<std::string> stub(itStub, itStub + 6);
    EXPECT_EQ((std::vector<std::string>{"c55x.0 W 10000=7A00", "c55x.0 W 10002=010A", "c55x.0 W 10004=7E23",
                                        "c55x.0 W 10006=4500", "c55x.0 W 10008=9100", "c55x.0 boot-release"}),
              stub);
    EXPECT_EQ("c55x.0 W 000C4=8000", log[0]);
    EXPECT_EQ("c55x.0 W 000C2=00C4", *(itStub - 2));
    EXPECT_EQ("c55x.0 W 04010=8000", *(itStub - 1));
}

TEST_F(VdDspC55xTest, ARunAddressAboveTwentyBitsIsRefusedWithNothingWritten)
{
    EXPECT_EQ(ZOR_E_INVALID_ARG, ZorRcGetReason(m_pDsp->StartProgram(0x100000)));
    EXPECT_EQ(ZOR_E_INVALID_ARG, ZorRcGetReason(m_pDsp->StartProgram(-1)));
    EXPECT_TRUE(m_carrier.Log().empty());
    EXPECT_EQ(DspC55xChip::State::BootMode, m_pChip->GetState());
}

// Restart before any start runs the start with run address 0.
TEST_F(VdDspC55xTest, RestartBeforeAnyStartStartsAtZero)
{
    Open();
    ASSERT_EQ(0u, m_pBoard->Enable());
    DWORD nResult = 1;
    EXPECT_EQ(0, SendRestart(&nResult));
    EXPECT_EQ(0u, nResult);
    EXPECT_EQ(DspC55xChip::State::Running, m_pChip->GetState());
    EXPECT_EQ(0u, m_pChip->RunAddress());
}

// A running processor takes no release: the restart brings it back to its boot mode first, so
// that it runs the new stub and its program starts again at 0 with a fresh dialogue.
TEST_F(VdDspC55xTest, RestartOfARunningProgramStartsItAgainAtZero)
{
    Open();
    ASSERT_EQ(0u, m_pBoard->Enable());
    ASSERT_EQ(0u, Start());
    ASSERT_EQ(DspC55xChip::State::Running, m_pChip->GetState());
    DWORD nResult = 1;
    EXPECT_EQ(0, SendRestart(&nResult));
    EXPECT_EQ(0u, nResult);
    EXPECT_EQ(DspC55xChip::State::Running, m_pChip->GetState());
    EXPECT_EQ(2u, m_pChip->ProgramEntries());
    EXPECT_EQ(0u, m_pChip->RunAddress());
    EXPECT_EQ(0u, m_firmware.Entry());
    EXPECT_TRUE(m_firmware.TimerRunning());
}

// --- Program blocks -------------------------------------------------------------------------------

TEST_F(VdDspC55xTest, ProgramBlocksPutBytesBigEndianIntoTheirWords)
{
    const struct
    {
        const char* pszName;
        DWORD nAddress;
        std::vector<BYTE> bytes;
        std::vector<std::pair<DWORD, WORD>> words; // byte address, word after the block
    } cases[] = {
        {"odd start keeps the high byte", 0x2001, {0x11, 0x22, 0x33}, {{0x2000, 0xAB11}, {0x2002, 0x2233}}},
        {"odd count keeps the low byte", 0x3000, {0x44}, {{0x3000, 0x44CD}}},
        {"even block", 0x4000, {0x01, 0x02, 0x03, 0x04}, {{0x4000, 0x0102}, {0x4002, 0x0304}}},
        {"last byte of memory", 0x4FFFF, {0x55}, {{0x4FFFE, 0xAB55}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        for (const auto& word : c.words)
        {
            m_pChip->SetWord(word.first, 0xABCD);
        }
        DWORD nResult = 1;
        EXPECT_EQ(0, SendBlock(static_cast<DWORD>(c.bytes.size()), c.nAddress, c.bytes, &nResult));
        EXPECT_EQ(0u, nResult);
        for (const auto& word : c.words)
        {
            EXPECT_EQ(word.second, m_pChip->Word(word.first)) << std::hex << word.first;
        }
    }
}

// A block of no byte, one larger than the request's room, and one that reaches past the last byte
// of memory are refused with nothing written.
TEST_F(VdDspC55xTest, BlocksThatDoNotFitAreRefusedWithNothingWritten)
{
    const struct
    {
        DWORD nCount;
        DWORD nAddress;
    } cases[] = {{0, 0x2000},  {257, 0x2000}, {256, 0x50000 - 128},
                 {2, 0x4FFFF}, {1, 0x50000},  {16, 0xFFFFFFF8u}};
    const std::vector<BYTE> bytes(256, 0x5A);
    for (const auto& c : cases)
    {
        DWORD nResult = 0;
        EXPECT_EQ(0, SendBlock(c.nCount, c.nAddress, bytes, &nResult));
        EXPECT_EQ(ZOR_E_INVALID_ARG, ZorRcGetReason(nResult)) << c.nCount << " at " << std::hex << c.nAddress;
        EXPECT_TRUE(m_carrier.Log().empty());
    }
}

// A word that does not read back fails the block at that word.
TEST_F(VdDspC55xTest, AWordThatDoesNotReadBackFailsTheBlock)
{
    m_pChip->SetStuckDataBits(0x0100);
    DWORD nResult = 0;
    EXPECT_EQ(0, SendBlock(4, 0x2000, {0x00, 0x01, 0x02, 0x03}, &nResult));
    EXPECT_EQ(VD_RC_DSP_C55X_VERIFY_MISMATCH, nResult);
    EXPECT_EQ((std::vector<std::string>{"c55x.0 W 02000=0001", "c55x.0 R 02000?0101"}), m_carrier.Log());
}

// --- Memory window --------------------------------------------------------------------------------

TEST_F(VdDspC55xTest, TheMemoryWindowReachesWordsTwoBytesApart)
{
    WORD aWords[3] = {0x1111, 0x2222, 0x3333};
    DWORD nResult = 1;
    EXPECT_EQ(0, SendWindow(ZORDSP_IO_WRITE_HPI, 0x30000, 3, aWords, &nResult));
    EXPECT_EQ(0u, nResult);
    EXPECT_EQ(0x2222, m_pChip->Word(0x30002));
    WORD aRead[3] = {};
    EXPECT_EQ(0, SendWindow(ZORDSP_IO_READ_HPI, 0x30000, 3, aRead, &nResult));
    EXPECT_EQ(0u, nResult);
    EXPECT_EQ(0, memcmp(aWords, aRead, sizeof(aRead)));
}

// A byte length beyond 32 bits or a range that wraps: reason 9 before any lock; no word: the
// buffer of no byte cannot be locked, reason 13.
TEST_F(VdDspC55xTest, WindowRangesThatDoNotFitAreRefused)
{
    const struct
    {
        DWORD nAddress;
        DWORD nCount;
        DWORD nReason;
    } cases[] = {
        {0, 0x80000000u, ZOR_E_INVALID_ARG}, {0xFFFFFFFEu, 2, ZOR_E_INVALID_ARG}, {0x2000, 0, ZOR_E_FAIL}};
    WORD aBuffer[4] = {};
    for (DWORD nCode : {ZORDSP_IO_READ_HPI, ZORDSP_IO_WRITE_HPI})
    {
        for (const auto& c : cases)
        {
            DWORD nResult = 0;
            EXPECT_EQ(0, SendWindow(nCode, c.nAddress, c.nCount, aBuffer, &nResult));
            EXPECT_EQ(c.nReason, ZorRcGetReason(nResult)) << std::hex << c.nAddress << " " << c.nCount;
        }
    }
    EXPECT_TRUE(m_carrier.Log().empty());
}

// --- Host-port test -------------------------------------------------------------------------------

TEST_F(VdDspC55xTest, TheHostPortTestLeavesTheTestedMemoryZero)
{
    m_carrier.m_bLogMemory = false;
    for (DWORD nAddress : {0x10040u, 0x20000u, 0x4FFFEu})
    {
        m_pChip->SetWord(nAddress, 0x1234);
    }
    m_pChip->SetWord(0x1003E, 0x4321);
    EXPECT_EQ(0u, m_pDsp->LoadKernel());
    for (DWORD nAddress : {0x10040u, 0x20000u, 0x4FFFEu})
    {
        EXPECT_EQ(0, m_pChip->Word(nAddress)) << std::hex << nAddress;
    }
    EXPECT_EQ(0x4321, m_pChip->Word(0x1003E)); // below the tested range
    // One word before the test, 64 accesses per block, then the clearing.
    const DWORD nBlocks = (0x50000 - 0x10040) / 64;
    EXPECT_EQ(1 + nBlocks * 64 + (0x50000 - 0x10040) / 2, m_carrier.MemoryAccesses());
}

TEST_F(VdDspC55xTest, AHostPortWithAStuckDataLineFailsItsTest)
{
    m_carrier.m_bLogMemory = false;
    m_pChip->SetStuckDataBits(0xFFFF);
    EXPECT_EQ(ZOR_E_FAIL, ZorRcGetReason(m_pDsp->LoadKernel()));
    // It gave up after 251 differing words, long before the memory's end.
    EXPECT_LT(m_carrier.MemoryAccesses(), 64u * 10u);
}

// --- Mailbox and event ring -----------------------------------------------------------------------

// The data area counts words: with 100 words a 300-byte command goes as 200 bytes and then 100,
// and each part's words lie at the fixed byte addresses of the mailbox.
TEST_F(VdDspC55xTest, ALongerCommandGoesInPartsOfTheDataAreasBytes)
{
    ZorCard::DspFirmwareMap map = C55X_FIRMWARE_MAP;
    map.nMailboxDataWords = 100;
    ASSERT_NO_FATAL_FAILURE(StartWithMap(ZOR_ATTR_DSP_IOCTL_DATA_MAX_SIZE, map.nMailboxDataWords, map));
    std::vector<BYTE> data(300);
    for (size_t i = 0; i < data.size(); ++i)
    {
        data[i] = static_cast<BYTE>(i);
    }
    const size_t nPartsBefore = m_firmware.Parts().size();
    WORD aReply[8] = {};
    WORD cbReply = 0;
    ZorRc rc = 0;
    const WORD nUnknownCode = 0x0777;
    RunApplication(
        [&]
        {
            rc = m_pDsp->DspIoControlCall(nUnknownCode, data.data(), static_cast<WORD>(data.size()), aReply,
                                          sizeof(aReply), 2000, &cbReply);
        });
    EXPECT_EQ(0u, rc);
    const std::vector<ZorCard::DspFirmwarePart> parts(m_firmware.Parts().begin() + nPartsBefore,
                                                      m_firmware.Parts().end());
    ASSERT_EQ(2u, parts.size());
    EXPECT_EQ(200u, parts[0].nBytes);
    EXPECT_EQ(100u, parts[1].nBytes);
    EXPECT_EQ(data, m_firmware.Commands().back().bytes);
    EXPECT_EQ(2u, cbReply);
    EXPECT_EQ(ZorCard::DspFirmwareProtocol::kResultUnknownCommand, aReply[0]);
}

// Records of the program's own channel reach the processor's events through the ring read word
// by word, and the host's read pointer follows in bytes.
TEST_F(VdDspC55xTest, TheEventRingDeliversTheProgramsNotifications)
{
    Open();
    ASSERT_EQ(0u, m_pBoard->Enable());
    ASSERT_EQ(0u, Start());
    EventRecord record = {};
    while (m_queue.Get(&record) == ZOR_S_OK)
    {
    }
    const DWORD nPointerBefore = m_pDsp->GetHostReadPointer();
    {
        VdDriverLockGuard lock;
        m_firmware.Notify(0xFF00, ZORSPM1_NOTIFY_INTERNAL_ERROR, 9, {0x0042});
    }
    for (int i = 0; i < 50; ++i)
    {
        CardStep();
    }
    ASSERT_EQ(ZOR_S_OK, m_queue.Get(&record));
    EXPECT_EQ(ZOR_DSP_EVENT_INTERNAL_ERROR, record.m_nEventCode);
    EXPECT_EQ(0x42, record.m_nParam2);
    // Code, handle, task reference, count and one word: the read pointer is 5 words on.
    EXPECT_EQ(nPointerBefore + 5 * 2, m_pDsp->GetHostReadPointer());
    EXPECT_EQ(m_pDsp->GetHostReadPointer(), m_pChip->Word(0x00C2));
}

// A ring of 8 words: the read pointer wraps from its end (byte 0xC4 + 16) to its start.
TEST_F(VdDspC55xTest, TheReadPointerWrapsAtTheRingsEnd)
{
    const DWORD nRingWords = 8;
    ZorCard::DspFirmwareMap map = C55X_FIRMWARE_MAP;
    map.nEventRingLength = nRingWords;
    ASSERT_NO_FATAL_FAILURE(StartWithMap(ZOR_ATTR_DSP_EVENT_BUF_LEN, nRingWords, map));
    EventRecord record = {};
    while (m_queue.Get(&record) == ZOR_S_OK)
    {
    }
    const DWORD nPointerBefore = m_pDsp->GetHostReadPointer();
    for (WORD nWord : {0x0011, 0x0022, 0x0033})
    {
        {
            VdDriverLockGuard lock;
            m_firmware.Notify(0xFF00, ZORSPM1_NOTIFY_INTERNAL_ERROR, 9, {nWord});
        }
        for (int i = 0; i < 50; ++i)
        {
            CardStep();
        }
        ASSERT_EQ(ZOR_S_OK, m_queue.Get(&record)) << nWord;
        EXPECT_EQ(ZOR_DSP_EVENT_INTERNAL_ERROR, record.m_nEventCode);
        EXPECT_EQ(nWord, record.m_nParam2);
    }
    // Three records of five words each.
    const DWORD nExpected = 0x00C4 + ((nPointerBefore - 0x00C4) / 2 + 15) % nRingWords * 2;
    EXPECT_EQ(nExpected, m_pDsp->GetHostReadPointer());
    EXPECT_EQ(ZOR_DEVICE_WORKING, m_pDsp->GetState());
}

// --- Class -----------------------------------------------------------------------------------------

TEST_F(VdDspC55xTest, ClassAnswersItsKindAndRefusesWhatItDoesNotOffer)
{
    EXPECT_EQ(VD_HW_TYPE_DSP_C55X, m_pDsp->GetHwDeviceType());
    EXPECT_EQ(ZOR_DEVICE_DSP, m_pDsp->GetApiDeviceType());
    DWORD nType = 0;
    DWORD nSize = 9;
    DWORD bReadOnly = 0;
    EXPECT_EQ(ZOR_E_NOT_FOUND, ZorRcGetReason(m_pDsp->GetAttributeType(ZOR_ATTR_DSP_SYSTEM_VALUE, &nType,
                                                                       &nSize, &bReadOnly)));
    EXPECT_EQ(3u, nType);
    EXPECT_EQ(0u, nSize);
    EXPECT_EQ(1u, bReadOnly);
    DWORD nValue = 0;
    DWORD cbReturned = 0;
    EXPECT_EQ(0u,
              m_pDsp->GetAttributeValue(ZOR_ATTR_DSP_IOCTL_CODE_ADDR, &nValue, sizeof(nValue), &cbReturned));
    EXPECT_EQ(0x4010u, nValue);
    VdDevice* pDevice = reinterpret_cast<VdDevice*>(1);
    EXPECT_EQ(ZOR_E_NOT_IMPLEMENTED,
              ZorRcGetReason(m_pDsp->CreateLogicalDevice(0, ZOR_DEVICE_TONE_FSK_DETECTOR, &pDevice)));
    EXPECT_EQ(nullptr, pDevice);
    EXPECT_EQ(ZOR_E_NOT_SUPPORTED, ZorRcGetReason(m_pDsp->CreateLogicalDevice(0, -12, &pDevice)));
    DspRequest image(ZORDSP_IO_DOWNLOAD_PROGRAM_IMAGE, ZORDSP_DOWNLOAD_IMAGE_REQUEST_CB,
                     ZORDSP_RESULT_REPLY_CB);
    EXPECT_EQ(0, image.Send(m_pDsp));
    EXPECT_EQ(ZOR_E_NOT_IMPLEMENTED, ZorRcGetReason(image.Result()));
    m_pDsp->SetDspType(ZOR_DSP_TYPE_C55X);
    DspRequest type(ZORDSP_IO_GET_DSP_TYPE, ZORDSP_HANDLE_ONLY_REQUEST_CB, ZORDSP_DSP_TYPE_REPLY_CB);
    EXPECT_EQ(0, type.Send(m_pDsp));
    EXPECT_EQ(static_cast<DWORD>(ZOR_DSP_TYPE_C55X), type.ReplyWord(8));
    EXPECT_TRUE(m_carrier.Log().empty());
}

// Every request code of the class with a stated length and a null buffer is a wrong size, and
// nothing reaches the carrier.
TEST_F(VdDspC55xTest, ANullBufferOfAStatedLengthIsAWrongSizeForEveryCode)
{
    const struct
    {
        DWORD nCode;
        DWORD cbRequest;
        DWORD cbReply;
    } rows[] = {
        {ZORDSP_IO_LOAD_KERNEL, ZORDSP_HANDLE_ONLY_REQUEST_CB, ZORDSP_RESULT_REPLY_CB},
        {ZORDSP_IO_START_PROGRAM, ZORDSP_START_PROGRAM_REQUEST_CB, ZORDSP_RESULT_REPLY_CB},
        {ZORDSP_IO_DOWNLOAD_PROGRAM_BLOCK, ZORDSP_DOWNLOAD_BLOCK_REQUEST_CB, ZORDSP_RESULT_REPLY_CB},
        {ZORDSP_IO_HW_RESET_ON, ZORDSP_HANDLE_ONLY_REQUEST_CB, ZORDSP_RESULT_REPLY_CB},
        {ZORDSP_IO_DOWNLOAD_PROGRAM_IMAGE, ZORDSP_DOWNLOAD_IMAGE_REQUEST_CB, ZORDSP_RESULT_REPLY_CB},
        {ZORDSP_IO_RESTART_PROGRAM, ZORDSP_HANDLE_ONLY_REQUEST_CB, ZORDSP_RESULT_REPLY_CB},
        {ZORDSP_IO_READ_HPI, ZORDSP_HPI_WINDOW_REQUEST_CB, ZORDSP_RESULT_REPLY_CB},
        {ZORDSP_IO_WRITE_HPI, ZORDSP_HPI_WINDOW_REQUEST_CB, ZORDSP_RESULT_REPLY_CB},
        {ZORDSP_IO_GET_DSP_TYPE, ZORDSP_HANDLE_ONLY_REQUEST_CB, ZORDSP_DSP_TYPE_REPLY_CB},
    };
    const DWORD hDevice = m_pDsp->GetHandle();
    for (const auto& row : rows)
    {
        std::vector<BYTE> request(row.cbRequest, 0);
        memcpy(&request[ZOR_IO_REQUEST_HANDLE_OFFSET], &hDevice, sizeof(hDevice));
        std::vector<BYTE> reply(row.cbReply, 0xEE);
        for (int nMissing = 0; nMissing < 2; ++nMissing)
        {
            OsaIrp irp = {row.nCode,
                          nMissing == 0 ? nullptr : request.data(),
                          nMissing == 1 ? nullptr : reply.data(),
                          row.cbRequest,
                          row.cbReply,
                          0,
                          0x55,
                          0x77};
            EXPECT_EQ(OSA_IRP_STATUS_BAD_LENGTH, VdIoctlDispatcher::Dispatch(&m_root, &irp))
                << std::hex << row.nCode << " " << nMissing;
            EXPECT_EQ(0u, irp.m_nBytesReturned);
            EXPECT_EQ(std::vector<BYTE>(row.cbReply, 0xEE), reply);
        }
    }
    EXPECT_TRUE(m_carrier.Log().empty());
}
} // namespace
