// The shell's execute function, as far as the installer library uses it.
#pragma once

#include <windows.h>

typedef struct _SHELLEXECUTEINFOA
{
    DWORD cbSize;
    ULONG fMask;
    HWND hwnd;
    LPCSTR lpVerb;
    LPCSTR lpFile;
    LPCSTR lpParameters;
    LPCSTR lpDirectory;
    int nShow;
    HINSTANCE hInstApp;
    void* lpIDList;
    LPCSTR lpClass;
    HKEY hkeyClass;
    DWORD dwHotKey;
    union
    {
        HANDLE hIcon;
        HANDLE hMonitor;
    };
    HANDLE hProcess;
} SHELLEXECUTEINFOA, *LPSHELLEXECUTEINFOA;

// Starts lpFile with lpParameters. A record whose cbSize is not sizeof(SHELLEXECUTEINFOA), or
// without a file, fails (FALSE, the reason as the last error); on success hInstApp is above 32.
ZOR_DESKTOP_API BOOL WINAPI ShellExecuteExA(SHELLEXECUTEINFOA* pExecInfo);
