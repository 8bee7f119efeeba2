// Linked into every test program: a test fails when it leaves a chip model's violation log
// with entries it did not take (ZorCard::ChipViolationLog), as a mock register map fails a
// test on an access nobody scripted. The check runs at the end of each test, after the
// fixture is gone, so the logs of chips that died with it are checked too.
#include <gtest/gtest.h>

#include <string>

#include "platform/card/chip/ChipViolationLog.h"

namespace
{

class ChipViolationListener : public ::testing::EmptyTestEventListener
{
    // End events reach the listeners in reverse order: this one runs before the printer
    // reports the test's result.
    void OnTestEnd(const ::testing::TestInfo& /*test*/) override
    {
        for (const std::string& entry : ZorCard::ChipViolationLog::TakeUnchecked())
        {
            ADD_FAILURE() << "chip violation nobody checked: " << entry;
        }
    }
};

const bool s_bInstalled = []
{
    ::testing::UnitTest::GetInstance()->listeners().Append(new ChipViolationListener());
    return true;
}();

} // namespace
