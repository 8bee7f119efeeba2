/*
 * Formats each dump line into a local buffer and passes it to OSA_TRACE. The separator character
 * is the only state, so the calls may come in any sequence. Heading and field values longer than
 * 255 characters are cut by vsnprintf, which still terminates them.
 */
#include "Osa/windowsce/cardclient/OsaDumpWriter.h"

#include <cstdarg>
#include <cstdio>

namespace
{
constexpr int OSA_DUMP_SEPARATOR_LENGTH = 40;
constexpr int OSA_DUMP_NAME_COLUMN = 28;
constexpr int OSA_DUMP_LINE_SIZE = 256;
} // namespace

OsaDumpWriter::OsaDumpWriter(char cSeparator) : m_cSeparator(cSeparator) {}

void OsaDumpWriter::Separator() const
{
    char szLine[OSA_DUMP_SEPARATOR_LENGTH + 1];
    for (int i = 0; i < OSA_DUMP_SEPARATOR_LENGTH; ++i)
    {
        szLine[i] = m_cSeparator;
    }
    szLine[OSA_DUMP_SEPARATOR_LENGTH] = '\0';
    OSA_TRACE("%s\n", szLine);
}

void OsaDumpWriter::Heading(const char* pszFormat, ...) const
{
    char szLine[OSA_DUMP_LINE_SIZE];
    va_list args;
    va_start(args, pszFormat);
    std::vsnprintf(szLine, sizeof(szLine), pszFormat, args);
    va_end(args);
    OSA_TRACE("%s\n", szLine);
}

void OsaDumpWriter::Field(const char* pszName, const char* pszFormat, ...) const
{
    char szValue[OSA_DUMP_LINE_SIZE];
    va_list args;
    va_start(args, pszFormat);
    std::vsnprintf(szValue, sizeof(szValue), pszFormat, args);
    va_end(args);
    // A 10-character name gets 18 blanks before the colon; a longer one than 28 is printed whole
    // and pushes the colon right.
    OSA_TRACE("  %-*s: %s\n", OSA_DUMP_NAME_COLUMN, pszName, szValue);
    (void)pszName;
}

void OsaDumpWriter::Note(const char* pszText) const
{
    OSA_TRACE("      %s\n", pszText);
    (void)pszText;
}

void OsaDumpWriter::BitNotes(DWORD nValue, const char* const* ppszNames, DWORD nNames) const
{
    for (DWORD nBit = 0; nBit < nNames; ++nBit)
    {
        // Value 5 with three names notes rows 0 and 2. Set bits from nNames on are skipped, and
        // nNames must stay within 32, the width of the shifted 1u.
        if ((nValue & (1u << nBit)) != 0 && ppszNames[nBit] != nullptr)
        {
            Note(ppszNames[nBit]);
        }
    }
}
