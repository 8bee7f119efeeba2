// A processor of one class with a host that drives it like the driver.
#pragma once

#include "platform/card/dsp/DspChip.h"
#include "platform/card/dsp/DspClassTable.h"
#include "tests/platform/card/dsp/DspTestHost.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace ZorCardTest
{

inline std::unique_ptr<ZorCard::DspChip> MakeDsp(ZorCard::DspClassId eClass)
{
    ZorCard::DspChip* pChip = nullptr;
    EXPECT_TRUE(ZorCard::DspChip::Create(eClass, &pChip));
    return std::unique_ptr<ZorCard::DspChip>(pChip);
}

// The class's name as a test name ("C548/C549" becomes "C548_C549").
inline std::string DspClassTestName(ZorCard::DspClassId eClass)
{
    const ZorCard::DspClass* pClass = nullptr;
    ZorCard::DspClassTable::FindById(eClass, &pClass);
    std::string name = pClass != nullptr ? pClass->pszName : "Unknown";
    for (char& c : name)
    {
        if (c == '/')
        {
            c = '_';
        }
    }
    return name;
}

class DspChipFixture
{
protected:
    explicit DspChipFixture(ZorCard::DspClassId eClass) : m_pChip(MakeDsp(eClass)), m_host(*m_pChip) {}

    ZorCard::DspChip& Chip() { return *m_pChip; }

    std::unique_ptr<ZorCard::DspChip> m_pChip;
    DspTestHost m_host;
};

} // namespace ZorCardTest
