// The wide formatting functions of the kernel and C runtime.
#include <windows.h>

#include "platform/wince/coredll/WideFormatter.h"

int wvsprintfW(LPWSTR pszDest, LPCWSTR pszFormat, va_list args)
{
    // The caller passes no buffer size, so pszDest must have room for WSPRINTF_MAX_CHARS
    // characters and the terminating zero.
    WideFormatter formatter(pszDest, WSPRINTF_MAX_CHARS + 1);
    int nLength = formatter.Format(pszFormat, args);
    // A negative result from Format becomes the maximum length, so callers do not see the negative
    // value that _vsnwprintf passes on.
    return nLength < 0 ? WSPRINTF_MAX_CHARS : nLength;
}

int wsprintfW(LPWSTR pszDest, LPCWSTR pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    int nLength = wvsprintfW(pszDest, pszFormat, args);
    va_end(args);
    return nLength;
}

int _vsnwprintf(WCHAR* pszDest, size_t nCount, const WCHAR* pszFormat, va_list args)
{
    WideFormatter formatter(pszDest, nCount);
    return formatter.Format(pszFormat, args);
}

int _snwprintf(WCHAR* pszDest, size_t nCount, const WCHAR* pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    int nLength = _vsnwprintf(pszDest, nCount, pszFormat, args);
    va_end(args);
    return nLength;
}

int swprintf(WCHAR* pszDest, size_t nCount, const WCHAR* pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    // This is the same path as in _snwprintf, so equal arguments give equal text and results.
    int nLength = _vsnwprintf(pszDest, nCount, pszFormat, args);
    va_end(args);
    return nLength;
}
