// The FALC56 framer on its chip model: the single-framer fixture under a board whose
// synchronised enable and disable switch its card interrupt, with the bus naming the FALC56's
// own register addresses, and the pair of FALC56 framers joined by a line.
#pragma once

#include <array>
#include <string>

#include "Sys/DeviceCore/VdFalc56.h"
#include "platform/card/falc/Falc56Chip.h"
#include "tests/Sys/DeviceCore/VdFalcPairFixture.h"
#include "tests/Sys/DeviceCore/VdFalcTestFixture.h"

// A board as the framer sees it: its enable and disable open and mask the card interrupt, as
// the PCMCIA boards do in their synchronised part.
class Falc56TestBoard : public TestDevice
{
public:
    using TestDevice::TestDevice;
    ZorRc OnSyncEnable(DWORD nArgument) override
    {
        m_bCardInterrupt = true;
        return TestDevice::OnSyncEnable(nArgument);
    }
    ZorRc OnSyncDisable(DWORD nArgument) override
    {
        m_bCardInterrupt = false;
        return TestDevice::OnSyncDisable(nArgument);
    }
    bool m_bCardInterrupt = false;
};

// FALC56 register names by address: from FMR0 on two higher than the FALC-LH's, VSTR at 0x4A,
// and the registers the FALC-LH does not have.
inline const char* const* Falc56RegisterNames()
{
    static std::array<std::string, 0x100> s_names;
    static std::array<const char*, 0x100> s_apszNames;
    if (s_apszNames[0] == nullptr)
    {
        for (DWORD n = 0; n < 0x100; ++n)
        {
            char szName[8];
            snprintf(szName, sizeof(szName), "R%.2X", (unsigned)n);
            s_names[n] = szName;
        }
        for (DWORD n = 0; n < 0x80; ++n)
        {
            if (n < 0x1A || n >= 0x4C)
            {
                s_names[n] = FALC_LH_REGISTER_NAMES[n];
            }
            else if (n <= 0x3C)
            {
                s_names[n + 2] = FALC_LH_REGISTER_NAMES[n];
            }
        }
        s_names[0x0B] = "R0B";
        s_names[0x1B] = "SBDI";
        s_names[0x47] = "ESM";
        s_names[0x4A] = "VSTR";
        s_names[0x6F] = "R6F";
        s_names[0x8E] = "MODE2";
        s_names[0xA8] = "TPC0";
        s_names[0xEC] = "CHIPID";
        for (DWORD n = 0; n < 0x100; ++n)
        {
            s_apszNames[n] = s_names[n].c_str();
        }
    }
    return s_apszNames.data();
}

class Falc56ModelTest : public FalcModelTestOn<ZorCard::Falc56Chip, VdFalc56, Falc56TestBoard>
{
protected:
    void SetUp() override
    {
        FalcModelTestOn::SetUp();
        m_bus.NameRegisters(FALC_TEST_BASE, Falc56RegisterNames(), 0x100);
        m_bus.ClearLog();
    }
};

using Falc56PairTest = FalcPairTestOn<ZorCard::Falc56Chip, VdFalc56>;
