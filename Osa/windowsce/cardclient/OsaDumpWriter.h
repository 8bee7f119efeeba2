// Writes one dump into the debug log: separator, heading, one line per field with the field
// names padded to a common column, indented explanations, closing separator.
#pragma once

#include "Osa/OsaTrace.h"
#include "Osa/OsaTypes.h"

class OsaDumpWriter
{
public:
    // The separator is 40 of the character ('=' for a record, '-' for a power descriptor).
    explicit OsaDumpWriter(char cSeparator = '=');

    void Separator() const;
    void Heading(const char* pszFormat, ...) const OSA_PRINTF_FORMAT(2, 3);
    void Field(const char* pszName, const char* pszFormat, ...) const OSA_PRINTF_FORMAT(3, 4);
    // An indented explanatory line under a field.
    void Note(const char* pszText) const;
    // One note per set bit of the value that the table names (index = bit number).
    void BitNotes(DWORD nValue, const char* const* ppszNames, DWORD nNames) const;

private:
    char m_cSeparator;
};
