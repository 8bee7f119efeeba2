// The shell's input-panel functions and their test controls.
#include <aygshell.h>
#include <aygshell_test.h>

#include "platform/wince/aygshell/src/SipPanel.h"

// The window is ignored and the answer is TRUE for every state, whether or not the panel moves.
BOOL SHSipPreference(HWND, SIPSTATE st)
{
    SipPanel::Instance().Request(st, true);
    return TRUE;
}

BOOL SHSipInfo(UINT uiAction, UINT, PVOID pvParam, UINT)
{
    SIPINFO* pInfo = static_cast<SIPINFO*>(pvParam);
    // The size is checked before anything is written, so a structure that is too small is left
    // untouched.
    if (uiAction != SPI_GETSIPINFO || pInfo == nullptr || pInfo->cbSize < sizeof(SIPINFO))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    SipPanel::Instance().Describe(pInfo);
    return TRUE;
}

namespace AygshellTest
{
void Reset()
{
    SipPanel::Instance().Reset();
}

void SetPanelHeight(int nPixels)
{
    SipPanel::Instance().SetHeight(nPixels);
}

void ShowPanel(bool bShown)
{
    // Passing false keeps the user's own moves out of Preferences; the windows are still told of
    // them.
    SipPanel::Instance().Request(bShown ? SIP_UP : SIP_DOWN, false);
}

bool PanelShown()
{
    return SipPanel::Instance().Shown();
}

std::vector<SIPSTATE> Preferences()
{
    return SipPanel::Instance().Requests();
}
} // namespace AygshellTest
