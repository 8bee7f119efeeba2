#include "Osa/OsaTrace.h"

#include <cstdarg>
#include <cstdio>

#include "Osa/OsaString.h"

namespace
{

constexpr WCHAR kCaption[] = u"ZOR Driver";
// A message holds at most 511 characters and its terminating zero.
constexpr int kMessageSize = 512;

} // namespace

void OsaMessageBox(UINT nFlags, const char* pszFormat, ...)
{
    // Buffers of this call only: boxes shown at once from several threads keep their own texts.
    char text[kMessageSize];
    WCHAR wideText[kMessageSize];

    va_list args;
    va_start(args, pszFormat);
    const int nFormatted = std::vsnprintf(text, sizeof(text), pszFormat, args);
    va_end(args);
    if (nFormatted < 0)
    {
        text[0] = '\0';
    }

    int i = 0;
    do
    {
        wideText[i] = OsaWidenChar(text[i]);
    } while (text[i++] != '\0');

    MessageBoxW(nullptr, wideText, kCaption, nFlags);
    OSA_TRACE("%s\n", text);
}
