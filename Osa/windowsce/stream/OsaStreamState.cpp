/*
 * Defines the shell's shared globals, all zero or empty until the stream entries change them.
 */
#include "Osa/windowsce/stream/OsaStreamState.h"

std::atomic<BOOL> g_bOsaPowerSaver(FALSE);
LONG g_nOsaOpenWaits = 0;
SYSTEM_INFO g_osaSystemInfo = {};
OSVERSIONINFO g_osaVersionInfo = {};
PROCESSOR_INFO g_osaProcessorInfo = {};
char g_szOsaPlatformText[OSA_SYSTEM_TEXT_SIZE] = {};
char g_szOsaOemText[OSA_SYSTEM_TEXT_SIZE] = {};
