// The stream shell's own process-wide state beside the one it shares with the card client
// (OsaShellState.h): the power-saver flag, the open-wait counter and the platform records read
// at start-up.
#pragma once

#include <atomic>

#include <pkfuncs.h>
#include "Osa/OsaTypes.h"

// Set by ZOR_PowerDown, cleared by ZOR_PowerUp and ZOR_Init.
extern std::atomic<BOOL> g_bOsaPowerSaver;

// 1000 ms waits that opens have spent waiting for the card; 0 at load and never reset.
extern LONG g_nOsaOpenWaits;

// Filled by ZOR_Init for the start-up dumps; the processor name also sets the processor kind.
constexpr DWORD OSA_VERSION_INFO_SIZE = 276;
constexpr DWORD OSA_SYSTEM_TEXT_SIZE = 64;
extern SYSTEM_INFO g_osaSystemInfo;
extern OSVERSIONINFO g_osaVersionInfo;
extern PROCESSOR_INFO g_osaProcessorInfo;
extern char g_szOsaPlatformText[OSA_SYSTEM_TEXT_SIZE];
extern char g_szOsaOemText[OSA_SYSTEM_TEXT_SIZE];
