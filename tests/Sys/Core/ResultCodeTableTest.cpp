// Every named result code decodes to the file, line and reason of its place, and no two named codes
// share a place.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "tests/Sys/Core/ResultCodeTable.h"

namespace
{
std::string RowName(const ResultCodeRow& row)
{
    return std::string(row.pszGroup) + "::" + row.pszName;
}
} // namespace

TEST(ResultCodeTable, EveryNamedCodeDecodesToItsPlace)
{
    ASSERT_FALSE(ResultCodeTable::Rows().empty());
    for (const ResultCodeRow& row : ResultCodeTable::Rows())
    {
        SCOPED_TRACE(RowName(row));
        EXPECT_TRUE(ZOR_FAILED(row.rc));
        EXPECT_EQ(row.nFile, ZorRcGetFile(row.rc));
        EXPECT_EQ(row.nLine, ZorRcGetLine(row.rc));
        EXPECT_EQ(row.nReason, ZorRcGetReason(row.rc));
    }
}

TEST(ResultCodeTable, NoTwoNamedCodesShareAPlace)
{
    std::map<ZorRc, std::string> placeOwners;
    for (const ResultCodeRow& row : ResultCodeTable::Rows())
    {
        auto inserted = placeOwners.emplace(row.rc & ~ZOR_RC_REASON_MASK, RowName(row));
        EXPECT_TRUE(inserted.second) << RowName(row) << " has the place of " << inserted.first->second;
    }
}
