// The console's script.
#include "library/ZorLibConsoleScript.h"

namespace
{
constexpr char SEPARATOR = '^';
} // namespace

void ZorLibConsoleScript::Set(const char* pszScript)
{
    m_pszNext = pszScript != nullptr ? pszScript : "";
}

bool ZorLibConsoleScript::AtEnd() const
{
    return *m_pszNext == '\0';
}

// Call only while AtEnd() is false: the character is taken without a test for the end. The script
// "y^n" gives 'y' and is left at 'n'.
unsigned char ZorLibConsoleScript::NextKey()
{
    const unsigned char ch = static_cast<unsigned char>(*m_pszNext++);
    if (*m_pszNext == SEPARATOR)
        ++m_pszNext;
    return ch;
}

void ZorLibConsoleScript::NextLine(char* pszBuffer, size_t nSize)
{
    size_t nStored = 0;
    while (*m_pszNext != '\0' && *m_pszNext != SEPARATOR)
    {
        if (nStored + 1 < nSize)
            pszBuffer[nStored++] = *m_pszNext;
        // Steps on even when the buffer is full, so the rest of a long answer is not read as the
        // next one.
        ++m_pszNext;
    }
    if (nSize > 0)
        pszBuffer[nStored] = '\0';
    if (*m_pszNext == SEPARATOR)
        ++m_pszNext;
}
