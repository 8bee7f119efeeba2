// The framer's line-interface requests and attributes 8-19 against the chip model on a line:
// the exact sizes of every request, where each reply puts its words, and what each request does
// to the chip and to what the far end receives.
#include <gtest/gtest.h>

#include <string.h>

#include <functional>
#include <string>
#include <vector>

#include <ZorAttributes.h>
#include <ZorT1E1Attributes.h>
#include <ZorT1E1Ioctl.h>
#include "Sys/DeviceCore/VdFalcRc.h"
#include "tests/Sys/DeviceCore/VdFalcLineFixture.h"

namespace
{
using ZorCard::FalcReg;
namespace FalcBit = ZorCard::FalcBit;

constexpr BYTE UNTOUCHED = 0xCC;

struct Sent
{
    LONG nStatus;
    DWORD cbReturned;
    std::vector<BYTE> reply;

    DWORD Word(size_t nOffset) const
    {
        DWORD nValue = 0;
        memcpy(&nValue, reply.data() + nOffset, sizeof(nValue));
        return nValue;
    }
    ZorRc Result() const { return Word(reply.size() - sizeof(ZorRc)); }
};

class VdFalcRequests : public FalcLineTest
{
protected:
    // A request of cbRequest bytes: the framer's handle at byte 16, then the words, then zeros. The
    // records sit one byte off alignment, as the driver may get them.
    Sent Send(DWORD nCode, DWORD cbRequest, DWORD cbReply, const std::vector<DWORD>& words = {},
              const void* pBlock = nullptr, DWORD cbBlock = 0)
    {
        std::vector<BYTE> request(cbRequest + 1, 0);
        const DWORD hFramer = m_pFalc->GetHandle();
        if (cbRequest >= 20)
        {
            memcpy(request.data() + 1 + 16, &hFramer, sizeof(hFramer));
        }
        for (size_t i = 0; i < words.size() && 20 + 4 * i + 4 <= cbRequest; ++i)
        {
            memcpy(request.data() + 1 + 20 + 4 * i, &words[i], sizeof(DWORD));
        }
        if (pBlock != nullptr)
        {
            memcpy(request.data() + 1 + 20, pBlock, cbBlock);
        }
        Sent sent = {0, 0, std::vector<BYTE>(cbReply + 1, UNTOUCHED)};
        OsaIrp irp = {nCode, request.data() + 1, sent.reply.data() + 1, cbRequest, cbReply, 0,
                      0,     FALC_TEST_OWNER};
        sent.nStatus = m_pFalc->OnIoControl(&irp);
        EXPECT_EQ(sent.nStatus, irp.m_nStatus);
        sent.cbReturned = irp.m_nBytesReturned;
        sent.reply.erase(sent.reply.begin());
        return sent;
    }
    BYTE Far(FalcReg reg) { return ReadFar(reg); }
    BYTE FarFrs0()
    {
        m_line.Advance(2);
        return ReadFar(FalcReg::Frs0);
    }
};

struct RequestRow
{
    const char* pszName;
    DWORD nCode;
    DWORD cbRequest;
    DWORD cbReply;
};

const RequestRow REQUEST_ROWS[] = {
    {"set line mode", ZORT1E1_IO_SET_LI_MODE, 24, 12},
    {"set T1 record", ZORT1E1_IO_SET_T1_CONFIGURATION, 80, 12},
    {"get T1 record", ZORT1E1_IO_GET_T1_CONFIGURATION, 20, 72},
    {"set E1 record", ZORT1E1_IO_SET_E1_CONFIGURATION, 76, 12},
    {"get E1 record", ZORT1E1_IO_GET_E1_CONFIGURATION, 20, 68},
    {"alarm on", ZORT1E1_IO_ALARM_ON, 24, 12},
    {"alarm off", ZORT1E1_IO_ALARM_OFF, 24, 12},
    {"line loop", ZORT1E1_IO_SET_LINE_LOOP, 24, 12},
    {"force resynchronisation", ZORT1E1_IO_FORCE_RESYNCH, 20, 12},
    {"layer-1 status", ZORT1E1_IO_GET_LAYER1_STATUS, 20, 16},
    {"transmit pin", ZORT1E1_IO_XMIT_PIN_CONTROL, 24, 12},
    {"line termination", ZORT1E1_IO_SET_LINE_TERMINATION, 24, 12},
    {"monitor mode", ZORT1E1_IO_SET_MONITOR_MODE, 24, 12},
    {"PRBS", ZORT1E1_IO_SET_E1_PRBS_CONFIG, 28, 12},
    {"single-bit defect", ZORT1E1_IO_INSERT_SINGLE_BIT_DEFECT, 24, 12},
};

// Every code has one request size and one reply size: any other is refused with status -7 before
// anything reaches the chip, and nothing is written into the reply. The right sizes are answered
// with status 0 and the whole reply.
TEST_F(VdFalcRequests, ExactSizesOfEveryCode)
{
    for (const RequestRow& row : REQUEST_ROWS)
    {
        SCOPED_TRACE(row.pszName);
        const DWORD aSizes[][2] = {{row.cbRequest + 4, row.cbReply},
                                   {row.cbRequest - 4, row.cbReply},
                                   {row.cbRequest, row.cbReply + 4},
                                   {row.cbRequest, row.cbReply - 4}};
        for (const auto& sizes : aSizes)
        {
            m_bus.ClearLog();
            const Sent sent = Send(row.nCode, sizes[0], sizes[1]);
            EXPECT_EQ(OSA_IRP_STATUS_BAD_LENGTH, sent.nStatus) << sizes[0] << "/" << sizes[1];
            EXPECT_EQ(0u, sent.cbReturned);
            EXPECT_EQ(std::vector<BYTE>(sizes[1], UNTOUCHED), sent.reply);
            EXPECT_FALC_LOG(FalcLog{}, BusLog());
        }
        const Sent sent = Send(row.nCode, row.cbRequest, row.cbReply);
        EXPECT_EQ(OSA_IRP_STATUS_ANSWERED, sent.nStatus);
        EXPECT_EQ(row.cbReply, sent.cbReturned);
    }
    // A code of the same family that the framer does not answer (the bit-access devices' own) goes
    // to the base, which knows it neither.
    EXPECT_EQ(OSA_IRP_STATUS_NOT_SUPPORTED, Send(ZorIoControlCode(0x9A8), 36, 12).nStatus);
}

// The configuration records: stored as sent, read back at byte 8 with the result after them; a
// read of a record not stored since the open leaves the record bytes as they were.
TEST_F(VdFalcRequests, ConfigurationRecords)
{
    ASSERT_EQ(ZOR_S_OK, m_pFalc->Close());
    ASSERT_EQ(ZOR_S_OK, m_pFalc->Open(FALC_TEST_OWNER, FALC_TEST_EVENT_SOURCE, &m_queue));
    Sent sent = Send(ZORT1E1_IO_GET_T1_CONFIGURATION, 20, 72);
    EXPECT_EQ(VD_RC_FALC_T1_READ_NOT_STORED, sent.Result());
    EXPECT_EQ(std::vector<BYTE>(68, UNTOUCHED),
              std::vector<BYTE>(sent.reply.begin(), sent.reply.begin() + 68));
    sent = Send(ZORT1E1_IO_GET_E1_CONFIGURATION, 20, 68);
    EXPECT_EQ(VD_RC_FALC_E1_READ_NOT_STORED, sent.Result());
    EXPECT_EQ(std::vector<BYTE>(64, UNTOUCHED),
              std::vector<BYTE>(sent.reply.begin(), sent.reply.begin() + 64));

    // A record that no set-up would take is stored all the same.
    T1ConfigRecord t1 = SampleT1();
    t1.eFrameFormat = 9;
    EXPECT_EQ(ZOR_S_OK, Send(ZORT1E1_IO_SET_T1_CONFIGURATION, 80, 12, {}, &t1, sizeof(t1)).Result());
    sent = Send(ZORT1E1_IO_GET_T1_CONFIGURATION, 20, 72);
    EXPECT_EQ(ZOR_S_OK, sent.Result());
    EXPECT_EQ(0, memcmp(&t1, sent.reply.data() + 8, sizeof(t1)));
    const E1ConfigRecord e1 = SampleE1();
    EXPECT_EQ(ZOR_S_OK, Send(ZORT1E1_IO_SET_E1_CONFIGURATION, 76, 12, {}, &e1, sizeof(e1)).Result());
    sent = Send(ZORT1E1_IO_GET_E1_CONFIGURATION, 20, 68);
    EXPECT_EQ(ZOR_S_OK, sent.Result());
    EXPECT_EQ(0, memcmp(&e1, sent.reply.data() + 8, sizeof(e1)));
    EXPECT_EQ(VD_RC_FALC_BAD_FRAME_FORMAT, Send(ZORT1E1_IO_SET_LI_MODE, 24, 12, {FA_LI_MODE_T1}).Result());
    EXPECT_EQ(VD_RC_FALC_LI_MODE_INVALID, Send(ZORT1E1_IO_SET_LI_MODE, 24, 12, {3}).Result());
    EXPECT_EQ(ZOR_S_OK, Send(ZORT1E1_IO_SET_LI_MODE, 24, 12, {FA_LI_MODE_E1}).Result());
    EXPECT_EQ(FA_LI_MODE_E1, m_pFalc->GetLiMode());
}

struct AlarmRow
{
    DWORD nAlarm;
    const char* pszRegister; // the transmit bit's register
    BYTE nBit;
    BYTE nFarFrs0; // what the far end receives while it is on (bits of interest)
    BYTE nFarMask;
};

// Each alarm's bit goes on and off; the far end receives the auxiliary pattern, AIS and the
// remote alarm; the alarm simulation stays inside the chip. An unknown alarm changes nothing.
TEST_F(VdFalcRequests, AlarmsOnAndOff)
{
    const AlarmRow rows[] = {
        {ZOR_T1E1_ALARM_AUXILIARY_PATTERN, "XSP.FMR5", 0x80, FalcBit::FRS0_AUXP, FalcBit::FRS0_AUXP},
        {ZOR_T1E1_ALARM_AIS, "FMR1", 0x01, FalcBit::FRS0_AIS, FalcBit::FRS0_AIS},
        {ZOR_T1E1_ALARM_REMOTE, "XSW.FMR4", 0x20, FalcBit::FRS0_RRA, FalcBit::FRS0_RRA},
        {ZOR_T1E1_ALARM_SIMULATION, "FMR0", 0x01, 0x00, 0xFF},
    };
    Settle();
    for (const AlarmRow& row : rows)
    {
        SCOPED_TRACE(row.pszRegister);
        m_bus.ClearLog();
        EXPECT_EQ(ZOR_S_OK, Send(ZORT1E1_IO_ALARM_ON, 24, 12, {row.nAlarm}).Result());
        char szOn[32];
        snprintf(szOn, sizeof(szOn), "M %s %.2X:%.2X", row.pszRegister, row.nBit, row.nBit);
        EXPECT_FALC_LOG(FalcLog{szOn}, Log());
        EXPECT_EQ(row.nBit, ChipRegister(row.pszRegister) & row.nBit);
        EXPECT_EQ(row.nFarFrs0, FarFrs0() & row.nFarMask);
        EXPECT_EQ(ZOR_S_OK, Send(ZORT1E1_IO_ALARM_OFF, 24, 12, {row.nAlarm}).Result());
        EXPECT_EQ(0, ChipRegister(row.pszRegister) & row.nBit);
        EXPECT_EQ(0x00, FarFrs0());
    }
    m_bus.ClearLog();
    EXPECT_EQ(VD_RC_FALC_ALARM_ON_TYPE_INVALID, Send(ZORT1E1_IO_ALARM_ON, 24, 12, {4}).Result());
    EXPECT_EQ(VD_RC_FALC_ALARM_OFF_TYPE_INVALID, Send(ZORT1E1_IO_ALARM_OFF, 24, 12, {4}).Result());
    EXPECT_FALC_LOG(FalcLog{}, Log());
    EXPECT_EQ(FA_E_INVALID_ALARM_TYPE, ZorRcGetReason(VD_RC_FALC_ALARM_ON_TYPE_INVALID));
}

// Each loop adds its own setting; only the loop type 0 takes them away. The local loop is the chip's
// own: with the far end's signal gone the framer still receives (its own) frames.
TEST_F(VdFalcRequests, LineLoops)
{
    Settle();
    struct Row
    {
        DWORD nLoop;
        FalcLog log;
    };
    const Row rows[] = {
        {ZOR_T1E1_LOOP_REMOTE, {"M LIM1 06:06"}},
        {ZOR_T1E1_LOOP_LOCAL, {"M LIM0 02:02"}},
        {ZOR_T1E1_LOOP_PAYLOAD, {"M FMR2 04:04"}},
        {ZOR_T1E1_LOOP_OFF, {"M LIM0 02:00", "M FMR2 04:00", "M LIM1 06:00"}},
        {ZOR_T1E1_LOOP_DUAL_RAIL, {"M LIM1 06:02"}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.nLoop);
        m_bus.ClearLog();
        EXPECT_EQ(ZOR_S_OK, Send(ZORT1E1_IO_SET_LINE_LOOP, 24, 12, {row.nLoop}).Result());
        EXPECT_FALC_LOG(row.log, Log());
    }
    EXPECT_EQ(0x02, ChipRegister("LIM1") & 0x06);

    // Remote loop, then local loop: both on.
    EXPECT_EQ(ZOR_S_OK, Send(ZORT1E1_IO_SET_LINE_LOOP, 24, 12, {ZOR_T1E1_LOOP_REMOTE}).Result());
    EXPECT_EQ(ZOR_S_OK, Send(ZORT1E1_IO_SET_LINE_LOOP, 24, 12, {ZOR_T1E1_LOOP_LOCAL}).Result());
    EXPECT_EQ(0x06, ChipRegister("LIM1") & 0x06);
    EXPECT_EQ(0x02, ChipRegister("LIM0") & 0x02);
    SetFarBits(FalcReg::Xpm2, FalcBit::XPM2_XLT, true);
    m_line.Advance(2);
    EXPECT_EQ(0x00, ChipRegister("FRS0"));

    m_bus.ClearLog();
    EXPECT_EQ(VD_RC_FALC_LOOP_TYPE_INVALID, Send(ZORT1E1_IO_SET_LINE_LOOP, 24, 12, {5}).Result());
    EXPECT_FALC_LOG(FalcLog{}, Log());
    EXPECT_EQ(ZOR_S_OK, Send(ZORT1E1_IO_SET_LINE_LOOP, 24, 12, {ZOR_T1E1_LOOP_OFF}).Result());
    m_line.Advance(2);
    EXPECT_EQ(FalcBit::FRS0_LOS, ChipRegister("FRS0") & FalcBit::FRS0_LOS);
}

// The forced resynchronisation: the bit set and cleared (T1: with bit 3); the chip searches the
// frames again. Without a line mode there is nothing to resynchronise.
TEST_F(VdFalcRequests, ForcedResynchronisation)
{
    Settle();
    EXPECT_EQ(ZOR_S_OK, Send(ZORT1E1_IO_FORCE_RESYNCH, 20, 12).Result());
    EXPECT_FALC_LOG((FalcLog{"M FMR0 02:02", "M FMR0 02:00"}), Log());
    EXPECT_EQ(FalcBit::FRS0_LFA, ChipRegister("FRS0"));
    m_line.Advance(4);
    EXPECT_EQ(0x00, ChipRegister("FRS0"));

    m_pFalc->StoreT1Config(SampleT1());
    ASSERT_EQ(ZOR_S_OK, m_pFalc->SetLiMode(FA_LI_MODE_T1));
    m_bus.ClearLog();
    EXPECT_EQ(ZOR_S_OK, Send(ZORT1E1_IO_FORCE_RESYNCH, 20, 12).Result());
    EXPECT_FALC_LOG((FalcLog{"M FMR0 0A:0A", "M FMR0 0A:00"}), Log());
}

using VdFalcWithoutLineMode = FalcModelTest;

TEST_F(VdFalcWithoutLineMode, NothingToResynchronise)
{
    EXPECT_EQ(VD_RC_FALC_RESYNC_LI_MODE, m_pFalc->ForceResync());
    EXPECT_FALC_LOG(FalcLog{}, Log());
}

// The layer-1 status is read from FRS0 at the request. It does not take the change from the
// once-a-second step: the step still posts it.
TEST_F(VdFalcRequests, Layer1StatusAtTheRequest)
{
    Settle();
    Sent sent = Send(ZORT1E1_IO_GET_LAYER1_STATUS, 20, 16);
    EXPECT_EQ(ZOR_T1E1_LAYER1_UP, sent.Word(8));
    EXPECT_EQ(ZOR_S_OK, sent.Word(12));
    EXPECT_FALC_LOG(FalcLog{"R FRS0=00"}, Log());

    SetFarBits(FalcReg::Xpm2, FalcBit::XPM2_XLT, true);
    m_line.Advance(2);
    sent = Send(ZORT1E1_IO_GET_LAYER1_STATUS, 20, 16);
    EXPECT_EQ(ZOR_T1E1_LAYER1_DOWN, sent.Word(8));
    EXPECT_EQ(1u, m_pFalc->GetReportedLayer1Status());
    ASSERT_EQ(ZOR_S_OK, RunSecond());
    bool bDown = false;
    for (const FalcEvent& event : TakeEvents())
    {
        bDown = bDown || event.first == ZOR_T1E1_EVENT_LAYER1_DEACTIVE;
    }
    EXPECT_TRUE(bDown);
}

// The transmit pin: 0 sets the line high impedance (the far end loses the signal), nonzero drives it.
TEST_F(VdFalcRequests, TransmitPin)
{
    Settle();
    EXPECT_EQ(ZOR_S_OK, Send(ZORT1E1_IO_XMIT_PIN_CONTROL, 24, 12, {0}).Result());
    EXPECT_FALC_LOG(FalcLog{"M XPM2 40:40"}, Log());
    EXPECT_EQ(FalcBit::FRS0_LOS, FarFrs0() & FalcBit::FRS0_LOS);
    m_bus.ClearLog();
    EXPECT_EQ(ZOR_S_OK, Send(ZORT1E1_IO_XMIT_PIN_CONTROL, 24, 12, {7}).Result());
    EXPECT_FALC_LOG(FalcLog{"M XPM2 40:00"}, Log());
    EXPECT_EQ(0x00, FarFrs0());
}

// The termination goes to the board, which applies the pulse shape; the board's refusal comes back.
TEST_F(VdFalcRequests, LineTermination)
{
    EXPECT_EQ(ZOR_S_OK, Send(ZORT1E1_IO_SET_LINE_TERMINATION, 24, 12, {ZOR_T1E1_TERM_75_OHM}).Result());
    EXPECT_FALC_LOG((FalcLog{"termination 2", "W XPM0=41", "W XPM1=42", "M XPM2 0F:06"}), Log());
    EXPECT_EQ(ZorMakeRc(90, 3, ZOR_E_INVALID_ARG),
              Send(ZORT1E1_IO_SET_LINE_TERMINATION, 24, 12, {4}).Result());
}

// The sequence bits of LCR1: both values are checked before the register is written.
TEST_F(VdFalcRequests, PseudoRandomBitSequence)
{
    struct Row
    {
        DWORD nMode;
        DWORD nValue;
        BYTE nBefore;
        ZorRc rc;
        BYTE nAfter;
    };
    const Row rows[] = {
        {ZOR_T1E1_PRBS_MONITOR, 0, 0x01, ZOR_S_OK, 0x80},
        {ZOR_T1E1_PRBS_TRANSMIT, 1, 0x01, ZOR_S_OK, 0x41},
        {ZOR_T1E1_PRBS_OFF, 1, 0xC1, ZOR_S_OK, 0x01},
        {ZOR_T1E1_PRBS_OFF, 0, 0xC1, ZOR_S_OK, 0x00},
        {3, 0, 0x01, VD_RC_FALC_PRBS_MODE_INVALID, 0x01},
        {ZOR_T1E1_PRBS_MONITOR, 2, 0x01, VD_RC_FALC_PRBS_VALUE_INVALID, 0x01},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(testing::Message() << row.nMode << "/" << row.nValue);
        ASSERT_EQ(ZOR_S_OK, m_pFalc->WriteReg8(FA_LCR1, row.nBefore));
        m_bus.ClearLog();
        EXPECT_EQ(row.rc, Send(ZORT1E1_IO_SET_E1_PRBS_CONFIG, 28, 12, {row.nMode, row.nValue}).Result());
        EXPECT_EQ(row.nAfter, ChipRegister("LCR1"));
        EXPECT_EQ(ZOR_SUCCESS(row.rc) ? 2u : 1u, Log().size()); // the read, and the write when it passes
    }
    EXPECT_EQ(FA_E_INVALID_LI_MODE, ZorRcGetReason(VD_RC_FALC_PRBS_MODE_INVALID));
}

// What the FALC-LH does not have.
TEST_F(VdFalcRequests, MonitorModeAndBitDefectAreNotThere)
{
    EXPECT_EQ(VD_RC_FALC_MONITOR_MODE_NOT_SUPPORTED, Send(ZORT1E1_IO_SET_MONITOR_MODE, 24, 12, {1}).Result());
    EXPECT_EQ(VD_RC_FALC_BIT_DEFECT_NOT_IMPLEMENTED,
              Send(ZORT1E1_IO_INSERT_SINGLE_BIT_DEFECT, 24, 12, {1}).Result());
    EXPECT_FALC_LOG(FalcLog{}, Log());
}

// --- Attributes -------------------------------------------------------------------------------

TEST_F(VdFalcRequests, AttributeTypes)
{
    struct Row
    {
        DWORD nId;
        DWORD nType;
    };
    const Row rows[] = {
        {ZOR_ATTR_T1E1_PULSE_MASK_0, ZOR_ATTR_TYPE_UINT32},
        {ZOR_ATTR_T1E1_PULSE_MASK_1, ZOR_ATTR_TYPE_UINT32},
        {ZOR_ATTR_T1E1_PULSE_MASK_2, ZOR_ATTR_TYPE_UINT32},
        {ZOR_ATTR_T1E1_PULSE_MASK_3, ZOR_ATTR_TYPE_UINT32},
        {ZOR_ATTR_T1E1_CHANNELIZED_ACCESS, ZOR_ATTR_TYPE_BOOL},
        {ZOR_ATTR_T1E1_SA_BIT_EVENTS, ZOR_ATTR_TYPE_BOOL},
        {ZOR_ATTR_T1E1_SECOND_EVENT, ZOR_ATTR_TYPE_BOOL},
        {ZOR_ATTR_T1E1_AUTOMATIC_RESET, ZOR_ATTR_TYPE_BOOL},
        {ZOR_ATTR_T1E1_INPUT_THRESHOLD, ZOR_ATTR_TYPE_UINT32},
        {ZOR_ATTR_T1E1_TR08, ZOR_ATTR_TYPE_BOOL},
        {ZOR_ATTR_T1E1_CHIP_OPTION, ZOR_ATTR_TYPE_BOOL},
        {ZOR_ATTR_T1E1_AUTOMATIC_RESYNC, ZOR_ATTR_TYPE_BOOL},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.nId);
        DWORD nType = 99, nSize = 99, bReadOnly = 99;
        EXPECT_EQ(ZOR_S_OK, m_pFalc->GetAttributeType(row.nId, &nType, &nSize, &bReadOnly));
        EXPECT_EQ(row.nType, nType);
        EXPECT_EQ(4u, nSize);
        EXPECT_EQ(0u, bReadOnly);
    }
    DWORD nType = 99, nSize = 99, bReadOnly = 99;
    EXPECT_EQ(VD_RC_FALC_ATTR_TYPE_UNKNOWN, m_pFalc->GetAttributeType(20, &nType, &nSize, &bReadOnly));
    EXPECT_EQ(ZOR_ATTR_TYPE_BINARY, nType);
    EXPECT_EQ(0u, nSize);
    EXPECT_EQ(1u, bReadOnly);
    EXPECT_EQ(ZOR_S_OK, m_pFalc->GetAttributeType(ZOR_ATTR_DEVICE_TYPE, &nType, &nSize, &bReadOnly));
    EXPECT_EQ(ZOR_ATTR_TYPE_UINT32, nType);
    EXPECT_EQ(1u, bReadOnly);
    EXPECT_EQ(ZOR_E_NOT_FOUND, ZorRcGetReason(VD_RC_FALC_ATTR_TYPE_UNKNOWN));
}

class VdFalcAttributes : public VdFalcRequests
{
protected:
    ZorRc Set(DWORD nId, DWORD nValue) { return m_pFalc->SetAttributeValue(nId, &nValue, sizeof(nValue)); }
    DWORD Get(DWORD nId, ZorRc rcExpected = ZOR_S_OK)
    {
        DWORD nValue = 0xDEADBEEF;
        DWORD cbReturned = 0;
        EXPECT_EQ(rcExpected, m_pFalc->GetAttributeValue(nId, &nValue, sizeof(nValue), &cbReturned)) << nId;
        EXPECT_EQ(4u, cbReturned) << nId;
        return nValue;
    }
};

// The pulse mask's four values over XPM0-XPM2: one replaced, the others written back as read;
// a value above 31 writes none.
TEST_F(VdFalcAttributes, PulseMaskValues)
{
    ASSERT_EQ(ZOR_S_OK, m_pFalc->SetTransmitPulseMask(1, 2, 3, 4));
    EXPECT_EQ(1u, Get(ZOR_ATTR_T1E1_PULSE_MASK_0));
    EXPECT_EQ(4u, Get(ZOR_ATTR_T1E1_PULSE_MASK_3));
    EXPECT_EQ(ZOR_S_OK, Set(ZOR_ATTR_T1E1_PULSE_MASK_2, 31));
    EXPECT_EQ(2u, Get(ZOR_ATTR_T1E1_PULSE_MASK_1));
    EXPECT_EQ(31u, Get(ZOR_ATTR_T1E1_PULSE_MASK_2));
    const BYTE abBefore[] = {ChipRegister("XPM0"), ChipRegister("XPM1"), ChipRegister("XPM2")};
    EXPECT_EQ(VD_RC_FALC_PULSE_MASK_INVALID, Set(ZOR_ATTR_T1E1_PULSE_MASK_1, 32));
    const BYTE abAfter[] = {ChipRegister("XPM0"), ChipRegister("XPM1"), ChipRegister("XPM2")};
    EXPECT_EQ(0, memcmp(abBefore, abAfter, sizeof(abBefore)));
}

// Channelized access writes FMR5 bit 3 only while the framer runs T1: in E1 the register is XSP,
// also after a T1 set-up made before the E1 one.
TEST_F(VdFalcAttributes, ChannelizedAccessInTheLineModeItBelongsTo)
{
    m_pFalc->StoreT1Config(SampleT1());
    ASSERT_EQ(ZOR_S_OK, m_pFalc->SetLiMode(FA_LI_MODE_T1));
    m_bus.ClearLog();
    EXPECT_EQ(ZOR_S_OK, Set(ZOR_ATTR_T1E1_CHANNELIZED_ACCESS, 1));
    EXPECT_FALC_LOG(FalcLog{"M XSP.FMR5 08:08"}, Log());
    EXPECT_EQ(ZOR_S_OK, Set(ZOR_ATTR_T1E1_CHANNELIZED_ACCESS, 0));
    EXPECT_EQ(0x00, ChipRegister("XSP.FMR5") & 0x08);

    ASSERT_EQ(ZOR_S_OK, m_pFalc->SetLiMode(FA_LI_MODE_E1));
    ASSERT_TRUE(m_pFalc->IsT1Active());
    const BYTE nXsp = ChipRegister("XSP.FMR5");
    m_bus.ClearLog();
    EXPECT_EQ(ZOR_S_OK, Set(ZOR_ATTR_T1E1_CHANNELIZED_ACCESS, 1));
    EXPECT_FALC_LOG(FalcLog{}, Log());
    EXPECT_EQ(nXsp, ChipRegister("XSP.FMR5"));
    EXPECT_EQ(1u, Get(ZOR_ATTR_T1E1_CHANNELIZED_ACCESS));
}

// The flags that are only stored, and the values read as stored.
TEST_F(VdFalcAttributes, StoredFlags)
{
    EXPECT_EQ(1u, Get(ZOR_ATTR_T1E1_SA_BIT_EVENTS)); // on after every open
    for (DWORD nId : {ZOR_ATTR_T1E1_SA_BIT_EVENTS, ZOR_ATTR_T1E1_SECOND_EVENT, ZOR_ATTR_T1E1_AUTOMATIC_RESET,
                      ZOR_ATTR_T1E1_TR08, ZOR_ATTR_T1E1_AUTOMATIC_RESYNC})
    {
        SCOPED_TRACE(nId);
        m_bus.ClearLog();
        EXPECT_EQ(ZOR_S_OK, Set(nId, 1));
        EXPECT_EQ(1u, Get(nId));
        EXPECT_EQ(ZOR_S_OK, Set(nId, 0));
        EXPECT_EQ(0u, Get(nId));
        EXPECT_FALC_LOG(FalcLog{}, Log()); // no Sa-bit access on: the masks stay
    }
}

// The input threshold in millivolts through LIM1's code; the chip option the FALC-LH does not have.
TEST_F(VdFalcAttributes, ThresholdAndChipOption)
{
    const DWORD aanSteps[][3] = {{450, 0x30, 500}, {150, 0x50, 200}, {1300, 0x00, 1200}};
    for (const auto& step : aanSteps)
    {
        EXPECT_EQ(ZOR_S_OK, Set(ZOR_ATTR_T1E1_INPUT_THRESHOLD, step[0]));
        EXPECT_EQ(step[1], ChipRegister("LIM1") & 0x70u) << step[0];
        EXPECT_EQ(step[2], Get(ZOR_ATTR_T1E1_INPUT_THRESHOLD)) << step[0];
    }
    EXPECT_EQ(0u, Get(ZOR_ATTR_T1E1_CHIP_OPTION, VD_RC_FALC_GET_CHIP_OPTION_NOT_SUPPORTED));
    EXPECT_EQ(VD_RC_FALC_SET_CHIP_OPTION_NOT_SUPPORTED, Set(ZOR_ATTR_T1E1_CHIP_OPTION, 1));
}

// Too small a value or an id the framer does not have; ids below 8 are the base's.
TEST_F(VdFalcAttributes, RefusedAttributes)
{
    DWORD nValue = 1;
    DWORD cbReturned = 99;
    EXPECT_EQ(VD_RC_FALC_ATTR_GET_SMALL,
              m_pFalc->GetAttributeValue(ZOR_ATTR_T1E1_TR08, &nValue, 3, &cbReturned));
    EXPECT_EQ(0u, cbReturned);
    EXPECT_EQ(VD_RC_FALC_ATTR_GET_UNKNOWN, m_pFalc->GetAttributeValue(20, &nValue, 4, &cbReturned));
    EXPECT_EQ(0u, cbReturned);
    EXPECT_EQ(VD_RC_FALC_ATTR_SET_SMALL, m_pFalc->SetAttributeValue(ZOR_ATTR_T1E1_TR08, &nValue, 3));
    EXPECT_EQ(VD_RC_FALC_ATTR_SET_UNKNOWN, m_pFalc->SetAttributeValue(20, &nValue, 4));
    EXPECT_EQ(static_cast<DWORD>(ZOR_DEVICE_LI_T1E1), Get(ZOR_ATTR_DEVICE_TYPE));
    EXPECT_EQ(ZOR_S_OK, Set(ZOR_ATTR_USER_DATA0, 0x1234));
    EXPECT_EQ(0x1234u, Get(ZOR_ATTR_USER_DATA0));
}
} // namespace
