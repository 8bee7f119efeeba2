// The console shell's argument vector.
#include "library/ZorLibConsoleArguments.h"

#include "library/ZorLibConsoleRc.h"

#include <new>
#include <stddef.h>

namespace
{
bool IsSeparator(char16_t ch)
{
    return ch == u' ' || ch == u'\t';
}
} // namespace

ZorLibConsoleArguments::~ZorLibConsoleArguments()
{
    // Only the arrays are owned; the default vector's strings stay with the caller. Entries point
    // into m_pszWords, so the vector is valid only while this object lives.
    delete[] m_ppszArgv;
    delete[] m_pszWords;
}

ZOR_RESULT ZorLibConsoleArguments::Build(const char16_t* pszCommandLine, char** ppszDefaultArgv,
                                         int nDefaultArgc)
{
    if (pszCommandLine == nullptr || *pszCommandLine == 0)
    {
        const int nEntries = nDefaultArgc > 0 ? nDefaultArgc : 1;
        m_ppszArgv = new (std::nothrow) char*[nEntries]();
        if (m_ppszArgv == nullptr)
            return ZOR_RC_CONSOLE_ARGUMENTS_NO_MEMORY;
        for (int i = 0; i < nDefaultArgc; ++i)
            m_ppszArgv[i] = ppszDefaultArgv[i];
        // The passed count includes the last entry, which Count() leaves out: a program name and a
        // null entry arrive as 2 and give 1.
        m_nArgc = nDefaultArgc > 0 ? nDefaultArgc - 1 : 0;
        return ZOR_S_OK;
    }
    size_t nLength = 0;
    int nWords = 0;
    // Counts word starts with the same test as the filling loop below, so that loop cannot outrun
    // the array.
    for (; pszCommandLine[nLength] != 0; ++nLength)
    {
        if (!IsSeparator(pszCommandLine[nLength]) &&
            (nLength == 0 || IsSeparator(pszCommandLine[nLength - 1])))
            ++nWords;
    }
    // Two more entries for the program and the closing null, which the zero-initialisation
    // supplies. "ab  cd" has 2 words and gets 4 entries.
    m_ppszArgv = new (std::nothrow) char*[static_cast<size_t>(nWords) + 2]();
    m_pszWords = new (std::nothrow) char[nLength + 1];
    // If just one allocation failed, the destructor frees the other.
    if (m_ppszArgv == nullptr || m_pszWords == nullptr)
        return ZOR_RC_CONSOLE_COMMAND_LINE_NO_MEMORY;
    m_ppszArgv[0] = nDefaultArgc > 0 ? ppszDefaultArgv[0] : nullptr;
    m_nArgc = 1;
    for (size_t i = 0; i < nLength; ++i)
    {
        const char16_t ch = pszCommandLine[i];
        // A word's first character starts an entry; a separator ends the word before it.
        m_pszWords[i] = IsSeparator(ch) ? '\0' : static_cast<char>(ch & 0xFF);
        if (!IsSeparator(ch) && (i == 0 || IsSeparator(pszCommandLine[i - 1])))
            m_ppszArgv[m_nArgc++] = &m_pszWords[i];
    }
    m_pszWords[nLength] = '\0';
    return ZOR_S_OK;
}
