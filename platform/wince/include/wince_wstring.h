// Wide-text helpers for WCHAR (char16_t). The C library's wide functions work on its 32-bit
// wchar_t, so the platform supplies the ones its code uses for 16-bit text. (No wcstol or
// vswprintf overloads: the C++ library takes the addresses of those names.)
#pragma once

#include <stdarg.h>
#include <stddef.h>

#define ZOR_COREDLL_CXX_API __attribute__((visibility("default")))

ZOR_COREDLL_CXX_API size_t wcslen(const WCHAR* psz);
ZOR_COREDLL_CXX_API WCHAR* wcscpy(WCHAR* pszDest, const WCHAR* pszSrc);
ZOR_COREDLL_CXX_API WCHAR* wcsncpy(WCHAR* pszDest, const WCHAR* pszSrc, size_t nCount);
ZOR_COREDLL_CXX_API WCHAR* wcscat(WCHAR* pszDest, const WCHAR* pszSrc);
ZOR_COREDLL_CXX_API WCHAR* wcsncat(WCHAR* pszDest, const WCHAR* pszSrc, size_t nCount);
ZOR_COREDLL_CXX_API int wcscmp(const WCHAR* psz1, const WCHAR* psz2);
ZOR_COREDLL_CXX_API int wcsncmp(const WCHAR* psz1, const WCHAR* psz2, size_t nCount);
// Case-insensitive for ASCII letters.
ZOR_COREDLL_CXX_API int _wcsicmp(const WCHAR* psz1, const WCHAR* psz2);
ZOR_COREDLL_CXX_API int _wcsnicmp(const WCHAR* psz1, const WCHAR* psz2, size_t nCount);
ZOR_COREDLL_CXX_API const WCHAR* wcschr(const WCHAR* psz, WCHAR ch);
ZOR_COREDLL_CXX_API WCHAR* wcschr(WCHAR* psz, WCHAR ch);
ZOR_COREDLL_CXX_API const WCHAR* wcsrchr(const WCHAR* psz, WCHAR ch);
ZOR_COREDLL_CXX_API WCHAR* wcsrchr(WCHAR* psz, WCHAR ch);
ZOR_COREDLL_CXX_API const WCHAR* wcsstr(const WCHAR* psz, const WCHAR* pszFind);
ZOR_COREDLL_CXX_API WCHAR* wcsstr(WCHAR* psz, const WCHAR* pszFind);
ZOR_COREDLL_CXX_API int _wtoi(const WCHAR* psz);

// Formatting into wide text. Conversions: %d %i %u %x %X %o %c %s (wide text) %S (8-bit text)
// %p %%, with flags '-' and '0', a width and a precision ('*' takes them from the arguments) and
// the size prefixes h, l, ll and I64. %hs is 8-bit text, %ls wide text.
// wsprintfW writes at most 1024 characters and the terminating zero.
ZOR_EXTERN_C ZOR_COREDLL_CXX_API int wsprintfW(LPWSTR pszDest, LPCWSTR pszFormat, ...);
ZOR_EXTERN_C ZOR_COREDLL_CXX_API int wvsprintfW(LPWSTR pszDest, LPCWSTR pszFormat, va_list args);
// Bounded forms: always terminated when nCount > 0; answer the characters written without the
// terminating zero, or -1 when the text did not fit (it is then cut to nCount - 1 characters).
ZOR_COREDLL_CXX_API int swprintf(WCHAR* pszDest, size_t nCount, const WCHAR* pszFormat, ...);
ZOR_EXTERN_C ZOR_COREDLL_CXX_API int _snwprintf(WCHAR* pszDest, size_t nCount, const WCHAR* pszFormat, ...);
ZOR_EXTERN_C ZOR_COREDLL_CXX_API int _vsnwprintf(WCHAR* pszDest, size_t nCount, const WCHAR* pszFormat,
                                                 va_list args);
#define wsprintf wsprintfW
#define wvsprintf wvsprintfW

#define WSPRINTF_MAX_CHARS 1024
