/*
 * Owns the open functions in slots picked by a handle's low byte, made by makers picked by its
 * high byte. Open and Close rebuild a compact list of raw pointers that ForEach walks, so a
 * changed slot must not be left without that rebuild.
 */
#include "platform/card/dsp/DspFirmwareFunctionTable.h"

#include <utility>

namespace ZorCard
{

void DspFirmwareFunctionTable::SetMaker(std::uint8_t nFunctionCode, DspFunctionMaker maker)
{
    m_aMakers[nFunctionCode] = std::move(maker);
}

bool DspFirmwareFunctionTable::Open(std::uint16_t nHandle)
{
    const DspFunctionMaker& maker = m_aMakers[nHandle >> DspFirmwareProtocol::kFunctionCodeShift];
    // Ended before the maker is looked at, so a failed open still leaves the slot empty.
    m_apSlots[Slot(nHandle)].reset();
    if (maker)
    {
        m_apSlots[Slot(nHandle)] = maker(nHandle);
    }
    ListOpenFunctions();
    return m_apSlots[Slot(nHandle)] != nullptr;
}

void DspFirmwareFunctionTable::Close(std::uint16_t nHandle)
{
    if (Find(nHandle) != nullptr)
    {
        m_apSlots[Slot(nHandle)].reset();
        ListOpenFunctions();
    }
}

void DspFirmwareFunctionTable::CloseAll()
{
    for (auto& pFunction : m_apSlots)
    {
        pFunction.reset();
    }
    // Enough to empty the list: pointers past the count are not visited.
    m_nOpen = 0;
}

void DspFirmwareFunctionTable::ListOpenFunctions()
{
    m_nOpen = 0;
    for (auto& pFunction : m_apSlots)
    {
        if (pFunction)
        {
            m_apOpen[m_nOpen++] = pFunction.get();
        }
    }
}

DspFirmwareFunction* DspFirmwareFunctionTable::Find(std::uint16_t nHandle) const
{
    // Handles 0x0103 and 0x0203 share slot 3; comparing the whole handle keeps one from reaching
    // or closing the other.
    DspFirmwareFunction* pFunction = m_apSlots[Slot(nHandle)].get();
    return pFunction != nullptr && pFunction->Handle() == nHandle ? pFunction : nullptr;
}

std::uint32_t DspFirmwareFunctionTable::OpenCount() const
{
    return m_nOpen;
}

} // namespace ZorCard
