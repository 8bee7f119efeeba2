// Draws the focus window on the program's terminal and types the terminal's keys into it.
#pragma once

#include <string>

class TerminalRenderer
{
public:
    static TerminalRenderer& Instance();
    bool Attach();

private:
    TerminalRenderer() = default;
    static void Restore();
    static std::string StdoutFileName();
    void DrawLoop();
    void KeyLoop();
    void Write(const std::string& text) const;

    bool m_bAttached = false;
    int m_nTerminal = -1;
};
