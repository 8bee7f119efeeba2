// The start-up code of a windowed program: main calls the program's WinMain with the instance,
// no previous instance, the command line and SW_SHOW.
#include <windows.h>
#include <wince_terminal.h>

#include <string>

// The executable's first byte names the program instance, as the device's image base does.
extern "C" char __executable_start;

// Each byte of the host's arguments becomes one 16-bit character, so that a program that narrows
// the command line by the low byte gets the arguments back unchanged.
int main(int argc, char** argv)
{
    std::u16string commandLine;
    for (int i = 1; i < argc; ++i)
    {
        if (i > 1)
            commandLine += u' ';
        for (const char* p = argv[i]; *p != '\0'; ++p)
            commandLine += static_cast<char16_t>(static_cast<unsigned char>(*p));
    }
    WinceAttachTerminal();
    return WinMain(reinterpret_cast<HINSTANCE>(&__executable_start), nullptr, &commandLine[0], SW_SHOW);
}
