// Drives the tone functions of the DSP program model without a machine: a function table with
// the tone makers, a context that keeps every notification with the frame it came in, and a
// highway frame whose received octets the test sets and whose sent octets it reads. Also the
// blocks the driver sends to the functions, and a tone synthesiser of the test's own.
#pragma once

#include "platform/card/dsp/DspFirmwareCommand.h"
#include "platform/card/dsp/DspFirmwareContext.h"
#include "platform/card/dsp/DspFirmwareFunctionTable.h"
#include "platform/card/dsp/DspHighwayFrame.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace ZorCardTest
{

struct ToneNotification
{
    std::uint16_t nHandle;
    std::uint16_t nCode;
    std::uint16_t nTaskRef;
    std::vector<std::uint16_t> words;
    std::uint32_t nFrame; // the frame it was sent in
};

class FakeHighwayFrame : public ZorCard::DspHighwayFrame
{
public:
    static constexpr std::int32_t kNotSent = -1;

    std::uint8_t Received(std::uint32_t nSlot) const override { return m_anReceived[nSlot]; }
    void Send(std::uint32_t nSlot, std::uint8_t nOctet) override { m_anSent[nSlot] = nOctet; }
    bool IsALaw() const override { return m_bALaw; }

    std::uint8_t m_anReceived[kSlots] = {};
    std::int32_t m_anSent[kSlots] = {};
    bool m_bALaw = true;
};

class ToneHarness : private ZorCard::DspFirmwareContext
{
public:
    ToneHarness();

    // Opens the function of this handle (an open command as the host sends it): null when the
    // table has no maker for its code.
    ZorCard::DspFirmwareFunction* Open(std::uint16_t nHandle);
    // A whole command with these words; the reply words.
    std::vector<std::uint16_t> Command(std::uint16_t nHandle, std::uint16_t nCode,
                                       const std::vector<std::uint16_t>& words, std::uint16_t nTaskRef = 0);
    // Opens, connects (one slot in the direction), initialises and enables; the function.
    ZorCard::DspFirmwareFunction* Start(std::uint16_t nHandle, std::uint16_t nDirection, std::uint32_t nSlot,
                                        const std::vector<std::uint16_t>& init);

    // Runs frames: before each, pSample (if set) gives the linear 16-bit sample that arrives on
    // slot nSlot; after each, the octet sent on nSlot is kept (FakeHighwayFrame::kNotSent if none).
    std::vector<std::int32_t> Run(std::uint32_t nFrames, std::uint32_t nSlot,
                                  const std::function<std::int16_t(std::uint32_t)>& sample = {});
    // The same with the octet that arrives given as it is.
    std::vector<std::int32_t> RunOctets(std::uint32_t nFrames, std::uint32_t nSlot,
                                        const std::function<std::uint8_t(std::uint32_t)>& octet);

    ZorCard::DspFirmwareFunctionTable& Table() { return m_table; }
    FakeHighwayFrame& Frame() { return m_frame; }
    const std::vector<ToneNotification>& Notifications() const { return m_notifications; }
    std::vector<ToneNotification> NotificationsOf(std::uint16_t nCode) const;
    std::uint32_t Frames() const { return m_nFrames; }

private:
    void Notify(std::uint16_t nHandle, std::uint16_t nCode, std::uint16_t nTaskRef,
                const std::vector<std::uint16_t>& words, bool bOddBytes) override;
    std::uint32_t Steps() const override { return m_nFrames; }

    ZorCard::DspFirmwareFunctionTable m_table;
    FakeHighwayFrame m_frame;
    std::vector<ToneNotification> m_notifications;
    std::uint32_t m_nFrames = 0;
};

// A whole command as the firmware takes it, its words little-endian.
ZorCard::DspFirmwareCommand MakeCommand(std::uint16_t nHandle, std::uint16_t nCode,
                                        const std::vector<std::uint16_t>& words, std::uint16_t nTaskRef);
// The connect record the driver sends for one pipe direction and these slots.
std::vector<std::uint16_t> ConnectRecord(std::uint16_t nDirection, const std::vector<std::uint32_t>& slots);

// The driver's blocks.
std::vector<std::uint16_t> DtmfDetectorInit(std::uint16_t nMinimumMs);
std::vector<std::uint16_t> DtmfDiallerInit(std::uint16_t nToneMs, std::uint16_t nPauseMs);
// MF systems 1 R1, 2 R2 forward, 3 R2 backward.
std::vector<std::uint16_t> MfDetectorInit(std::uint32_t nSystem, std::uint16_t nMinimumMs);
std::vector<std::uint16_t> MfDiallerInit(std::uint32_t nSystem, std::uint16_t nToneMs,
                                         std::uint16_t nPauseMs);
std::vector<std::uint16_t> DialBlock(const std::vector<std::uint16_t>& digits);
// The frequencies of the MF systems' six tones, rising, and the driver's pair word of a digit.
const double* MfFrequencies(std::uint32_t nSystem);
std::uint16_t MfPairWord(std::uint32_t nSystem, std::uint32_t nDigit);

// The test's own tones: the 16-bit linear sample n of a sum of sines of these amplitudes (in the
// library's scale, 4096 = 0 dB) that starts at sample 0 and lasts nSamples (0 after).
std::int16_t DualTone(std::uint32_t n, double dFirstHz, double dSecondHz, double dAmplitude,
                      std::uint32_t nSamples);
// The power (mean square, 16-bit linear units) at one frequency of decoded octets [nFirst, nFirst+nCount).
double PowerAt(const std::vector<std::int32_t>& octets, bool bALaw, std::uint32_t nFirst,
               std::uint32_t nCount, double dHz);

} // namespace ZorCardTest
