// Desktop Win32 (x86) as far as the installer library uses it: base types, constants, modules,
// registry, string resources and message boxes. Texts are 8-bit (ANSI): the A functions only.
#pragma once

#include <stddef.h>

#ifdef __cplusplus
#define ZOR_DESKTOP_EXTERN_C extern "C"
#else
#define ZOR_DESKTOP_EXTERN_C
#endif

// Every function of the stand-in is part of its interface.
#define ZOR_DESKTOP_API ZOR_DESKTOP_EXTERN_C __attribute__((visibility("default")))

// The system's calling convention on x86: the callee pops its arguments.
#define WINAPI __attribute__((stdcall))

// ---- Base types ----------------------------------------------------------------------------

typedef int BOOL;
typedef unsigned char BYTE;
typedef char CHAR;
typedef int INT;
typedef unsigned int UINT;
typedef long LONG;
typedef unsigned long ULONG;
typedef unsigned long DWORD;
typedef unsigned long ULONG_PTR;
typedef DWORD REGSAM;
typedef LONG LSTATUS;

typedef void* LPVOID;
typedef BYTE* LPBYTE;
typedef DWORD* LPDWORD;
typedef CHAR* LPSTR;
typedef const CHAR* LPCSTR;

typedef void* HANDLE;
typedef struct HKEY__* HKEY;
typedef HKEY* PHKEY;
typedef struct HINSTANCE__* HINSTANCE;
typedef HINSTANCE HMODULE;
typedef struct HWND__* HWND;
// The generic function pointer: casting it to the real type draws no cast-function-type warning.
typedef void (*FARPROC)(void);

#ifndef NULL
#define NULL 0
#endif
#define TRUE 1
#define FALSE 0

#define MAX_PATH 260

// ---- Errors --------------------------------------------------------------------------------

#define ERROR_SUCCESS 0L
#define ERROR_FILE_NOT_FOUND 2L
#define ERROR_ACCESS_DENIED 5L
#define ERROR_INVALID_HANDLE 6L
#define ERROR_INVALID_PARAMETER 87L
#define ERROR_MOD_NOT_FOUND 126L
#define ERROR_PROC_NOT_FOUND 127L
#define ERROR_MORE_DATA 234L
#define ERROR_RESOURCE_NAME_NOT_FOUND 1814L
#define ERROR_DLL_INIT_FAILED 1114L

ZOR_DESKTOP_API DWORD WINAPI GetLastError(void);
ZOR_DESKTOP_API void WINAPI SetLastError(DWORD dwErrCode);

// ---- Modules -------------------------------------------------------------------------------

// Reasons of a library's entry notification.
#define DLL_PROCESS_DETACH 0
#define DLL_PROCESS_ATTACH 1

// Loads "name.dll" and, on its first load in the process, calls its entry with DLL_PROCESS_ATTACH;
// an entry that answers FALSE fails the load (ERROR_DLL_INIT_FAILED).
ZOR_DESKTOP_API HMODULE WINAPI LoadLibraryA(LPCSTR lpLibFileName);
ZOR_DESKTOP_API FARPROC WINAPI GetProcAddress(HMODULE hModule, LPCSTR lpProcName);
// The last free calls the entry with DLL_PROCESS_DETACH before the module goes.
ZOR_DESKTOP_API BOOL WINAPI FreeLibrary(HMODULE hLibModule);

// ---- Registry ------------------------------------------------------------------------------

#define HKEY_LOCAL_MACHINE ((HKEY)(ULONG_PTR)0x80000002)

#define KEY_QUERY_VALUE 0x0001
#define KEY_ENUMERATE_SUB_KEYS 0x0008
#define KEY_NOTIFY 0x0010
#define READ_CONTROL 0x00020000L
#define KEY_READ (READ_CONTROL | KEY_QUERY_VALUE | KEY_ENUMERATE_SUB_KEYS | KEY_NOTIFY)

#define REG_NONE 0
#define REG_SZ 1

ZOR_DESKTOP_API LSTATUS WINAPI RegOpenKeyExA(HKEY hKey, LPCSTR lpSubKey, DWORD ulOptions, REGSAM samDesired,
                                             PHKEY phkResult);
// The value's bytes as stored: a text value stored without its NUL comes back without one.
// Too small a buffer answers ERROR_MORE_DATA and the size needed. A null or empty name is the
// key's unnamed (default) value.
ZOR_DESKTOP_API LSTATUS WINAPI RegQueryValueExA(HKEY hKey, LPCSTR lpValueName, LPDWORD lpReserved,
                                                LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData);
ZOR_DESKTOP_API LSTATUS WINAPI RegCloseKey(HKEY hKey);

// ---- Resources and message boxes -----------------------------------------------------------

// Copies string uID of the module's string table, cut to cchBufferMax - 1 characters and ended
// with a NUL; answers the characters copied, 0 when the module or the string is not there.
ZOR_DESKTOP_API int WINAPI LoadStringA(HINSTANCE hInstance, UINT uID, LPSTR lpBuffer, int cchBufferMax);

#define MB_OK 0x00000000L
#define IDOK 1

ZOR_DESKTOP_API int WINAPI MessageBoxA(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType);

// ---- Show commands -------------------------------------------------------------------------

#define SW_SHOWDEFAULT 10
