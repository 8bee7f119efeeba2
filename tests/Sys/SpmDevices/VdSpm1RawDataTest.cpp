// The firmware's transparent-data receiver and sender on a started program with recording
// functions: the commands word for word, the received blocks as the FIFO stores them and a read
// concatenates them, the sender's pieces, the overruns and each refusal.
#include <cstdint>
#include <cstring>
#include <vector>

#include <ZorAttributes.h>
#include <ZorRawDataIoctl.h>
#include "Sys/DeviceCore/VdFsFifo.h"
#include "Sys/SpmDevices/VdSpm1RawDataRc.h"
#include "Sys/SpmDevices/VdSpm1RawDataReceiver.h"
#include "Sys/SpmDevices/VdSpm1RawDataSender.h"
#include "Sys/SpmDevices/VdSpmLogicalDeviceRc.h"
#include "tests/Sys/SpmDevices/SpmDeviceFixture.h"

namespace
{
constexpr DWORD PIPE = 0x1234;
constexpr WORD NOTIFY_DATA = 135;
constexpr WORD NOTIFY_TAKEN = 138;
constexpr WORD NOTIFY_SENT = 139;

DWORD AddressOf(const void* p)
{
    return static_cast<DWORD>(reinterpret_cast<uintptr_t>(p));
}

class SpmRawDataTest : public SpmDeviceFixture
{
protected:
    ZorRc Connect(VdLogicalDevice* pDevice, LONG eInterface, LONG nCapacity)
    {
        std::vector<BYTE> mask(32, 0);
        mask[0] = 0x03;
        return OnApp([&] { return pDevice->OnConnect(eInterface, PIPE, nCapacity, mask.data(), 32); });
    }
    ZorRc SetAttribute(VdDevice* pDevice, DWORD nId, DWORD nValue)
    {
        return OnApp([&] { return pDevice->SetAttributeValue(nId, &nValue, sizeof(nValue)); });
    }
    DWORD Attribute(VdDevice* pDevice, DWORD nId)
    {
        DWORD nValue = 0xDEAD;
        DWORD cbReturned = 0;
        EXPECT_EQ(
            0u, OnApp([&] { return pDevice->GetAttributeValue(nId, &nValue, sizeof(nValue), &cbReturned); }));
        return nValue;
    }
    // A receiver made, connected on a 128 kbit/s pipe and enabled.
    VdSpm1RawDataReceiver* WorkingReceiver()
    {
        VdSpm1RawDataReceiver* pDevice = Make<VdSpm1RawDataReceiver>(ZOR_DEVICE_DATA_RAW_RECEIVER);
        if (pDevice != nullptr)
        {
            EXPECT_EQ(0u, Connect(pDevice, 0, 128));
            EXPECT_EQ(0u, OnApp([&] { return pDevice->Enable(); }));
            (void)DeviceEvents();
            ForgetSent();
        }
        return pDevice;
    }
    // A data notification of format 0: the status word, then the octets two to a word.
    void SendBlock(VdLogicalDevice* pDevice, BYTE nStatus, const std::vector<BYTE>& octets)
    {
        std::vector<WORD> words = {nStatus};
        for (size_t i = 0; i < octets.size(); i += 2)
        {
            const WORD nHigh = i + 1 < octets.size() ? octets[i + 1] : 0;
            words.push_back(static_cast<WORD>(octets[i] | (nHigh << 8)));
        }
        Notify(static_cast<WORD>(pDevice->m_iLocalDevId), NOTIFY_DATA, 0, words, octets.size() % 2 != 0);
        RunCard();
    }
    struct Read
    {
        DWORD nResult;
        DWORD cbOctets;
        DWORD bEndOfBlock;
        std::vector<BYTE> data;
    };
    Read ReadRequest(VdDevice* pDevice, DWORD cbBuffer)
    {
        Read read = {0, 0, 0, std::vector<BYTE>(cbBuffer, 0)};
        const Answer answer = Request(pDevice, ZORRAWDATA_IO_READ_DATA,
                                      Record(28, {{20, cbBuffer}, {24, AddressOf(read.data.data())}}), 20);
        EXPECT_EQ(0, answer.nStatus);
        read.nResult = answer.Result();
        memcpy(&read.cbOctets, &answer.reply[8], 4);
        memcpy(&read.bEndOfBlock, &answer.reply[12], 4);
        return read;
    }
    static std::vector<BYTE> Octets(size_t cb, BYTE nFirst)
    {
        std::vector<BYTE> octets(cb);
        for (size_t i = 0; i < cb; ++i)
        {
            octets[i] = static_cast<BYTE>(nFirst + i);
        }
        return octets;
    }

    // A sender made, connected (the firmware answers its buffer size) and enabled.
    VdSpm1RawDataSender* WorkingSender(WORD cbPingPong)
    {
        m_script.replies[ZORSPM1_IO_GET_BUFFER_SIZE] = {0, cbPingPong};
        VdSpm1RawDataSender* pDevice = Make<VdSpm1RawDataSender>(ZOR_DEVICE_DATA_RAW_SENDER);
        if (pDevice != nullptr)
        {
            EXPECT_EQ(0u, Connect(pDevice, 1, 64));
            EXPECT_EQ(0u, OnApp([&] { return pDevice->Enable(); }));
            (void)DeviceEvents();
            ForgetSent();
        }
        return pDevice;
    }
    Answer SendRequest(VdDevice* pDevice, const std::vector<BYTE>& data, DWORD nTag, DWORD cbLength)
    {
        const Answer answer = Request(
            pDevice, ZORRAWDATA_IO_SEND_DATA,
            Record(36, {{20, cbLength}, {24, nTag}, {32, data.empty() ? 0 : AddressOf(data.data())}}), 12);
        RunCard();
        return answer;
    }
    // The octet counts of the data pieces the sender handed the firmware since the last look (a
    // piece without the last-part flag reaches the program as a part, not as a command).
    std::vector<size_t> Pieces(VdLogicalDevice* pDevice)
    {
        std::vector<size_t> pieces;
        const std::vector<ZorCard::DspFirmwarePart>& parts = m_firmware.Parts();
        for (size_t i = m_nPartsSeen; i < parts.size(); ++i)
        {
            if ((parts[i].nCodeWord & 0x0FFF) == ZORSPM1_IO_SEND_DATA &&
                parts[i].nHandle == static_cast<std::uint16_t>(pDevice->m_iLocalDevId))
            {
                pieces.push_back(parts[i].nBytes);
            }
        }
        m_nPartsSeen = parts.size();
        return pieces;
    }
    size_t m_nPartsSeen = 0;
    void TakePiece(VdLogicalDevice* pDevice)
    {
        Notify(static_cast<WORD>(pDevice->m_iLocalDevId), NOTIFY_TAKEN, 0x0707, {});
        RunCard();
    }
};

// --- Receiver ---------------------------------------------------------------------------------------

// The FIFO is n time slots (64 kbit/s each) times attribute 8 octets and 8 / 16 blocks; a pipe
// without a time slot, a FIFO above the cap and one whose size does not fit 32 bits fail the
// connect with reason 9 before anything is sent and leave no FIFO.
TEST_F(SpmRawDataTest, ConnectSizesTheFifoOrRefusesItBeforeAnythingIsSent)
{
    struct Case
    {
        LONG nCapacity;
        DWORD nOctetsPerSlot; // 0: the default
        ZorRc rcExpected;
        DWORD nBlocks;
        DWORD cbOctets;
    };
    const Case cases[] = {
        {128, 0, 0, 512, 8192},
        {128, 1024, 0, 128, 2048},
        {64 * 64, 1024, 0, 64 * 64, 64 * 1024},
        {32, 0, VD_RC_SPM_RAW_RX_CONNECT_NO_TIMESLOT, 0, 0},
        {64 * 1025, 4096, VD_RC_SPM_RAW_RX_CONNECT_FIFO_TOO_LARGE, 0, 0},
        {64 * 65537, 65536, VD_RC_SPM_RAW_RX_CONNECT_FIFO_TOO_LARGE, 0, 0},
    };
    for (const Case& c : cases)
    {
        VdSpm1RawDataReceiver* pDevice = Make<VdSpm1RawDataReceiver>(ZOR_DEVICE_DATA_RAW_RECEIVER);
        ASSERT_NE(nullptr, pDevice);
        if (c.nOctetsPerSlot != 0)
        {
            ASSERT_EQ(0u, SetAttribute(pDevice, ZOR_ATTR_RAWDATA_OCTETS_PER_TIMESLOT, c.nOctetsPerSlot));
        }
        ForgetSent();
        EXPECT_EQ(c.rcExpected, Connect(pDevice, 0, c.nCapacity)) << "capacity " << c.nCapacity;
        const std::vector<std::vector<WORD>> connects = SentOf(pDevice->m_iLocalDevId, ZORDSP_SDK_IO_CONNECT);
        if (c.rcExpected != 0)
        {
            EXPECT_EQ(nullptr, pDevice->GetFifo());
            EXPECT_TRUE(connects.empty());
        }
        else
        {
            ASSERT_NE(nullptr, pDevice->GetFifo());
            EXPECT_EQ(c.nBlocks, pDevice->GetFifo()->GetMaxFrames());
            EXPECT_EQ(c.cbOctets, pDevice->GetFifo()->GetOctetBufferSize());
            EXPECT_EQ(1u, connects.size());
        }
        ASSERT_EQ(0u, CloseDevice(pDevice));
    }
}

// Attribute 8 takes 16-65536; any other value is refused and changes nothing.
TEST_F(SpmRawDataTest, OctetsPerTimeslotOutsideTheRangeChangeNothing)
{
    VdSpm1RawDataReceiver* pDevice = Make<VdSpm1RawDataReceiver>(ZOR_DEVICE_DATA_RAW_RECEIVER);
    ASSERT_NE(nullptr, pDevice);
    struct Case
    {
        DWORD nValue;
        ZorRc rcExpected;
        DWORD nAfter;
    };
    const Case cases[] = {{16, 0, 16},
                          {15, VD_RC_SPM_RAW_RX_ATTR_SET_RANGE, 16},
                          {0, VD_RC_SPM_RAW_RX_ATTR_SET_RANGE, 16},
                          {65536, 0, 65536},
                          {65537, VD_RC_SPM_RAW_RX_ATTR_SET_RANGE, 65536},
                          {0xFFFFFFFF, VD_RC_SPM_RAW_RX_ATTR_SET_RANGE, 65536}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.rcExpected, SetAttribute(pDevice, ZOR_ATTR_RAWDATA_OCTETS_PER_TIMESLOT, c.nValue));
        EXPECT_EQ(c.nAfter, Attribute(pDevice, ZOR_ATTR_RAWDATA_OCTETS_PER_TIMESLOT)) << c.nValue;
    }
}

// The init blocks word for word: the receiver's init octet, both init words' low halves and the
// format; the sender's init octet, init word and format. A format above 4 sends nothing.
TEST_F(SpmRawDataTest, InitBlocksWordForWord)
{
    VdSpm1RawDataReceiver* pReceiver = WorkingReceiver();
    VdSpm1RawDataSender* pSender = WorkingSender(160);
    ASSERT_NE(nullptr, pReceiver);
    ASSERT_NE(nullptr, pSender);
    Answer answer = Request(pReceiver, ZORRAWDATA_IO_RECEIVER_INIT,
                            Record(34, {{20, 3}, {24, 0x99AB}, {26, 0x12345678}, {30, 0xCAFEBEEF}}), 12);
    EXPECT_EQ(0u, answer.Result());
    EXPECT_EQ((std::vector<std::vector<WORD>>{{0xAB, 0x5678, 0xBEEF, 3}}),
              SentOf(pReceiver->m_iLocalDevId, ZORSPM1_IO_INIT));
    answer =
        Request(pSender, ZORRAWDATA_IO_SENDER_INIT, Record(30, {{20, 2}, {24, 0x55}, {26, 0xABCD1234}}), 12);
    EXPECT_EQ(0u, answer.Result());
    EXPECT_EQ((std::vector<std::vector<WORD>>{{0x55, 0x1234, 2}}),
              SentOf(pSender->m_iLocalDevId, ZORSPM1_IO_INIT));

    answer = Request(pReceiver, ZORRAWDATA_IO_RECEIVER_INIT, Record(34, {{20, 5}}), 12);
    EXPECT_EQ(VD_RC_SPM_DATA_FORMAT, answer.Result());
    answer = Request(pSender, ZORRAWDATA_IO_SENDER_INIT, Record(30, {{20, 5}}), 12);
    EXPECT_EQ(VD_RC_SPM_DATA_FORMAT, answer.Result());
    EXPECT_TRUE(SentOf(pReceiver->m_iLocalDevId, ZORSPM1_IO_INIT).empty());
    EXPECT_TRUE(SentOf(pSender->m_iLocalDevId, ZORSPM1_IO_INIT).empty());
}

// Format 1 has one header octet (the data starts in word 0's high byte), the others two; the
// padded flag drops the last octet.
TEST_F(SpmRawDataTest, TheFormatDecidesWhereTheOctetsStart)
{
    struct Case
    {
        DWORD nFormat;
        bool bPadded;
        std::vector<BYTE> expected;
    };
    const Case cases[] = {
        {1, true, {0x11, 0x22, 0x33, 0x44}},
        {1, false, {0x11, 0x22, 0x33, 0x44, 0x55}},
        {0, true, {0x22, 0x33, 0x44}},
        {4, false, {0x22, 0x33, 0x44, 0x55}},
    };
    for (const Case& c : cases)
    {
        VdSpm1RawDataReceiver* pDevice = WorkingReceiver();
        ASSERT_NE(nullptr, pDevice);
        ASSERT_EQ(0u,
                  Request(pDevice, ZORRAWDATA_IO_RECEIVER_INIT, Record(34, {{20, c.nFormat}}), 12).Result());
        Notify(static_cast<WORD>(pDevice->m_iLocalDevId), NOTIFY_DATA, 0, {0x1100, 0x3322, 0x5544},
               c.bPadded);
        RunCard();
        const Read read = ReadRequest(pDevice, 16);
        EXPECT_EQ(0u, read.nResult);
        ASSERT_EQ(c.expected.size(), read.cbOctets) << "format " << c.nFormat;
        EXPECT_EQ(c.expected, std::vector<BYTE>(read.data.begin(), read.data.begin() + read.cbOctets));
        ASSERT_EQ(0u, CloseDevice(pDevice));
    }
}

// A read concatenates unmarked blocks up to and including the first marked one as far as whole
// blocks fit; a block that does not fit stays for the next read.
TEST_F(SpmRawDataTest, AReadConcatenatesBlocksUpToTheMarkedOne)
{
    struct Case
    {
        DWORD cbBuffer;
        DWORD cbFirstRead;
        DWORD bEndOfBlock;
        DWORD cbSecondRead;
    };
    const Case cases[] = {{100, 35, 1, 0}, {25, 20, 0, 15}};
    for (const Case& c : cases)
    {
        VdSpm1RawDataReceiver* pDevice = WorkingReceiver();
        ASSERT_NE(nullptr, pDevice);
        SendBlock(pDevice, 0, Octets(10, 0));
        SendBlock(pDevice, 0, Octets(10, 10));
        SendBlock(pDevice, 0, Octets(10, 20));
        SendBlock(pDevice, 1, Octets(5, 30));
        Read read = ReadRequest(pDevice, c.cbBuffer);
        EXPECT_EQ(0u, read.nResult);
        EXPECT_EQ(c.cbFirstRead, read.cbOctets) << "buffer " << c.cbBuffer;
        EXPECT_EQ(c.bEndOfBlock, read.bEndOfBlock);
        read.data.resize(read.cbOctets);
        EXPECT_EQ(Octets(c.cbFirstRead, 0), read.data);
        read = ReadRequest(pDevice, c.cbBuffer);
        if (c.cbSecondRead == 0)
        {
            EXPECT_EQ(1u, read.nResult);
        }
        else
        {
            EXPECT_EQ(c.cbSecondRead, read.cbOctets);
            EXPECT_EQ(1u, read.bEndOfBlock);
            read.data.resize(read.cbOctets);
            EXPECT_EQ(Octets(c.cbSecondRead, 20), read.data);
        }
        ASSERT_EQ(0u, CloseDevice(pDevice));
    }
}

// A first block longer than the buffer: reason 28, 0 octets, its start in the buffer, the block gone.
TEST_F(SpmRawDataTest, AFirstBlockLongerThanTheBufferIsCutAndGone)
{
    VdSpm1RawDataReceiver* pDevice = WorkingReceiver();
    ASSERT_NE(nullptr, pDevice);
    SendBlock(pDevice, 0, Octets(300, 0));
    Read read = ReadRequest(pDevice, 100);
    EXPECT_EQ(static_cast<DWORD>(ZOR_E_BUFFER_TO_SMALL), ZorRcGetReason(read.nResult));
    EXPECT_EQ(0u, read.cbOctets);
    EXPECT_EQ(Octets(100, 0), read.data);
    EXPECT_EQ(1u, ReadRequest(pDevice, 100).nResult);
}

// A data notification without octets but with a status marks the newest stored block; with no
// block stored the mark is dropped.
TEST_F(SpmRawDataTest, AStatusWithoutOctetsMarksTheNewestBlock)
{
    VdSpm1RawDataReceiver* pDevice = WorkingReceiver();
    ASSERT_NE(nullptr, pDevice);
    const WORD hDevice = static_cast<WORD>(pDevice->m_iLocalDevId);
    Notify(hDevice, NOTIFY_DATA, 0, {0x0001});
    RunCard();
    EXPECT_EQ(0u, pDevice->GetFifo()->GetFramesInUse());
    SendBlock(pDevice, 0, Octets(4, 0));
    SendBlock(pDevice, 0, Octets(4, 4));
    SendBlock(pDevice, 0, Octets(4, 8));
    // The second block ends a unit once the firmware marks it after its octets.
    Notify(hDevice, NOTIFY_DATA, 0, {0x0002});
    RunCard();
    Read read = ReadRequest(pDevice, 64);
    EXPECT_EQ(12u, read.cbOctets);
    EXPECT_EQ(1u, read.bEndOfBlock) << "the newest block carries the mark";
}

// Every block is stored before its event; a block whose event cannot be posted stays and is
// counted; a full FIFO refuses only the new block, counts it and reports the overrun.
TEST_F(SpmRawDataTest, OverrunsDropOnlyTheNewBlock)
{
    VdSpm1RawDataReceiver* pDevice = Make<VdSpm1RawDataReceiver>(ZOR_DEVICE_DATA_RAW_RECEIVER);
    ASSERT_NE(nullptr, pDevice);
    // 64 kbit/s, 32 octets a time slot: two blocks of together at most 31 octets.
    ASSERT_EQ(0u, SetAttribute(pDevice, ZOR_ATTR_RAWDATA_OCTETS_PER_TIMESLOT, 32));
    ASSERT_EQ(0u, Connect(pDevice, 0, 64));
    ASSERT_EQ(0u, OnApp([&] { return pDevice->Enable(); }));
    (void)DeviceEvents();
    pDevice->m_nRequestTag = 0x44;
    SendBlock(pDevice, 0, Octets(10, 0));
    SendBlock(pDevice, 0, Octets(10, 10));
    SendBlock(pDevice, 0, Octets(10, 20));
    const std::vector<EventRecord> events = DeviceEvents();
    ASSERT_EQ(2u, events.size());
    EXPECT_EQ(0, events[0].m_nEventCode);
    EXPECT_EQ(0x44, events[0].m_nParam1);
    EXPECT_EQ(1, events[1].m_nEventCode);
    EXPECT_EQ(0x44, events[1].m_nParam1);
    EXPECT_EQ(1, events[1].m_nParam2) << "blocks lost so far";
    EXPECT_EQ(1u, pDevice->GetLostBlockCount());
    const Read read = ReadRequest(pDevice, 64);
    EXPECT_EQ(20u, read.cbOctets);
    EXPECT_EQ(Octets(20, 0), std::vector<BYTE>(read.data.begin(), read.data.begin() + 20))
        << "the stored blocks stay";
}

TEST_F(SpmRawDataTest, ABlockWhoseEventCannotBePostedIsKept)
{
    VdSpm1RawDataReceiver* pDevice = WorkingReceiver();
    ASSERT_NE(nullptr, pDevice);
    // Fill the event queue.
    for (DWORD i = 0; i < EVENT_QUEUE_RECORDS + 4; ++i)
    {
        RunApplication([&] { (void)pDevice->PostEvent(0, 3, 0); });
    }
    SendBlock(pDevice, 0, Octets(6, 0));
    EXPECT_EQ(1u, pDevice->GetLostEventCount());
    EXPECT_EQ(0u, pDevice->GetLostBlockCount());
    (void)DeviceEvents();
    const Read read = ReadRequest(pDevice, 64);
    EXPECT_EQ(6u, read.cbOctets);
}

// Notifications 158 and 159 post events 2 and 3 with the notification's task reference.
TEST_F(SpmRawDataTest, PathEnableAndDisableAreReported)
{
    VdSpm1RawDataReceiver* pReceiver = WorkingReceiver();
    VdSpm1RawDataSender* pSender = WorkingSender(160);
    ASSERT_NE(nullptr, pReceiver);
    ASSERT_NE(nullptr, pSender);
    for (VdLogicalDevice* pDevice : std::vector<VdLogicalDevice*>{pReceiver, pSender})
    {
        Notify(static_cast<WORD>(pDevice->m_iLocalDevId), 158, 0x31, {});
        Notify(static_cast<WORD>(pDevice->m_iLocalDevId), 159, 0x32, {});
        RunCard();
        const std::vector<EventRecord> events = DeviceEvents();
        ASSERT_EQ(2u, events.size());
        EXPECT_EQ(2, events[0].m_nEventCode);
        EXPECT_EQ(0x31, events[0].m_nParam1);
        EXPECT_EQ(3, events[1].m_nEventCode);
        EXPECT_EQ(0x32, events[1].m_nParam1);
    }
}

// --- Sender -----------------------------------------------------------------------------------------

// The connect asks the buffer size; a reply of the wrong size is reason 15, a refusal the
// firmware's reason.
TEST_F(SpmRawDataTest, TheSenderConnectTakesTheFirmwaresBufferSize)
{
    struct Case
    {
        std::vector<WORD> reply;
        DWORD nReason; // 0: success
        WORD cbExpected;
    };
    const Case cases[] = {{{0, 160}, 0, 160}, {{0}, 15, 0}, {{0, 1, 2}, 15, 0}, {{0x0207, 160}, 7, 0}};
    for (const Case& c : cases)
    {
        m_script.replies[ZORSPM1_IO_GET_BUFFER_SIZE] = c.reply;
        VdSpm1RawDataSender* pDevice = Make<VdSpm1RawDataSender>(ZOR_DEVICE_DATA_RAW_SENDER);
        ASSERT_NE(nullptr, pDevice);
        ForgetSent();
        const ZorRc rc = Connect(pDevice, 1, 64);
        EXPECT_EQ(c.nReason, ZorRcGetReason(rc));
        EXPECT_EQ(c.nReason == 0, ZOR_SUCCESS(rc));
        EXPECT_EQ(c.cbExpected, pDevice->GetPingPongSize());
        const std::vector<ZorCard::DspFirmwareCommand> sent = Sent(pDevice->m_iLocalDevId);
        ASSERT_EQ(2u, sent.size());
        EXPECT_EQ(ZORDSP_SDK_IO_CONNECT, sent[0].nCode);
        EXPECT_EQ(ZORSPM1_IO_GET_BUFFER_SIZE, sent[1].nCode);
        EXPECT_TRUE(sent[1].bytes.empty());
        ASSERT_EQ(0u, CloseDevice(pDevice));
    }
}

// A block goes out in pieces of the buffer size, the last two halves of a rest below twice the
// size; the request ends when the firmware took the last piece (event 1 when allowed), and the
// next queued block starts.
TEST_F(SpmRawDataTest, ABlockGoesOutInPiecesOfTheBufferSize)
{
    struct Case
    {
        DWORD bGenerateEvents;
        DWORD cbBlock;
        std::vector<size_t> pieces;
    };
    const Case cases[] = {{1, 1000, {160, 160, 160, 160, 160, 100, 100}},
                          {0, 1000, {160, 160, 160, 160, 160, 100, 100}},
                          {1, 160, {160}},
                          {1, 161, {80, 81}},
                          {1, 2048, {160, 160, 160, 160, 160, 160, 160, 160, 160, 160, 160, 144, 144}}};
    for (const Case& c : cases)
    {
        VdSpm1RawDataSender* pDevice = WorkingSender(160);
        ASSERT_NE(nullptr, pDevice);
        ASSERT_EQ(0u, SetAttribute(pDevice, 8, c.bGenerateEvents));
        const std::vector<BYTE> block = Octets(c.cbBlock, 1);
        const std::vector<BYTE> next = Octets(7, 0x80);
        ASSERT_EQ(0u, SendRequest(pDevice, block, 0x51, c.cbBlock).Result());
        ASSERT_EQ(0u, SendRequest(pDevice, next, 0x52, 7).Result());
        std::vector<size_t> sizes;
        for (size_t i = 0; i < c.pieces.size(); ++i)
        {
            for (size_t cbPiece : Pieces(pDevice))
            {
                sizes.push_back(cbPiece);
            }
            EXPECT_TRUE(DeviceEvents().empty()) << "no event before the last piece was taken";
            TakePiece(pDevice);
        }
        EXPECT_EQ(c.pieces, sizes) << "block of " << c.cbBlock;
        const std::vector<EventRecord> events = DeviceEvents();
        ASSERT_EQ(c.bGenerateEvents != 0 ? 1u : 0u, events.size());
        if (!events.empty())
        {
            EXPECT_EQ(1, events[0].m_nEventCode);
            EXPECT_EQ(0x0707, events[0].m_nParam1);
            EXPECT_EQ(pDevice->m_iLocalDevId, events[0].m_nParam2);
        }
        EXPECT_EQ(std::vector<size_t>{7}, Pieces(pDevice)) << "the next block starts";
        ASSERT_EQ(0u, CloseDevice(pDevice));
    }
}

// While the firmware's buffer size is 0 a send request is refused with reason 9 and queues
// nothing; too long a block is reason 30, an empty one reason 13.
TEST_F(SpmRawDataTest, SendRequestsThatQueueNothing)
{
    struct Case
    {
        WORD cbPingPong;
        DWORD cbLength;
        ZorRc rcExpected;
    };
    const Case cases[] = {{0, 10, VD_RC_SPM_RAW_TX_SEND_NO_BUFFER_SIZE},
                          {160, 2049, VD_RC_SPM_RAW_TX_SEND_TOO_LONG},
                          {160, 0, VD_RC_SPM_RAW_TX_SEND_BUFFER}};
    for (const Case& c : cases)
    {
        VdSpm1RawDataSender* pDevice = WorkingSender(c.cbPingPong);
        ASSERT_NE(nullptr, pDevice);
        const std::vector<BYTE> block = Octets(2049, 0);
        EXPECT_EQ(c.rcExpected, SendRequest(pDevice, block, 1, c.cbLength).Result());
        EXPECT_TRUE(Pieces(pDevice).empty());
        EXPECT_EQ(0u, pDevice->GetVdIrpQueueLength(0));
        ASSERT_EQ(0u, CloseDevice(pDevice));
    }
}

// A flush ends the request and clears the remainder; the firmware's 138 for the piece it had is
// then ignored, and the next block starts from its own first octet.
TEST_F(SpmRawDataTest, AFlushClearsTheRemainderAndALate138IsIgnored)
{
    VdSpm1RawDataSender* pDevice = WorkingSender(160);
    ASSERT_NE(nullptr, pDevice);
    const std::vector<BYTE> block = Octets(1000, 0);
    ASSERT_EQ(0u, SendRequest(pDevice, block, 1, 1000).Result());
    ASSERT_EQ(1u, Pieces(pDevice).size());
    EXPECT_EQ(840, pDevice->GetRemaining());
    EXPECT_EQ(0u, Request(pDevice, ZORRAWDATA_IO_SENDER_FLUSH, Record(20, {}), 12).Result());
    EXPECT_EQ(0, pDevice->GetRemaining());
    EXPECT_EQ(nullptr, pDevice->GetNext());
    TakePiece(pDevice);
    EXPECT_TRUE(Pieces(pDevice).empty());
    EXPECT_TRUE(DeviceEvents().empty());
    const std::vector<BYTE> next = Octets(20, 0x40);
    ASSERT_EQ(0u, SendRequest(pDevice, next, 2, 20).Result());
    EXPECT_EQ(std::vector<size_t>{20}, Pieces(pDevice));
}

// A piece the processor refuses (its request path takes nothing) ends the request that waits for
// it: nothing remains, no event 1, and the next block starts from its own first octet. Refused as
// the first piece of a block, it also disables the sender; as a later piece, the sender works on.
TEST_F(SpmRawDataTest, APieceTheProcessorRefusesEndsItsRequest)
{
    struct Case
    {
        const char* pszName;
        size_t nPiecesTaken; // pieces the processor took before it refused one
        DWORD nStateAfter;
    };
    const Case cases[] = {{"first piece", 0, ZOR_DEVICE_STOPPED}, {"third piece", 2, ZOR_DEVICE_WORKING}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        VdSpm1RawDataSender* pDevice = WorkingSender(160);
        ASSERT_NE(nullptr, pDevice);
        (void)Pieces(pDevice);
        const std::vector<BYTE> block = Octets(1000, 0);
        if (c.nPiecesTaken == 0)
        {
            m_pDsp->SetVdIrpQueueLimit(0, 0);
        }
        ASSERT_EQ(0u, SendRequest(pDevice, block, 0x61, 1000).Result());
        for (size_t i = 0; i < c.nPiecesTaken; ++i)
        {
            EXPECT_EQ(std::vector<size_t>{160}, Pieces(pDevice));
            if (i + 1 == c.nPiecesTaken)
            {
                m_pDsp->SetVdIrpQueueLimit(0, 0);
            }
            TakePiece(pDevice);
        }
        EXPECT_TRUE(Pieces(pDevice).empty());
        EXPECT_EQ(0u, pDevice->GetVdIrpQueueLength(0)) << "the request ended";
        EXPECT_EQ(0, pDevice->GetRemaining());
        EXPECT_EQ(nullptr, pDevice->GetNext());
        EXPECT_EQ(c.nStateAfter, pDevice->GetState());
        m_pDsp->SetVdIrpQueueLimit(0, 64);
        EXPECT_TRUE(DeviceEvents().empty());
        TakePiece(pDevice);
        EXPECT_TRUE(Pieces(pDevice).empty()) << "a late 138 sends nothing";
        EXPECT_TRUE(DeviceEvents().empty());
        const std::vector<BYTE> next = Octets(20, 0x40);
        ASSERT_EQ(0u, SendRequest(pDevice, next, 0x62, 20).Result());
        EXPECT_EQ(std::vector<size_t>{20}, Pieces(pDevice));
        ASSERT_EQ(0u, CloseDevice(pDevice));
    }
}

// 139: event 0 with the number of requests still queued.
TEST_F(SpmRawDataTest, RunningOutOfDataReportsTheQueuedRequests)
{
    VdSpm1RawDataSender* pDevice = WorkingSender(160);
    ASSERT_NE(nullptr, pDevice);
    const std::vector<BYTE> block = Octets(100, 0);
    for (DWORD nTag : {1u, 2u, 3u})
    {
        ASSERT_EQ(0u, SendRequest(pDevice, block, nTag, 100).Result());
    }
    Notify(static_cast<WORD>(pDevice->m_iLocalDevId), NOTIFY_SENT, 0x21, {});
    RunCard();
    const std::vector<EventRecord> events = DeviceEvents();
    ASSERT_EQ(1u, events.size());
    EXPECT_EQ(0, events[0].m_nEventCode);
    EXPECT_EQ(0x21, events[0].m_nParam1);
    EXPECT_EQ(static_cast<LONG>(pDevice->GetVdIrpQueueLength(0)), events[0].m_nParam2);
    EXPECT_LE(2, events[0].m_nParam2);
}
} // namespace
