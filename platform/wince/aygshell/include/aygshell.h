// The shell library (aygshell.dll) as far as this system uses it: the soft input panel.
#pragma once

#include <windows.h>

#define ZOR_AYGSHELL_API ZOR_EXTERN_C __attribute__((visibility("default")))

typedef enum tagSIPSTATE
{
    SIP_UP = 0,
    SIP_DOWN,
    SIP_FORCEDOWN,
    SIP_UNCHANGED,
    SIP_INPUTDIALOG
} SIPSTATE;

#define SPI_GETSIPINFO 0x00E1U

#define SIPF_OFF 0x00000000UL
#define SIPF_ON 0x00000001UL
#define SIPF_DOCKED 0x00000002UL

typedef struct tagSIPINFO
{
    DWORD cbSize;
    DWORD fdwFlags;
    RECT rcVisibleDesktop; // the work area that the panel leaves uncovered
    RECT rcSipRect;
    DWORD dwImDataSize;
    void* pvImData;
} SIPINFO, *PSIPINFO;

// Asks for the panel to be raised (SIP_UP) or lowered (SIP_DOWN, SIP_FORCEDOWN). When it moves,
// every window gets WM_SETTINGCHANGE with SPI_SETSIPINFO.
ZOR_AYGSHELL_API BOOL SHSipPreference(HWND hWnd, SIPSTATE st);
// SPI_GETSIPINFO: fills the SIPINFO at pvParam (its cbSize set by the caller).
ZOR_AYGSHELL_API BOOL SHSipInfo(UINT uiAction, UINT uiParam, PVOID pvParam, UINT fWinIni);
