// A beep by frequency: the platform plays system sounds, not tones, so each band has its sound.
#include <windows.h>

#include <ZorHwDllOsa.h>

namespace
{
// MessageBeep's simple beep, the sound of no message-box type.
constexpr UINT OSA_SIMPLE_BEEP = 0xFFFFFFFFu;

struct OsaBeepBand
{
    uint32_t m_nBelowHz; // the band ends below this frequency
    UINT m_nSound;
};

const OsaBeepBand s_aBands[] = {
    {1000, MB_ICONASTERISK},
    {2500, MB_ICONEXCLAMATION},
    {5000, MB_ICONHAND},
    {10000, MB_ICONQUESTION},
};
} // namespace

void OsaBeep(uint32_t nFrequency)
{
    for (const OsaBeepBand& band : s_aBands)
    {
        if (nFrequency < band.m_nBelowHz)
        {
            MessageBeep(band.m_nSound);
            return;
        }
    }
    MessageBeep(OSA_SIMPLE_BEEP);
}
