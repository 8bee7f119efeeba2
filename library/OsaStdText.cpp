// Upper-casing of 8-bit texts: the letters a-z only, whatever the locale.
#include <ZorHwDllOsa.h>

namespace
{
constexpr int32_t OSA_CASE_DISTANCE = 'a' - 'A';
}

char* OsaStdStrUpr(char* pszText)
{
    char* p = pszText;
    for (; *p != '\0'; ++p)
    {
        if (*p >= 'a' && *p <= 'z')
            *p = static_cast<char>(*p - OSA_CASE_DISTANCE);
    }
    return p;
}

// No range test: callers pass a letter they know to be lower case.
int32_t OsaStdToUpr(int32_t nCharacter)
{
    return nCharacter - OSA_CASE_DISTANCE;
}
