// The soft input panel: raised or lowered, a band at the screen's bottom; it tells every window
// when it moves.
#pragma once

#include <aygshell.h>

#include <mutex>
#include <vector>

class SipPanel
{
public:
    static SipPanel& Instance();

    void Reset();
    void SetHeight(int nPixels);
    // The windows are told after the lock is left, when the panel moved.
    void Request(SIPSTATE state, bool bRecord);
    bool Shown();
    void Describe(SIPINFO* pInfo);
    std::vector<SIPSTATE> Requests();

private:
    SipPanel() = default;

    std::mutex m_lock;
    bool m_bShown = false;
    int m_nHeight = 0;
    std::vector<SIPSTATE> m_requests;
};
