// A re-entry mark belongs to the thread that made it.
#include <gtest/gtest.h>

#include <thread>

#include "Sys/Core/VdReentryMark.h"

namespace
{
TEST(VdReentryMark, MarksNestAndEndWithTheirScope)
{
    // The address alone identifies an object, so two plain ints are enough to stand for two
    // objects.
    int nFirst = 0;
    int nSecond = 0;
    EXPECT_FALSE(VdReentryMark::IsMarkedByCaller(&nFirst));
    {
        VdReentryMark outer(&nFirst);
        {
            VdReentryMark inner(&nSecond);
            EXPECT_TRUE(VdReentryMark::IsMarkedByCaller(&nFirst));
            EXPECT_TRUE(VdReentryMark::IsMarkedByCaller(&nSecond));
        }
        // Ending the inner mark takes away nSecond only; the outer mark must still be found.
        EXPECT_TRUE(VdReentryMark::IsMarkedByCaller(&nFirst));
        EXPECT_FALSE(VdReentryMark::IsMarkedByCaller(&nSecond));
    }
    EXPECT_FALSE(VdReentryMark::IsMarkedByCaller(&nFirst));
}

TEST(VdReentryMark, AnotherThreadDoesNotSeeTheMark)
{
    int nObject = 0;
    VdReentryMark mark(&nObject);
    // Starts as true, so the test passes only if the other thread really wrote false.
    bool bSeenElsewhere = true;
    std::thread other([&] { bSeenElsewhere = VdReentryMark::IsMarkedByCaller(&nObject); });
    // Joining first guarantees that the captured flag is written before it is read.
    other.join();
    EXPECT_FALSE(bSeenElsewhere);
    EXPECT_TRUE(VdReentryMark::IsMarkedByCaller(&nObject));
}
} // namespace
