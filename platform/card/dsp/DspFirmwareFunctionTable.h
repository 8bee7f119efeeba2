// The program's table of open functions, one slot per low byte of a handle, and the makers of
// the functions it knows by function code (the handle's high byte). An open command makes the
// function of its code in the handle's slot; a close command ends it.
#pragma once

#include "platform/card/dsp/DspFirmwareFunction.h"
#include "platform/card/dsp/DspFirmwareProtocol.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace ZorCard
{

using DspFunctionMaker = std::function<std::unique_ptr<DspFirmwareFunction>(std::uint16_t nHandle)>;

class DspFirmwareFunctionTable
{
public:
    // The maker of the functions with this code; an empty one forgets the code.
    void SetMaker(std::uint8_t nFunctionCode, DspFunctionMaker maker);

    // Makes the function of the handle's code in the handle's slot (one there before is ended);
    // false when the program has no function of that code.
    bool Open(std::uint16_t nHandle);
    void Close(std::uint16_t nHandle);
    void CloseAll();

    // The open function of exactly this handle, or null.
    DspFirmwareFunction* Find(std::uint16_t nHandle) const;
    std::uint32_t OpenCount() const;

    // Each open function, in slot order. The walk runs for every step and every highway frame,
    // so it goes through the list of open functions, not through all the slots; visit must not
    // open or close functions.
    template <typename Visit> void ForEach(Visit visit)
    {
        for (std::uint32_t i = 0; i < m_nOpen; ++i)
        {
            visit(*m_apOpen[i]);
        }
    }

private:
    static std::uint32_t Slot(std::uint16_t nHandle) { return nHandle & DspFirmwareProtocol::kSlotMask; }
    // The open functions in slot order, after each open and close.
    void ListOpenFunctions();

    std::unique_ptr<DspFirmwareFunction> m_apSlots[DspFirmwareProtocol::kFunctionSlots];
    DspFunctionMaker m_aMakers[DspFirmwareProtocol::kFunctionSlots];
    DspFirmwareFunction* m_apOpen[DspFirmwareProtocol::kFunctionSlots] = {};
    std::uint32_t m_nOpen = 0;
};

} // namespace ZorCard
