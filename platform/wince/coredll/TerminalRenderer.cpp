// The terminal renderer: one thread redraws the focus window's frame when it changes, another
// reads keys. The terminal is a copy of the standard output taken before that is redirected, so
// nothing the program prints through the runtime lands between the drawn rows.
#include "platform/wince/coredll/TerminalRenderer.h"

#include "platform/wince/coredll/CePath.h"
#include "platform/wince/coredll/WindowManager.h"

#include <wince_terminal.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace
{
constexpr DWORD REDRAW_POLL_MS = 250;
constexpr char ENTER = 13;
constexpr char BACKSPACE = 8;
constexpr unsigned char DELETE_KEY = 0x7F;

termios g_savedMode;
bool g_bModeSaved = false;
// Restore is a plain function for atexit and has no object, so the descriptor is kept here too; -1
// means not attached.
int g_nRestoreTerminal = -1;

// Builds a whole frame as one string: hide the cursor, go to the top left, then write each row and
// erase the rest of its line. Overwriting in place avoids the flicker of clearing the screen.
std::string Draw(const FrameSnapshot& frame)
{
    std::string text = "\x1b[?25l\x1b[H";
    for (size_t nRow = 0; nRow < frame.m_rows.size(); ++nRow)
    {
        text += frame.m_rows[nRow];
        text += "\x1b[K";
        // No line break follows the last row, as it could scroll a full screen by one line.
        if (nRow + 1 < frame.m_rows.size())
            text += "\r\n";
    }
    text += "\x1b[J";
    if (frame.m_bCaretShown)
    {
        // Terminal positions count from 1: caret row 2, column 5 becomes "3;6H". Without a caret
        // the cursor stays hidden.
        text += "\x1b[" + std::to_string(frame.m_nCaretRow + 1) + ";" +
                std::to_string(frame.m_nCaretColumn + 1) + "H\x1b[?25h";
    }
    return text;
}
} // namespace

// Never deleted, because the detached threads use the object until the process ends.
TerminalRenderer& TerminalRenderer::Instance()
{
    static TerminalRenderer* pRenderer = new TerminalRenderer;
    return *pRenderer;
}

std::string TerminalRenderer::StdoutFileName()
{
    const char* pszNamed = std::getenv("ZOR_STDOUT_FILE");
    if (pszNamed != nullptr && *pszNamed != '\0')
        return pszNamed;
    return CePath::Root() + "/" + program_invocation_short_name + ".stdout";
}

// Each half acts only if Attach got that far.
void TerminalRenderer::Restore()
{
    if (g_bModeSaved)
        tcsetattr(STDIN_FILENO, TCSANOW, &g_savedMode);
    if (g_nRestoreTerminal >= 0)
    {
        // Shows the cursor again and moves to a fresh line; the - 1 leaves out the terminating
        // zero.
        static const char kEnd[] = "\x1b[?25h\r\n";
        (void)!write(g_nRestoreTerminal, kEnd, sizeof kEnd - 1);
    }
}

// Returns true when already attached. Answers false, with the standard output untouched, when that
// is no terminal, when ZOR_TERMINAL is "0" or when the output file cannot be opened.
bool TerminalRenderer::Attach()
{
    const char* pszSwitch = std::getenv("ZOR_TERMINAL");
    if (m_bAttached || !isatty(STDOUT_FILENO) || (pszSwitch != nullptr && std::strcmp(pszSwitch, "0") == 0))
        return m_bAttached;
    const int nFile = open(StdoutFileName().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (nFile < 0)
        return false;
    // Text still buffered belongs to the terminal; without the flush it would end up in the file.
    std::fflush(stdout);
    // The copy must be taken before dup2 replaces the descriptor, or the terminal would be lost.
    m_nTerminal = dup(STDOUT_FILENO);
    dup2(nFile, STDOUT_FILENO);
    close(nFile);
    g_nRestoreTerminal = m_nTerminal;
    if (isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &g_savedMode) == 0)
    {
        g_bModeSaved = true;
        termios mode = g_savedMode;
        // Bytes now arrive without waiting for Enter, and typed keys are not echoed into the drawn
        // frame.
        mode.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
        // Keeps Enter as 13 instead of turning it into a line feed.
        mode.c_iflag &= static_cast<tcflag_t>(~ICRNL);
        // With these two settings a read blocks until at least one byte is there.
        mode.c_cc[VMIN] = 1;
        mode.c_cc[VTIME] = 0;
        tcsetattr(STDIN_FILENO, TCSANOW, &mode);
    }
    std::atexit(Restore);
    m_bAttached = true;
    Write("\x1b[2J");
    // The threads start last, since they use m_nTerminal and the input mode set above.
    std::thread([this] { DrawLoop(); }).detach();
    std::thread([this] { KeyLoop(); }).detach();
    return true;
}

// Repeats after partial or interrupted writes; on another error the rest of the text is dropped.
void TerminalRenderer::Write(const std::string& text) const
{
    size_t nDone = 0;
    while (nDone < text.size())
    {
        const ssize_t nWritten = write(m_nTerminal, text.data() + nDone, text.size() - nDone);
        if (nWritten < 0 && errno == EINTR)
            continue;
        if (nWritten <= 0)
            return;
        nDone += static_cast<size_t>(nWritten);
    }
}

void TerminalRenderer::DrawLoop()
{
    WindowManager& windows = WindowManager::Instance();
    unsigned nSeen = 0;
    std::string shown;
    for (;;)
    {
        nSeen = windows.WaitForChange(nSeen, REDRAW_POLL_MS);
        FrameSnapshot frame;
        // Without a snapshot the last frame stays on the screen.
        if (!windows.Snapshot(windows.FocusWindow(), &frame))
            continue;
        std::string text = Draw(frame);
        // A pass that yields the same text writes nothing.
        if (text != shown)
        {
            Write(text);
            shown.swap(text);
        }
    }
}

// Keys go to whichever window has the focus when they arrive; the end of the input ends reading.
void TerminalRenderer::KeyLoop()
{
    unsigned char ch = 0;
    for (;;)
    {
        const ssize_t nRead = read(STDIN_FILENO, &ch, 1);
        if (nRead < 0 && errno == EINTR)
            continue;
        if (nRead <= 0)
            return;
        char key = static_cast<char>(ch);
        // Input that is not a terminal keeps its line feeds, so they are mapped to Enter here.
        // Many terminals send 0x7F for the Backspace key.
        if (ch == '\n')
            key = ENTER;
        else if (ch == DELETE_KEY)
            key = BACKSPACE;
        HWND hFocus = WindowManager::Instance().FocusWindow();
        // A key that arrives while no window has the focus is dropped. The unsigned cast keeps
        // bytes above 0x7F positive: 0xE9 is posted as 233.
        if (hFocus != nullptr)
            PostMessageW(hFocus, WM_CHAR, static_cast<unsigned char>(key), 0);
    }
}

BOOL WinceAttachTerminal(void)
{
    return TerminalRenderer::Instance().Attach() ? TRUE : FALSE;
}
