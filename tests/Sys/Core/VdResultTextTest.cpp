// The common reason texts and the base text lookup.
#include <gtest/gtest.h>

#include "Sys/Core/VdDeviceRc.h"
#include "Sys/Core/VdResultText.h"

namespace
{
// The position is the reason number, so the order matters: index 13 is the unspecified error and
// index 24 the resource already in use.
const char* const s_apszExpected[] = {
    "Everything ok",
    "Everything ok, but result is logically false",
    "An event was signalled",
    "A wait operation timed out",
    "The data necessary to complete this operation is not yet available",
    "Unexpected situation",
    "Not implemented",
    "Creation (new/malloc) failed, i.e. ran out of memory",
    "Ran out of software resources",
    "One or more arguments are invalid",
    "Invalid pointer",
    "Invalid handle",
    "Operation aborted",
    "Unspecified error",
    "General access denied error",
    "Call into other process failed (e.g. app to driver)",
    "Reference to non-existent object or type, etc.",
    "Functionality not supported by the object",
    "Invalid Register Number",
    "Device Blocked",
    "No Interrupt",
    "Call not allowed in the current context",
    "Device Object not properly initialized",
    "Attempted to create an already existing Device Object",
    "The requested resource is already in use",
    "The requested resource or function cannot service the request at this time",
    "Device Object is not in working state",
    "Device Object is not connected",
    "Buffer too small for return data",
};
} // namespace

TEST(VdResultText, TheTwentyNineCommonTextsExactly)
{
    // Ties the table's length to the constant, so the loop below cannot run past the table's end.
    static_assert(sizeof(s_apszExpected) / sizeof(s_apszExpected[0]) == ZOR_RC_COMMON_REASON_COUNT);
    for (uint32_t nReason = 0; nReason < ZOR_RC_COMMON_REASON_COUNT; ++nReason)
    {
        const char* pszText = nullptr;
        EXPECT_EQ(ZorRc(ZOR_S_OK), VdResultText::ResultCode2String(false, 0, nReason, &pszText)) << nReason;
        ASSERT_NE(nullptr, pszText) << nReason;
        EXPECT_STREQ(s_apszExpected[nReason], pszText) << nReason;
        // Compares the pointers, not the characters: both lookups must hand out the same stored
        // string.
        EXPECT_EQ(pszText, VdResultText::CommonReasonText(nReason));
    }
}

TEST(VdResultText, LookupReadsOnlyTheReasonOfTheCode)
{
    struct Case
    {
        ZorRc rc;
        const char* pszText;
    };
    // The low byte selects the text: 0x84025110 ends in 0x10, which is index 16 of the table.
    // 0x7FFFFF0D has bit 31 clear and so counts as a success, yet its 0x0D still finds text 13.
    const Case aCases[] = {
        {0x84025110u, "Reference to non-existent object or type, etc."},
        {0x80000018u, "The requested resource is already in use"},
        {ZOR_S_FALSE, "Everything ok, but result is logically false"},
        {ZOR_S_OK, "Everything ok"},
        {0x7FFFFF0Du, "Unspecified error"},
    };
    for (const Case& c : aCases)
    {
        const char* pszText = nullptr;
        EXPECT_EQ(ZorRc(ZOR_S_OK), VdResultText::ResultCode2String(ZOR_FAILED(c.rc), 0, c.rc, &pszText));
        EXPECT_STREQ(c.pszText, pszText) << c.rc;
    }
}

TEST(VdResultText, ReasonAboveTheCommonOnesFailsAndLeavesTheTextAlone)
{
    // The check below compares addresses, so it shows that the out pointer itself was not
    // replaced, not even by an equal text.
    const char szSentinel[] = "untouched";
    // 29 is the first number past the table and 0xFF the largest a reason can have. The third code
    // has file and line bits set as well, which must not change the outcome.
    for (ZorRc rc : {ZorRc(29), ZorRc(0xFF), ZorMakeRc(8, 1, 29)})
    {
        const char* pszText = szSentinel;
        EXPECT_EQ(0x8404160Du, VdResultText::ResultCode2String(true, 0, rc, &pszText)) << rc;
        EXPECT_EQ(szSentinel, pszText);
    }
    EXPECT_EQ(nullptr, VdResultText::CommonReasonText(29));
}
