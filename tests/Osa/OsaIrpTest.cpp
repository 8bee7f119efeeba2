// The request record's accessors and its completion.
#include <gtest/gtest.h>

#include "Osa/OsaIrp.h"

namespace
{

// Checks the request record at both ends of its life: built by position and read back through the
// accessors, then completed and inspected field by field. Completion returns the status it was
// given, so a handler can finish a request and return the result in one statement.
TEST(OsaIrpTest, AccessorsReadTheRecordsWords)
{
    unsigned char request[24] = {};
    unsigned char reply[12] = {};
    OsaIrp irp = {0x222668, request, reply, sizeof(request), sizeof(reply), 0, 0x55, 66};
    EXPECT_EQ(OsaIrpGetIoControlCode(&irp), 0x222668u);
    EXPECT_EQ(OsaIrpGetInputBuffer(&irp), request);
    EXPECT_EQ(OsaIrpGetOutputBuffer(&irp), reply);
    EXPECT_EQ(OsaIrpGetInputBufferLength(&irp), 24u);
    EXPECT_EQ(OsaIrpGetOutputBufferLength(&irp), 12u);
    EXPECT_EQ(OsaIrpGetOwner(&irp), 66u);
}

TEST(OsaIrpTest, CompletionStoresStatusAndCountAndAnswersTheStatus)
{
    struct CompletionCase
    {
        LONG nStatus;
        DWORD nBytes;
    };
    const CompletionCase cases[] = {
        {OSA_IRP_STATUS_ANSWERED, 12},
        {OSA_IRP_STATUS_NOT_SUPPORTED, 4},
        {OSA_IRP_STATUS_BAD_LENGTH, 0},
    };
    for (const CompletionCase& c : cases)
    {
        // The two words before the owner start as 0xDEAD and 0x1234, values that no case expects,
        // so a completion that skipped a store would show up even in the row with a count of 0.
        OsaIrp irp = {0x222000, nullptr, nullptr, 0, 0, 0xDEAD, 0x1234, 66};
        EXPECT_EQ(OsaIrpComplete(&irp, c.nStatus, c.nBytes), c.nStatus);
        EXPECT_EQ(irp.m_nStatus, c.nStatus);
        EXPECT_EQ(irp.m_nBytesReturned, c.nBytes);
        // Completion touches only its two words.
        EXPECT_EQ(irp.m_nIoControlCode, 0x222000u);
        EXPECT_EQ(irp.m_hOwner, 66u);
    }
}

} // namespace
