// Drives the HDLC functions of the DSP program model without a machine: a function table with
// the HDLC makers, a context that keeps every notification, and a highway frame that carries
// the octet sent on one slot back as the octet received on another in the next frame (a looped
// line). The test plays the host: it sends commands as the mailbox hands them over, pieces of
// data one part at a time.
#pragma once

#include "platform/card/dsp/DspFirmwareContext.h"
#include "platform/card/dsp/DspFirmwareFunctionTable.h"
#include "platform/card/dsp/DspHighwayFrame.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace ZorCardTest
{

struct HdlcNotification
{
    std::uint16_t nHandle;
    std::uint16_t nCode;
    std::uint16_t nTaskRef;
    std::vector<std::uint16_t> words;
    bool bOddBytes;
};

class LoopedHighwayFrame : public ZorCard::DspHighwayFrame
{
public:
    std::uint8_t Received(std::uint32_t nSlot) const override { return m_anReceived[nSlot]; }
    void Send(std::uint32_t nSlot, std::uint8_t nOctet) override { m_anSent[nSlot] = nOctet; }
    bool IsALaw() const override { return true; }

    std::uint8_t m_anReceived[kSlots] = {};
    std::int32_t m_anSent[kSlots] = {};
};

class HdlcLoop : private ZorCard::DspFirmwareContext
{
public:
    static constexpr std::int32_t kNotSent = -1;

    // The sender's slot is looped to the receiver's.
    HdlcLoop(std::uint32_t nSenderSlot, std::uint32_t nReceiverSlot);

    // Opens, connects (the sender feeds its slot, the receiver reads its own), initialises and
    // enables both functions.
    void Start(std::uint16_t nSenderHandle, std::uint16_t nReceiverHandle,
               const std::vector<std::uint16_t>& senderInit, const std::vector<std::uint16_t>& receiverInit);
    std::vector<std::uint16_t> Command(std::uint16_t nHandle, std::uint16_t nCode,
                                       const std::vector<std::uint16_t>& words, std::uint16_t nTaskRef = 0);
    // One data command of these bytes: with the end flag as the whole last part, else as a part
    // with more to come (handed to the function as the mailbox hands such a part); the reply
    // words of a last part.
    std::vector<std::uint16_t> Data(std::uint16_t nHandle, std::uint16_t nCode,
                                    const std::vector<std::uint8_t>& bytes, bool bEnd,
                                    std::uint16_t nTaskRef);

    // Runs one frame; the octet sent on the sender's slot (kNotSent if none) comes back next frame.
    std::int32_t Step();
    // Runs frames until the condition holds (checked after each) or nFrames have run; true when
    // it held.
    bool RunUntil(std::uint32_t nFrames, const std::function<bool()>& done);
    // The octets sent on the sender's slot in every frame run.
    const std::vector<std::int32_t>& Line() const { return m_line; }
    // When set, the receiver's slot gets these octets instead of the sender's.
    void Inject(const std::vector<std::uint8_t>& octets)
    {
        m_injected = octets;
        m_nInjected = 0;
    }

    ZorCard::DspFirmwareFunctionTable& Table() { return m_table; }
    const std::vector<HdlcNotification>& Notifications() const { return m_notifications; }
    std::vector<HdlcNotification> NotificationsOf(std::uint16_t nCode) const;

private:
    void Notify(std::uint16_t nHandle, std::uint16_t nCode, std::uint16_t nTaskRef,
                const std::vector<std::uint16_t>& words, bool bOddBytes) override;
    std::uint32_t Steps() const override { return static_cast<std::uint32_t>(m_line.size()); }

    std::uint32_t m_nSenderSlot;
    std::uint32_t m_nReceiverSlot;
    ZorCard::DspFirmwareFunctionTable m_table;
    LoopedHighwayFrame m_frame;
    std::vector<HdlcNotification> m_notifications;
    std::vector<std::int32_t> m_line;
    std::vector<std::uint8_t> m_injected;
    std::size_t m_nInjected = 0;
};

} // namespace ZorCardTest
