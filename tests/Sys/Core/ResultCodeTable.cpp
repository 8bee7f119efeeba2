/*
 * Gathers the rows that register themselves during static construction in a function-local vector,
 * created on first use whatever order the files are initialized in.
 */
#include "tests/Sys/Core/ResultCodeTable.h"

std::vector<ResultCodeRow>& ResultCodeTable::Table()
{
    static std::vector<ResultCodeRow> s_rows; // filled while static objects are constructed
    return s_rows;
}

bool ResultCodeTable::Register(const char* pszGroup, const ResultCodeRow* pRows, size_t nRows)
{
    for (size_t i = 0; i < nRows; ++i)
    {
        // Copied because the macro leaves the group null and the source rows are const.
        ResultCodeRow row = pRows[i];
        row.pszGroup = pszGroup;
        Table().push_back(row);
    }
    return true;
}

const std::vector<ResultCodeRow>& ResultCodeTable::Rows()
{
    return Table();
}
