// Probe library for the module tests (libdesktopprobe.so): an image entry that notes what it
// was told, and a string table.
#include <desktop_resource.h>
#include <windows.h>

namespace
{
HINSTANCE g_hAttached = nullptr;
int g_nAttaches = 0;
} // namespace

static DESKTOP_STRINGTABLE(s_probeStrings) = {
    {7, "Probe text seven"},
    {9, "Nine"},
};

extern "C" BOOL WINAPI ProbeDllMain(HINSTANCE hInstance, DWORD dwReason, LPVOID /*pReserved*/)
{
    if (dwReason == DLL_PROCESS_ATTACH)
    {
        g_hAttached = hInstance;
        ++g_nAttaches;
    }
    return TRUE;
}

// The instance handle of the last attach, and how many attaches there were.
extern "C" __attribute__((visibility("default"))) HINSTANCE ProbeAttachedInstance()
{
    return g_hAttached;
}

extern "C" __attribute__((visibility("default"))) int ProbeAttachCount()
{
    return g_nAttaches;
}
