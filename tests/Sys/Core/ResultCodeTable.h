// The decode table of every named result code: each test folder lists the codes of its classes in a
// rows file, one row a line:
//
//   ZOR_RESULT_CODE_ROWS(VdDevice,
//       ZOR_RC_ROW(VD_RC_DEVICE_TEXT_UNKNOWN_REASON, 8, 1046, 13),
//   )
//
// giving the file number, line and reason that the code's place is specified with. The rows file is
// added to the table test with zor_add_result_code_rows() in the folder's CMakeLists.txt.
#pragma once

#include <stddef.h>

#include <vector>

#include <ZorResult.h>

struct ResultCodeRow
{
    const char* pszGroup;
    const char* pszName;
    ZorRc rc;
    uint32_t nFile;
    uint32_t nLine;
    uint32_t nReason;
};

class ResultCodeTable
{
public:
    static bool Register(const char* pszGroup, const ResultCodeRow* pRows, size_t nRows);
    static const std::vector<ResultCodeRow>& Rows();

private:
    static std::vector<ResultCodeRow>& Table();
};

// A row holds its code as ZorRc; the API library's constants come in the signed ZOR_RESULT reading.
constexpr ZorRc ResultCodeRowBits(ZorRc rc)
{
    return rc;
}
constexpr ZorRc ResultCodeRowBits(int32_t rc)
{
    return ZorRcFromResult(rc);
}

#define ZOR_RC_ROW(name, file, line, reason)                                                                 \
    ResultCodeRow                                                                                            \
    {                                                                                                        \
        nullptr, #name, ResultCodeRowBits(name), file, line, reason                                          \
    }

#define ZOR_RESULT_CODE_ROWS(group, ...)                                                                     \
    namespace                                                                                                \
    {                                                                                                        \
    const ResultCodeRow s_aResultCodeRows##group[] = {__VA_ARGS__};                                          \
    const bool s_bResultCodeRows##group = ResultCodeTable::Register(                                         \
        #group, s_aResultCodeRows##group, sizeof(s_aResultCodeRows##group) / sizeof(ResultCodeRow));         \
    }
