/*
 * Turns word-sized register calls into pairs of byte accesses on a simulated processor and keeps a
 * text log that tests compare with expected sequences. A register call first checks the driver
 * lock, then reaches the chip, then logs the whole word, so the log follows the order of the
 * calls. The buffer calls loop over the single-word ones and inherit all of this. Without a chip
 * the calls still log, and reads give zero.
 */
#include "tests/Sys/DeviceCore/DspModelBoard.h"

#include <stdio.h>

#include "Sys/Core/VdDriverLockGuard.h"

namespace
{
constexpr DWORD BYTE_SHIFT = 8;
constexpr WORD BYTE_MASK = 0xFF;
// The model's interrupt wait gives it this many steps before it gives up.
constexpr DWORD WAIT_STEPS = 1000;
constexpr ZorRc RC_WAIT_TIMEOUT = ZOR_RC_FAILURE_BIT | ZOR_S_TIMEOUT;
}  // namespace

std::string HpiWrite(const char* pszRegister, WORD nValue)
{
    char szLine[32];
    snprintf(szLine, sizeof(szLine), "%s=%04X", pszRegister, (unsigned)nValue);
    return szLine;
}

std::string HpiRead(const char* pszRegister, WORD nValue)
{
    char szLine[32];
    snprintf(szLine, sizeof(szLine), "%s?%04X", pszRegister, (unsigned)nValue);
    return szLine;
}

const VdClassInfo DspModelBoard::s_ClassInfo = {"DspModelBoard", nullptr, &VdNic::s_ClassInfo, 0};

DspModelBoard::DspModelBoard() = default;

DspModelBoard::~DspModelBoard()
{
    delete m_pChip;
}

const VdClassInfo* DspModelBoard::GetClassInfo() const
{
    return &s_ClassInfo;
}

bool DspModelBoard::AttachChip(ZorCard::DspClassId eClass)
{
    // The old chip goes first, so pointers obtained earlier from Chip() dangle after this call.
    delete m_pChip;
    m_pChip = nullptr;
    return ZorCard::DspChip::Create(eClass, &m_pChip);
}

// Only the newest entry is compared, so an equal HPIC read is logged again once another line has
// come between or the log was cleared.
void DspModelBoard::Record(const std::string& line)
{
    // A poll reads HPIC until it changes: one line per value.
    if (line.compare(0, 5, "HPIC?") == 0 && !m_log.empty() && m_log.back() == line)
    {
        return;
    }
    m_log.push_back(line);
}

void DspModelBoard::CheckLocked()
{
    OsaMutex* pMutex = VdDriverLockGuard::DriverMutex();
    // A driver mutex that does not exist counts as not held. The access is counted but still
    // carried out.
    if (pMutex == nullptr || !OsaIsMutexLocked(pMutex))
    {
        ++m_nUnlockedAccesses;
    }
}

std::string DspModelBoard::RegisterName(DWORD nOffset)
{
    switch (nOffset)
    {
    case ZorCard::DspHpi::kOffsetHpicHigh:
        return "HPIC";
    case ZorCard::DspHpi::kOffsetHpidIncrementHigh:
        return "HPID+";
    case ZorCard::DspHpi::kOffsetHpiaHigh:
        return "HPIA";
    case ZorCard::DspHpi::kOffsetHpidFixedHigh:
        return "HPID";
    default:
        return "R" + std::to_string(nOffset);
    }
}

ZorRc DspModelBoard::WriteReg2x8(DWORD nRegHigh, DWORD nRegLow, WORD nValue)
{
    CheckLocked();
    if (m_pChip != nullptr)
    {
        // High byte first, then low: 0x5AA5 goes out as 0x5A and 0xA5.
        m_pChip->WriteRegister(nRegHigh - PROCESSOR_BASE, static_cast<BYTE>(nValue >> BYTE_SHIFT));
        m_pChip->WriteRegister(nRegLow - PROCESSOR_BASE, static_cast<BYTE>(nValue & BYTE_MASK));
    }
    Record(HpiWrite(RegisterName(nRegHigh - PROCESSOR_BASE).c_str(), nValue));
    return ZOR_S_OK;
}

ZorRc DspModelBoard::ReadReg2x8(DWORD nRegHigh, DWORD nRegLow, WORD* pnValue)
{
    CheckLocked();
    *pnValue = 0;
    if (m_pChip != nullptr)
    {
        // Separate statements fix the order of the two reads, which a single expression would
        // leave open.
        BYTE nHigh = m_pChip->ReadRegister(nRegHigh - PROCESSOR_BASE);
        BYTE nLow = m_pChip->ReadRegister(nRegLow - PROCESSOR_BASE);
        *pnValue = static_cast<WORD>((nHigh << BYTE_SHIFT) | nLow);
    }
    Record(HpiRead(RegisterName(nRegHigh - PROCESSOR_BASE).c_str(), *pnValue));
    return ZOR_S_OK;
}

ZorRc DspModelBoard::ReadReg2x8Buf(DWORD nRegHigh, DWORD nRegLow, WORD* pBuffer, DWORD nCount)
{
    // Each word is checked and logged by itself; a count of zero leaves no trace.
    for (DWORD i = 0; i < nCount; ++i)
    {
        (void)ReadReg2x8(nRegHigh, nRegLow, &pBuffer[i]);
    }
    return ZOR_S_OK;
}

ZorRc DspModelBoard::WriteReg2x8Buf(DWORD nRegHigh, DWORD nRegLow, const WORD* pBuffer, DWORD nCount)
{
    for (DWORD i = 0; i < nCount; ++i)
    {
        (void)WriteReg2x8(nRegHigh, nRegLow, pBuffer[i]);
    }
    return ZOR_S_OK;
}

ZorRc DspModelBoard::AssertHwReset(LONG, LONG)
{
    if (m_pChip != nullptr)
    {
        m_pChip->SetReset(true);
    }
    Record("reset-on");
    return ZOR_S_OK;
}

ZorRc DspModelBoard::ReleaseHwReset(LONG, LONG)
{
    if (m_pChip != nullptr)
    {
        m_pChip->SetReset(false);
    }
    Record("reset-off");
    return ZOR_S_OK;
}

ZorRc DspModelBoard::EnableHwInterrupt(LONG, LONG)
{
    Record("irq-on");
    return ZOR_S_OK;
}

ZorRc DspModelBoard::DisableHwInterrupt(LONG, LONG)
{
    Record("irq-off");
    return ZOR_S_OK;
}

ZorRc DspModelBoard::WaitHwInterrupt(LONG, LONG, DWORD)
{
    // Time passes in model steps, not milliseconds. An interrupt already pending returns before
    // the chip advances, and without a chip the wait times out at once.
    for (DWORD nStep = 0; m_pChip != nullptr && nStep < WAIT_STEPS; ++nStep)
    {
        if (m_pChip->InterruptActive())
        {
            return ZOR_S_OK;
        }
        m_pChip->Advance(1);
    }
    return RC_WAIT_TIMEOUT;
}

ZorRc DspModelBoard::SetDspBootMode(LONG nOn)
{
    // Logged even when the preset answer is a failure.
    Record("boot-mode " + std::to_string(nOn));
    return m_rcBootMode;
}
