// A windowed program that prints the command line its WinMain gets, narrowed by the low byte.
#include <windows.h>

#include <cstdio>

int WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR lpCmdLine, int nShowCmd)
{
    std::printf("instance %s, previous %s, show %d\n", hInstance != nullptr ? "set" : "none",
                hPrevInstance != nullptr ? "set" : "none", nShowCmd);
    std::printf("command line [");
    for (const WCHAR* p = lpCmdLine; *p != 0; ++p)
        std::printf("%c", static_cast<char>(*p & 0xFF));
    std::printf("]\n");
    return 0;
}
