// The code layout: the maker, the field accessors and the success test.
#include <gtest/gtest.h>

#include <ZorResult.h>

TEST(ZorResult, MakerPutsFileLineAndReasonInTheirFields)
{
    struct Case
    {
        uint32_t nFile, nLine, nReason;
        ZorRc rcExpected;
    };
    const Case aCases[] = {
        {8, 371, ZOR_E_IN_USE, 0x84017318u}, {8, 593, ZOR_E_NOT_FOUND, 0x84025110u},
        {8, 1046, ZOR_E_FAIL, 0x8404160Du},  {0, 0, 0, 0x80000000u},
        {0xFF, 0x7FFF, 0xFF, 0xFFFFFFFFu},
    };
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(c.rcExpected);
        ZorRc rc = ZorMakeRc(c.nFile, c.nLine, c.nReason);
        EXPECT_EQ(c.rcExpected, rc);
        EXPECT_EQ(c.nFile, ZorRcGetFile(rc));
        EXPECT_EQ(c.nLine, ZorRcGetLine(rc));
        EXPECT_EQ(c.nReason, ZorRcGetReason(rc));
        // Dropping the place keeps bit 31 and the reason: 0x84017318 becomes 0x80000018.
        EXPECT_EQ(c.rcExpected & 0x800000FFu, ZorRcWithoutPlace(rc));
    }
}

TEST(ZorResult, EveryCodeWithBit31ClearIsASuccess)
{
    for (ZorRc rc : {ZorRc(ZOR_S_OK), ZorRc(ZOR_S_FALSE), ZorRc(ZOR_S_SIGNALLED), ZorRc(ZOR_S_TIMEOUT),
                     ZorRc(ZOR_S_PENDING), ZorRc(0x7FFFFFFFu)})
    {
        EXPECT_TRUE(ZOR_SUCCESS(rc)) << rc;
        EXPECT_FALSE(ZOR_FAILED(rc)) << rc;
    }
    // The maker sets bit 31 whatever the reason, so even ZOR_S_OK passed through it becomes a
    // failure, 0x80000000.
    for (ZorRc rc : {ZorMakeRc(0, 0, ZOR_S_OK), ZorMakeRc(8, 1, ZOR_S_TIMEOUT), 0xFFFFFFFFu})
    {
        EXPECT_FALSE(ZOR_SUCCESS(rc)) << rc;
        EXPECT_TRUE(ZOR_FAILED(rc)) << rc;
    }
}

// The API's signed reading carries the same bits: a failure reads negative, a success not, and the
// way back gives the code unchanged.
TEST(ZorResult, SignedReadingKeepsTheBitsAndMakesFailuresNegative)
{
    for (ZorRc rc : {ZorRc(ZOR_S_OK), ZorRc(ZOR_S_TIMEOUT), ZorRc(0x7FFFFFFFu)})
    {
        EXPECT_GE(ZorRcToResult(rc), 0) << rc;
        EXPECT_TRUE(ZorResultSucceeded(ZorRcToResult(rc))) << rc;
        EXPECT_EQ(rc, ZorRcFromResult(ZorRcToResult(rc)));
    }
    // 0x80000000 is the lowest signed value and 0xFFFFFFFF reads as -1, so both ends of the
    // negative range are covered.
    for (ZorRc rc : {ZorMakeRc(0, 0, ZOR_S_OK), ZorMakeRc(134, 100, ZOR_E_NOT_SUPPORTED), 0xFFFFFFFFu})
    {
        EXPECT_LT(ZorRcToResult(rc), 0) << rc;
        EXPECT_TRUE(ZorResultFailed(ZorRcToResult(rc))) << rc;
        EXPECT_EQ(rc, ZorRcFromResult(ZorRcToResult(rc)));
    }
}
