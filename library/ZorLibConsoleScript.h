// The console's script of prepared answers ('^' ends each answer). Keys and lines are taken
// from it until its end; the text is the caller's and is not copied.
#pragma once

#include <stddef.h>

class ZorLibConsoleScript
{
public:
    void Set(const char* pszScript);
    bool AtEnd() const;
    // The next character, as a key read takes it; one '^' directly after it is stepped over.
    unsigned char NextKey();
    // The text up to the next '^' or the script's end, of which the first nSize - 1 characters are
    // stored with a NUL; the '^' is stepped over.
    void NextLine(char* pszBuffer, size_t nSize);

private:
    const char* m_pszNext = "";
};
