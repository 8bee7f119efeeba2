// The installer's property read, as far as the installer library uses it.
#pragma once

#include <msi.h>

// Copies property szName of the session into szValueBuf, whose size in characters (NUL
// included) *pcchValueBuf gives; *pcchValueBuf then holds the value's length without its NUL.
// A property that is not set reads as an empty text. A value that does not fit answers
// ERROR_MORE_DATA (the buffer holds as much as fits, ended with a NUL); a handle that names no
// session answers ERROR_INVALID_HANDLE.
ZOR_DESKTOP_API UINT WINAPI MsiGetPropertyA(MSIHANDLE hInstall, LPCSTR szName, LPSTR szValueBuf,
                                            LPDWORD pcchValueBuf);
