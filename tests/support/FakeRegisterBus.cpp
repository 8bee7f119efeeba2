/*
 * Stands in for the board under driver code: each register access is answered by an attached chip
 * model, a wired register or a scripted value, and is written as one text line to a log that tests
 * compare. Byte accesses go through ReadByte and WriteByte, wider ones through ReadWide and
 * WriteWide, and board services answer what the test scripted. An access or service that nothing
 * answers adds a test failure and goes on with a substitute result. One mutex guards scripts and
 * log; it is not recursive, so models, wired registers and scripted functions are called, and
 * lines recorded, with it released.
 */
#include "tests/support/FakeRegisterBus.h"

#include <gtest/gtest.h>
#include <stdio.h>
#include <windows.h>

#include <algorithm>

#include <ZorDeviceTypes.h>
#include "Osa/OsaMutex.h"
#include "Sys/Core/VdDriverLockGuard.h"
#include "Sys/DeviceCore/VdFalcStatus.h"

namespace
{
constexpr DWORD BYTE_SHIFT = 8;
constexpr DWORD BYTE_MASK = 0xFF;

// nDigits is the least width, not a limit: 0x1F with 4 digits gives 001F, and 0x1234 with 2 digits
// still gives 1234. A DWORD needs at most 8 digits, so the buffer is large enough.
std::string Hex(DWORD nValue, int nDigits)
{
    char szText[16];
    snprintf(szText, sizeof(szText), "%0*X", nDigits, (unsigned)nValue);
    return szText;
}

std::string ChipKey(LONG nHwType, LONG nInstance)
{
    return std::to_string(nHwType) + "." + std::to_string(nInstance);
}

long long NowUs()
{
    LARGE_INTEGER counter = {};
    LARGE_INTEGER frequency = {};
    if (QueryPerformanceCounter(&counter) && QueryPerformanceFrequency(&frequency) && frequency.QuadPart > 0)
    {
        // Multiplying before dividing keeps the fraction of a second: 25 ticks at 10,000,000 per
        // second give 2 microseconds, where dividing first would give 0.
        return counter.QuadPart * 1000000 / frequency.QuadPart;
    }
    return 0;
}
} // namespace

// A width carries the log tag, the hex digits in a log line, the mask for the value and the words
// that start a failure message, so both widths share ReadWide and WriteWide.
const FakeRegisterBus::Width FakeRegisterBus::WIDTH_16 = {"16", 4, 0xFFFFu, "A 16-bit read",
                                                          "A 16-bit write"};
const FakeRegisterBus::Width FakeRegisterBus::WIDTH_32 = {"32", 8, 0xFFFFFFFFu, "A 32-bit read",
                                                          "A 32-bit write"};

// --- Script ---------------------------------------------------------------------------------------

void FakeRegisterBus::AttachModel(DWORD nBase, DWORD nCount, ZorCard::CardChip* pModel)
{
    std::lock_guard<std::mutex> guard(m_lock);
    // The model answers nBase up to nBase + nCount - 1. Attaching at the same base again replaces
    // the earlier entry. The bus keeps the bare pointer, so the model must live as long as
    // accesses can reach it.
    m_models[nBase] = {nCount, pModel};
}

void FakeRegisterBus::ScriptRegister(DWORD nAddress, DWORD nValue)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_registers[nAddress] = nValue;
}

DWORD FakeRegisterBus::RegisterValue(DWORD nAddress) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    auto it = m_registers.find(nAddress);
    // An address without a scripted value gives 0 here and no test failure, unlike an access by
    // the driver.
    return it != m_registers.end() ? it->second : 0;
}

void FakeRegisterBus::NameRegisters(DWORD nBase, const char* const* apszNames, DWORD nCount)
{
    std::lock_guard<std::mutex> guard(m_lock);
    for (DWORD i = 0; i < nCount; ++i)
    {
        // A null entry leaves a gap in the table: that address keeps an earlier name or is logged
        // as a hex number.
        if (apszNames[i] != nullptr)
        {
            m_names[nBase + i] = apszNames[i];
        }
    }
}

std::string FakeRegisterBus::NameOf(DWORD nAddress) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return Name(nAddress);
}

// Expects the caller to hold the lock, as FindScripted's callers do. Code without the lock must
// use NameOf; calling NameOf with the lock held would lock the mutex twice.
std::string FakeRegisterBus::Name(DWORD nAddress) const
{
    auto it = m_names.find(nAddress);
    return it != m_names.end() ? it->second : "0x" + Hex(nAddress, 1);
}

DWORD FakeRegisterBus::AddressOf(const std::string& name) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    for (const auto& entry : m_names)
    {
        if (entry.second == name)
        {
            return entry.first;
        }
    }
    return NO_ADDRESS;
}

void FakeRegisterBus::LogRepeatedReadsOnce(DWORD nAddress)
{
    std::lock_guard<std::mutex> guard(m_lock);
    // Only the log is shortened for such an address. The driver's polling may take a different
    // number of reads on each run, and this keeps the log comparable.
    m_anPolled.push_back(nAddress);
}

void FakeRegisterBus::ScriptChip(LONG nHwType, LONG nInstance, const std::string& name,
                                 ZorCard::CardChip* pModel)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_chips[{nHwType, nInstance}] = {name, pModel};
}

void FakeRegisterBus::ScriptBootMode(ZorRc rc)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_bootMode = {true, rc};
}

void FakeRegisterBus::ScriptState(LONG nState)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_bStateScripted = true;
    m_nState = nState;
}

void FakeRegisterBus::ScriptLineTermination(std::function<ZorRc(LONG nLine, LONG nMode)> fnAnswer)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_fnLineTermination = std::move(fnAnswer);
}

void FakeRegisterBus::AttachWiredRegister(DWORD nAddress, WiredRegister* pRegister)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_wired[nAddress] = pRegister;
}

void FakeRegisterBus::ScriptCodecLaw(std::function<ZorRc(LONG nLaw)> fnAnswer)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_fnCodecLaw = std::move(fnAnswer);
}

void FakeRegisterBus::ScriptTbcPinMap(const void* pPinMap, ZorRc rc)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_bPinMapScripted = true;
    m_pPinMap = pPinMap;
    m_rcPinMap = rc;
}

// --- Log ------------------------------------------------------------------------------------------

std::vector<std::string> FakeRegisterBus::Log() const
{
    // The caller gets a copy, so it can go through the lines while other threads go on recording.
    std::lock_guard<std::mutex> guard(m_lock);
    return m_log;
}

std::vector<long long> FakeRegisterBus::LogTimesUs() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_anLogTimesUs;
}

void FakeRegisterBus::ClearLog()
{
    std::lock_guard<std::mutex> guard(m_lock);
    // Both lists are emptied together because entry i of one belongs to entry i of the other. The
    // read counts and the count of unlocked accesses go on.
    m_log.clear();
    m_anLogTimesUs.clear();
}

int FakeRegisterBus::UnlockedAccesses() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_nUnlockedAccesses;
}

DWORD FakeRegisterBus::ReadsOf(DWORD nAddress) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    const auto found = m_readCounts.find(nAddress);
    // Counts recorded read calls and not bytes: a buffer read counts once, a pair counts at its
    // first address, and the read inside ModifyReg8 is not counted.
    return found != m_readCounts.end() ? found->second : 0;
}

// The one place that writes the log. The read is counted before a repeat is dropped, so three
// equal reads in a row of a polled register leave one line, with the time of the first, and a
// count of 3. A changed value or a line from another access in between starts a new line.
void FakeRegisterBus::Record(DWORD nAddress, const std::string& line, bool bRead)
{
    const long long nTimeUs = NowUs();
    std::lock_guard<std::mutex> guard(m_lock);
    if (bRead)
    {
        ++m_readCounts[nAddress];
    }
    const bool bPolled = std::find(m_anPolled.begin(), m_anPolled.end(), nAddress) != m_anPolled.end();
    if (bRead && bPolled && !m_log.empty() && m_log.back() == line)
    {
        return;
    }
    m_log.push_back(line);
    m_anLogTimesUs.push_back(nTimeUs);
}

void FakeRegisterBus::CountLockedState()
{
    OsaMutex* pMutex = VdDriverLockGuard::DriverMutex();
    // No driver mutex at all counts as unlocked. The state is taken before the bus's own lock, so
    // the two are not nested here.
    const bool bLocked = pMutex != nullptr && OsaIsMutexLocked(pMutex);
    std::lock_guard<std::mutex> guard(m_lock);
    if (!bLocked)
    {
        ++m_nUnlockedAccesses;
    }
}

// --- Bytes from the models and the scripted registers -------------------------------------------

ZorCard::CardChip* FakeRegisterBus::FindModel(DWORD nAddress, DWORD* pnOffset) const
{
    for (const auto& entry : m_models)
    {
        // The first test keeps the subtraction from wrapping below zero, and comparing the offset
        // avoids an overflow of base plus count. With base 0x100 and count 0x10, address 0x10F
        // gives offset 0xF, and 0x110 belongs to no model.
        if (nAddress >= entry.first && nAddress - entry.first < entry.second.m_nCount)
        {
            *pnOffset = nAddress - entry.first;
            return entry.second.m_pModel;
        }
    }
    return nullptr;
}

// The caller must hold the lock, since the register map and the names are read here. The failure
// does not stop the test; the false result tells the caller to leave the map alone.
bool FakeRegisterBus::FindScripted(DWORD nAddress, const char* pszAccess) const
{
    if (m_registers.count(nAddress) != 0)
    {
        return true;
    }
    ADD_FAILURE() << pszAccess << " of register " << Name(nAddress) << ", which nothing on the bus answers";
    return false;
}

// Models are called without the lock: a model may hold a test's thread inside the access.
BYTE FakeRegisterBus::ReadByte(DWORD nAddress)
{
    DWORD nOffset = 0;
    ZorCard::CardChip* pModel = nullptr;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        pModel = FindModel(nAddress, &nOffset);
        if (pModel == nullptr)
        {
            // The map is indexed only after the register was found, because indexing would
            // otherwise create it and the next access would pass as scripted. A wider scripted
            // value gives its low byte.
            return FindScripted(nAddress, "A read") ? static_cast<BYTE>(m_registers[nAddress] & BYTE_MASK)
                                                    : 0;
        }
    }
    return pModel->ReadRegister(nOffset);
}

void FakeRegisterBus::WriteByte(DWORD nAddress, BYTE nValue)
{
    DWORD nOffset = 0;
    ZorCard::CardChip* pModel = nullptr;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        pModel = FindModel(nAddress, &nOffset);
        if (pModel == nullptr)
        {
            if (FindScripted(nAddress, "A write"))
            {
                // The byte replaces the whole scripted value: 0x1234 becomes 0x56 after a write of
                // 0x56. A register nobody scripted is not created.
                m_registers[nAddress] = nValue;
            }
            return;
        }
    }
    pModel->WriteRegister(nOffset, nValue);
}

// A wider register is a scripted one or one wired to a model's pins: the chip models are byte-wide.
DWORD FakeRegisterBus::ReadWide(DWORD nAddress, const Width& width)
{
    CountLockedState();
    DWORD nValue = 0;
    WiredRegister* pWired = nullptr;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        auto it = m_wired.find(nAddress);
        // A wired register goes before a scripted value at the same address. Byte models are not
        // searched, so a wide access to an address that only a model covers is a failure.
        if (it != m_wired.end())
        {
            pWired = it->second;
        }
        else if (FindScripted(nAddress, width.m_pszRead))
        {
            nValue = m_registers[nAddress] & width.m_nMask;
        }
    }
    if (pWired != nullptr)
    {
        // Called after the lock is released, so the register's own code can use the bus without a
        // deadlock.
        nValue = pWired->Read() & width.m_nMask;
    }
    // A 16-bit read of 0x42 from an unnamed address 0x1F is logged as "R16 0x1F=0042". An
    // unanswered read is logged too, with value 0.
    Record(nAddress,
           std::string("R") + width.m_pszBits + " " + NameOf(nAddress) + "=" + Hex(nValue, width.m_nDigits),
           true);
    return nValue;
}

void FakeRegisterBus::WriteWide(DWORD nAddress, DWORD nValue, const Width& width)
{
    CountLockedState();
    WiredRegister* pWired = nullptr;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        auto it = m_wired.find(nAddress);
        if (it != m_wired.end())
        {
            pWired = it->second;
        }
        else if (FindScripted(nAddress, width.m_pszWrite))
        {
            // The value is stored as it was passed; a later ReadWide cuts it to the width of that
            // read.
            m_registers[nAddress] = nValue;
        }
    }
    if (pWired != nullptr)
    {
        pWired->Write(static_cast<WORD>(nValue & width.m_nMask));
    }
    Record(nAddress,
           std::string("W") + width.m_pszBits + " " + NameOf(nAddress) + "=" + Hex(nValue, width.m_nDigits),
           false);
}

// --- Register access ------------------------------------------------------------------------------

ZorRc FakeRegisterBus::WriteReg8(DWORD nAddress, BYTE nValue)
{
    CountLockedState();
    WriteByte(nAddress, nValue);
    Record(nAddress, "W " + NameOf(nAddress) + "=" + Hex(nValue, 2), false);
    return ZOR_S_OK;
}

ZorRc FakeRegisterBus::ReadReg8(DWORD nAddress, BYTE* pnValue)
{
    CountLockedState();
    *pnValue = ReadByte(nAddress);
    Record(nAddress, "R " + NameOf(nAddress) + "=" + Hex(*pnValue, 2), true);
    return ZOR_S_OK;
}

ZorRc FakeRegisterBus::ModifyReg8(DWORD nAddress, BYTE nClearMask, BYTE nSetBits, DWORD* pnNewValue)
{
    // A scripted failure comes before any access: the register and the caller's result stay as
    // they were, and nothing is logged or counted.
    if (ZOR_FAILED(m_rcModify))
    {
        return m_rcModify;
    }
    CountLockedState();
    // Bits are cleared first and then set, so a bit in both masks ends up set. From 0xF0, clear
    // mask 0x30 and set bits 0x01 give 0xC1.
    const BYTE nNew = static_cast<BYTE>((ReadByte(nAddress) & ~nClearMask) | nSetBits);
    WriteByte(nAddress, nNew);
    *pnNewValue = nNew;
    // The line holds the two masks and not the resulting value, so it shows what the driver asked
    // for whatever the register held.
    Record(nAddress, "M " + NameOf(nAddress) + " " + Hex(nClearMask, 2) + ":" + Hex(nSetBits, 2), false);
    return ZOR_S_OK;
}

void FakeRegisterBus::WriteBufToOneReg8(DWORD nAddress, const BYTE* pBuffer, DWORD nCount)
{
    CountLockedState();
    for (DWORD i = 0; i < nCount; ++i)
    {
        WriteByte(nAddress, pBuffer[i]);
    }
    // The whole buffer makes one line with its length and without its bytes; a count of zero is
    // still logged.
    Record(nAddress, "WB " + NameOf(nAddress) + "*" + std::to_string(nCount), false);
}

void FakeRegisterBus::ReadBufFromOneReg8(DWORD nAddress, BYTE* pBuffer, DWORD nCount)
{
    CountLockedState();
    for (DWORD i = 0; i < nCount; ++i)
    {
        pBuffer[i] = ReadByte(nAddress);
    }
    Record(nAddress, "RB " + NameOf(nAddress) + "*" + std::to_string(nCount), true);
}

// The board reads a pair as one 16-bit access at the first address: its byte, then the next one.
ZorRc FakeRegisterBus::Read2Reg8(DWORD nAddress, DWORD /*nAddress2*/, BYTE* pnLow, BYTE* pnHigh)
{
    CountLockedState();
    *pnLow = ReadByte(nAddress);
    *pnHigh = ReadByte(nAddress + 1);
    Record(nAddress, "P " + NameOf(nAddress) + "=" + Hex(*pnLow, 2) + "," + Hex(*pnHigh, 2), true);
    return ZOR_S_OK;
}

ZorRc FakeRegisterBus::WriteReg2x8(DWORD nRegHigh, DWORD nRegLow, WORD nValue)
{
    CountLockedState();
    // The high byte goes out first, so a model sees 0x12 and then 0xAB for the value 0x12AB. The
    // log has one line for both, under the name of the high register.
    WriteByte(nRegHigh, static_cast<BYTE>(nValue >> BYTE_SHIFT));
    WriteByte(nRegLow, static_cast<BYTE>(nValue & BYTE_MASK));
    Record(nRegHigh, NameOf(nRegHigh) + "=" + Hex(nValue, 4), false);
    return ZOR_S_OK;
}

ZorRc FakeRegisterBus::ReadReg2x8(DWORD nRegHigh, DWORD nRegLow, WORD* pnValue)
{
    CountLockedState();
    // Two statements fix the order of the reads, high before low. Within one expression the
    // language would leave the order open, and a model may change its state on a read.
    const BYTE nHigh = ReadByte(nRegHigh);
    const BYTE nLow = ReadByte(nRegLow);
    *pnValue = static_cast<WORD>((nHigh << BYTE_SHIFT) | nLow);
    // The question mark sets a read of a register pair apart from a write, which has an equals
    // sign.
    Record(nRegHigh, NameOf(nRegHigh) + "?" + Hex(*pnValue, 4), true);
    return ZOR_S_OK;
}

ZorRc FakeRegisterBus::WriteReg2x8Buf(DWORD nRegHigh, DWORD nRegLow, const WORD* pBuffer, DWORD nCount)
{
    // Each word is an access of its own, with its own log line and its own lock check, so a count
    // of zero leaves no trace.
    for (DWORD i = 0; i < nCount; ++i)
    {
        (void)WriteReg2x8(nRegHigh, nRegLow, pBuffer[i]);
    }
    return ZOR_S_OK;
}

ZorRc FakeRegisterBus::ReadReg2x8Buf(DWORD nRegHigh, DWORD nRegLow, WORD* pBuffer, DWORD nCount)
{
    for (DWORD i = 0; i < nCount; ++i)
    {
        (void)ReadReg2x8(nRegHigh, nRegLow, &pBuffer[i]);
    }
    return ZOR_S_OK;
}

ZorRc FakeRegisterBus::WriteReg16(DWORD nAddress, WORD nValue)
{
    WriteWide(nAddress, nValue, WIDTH_16);
    return ZOR_S_OK;
}

ZorRc FakeRegisterBus::ReadReg16(DWORD nAddress, WORD* pnValue)
{
    *pnValue = static_cast<WORD>(ReadWide(nAddress, WIDTH_16));
    return ZOR_S_OK;
}

ZorRc FakeRegisterBus::WriteReg32(DWORD nAddress, DWORD nValue)
{
    WriteWide(nAddress, nValue, WIDTH_32);
    return ZOR_S_OK;
}

ZorRc FakeRegisterBus::ReadReg32(DWORD nAddress, DWORD* pnValue)
{
    *pnValue = ReadWide(nAddress, WIDTH_32);
    return ZOR_S_OK;
}

// --- Board services -------------------------------------------------------------------------------

const FakeRegisterBus::Chip* FakeRegisterBus::FindChip(LONG nHwType, LONG nInstance, const char* pszService)
{
    std::lock_guard<std::mutex> guard(m_lock);
    auto it = m_chips.find({nHwType, nInstance});
    if (it == m_chips.end())
    {
        ADD_FAILURE() << pszService << " for chip " << ChipKey(nHwType, nInstance)
                      << ", which the test did not script";
        return nullptr;
    }
    // The entry is read after the lock is released, so chips must be scripted before driver
    // threads can ask for them.
    return &it->second;
}

ZorRc FakeRegisterBus::ChipService(LONG nHwType, LONG nInstance, const char* pszService,
                                   const std::string& suffix, ZorRc rc, int nResetInput)
{
    // The common path of the reset and interrupt services. A chip that was not scripted is logged
    // by its numbers behind a question mark, so the call still shows in the log next to the
    // failure.
    const Chip* pChip = FindChip(nHwType, nInstance, pszService);
    if (pChip == nullptr)
    {
        Record(NO_ADDRESS, std::string(pszService) + " ?" + ChipKey(nHwType, nInstance) + suffix, false);
        return RC_UNSCRIPTED;
    }
    // The reset input moves even when the scripted result is a failure, since rc is only handed
    // back. The interrupt services pass no reset input and leave the model alone.
    if (pChip->m_pModel != nullptr && nResetInput != RESET_INPUT_UNCHANGED)
    {
        pChip->m_pModel->SetReset(nResetInput == RESET_INPUT_ASSERTED);
    }
    Record(NO_ADDRESS, std::string(pszService) + (pChip->m_name.empty() ? "" : " " + pChip->m_name) + suffix,
           false);
    return rc;
}

ZorRc FakeRegisterBus::AssertHwReset(LONG nHwType, LONG nInstance)
{
    return ChipService(nHwType, nInstance, "reset-on", "", m_rcReset, RESET_INPUT_ASSERTED);
}

ZorRc FakeRegisterBus::ReleaseHwReset(LONG nHwType, LONG nInstance)
{
    return ChipService(nHwType, nInstance, "reset-off", "", m_rcReset, RESET_INPUT_RELEASED);
}

ZorRc FakeRegisterBus::EnableHwInterrupt(LONG nHwType, LONG nInstance)
{
    return ChipService(nHwType, nInstance, "irq-on", "", m_rcInterrupt);
}

ZorRc FakeRegisterBus::DisableHwInterrupt(LONG nHwType, LONG nInstance)
{
    return ChipService(nHwType, nInstance, "irq-off", "", m_rcInterrupt);
}

ZorRc FakeRegisterBus::WaitHwInterrupt(LONG nHwType, LONG nInstance, DWORD nTimeoutMs)
{
    return ChipService(nHwType, nInstance, "irq-wait", " " + std::to_string(nTimeoutMs), m_rcInterrupt);
}

DWORD FakeRegisterBus::TranslateRegAddress(DWORD nOffset, LONG nRegisterMap)
{
    // The map number and the stride together scale the offset: with map 2 and a stride of 4,
    // offset 3 becomes address 24.
    return nOffset * static_cast<DWORD>(nRegisterMap * m_nRegisterStride);
}

ZorRc FakeRegisterBus::SetDspBootMode(LONG nOn)
{
    // Recorded before the lock is taken, because Record takes the same mutex. The attempt is
    // therefore in the log even when no answer was scripted.
    Record(NO_ADDRESS, "boot-mode " + std::to_string(nOn), false);
    std::lock_guard<std::mutex> guard(m_lock);
    if (!m_bootMode.m_bScripted)
    {
        ADD_FAILURE() << "The boot-mode line, which the test did not script";
        return RC_UNSCRIPTED;
    }
    return m_bootMode.m_rc;
}

ZorRc FakeRegisterBus::SetLineTermination(LONG nLine, LONG nMode)
{
    Record(NO_ADDRESS, "termination " + std::to_string(nMode), false);
    std::function<ZorRc(LONG, LONG)> fnAnswer;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // The function is copied under the lock and called without it, so the test's answer may
        // itself use the bus. The log line names only the mode; the line number reaches the answer
        // and the failure message.
        fnAnswer = m_fnLineTermination;
    }
    if (!fnAnswer)
    {
        ADD_FAILURE() << "The termination of line " << nLine << ", which the test did not script";
        return RC_UNSCRIPTED;
    }
    return fnAnswer(nLine, nMode);
}

ZorRc FakeRegisterBus::SetCodecLaw(LONG nLaw)
{
    Record(NO_ADDRESS, "codec-law " + std::to_string(nLaw), false);
    std::function<ZorRc(LONG)> fnAnswer;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // Copied out under the lock for the same reason as the line termination's answer.
        fnAnswer = m_fnCodecLaw;
    }
    if (!fnAnswer)
    {
        ADD_FAILURE() << "The codec's law " << nLaw << ", which the test did not script";
        return RC_UNSCRIPTED;
    }
    return fnAnswer(nLaw);
}

ZorRc FakeRegisterBus::GetTbcPinMap(const void** ppPinMap)
{
    Record(NO_ADDRESS, "tbc-pin-map", false);
    std::lock_guard<std::mutex> guard(m_lock);
    if (!m_bPinMapScripted)
    {
        ADD_FAILURE() << "The JTAG pin map, which the test did not script";
        return RC_UNSCRIPTED;
    }
    // The caller's pointer is written only on success, so a scripted failure shows whether the
    // driver relies on it regardless.
    if (ZOR_SUCCESS(m_rcPinMap))
    {
        *ppPinMap = m_pPinMap;
    }
    return m_rcPinMap;
}

LONG FakeRegisterBus::GetState() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    // This is a plain query and leaves no log line. Without a script the test fails and the driver
    // sees a stopped device.
    if (!m_bStateScripted)
    {
        ADD_FAILURE() << "The board's state, which the test did not script";
        return ZOR_DEVICE_STOPPED;
    }
    return m_nState;
}

// A report the board takes as it comes: logged with the alarm words and then the counters.
void FakeRegisterBus::OnFramerStatus(const FalcAlarmStatus* pAlarmStatus,
                                     const FalcErrorCounters* pErrorCounters)
{
    const DWORD* pAlarmWords = reinterpret_cast<const DWORD*>(pAlarmStatus);
    const DWORD* pCounterWords = reinterpret_cast<const DWORD*>(pErrorCounters);
    std::string line = "status";
    // Both structures are read as rows of DWORDs, so a field added to one of them lengthens the
    // line without a change here. Alarm words are in hex and counters in decimal, as in "status
    // 1,2A counters 5,0".
    for (size_t i = 0; i < sizeof(FalcAlarmStatus) / sizeof(DWORD); ++i)
    {
        line += (i == 0 ? " " : ",") + Hex(pAlarmWords[i], 1);
    }
    line += " counters";
    for (size_t i = 0; i < sizeof(FalcErrorCounters) / sizeof(DWORD); ++i)
    {
        line += (i == 0 ? " " : ",") + std::to_string(pCounterWords[i]);
    }
    Record(NO_ADDRESS, line, false);
}

// --- Add-on module carriers ----------------------------------------------------------------------

namespace
{
// Carrier operations can't be scripted on this bus. Each one ends here with a test failure that
// names it, and leaves no log line.
ZorRc NoCarrier(const char* pszOperation)
{
    ADD_FAILURE() << "The carrier operation " << pszOperation << ", which a plain bus does not carry";
    return FakeRegisterBus::RC_UNSCRIPTED;
}
} // namespace

ZorRc FakeRegisterBus::RegisterHwReset(LONG, LONG, LONG)
{
    return NoCarrier("RegisterHwReset");
}

ZorRc FakeRegisterBus::RegisterHwInterrupt(LONG, LONG, LONG)
{
    return NoCarrier("RegisterHwInterrupt");
}

ZorRc FakeRegisterBus::ChildWriteRegBuf16(LONG, DWORD, DWORD, const WORD*, DWORD)
{
    return NoCarrier("ChildWriteRegBuf16");
}

ZorRc FakeRegisterBus::ChildReadRegBuf16(LONG, DWORD, DWORD, WORD*, DWORD)
{
    return NoCarrier("ChildReadRegBuf16");
}

ZorRc FakeRegisterBus::ChildWriteReg16(LONG, DWORD, DWORD, WORD)
{
    return NoCarrier("ChildWriteReg16");
}

ZorRc FakeRegisterBus::ChildReadReg16(LONG, DWORD, DWORD, WORD*)
{
    return NoCarrier("ChildReadReg16");
}

ZorRc FakeRegisterBus::ChildIssueDspInt(LONG)
{
    return NoCarrier("ChildIssueDspInt");
}

ZorRc FakeRegisterBus::ChildSetHpicResetBit(LONG)
{
    return NoCarrier("ChildSetHpicResetBit");
}

ZorRc FakeRegisterBus::SetAsmProgramLine(LONG)
{
    return NoCarrier("SetAsmProgramLine");
}

DWORD FakeRegisterBus::AsmIsConfigured()
{
    (void)NoCarrier("AsmIsConfigured");
    // The return value is a state and not a result code, so it answers 0 in place of
    // RC_UNSCRIPTED.
    return 0;
}

ZorRc FakeRegisterBus::SetAsmDspFamily(DWORD)
{
    return NoCarrier("SetAsmDspFamily");
}

ZorRc FakeRegisterBus::SetAsmControlFlag(DWORD)
{
    return NoCarrier("SetAsmControlFlag");
}
