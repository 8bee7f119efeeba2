// PinRegister: a 16-bit board register whose bits are pins of a chip model (an EEPROM's chip
// select, clock and data lines; a JTAG port's TMS, TCK, TDI and TDO). A write stores the outputs
// and hands them to the model; a read answers the stored outputs with the input pins that the
// model drives. The wiring of the bits is the test's: the model knows only its pins.
#pragma once

#include <functional>
#include <utility>

#include "tests/support/FakeRegisterBus.h"

class PinRegister : public FakeRegisterBus::WiredRegister
{
public:
    // fnDrive gets every value written; fnInputs answers the input bits (only those of nInputMask
    // are taken).
    PinRegister(WORD nInputMask, std::function<void(WORD nOutputs)> fnDrive, std::function<WORD()> fnInputs)
        : m_nInputMask(nInputMask), m_fnDrive(std::move(fnDrive)), m_fnInputs(std::move(fnInputs))
    {
    }

    WORD Read() override
    {
        return static_cast<WORD>((m_nOutputs & ~m_nInputMask) | (m_fnInputs() & m_nInputMask));
    }
    void Write(WORD nValue) override
    {
        m_nOutputs = nValue;
        m_fnDrive(nValue);
    }
    WORD Outputs() const { return m_nOutputs; }

private:
    WORD m_nInputMask;
    std::function<void(WORD)> m_fnDrive;
    std::function<WORD()> m_fnInputs;
    WORD m_nOutputs = 0;
};
