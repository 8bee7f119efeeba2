/*
 * Routes what a module asks of its carrier to the attached processor models and logs the requests.
 * Reset and interrupt calls look in the tables filled by the two registration methods; a chip
 * missing there falls through to the base bus, so registration must come first. C55x memory calls
 * pick their model by instance, while C54x registers are reached as ordinary bus accesses through
 * a StridedPort. StepProcessors lets the models run, and ServeInterrupts then hands their enabled,
 * raised interrupts to a callback.
 */
#include "tests/support/ModuleCarrier.h"

#include <gtest/gtest.h>
#include <stdio.h>

#include "Sys/Core/VdHwDevice.h"
#include "platform/card/dsp/DspHpiRegisters.h"

namespace
{
// Returned by the C55x operations when no model is attached for the instance; C55x() has already
// failed the test by then.
constexpr ZorRc RC_NO_PROCESSOR = ZorMakeRc(0, 1, ZOR_E_INVALID_ARG);

std::string KeyText(LONG nHwType, LONG nInstance)
{
    return std::to_string(nHwType) + "." + std::to_string(nInstance);
}
} // namespace

// --- Processors -------------------------------------------------------------------------------

void ModuleCarrier::AttachC55x(LONG nInstance, ZorCard::DspC55xChip* pChip)
{
    m_c55x[nInstance] = pChip;
}

void ModuleCarrier::AttachC54x(LONG nInstance, DWORD nBase, LONG nStride, ZorCard::DspChip* pChip)
{
    // The C54x models all run on the carrier's one clock.
    pChip->SetClock(&m_chipTime);
    auto pPort = std::make_unique<StridedPort>(pChip, nStride);
    // The window grows with the stride: at stride 2 the host port takes twice kOffsetSpan
    // addresses.
    AttachModel(nBase, ZorCard::DspHpi::kOffsetSpan * static_cast<DWORD>(nStride), pPort.get());
    // Moving the unique_ptr does not move the port, so the pointer given to the bus stays valid.
    // Attaching an instance again destroys its old port here, so it must use the same base, where
    // the bus replaces its entry too.
    m_c54x[nInstance] = std::move(pPort);
}

std::uint8_t ModuleCarrier::StridedPort::ReadRegister(std::uint32_t nOffset)
{
    // Undoes the spacing by integer division: at stride 2, offset 6 is register 3, and offset 7
    // rounds down to register 3 as well.
    return m_pChip->ReadRegister(nOffset / static_cast<std::uint32_t>(m_nStride));
}

void ModuleCarrier::StridedPort::WriteRegister(std::uint32_t nOffset, std::uint8_t nValue)
{
    m_pChip->WriteRegister(nOffset / static_cast<std::uint32_t>(m_nStride), nValue);
}

// Finds the model of an instance, or fails the test naming the operation and returns null, which
// callers must check before use.
ZorCard::DspC55xChip* ModuleCarrier::C55x(LONG nInstance, const char* pszOperation)
{
    auto it = m_c55x.find(nInstance);
    if (it == m_c55x.end())
    {
        ADD_FAILURE() << pszOperation << " for C55x instance " << nInstance
                      << ", which the carrier does not hold";
        return nullptr;
    }
    return it->second;
}

// --- The pin register -----------------------------------------------------------------------------

void ModuleCarrier::AttachPinRegister(DWORD nAddress, WiredRegister* pRegister)
{
    // The wiring is given to the bus and also kept here, so accesses can take either the logged
    // route or the direct one as m_bLogPins changes.
    AttachWiredRegister(nAddress, pRegister);
    m_nPinAddress = nAddress;
    m_pPins = pRegister;
}

ZorRc ModuleCarrier::WriteReg16(DWORD nAddress, WORD nValue)
{
    // The direct route needs logging off, an attached pin register and its exact address;
    // everything else goes to the bus. PinAccesses() therefore counts only direct accesses, not
    // logged ones.
    if (m_bLogPins || m_pPins == nullptr || nAddress != m_nPinAddress)
    {
        return FakeRegisterBus::WriteReg16(nAddress, nValue);
    }
    ++m_nPinAccesses;
    m_pPins->Write(nValue);
    return ZOR_S_OK;
}

ZorRc ModuleCarrier::ReadReg16(DWORD nAddress, WORD* pnValue)
{
    if (m_bLogPins || m_pPins == nullptr || nAddress != m_nPinAddress)
    {
        return FakeRegisterBus::ReadReg16(nAddress, pnValue);
    }
    ++m_nPinAccesses;
    *pnValue = m_pPins->Read();
    return ZOR_S_OK;
}

// --- Registration and the registered lines -----------------------------------------------------

ZorRc ModuleCarrier::RegisterHwReset(LONG nHwType, LONG nInstance, LONG nBit)
{
    RecordLine("register-reset " + KeyText(nHwType, nInstance) + "=" + std::to_string(nBit));
    // The request is logged even when refused, but only a successful answer enters the table.
    // After a refusal the chip's reset line still goes to the base bus. Registering a chip again
    // replaces its bit.
    if (ZOR_SUCCESS(m_rcRegister))
    {
        m_resetBits[{nHwType, nInstance}] = nBit;
    }
    return m_rcRegister;
}

ZorRc ModuleCarrier::RegisterHwInterrupt(LONG nHwType, LONG nInstance, LONG nBit)
{
    RecordLine("register-irq " + KeyText(nHwType, nInstance) + "=" + std::to_string(nBit));
    if (ZOR_SUCCESS(m_rcRegister))
    {
        m_interruptBits[{nHwType, nInstance}] = nBit;
    }
    return m_rcRegister;
}

LONG ModuleCarrier::ResetBit(LONG nHwType, LONG nInstance) const
{
    auto it = m_resetBits.find({nHwType, nInstance});
    return it == m_resetBits.end() ? -1 : it->second;
}

LONG ModuleCarrier::InterruptBit(LONG nHwType, LONG nInstance) const
{
    auto it = m_interruptBits.find({nHwType, nInstance});
    return it == m_interruptBits.end() ? -1 : it->second;
}

// Logs the line only if the chip is in the table. On false nothing has been logged, so the caller
// can pass the call to the base bus without a double entry.
bool ModuleCarrier::RegisteredLine(const std::map<Key, LONG>& table, LONG nHwType, LONG nInstance,
                                   const char* pszLine)
{
    if (table.find({nHwType, nInstance}) == table.end())
    {
        return false;
    }
    RecordLine(std::string(pszLine) + " " + KeyText(nHwType, nInstance));
    return true;
}

// A registered C55x without a model fails the test through C55x(). A C54x without a port, or a
// chip of another kind, has its line logged but drives nothing.
void ModuleCarrier::DriveReset(LONG nHwType, LONG nInstance, bool bAsserted)
{
    if (nHwType == VD_HW_TYPE_DSP_C55X)
    {
        ZorCard::DspC55xChip* pChip = C55x(nInstance, "The reset line");
        if (pChip != nullptr)
        {
            pChip->SetReset(bAsserted);
        }
        return;
    }
    auto it = m_c54x.find(nInstance);
    if (nHwType == VD_HW_TYPE_DSP_C54X && it != m_c54x.end())
    {
        it->second->SetReset(bAsserted);
    }
}

ZorRc ModuleCarrier::AssertHwReset(LONG nHwType, LONG nInstance)
{
    // A registered chip answers ZOR_S_OK here; m_rcReset plays no part on this path.
    if (!RegisteredLine(m_resetBits, nHwType, nInstance, "reset-on"))
    {
        return FakeRegisterBus::AssertHwReset(nHwType, nInstance);
    }
    DriveReset(nHwType, nInstance, true);
    return ZOR_S_OK;
}

ZorRc ModuleCarrier::ReleaseHwReset(LONG nHwType, LONG nInstance)
{
    if (!RegisteredLine(m_resetBits, nHwType, nInstance, "reset-off"))
    {
        return FakeRegisterBus::ReleaseHwReset(nHwType, nInstance);
    }
    DriveReset(nHwType, nInstance, false);
    return ZOR_S_OK;
}

ZorRc ModuleCarrier::EnableHwInterrupt(LONG nHwType, LONG nInstance)
{
    // This checks the interrupt table, so a chip registered only for its reset line does not get
    // its interrupt enabled here.
    if (!RegisteredLine(m_interruptBits, nHwType, nInstance, "irq-on"))
    {
        return FakeRegisterBus::EnableHwInterrupt(nHwType, nInstance);
    }
    m_enabledInterrupts.insert({nHwType, nInstance});
    return ZOR_S_OK;
}

ZorRc ModuleCarrier::DisableHwInterrupt(LONG nHwType, LONG nInstance)
{
    if (!RegisteredLine(m_interruptBits, nHwType, nInstance, "irq-off"))
    {
        return FakeRegisterBus::DisableHwInterrupt(nHwType, nInstance);
    }
    m_enabledInterrupts.erase({nHwType, nInstance});
    return ZOR_S_OK;
}

// --- The interrupt loop ---------------------------------------------------------------------------

void ModuleCarrier::StepProcessors()
{
    // C55x models step before C54x models, each group in ascending instance order, which keeps
    // runs repeatable.
    for (const auto& c55x : m_c55x)
    {
        c55x.second->Advance(1);
    }
    for (const auto& c54x : m_c54x)
    {
        c54x.second->Chip()->Advance(1);
    }
}

// Makes one pass in which a processor is served at most once. An interrupt raised during the pass
// by a processor already visited waits for the next call.
bool ModuleCarrier::ServeInterrupts(const std::function<void(LONG nHwType, LONG nInstance)>& fnServe)
{
    bool bServed = false;
    for (const auto& c55x : m_c55x)
    {
        if (InterruptEnabled(VD_HW_TYPE_DSP_C55X, c55x.first) && c55x.second->InterruptActive())
        {
            // Cleared before the callback, so that an interrupt raised again while it runs stays
            // pending; clearing afterwards would lose it.
            c55x.second->ClearHostInterrupt();
            fnServe(VD_HW_TYPE_DSP_C55X, c55x.first);
            bServed = true;
        }
    }
    for (const auto& c54x : m_c54x)
    {
        if (InterruptEnabled(VD_HW_TYPE_DSP_C54X, c54x.first) && c54x.second->InterruptActive())
        {
            // Nothing here clears a C54x interrupt. The callback has to see to that, or the next
            // call serves the same one again.
            fnServe(VD_HW_TYPE_DSP_C54X, c54x.first);
            bServed = true;
        }
    }
    return bServed;
}

// --- C55x memory ---------------------------------------------------------------------------------

void ModuleCarrier::LogMemory(LONG nInstance, const char* pszFormat, DWORD nAddress, DWORD nValue)
{
    // The lock check and the count come before the logging switch, so both still work with
    // m_bLogMemory off. A buffered transfer calls this once and counts as one access.
    CountAccessLock();
    ++m_nMemoryAccesses;
    if (!m_bLogMemory)
    {
        return;
    }
    char szLine[64];
    char szFormat[48];
    // Builds the format in two passes: "%%d" becomes "%d" and the caller's format is appended, so
    // "W %05X=%04X" turns into "c55x.%d W %05X=%04X". With instance 0, 0x10000 and 0x7A00 the line
    // reads "c55x.0 W 10000=7A00". A caller's format must take exactly two unsigned values.
    snprintf(szFormat, sizeof(szFormat), "c55x.%%d %s", pszFormat);
    snprintf(szLine, sizeof(szLine), szFormat, (int)nInstance, (unsigned)nAddress, (unsigned)nValue);
    RecordLine(szLine);
}

// The base is ignored: the instance selects the model, and the address alone selects the word in
// it.
ZorRc ModuleCarrier::ChildWriteReg16(LONG nInstance, DWORD /*nBase*/, DWORD nAddress, WORD nValue)
{
    ZorCard::DspC55xChip* pChip = C55x(nInstance, "A memory write");
    if (pChip == nullptr)
    {
        return RC_NO_PROCESSOR;
    }
    LogMemory(nInstance, "W %05X=%04X", nAddress, nValue);
    pChip->HostWrite(nAddress, nValue);
    return ZOR_S_OK;
}

ZorRc ModuleCarrier::ChildReadReg16(LONG nInstance, DWORD /*nBase*/, DWORD nAddress, WORD* pnValue)
{
    ZorCard::DspC55xChip* pChip = C55x(nInstance, "A memory read");
    if (pChip == nullptr)
    {
        return RC_NO_PROCESSOR;
    }
    *pnValue = pChip->HostRead(nAddress);
    // Logged after the read because the line shows the value. Without a processor the method
    // returns earlier and leaves *pnValue unchanged.
    LogMemory(nInstance, "R %05X?%04X", nAddress, *pnValue);
    return ZOR_S_OK;
}

ZorRc ModuleCarrier::ChildWriteRegBuf16(LONG nInstance, DWORD /*nBase*/, DWORD nAddress, const WORD* pBuffer,
                                        DWORD nCount)
{
    ZorCard::DspC55xChip* pChip = C55x(nInstance, "A buffered memory write");
    if (pChip == nullptr)
    {
        return RC_NO_PROCESSOR;
    }
    LogMemory(nInstance, "WB %05X*%u", nAddress, nCount);
    for (DWORD i = 0; i < nCount; ++i)
    {
        // nCount is in words but addresses are in bytes, hence the step of 2: three words from
        // 0x4018 go to 0x4018, 0x401A and 0x401C. A count of zero is logged and writes nothing.
        pChip->HostWrite(nAddress + 2 * i, pBuffer[i]);
    }
    return ZOR_S_OK;
}

ZorRc ModuleCarrier::ChildReadRegBuf16(LONG nInstance, DWORD /*nBase*/, DWORD nAddress, WORD* pBuffer,
                                       DWORD nCount)
{
    ZorCard::DspC55xChip* pChip = C55x(nInstance, "A buffered memory read");
    if (pChip == nullptr)
    {
        return RC_NO_PROCESSOR;
    }
    // The line shows only address and count, so it can be logged before the data is read.
    LogMemory(nInstance, "RB %05X*%u", nAddress, nCount);
    for (DWORD i = 0; i < nCount; ++i)
    {
        pBuffer[i] = pChip->HostRead(nAddress + 2 * i);
    }
    return ZOR_S_OK;
}

ZorRc ModuleCarrier::ChildIssueDspInt(LONG nInstance)
{
    ZorCard::DspC55xChip* pChip = C55x(nInstance, "The host-to-DSP interrupt");
    if (pChip == nullptr)
    {
        return RC_NO_PROCESSOR;
    }
    // Logged whatever m_bLogMemory says, and not counted in MemoryAccesses(); the boot release
    // below works the same way.
    RecordLine("c55x." + std::to_string(nInstance) + " dsp-int");
    pChip->DspInterrupt();
    return ZOR_S_OK;
}

ZorRc ModuleCarrier::ChildSetHpicResetBit(LONG nInstance)
{
    ZorCard::DspC55xChip* pChip = C55x(nInstance, "The boot release");
    if (pChip == nullptr)
    {
        return RC_NO_PROCESSOR;
    }
    RecordLine("c55x." + std::to_string(nInstance) + " boot-release");
    pChip->ReleaseBoot();
    return ZOR_S_OK;
}

// --- The module's logic ---------------------------------------------------------------------------

ZorRc ModuleCarrier::SetAsmProgramLine(LONG nLevel)
{
    RecordLine("program-line " + std::to_string(nLevel));
    m_nProgramLine = nLevel;
    return ZOR_S_OK;
}

DWORD ModuleCarrier::AsmIsConfigured()
{
    // Without a wired DONE line the logic reports itself as not configured. A wired one is asked
    // anew on every call, so it can change between polls.
    const bool bDone = m_fnDone ? m_fnDone() : false;
    RecordLine(std::string("done? ") + (bDone ? "1" : "0"));
    return bDone ? 1 : 0;
}

ZorRc ModuleCarrier::SetAsmDspFamily(DWORD nValue)
{
    RecordLine("dsp-family " + std::to_string(nValue));
    // Keeps the last value for the test to inspect; the initial 0xFFFFFFFF means that no family
    // has been set yet.
    m_nDspFamily = nValue;
    return ZOR_S_OK;
}

ZorRc ModuleCarrier::SetAsmControlFlag(DWORD nValue)
{
    RecordLine("control-flag " + std::to_string(nValue));
    m_nControlFlag = nValue;
    return ZOR_S_OK;
}
