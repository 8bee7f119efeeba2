/*
 * Brings up the ISAC transceiver, gives access to its registers and hands out received D-channel
 * frames. OnInit runs the base initialisation, prepares the frame FIFO and then tests a register
 * in reset and after it, stopping at the first failure. Register access goes through ReadIsac and
 * WriteIsac, which add the device's start address. The interrupt service inserts frames into the
 * FIFO and ReadFrame extracts them, so the two sides meet only there.
 */
#include "Sys/DeviceCore/VdIsac.h"

#include <new>

#include <ZorDeviceTypes.h>
#include "Osa/OsaTime.h"
#include "Sys/Core/VdRegisterBus.h"
#include "Sys/DeviceCore/VdFsFifo.h"
#include "Sys/DeviceCore/VdIsacRc.h"

const VdClassInfo VdIsac::s_ClassInfo = {"VdIsac", &VdIsac::Create, &VdHwDevice::s_ClassInfo, 0};

VdDevice* VdIsac::Create(VdDevice* pParent, DWORD /*nArgument*/)
{
    return CreateUnder<VdIsac>(pParent);
}

VdIsac::VdIsac()
    : m_pDChannelFifo(nullptr), m_nLineMode(VD_ISAC_LINE_MODE_0), m_nActivationState(0), m_nLastCiCommand(0),
      m_bLayer1Up(0), m_abRxFrame(), m_cbRxFrame(0), m_nRxStatus(0), m_nRxSequence(0), m_nRxLostFrames(0)
{
}

VdIsac::~VdIsac()
{
    delete m_pDChannelFifo;
}

const VdClassInfo* VdIsac::GetClassInfo() const
{
    return &s_ClassInfo;
}

LONG VdIsac::GetApiDeviceType() const
{
    return ZOR_DEVICE_LI_BRI_S;
}

LONG VdIsac::GetHwDeviceType() const
{
    return VD_HW_TYPE_ISDN;
}

ZorRc VdIsac::EventCode2String(LONG /*nEventCode*/, const char** /*ppszText*/)
{
    return VD_RC_ISAC_NO_EVENT_TEXT;
}

BYTE VdIsac::ReadIsac(DWORD nOffset)
{
    // Without a register bus the result is 0; the bus's own result code is dropped, so callers
    // cannot see a failed read.
    BYTE nValue = 0;
    if (GetRegisterBus() != nullptr)
    {
        (void)GetRegisterBus()->ReadReg8(GetStartAddr() + nOffset, &nValue);
    }
    return nValue;
}

void VdIsac::WriteIsac(DWORD nOffset, BYTE nValue)
{
    if (GetRegisterBus() != nullptr)
    {
        (void)GetRegisterBus()->WriteReg8(GetStartAddr() + nOffset, nValue);
    }
}

ZorRc VdIsac::OnInit()
{
    const ZorRc rc = VdHwDevice::OnInit();
    if (ZOR_FAILED(rc))
    {
        return rc;
    }
    // A repeated OnInit keeps the FIFO object and only runs its Init again; the destructor frees
    // it.
    if (m_pDChannelFifo == nullptr)
    {
        m_pDChannelFifo = new (std::nothrow) VdFsFifo();
        if (m_pDChannelFifo == nullptr)
        {
            return VD_RC_ISAC_FIFO_NO_MEMORY;
        }
    }
    if (!m_pDChannelFifo->Init(D_CHANNEL_FIFO_FRAMES, D_CHANNEL_FIFO_OCTETS))
    {
        return VD_RC_ISAC_FIFO_INIT_NO_MEMORY;
    }
    // A chip held in reset ignores the write; out of reset the test register takes it.
    (void)HwResetOn();
    const ZorRc rcInReset = RunRegisterTest(VD_RC_ISAC_REGISTER_TEST_IN_RESET, false);
    if (ZOR_FAILED(rcInReset))
    {
        return rcInReset;
    }
    (void)HwResetCycle(REGISTER_TEST_WAIT_US);
    return RunRegisterTest(VD_RC_ISAC_REGISTER_TEST_AFTER_RESET, true);
}

ZorRc VdIsac::RunRegisterTest(ZorRc rcMismatch, bool bWriteTakes)
{
    (void)ReadIsac(VD_ISAC_REG_TEST);
    (void)ReadIsac(VD_ISAC_REG_CI);
    (void)ReadIsac(VD_ISAC_REG_TEST_2);
    const BYTE nBefore = ReadIsac(VD_ISAC_REG_TEST);
    OsaStallExecution(REGISTER_TEST_WAIT_US);
    // The cast lets 0xFF wrap to 0x00, so the written value always differs from the old one. With
    // 0x41 before, 0x42 is written: in reset the test expects 0x41 back, after reset 0x42. Without
    // a bus all reads give 0, so the first test passes and the second fails.
    const BYTE nWritten = static_cast<BYTE>(nBefore + 1);
    WriteIsac(VD_ISAC_REG_TEST, nWritten);
    OsaStallExecution(REGISTER_TEST_WAIT_US);
    const BYTE nExpected = bWriteTakes ? nWritten : nBefore;
    return ReadIsac(VD_ISAC_REG_TEST) == nExpected ? static_cast<ZorRc>(ZOR_S_OK) : rcMismatch;
}

ZorRc VdIsac::SetIsacRegBits(DWORD nOffset, BYTE nBits)
{
    // This is a separate read and write with no lock, so the caller must keep other writers of the
    // register away in between.
    WriteIsac(nOffset, static_cast<BYTE>(ReadIsac(nOffset) | nBits));
    return ZOR_S_OK;
}

ZorRc VdIsac::ClearIsacRegBits(DWORD nOffset, BYTE nBits)
{
    WriteIsac(nOffset, static_cast<BYTE>(ReadIsac(nOffset) & ~nBits));
    return ZOR_S_OK;
}

ZorRc VdIsac::ReadFrame(void* pBuffer, DWORD cbBuffer, DWORD* pcbLength, DWORD* pnSequence, DWORD* pnStatus,
                        uint64_t* pqwTag)
{
    if (m_pDChannelFifo == nullptr)
    {
        return VD_RC_ISAC_READ_FRAME_NO_FIFO;
    }
    return m_pDChannelFifo->Extract(pqwTag, pnStatus, pnSequence, pBuffer, cbBuffer, pcbLength, true);
}

ZorRc VdIsac::SetLineMode(LONG nMode)
{
    // A refused mode leaves the current one in place.
    if (nMode != VD_ISAC_LINE_MODE_0 && nMode != VD_ISAC_LINE_MODE_2 && nMode != VD_ISAC_LINE_MODE_4)
    {
        return VD_RC_ISAC_LINE_MODE_INVALID;
    }
    m_nLineMode = nMode;
    return ZOR_S_OK;
}

BYTE VdIsac::ReverseBits(BYTE nByte)
{
    BYTE nReversed = 0;
    for (int nBit = 0; nBit < 8; ++nBit)
    {
        // Bit 0 is taken first and ends up as bit 7: 0x13 becomes 0xC8.
        nReversed = static_cast<BYTE>((nReversed << 1) | ((nByte >> nBit) & 1));
    }
    return nReversed;
}
