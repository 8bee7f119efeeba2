// The input panel of the shell stand-in.
#include "platform/wince/aygshell/src/SipPanel.h"

SipPanel& SipPanel::Instance()
{
    static SipPanel panel;
    return panel;
}

// Lowers the panel without telling the windows, unlike a lowering through Request.
void SipPanel::Reset()
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_bShown = false;
    m_nHeight = 0;
    m_requests.clear();
}

void SipPanel::SetHeight(int nPixels)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_nHeight = nPixels;
}

void SipPanel::Request(SIPSTATE state, bool bRecord)
{
    bool bMoved = false;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (bRecord)
            m_requests.push_back(state);
        // States other than up, down and forced down leave the panel as it is, though they are
        // still recorded when bRecord is set.
        bool bShown = m_bShown;
        if (state == SIP_UP)
            bShown = true;
        else if (state == SIP_DOWN || state == SIP_FORCEDOWN)
            bShown = false;
        // A second SIP_UP in a row finds the panel already raised, so no message is posted.
        bMoved = bShown != m_bShown;
        m_bShown = bShown;
    }
    // Posted, not sent: a window asks from its own procedure and hears of it from its queue.
    if (bMoved)
        PostMessageW(HWND_BROADCAST, WM_SETTINGCHANGE, SPI_SETSIPINFO, 0);
}

bool SipPanel::Shown()
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_bShown;
}

void SipPanel::Describe(SIPINFO* pInfo)
{
    RECT rcWork{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &rcWork, 0);
    std::lock_guard<std::mutex> guard(m_lock);
    pInfo->fdwFlags = SIPF_DOCKED | (m_bShown ? SIPF_ON : SIPF_OFF);
    // With a work area ending at 320 and a height of 80, the panel's band runs from 240 to 320,
    // and it is reported even while lowered. The visible desktop ends at 240 when raised and at
    // 320 when lowered.
    pInfo->rcSipRect = RECT{rcWork.left, rcWork.bottom - m_nHeight, rcWork.right, rcWork.bottom};
    pInfo->rcVisibleDesktop = rcWork;
    if (m_bShown)
        pInfo->rcVisibleDesktop.bottom -= m_nHeight;
    pInfo->dwImDataSize = 0;
    pInfo->pvImData = nullptr;
}

std::vector<SIPSTATE> SipPanel::Requests()
{
    std::lock_guard<std::mutex> guard(m_lock);
    // Copied under the lock, so later requests do not change the caller's list.
    return m_requests;
}
