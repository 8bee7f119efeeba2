#include "tests/platform/card/dsp/DspHdlcLoop.h"

#include "platform/card/dsp/DspFirmwareProtocol.h"
#include "platform/card/dsp/DspHdlcFunctions.h"
#include "tests/platform/card/dsp/DspToneHarness.h"

namespace ZorCardTest
{

using namespace ZorCard::DspFirmwareProtocol;

HdlcLoop::HdlcLoop(std::uint32_t nSenderSlot, std::uint32_t nReceiverSlot)
    : m_nSenderSlot(nSenderSlot), m_nReceiverSlot(nReceiverSlot)
{
    ZorCard::DspHdlcFunctions::Register(m_table);
}

void HdlcLoop::Start(std::uint16_t nSenderHandle, std::uint16_t nReceiverHandle,
                     const std::vector<std::uint16_t>& senderInit,
                     const std::vector<std::uint16_t>& receiverInit)
{
    const struct
    {
        std::uint16_t nHandle;
        std::uint16_t nDirection;
        std::uint32_t nSlot;
        const std::vector<std::uint16_t>& init;
    } functions[] = {{nSenderHandle, 1, m_nSenderSlot, senderInit},
                     {nReceiverHandle, 0, m_nReceiverSlot, receiverInit}};
    for (const auto& function : functions)
    {
        (void)m_table.Open(function.nHandle);
        (void)Command(function.nHandle, kOpen, {});
        (void)Command(function.nHandle, kConnect, ConnectRecord(function.nDirection, {function.nSlot}));
        (void)Command(function.nHandle, 0x0105, function.init);
        (void)Command(function.nHandle, kEnable, {});
    }
}

std::vector<std::uint16_t> HdlcLoop::Command(std::uint16_t nHandle, std::uint16_t nCode,
                                             const std::vector<std::uint16_t>& words, std::uint16_t nTaskRef)
{
    ZorCard::DspFirmwareCommand command;
    command.nCode = nCode;
    command.nHandle = nHandle;
    command.nTaskRef = nTaskRef;
    for (const std::uint16_t nWord : words)
    {
        command.bytes.push_back(static_cast<std::uint8_t>(nWord & 0xFF));
        command.bytes.push_back(static_cast<std::uint8_t>(nWord >> 8));
    }
    command.nLastPartBytes = static_cast<std::uint32_t>(command.bytes.size());
    ZorCard::DspFirmwareFunction* pFunction = m_table.Find(nHandle);
    return pFunction == nullptr ? std::vector<std::uint16_t>{kResultNoFunction}
                                : pFunction->OnCommand(command, *this);
}

std::vector<std::uint16_t> HdlcLoop::Data(std::uint16_t nHandle, std::uint16_t nCode,
                                          const std::vector<std::uint8_t>& bytes, bool bEnd,
                                          std::uint16_t nTaskRef)
{
    ZorCard::DspFirmwareFunction* pFunction = m_table.Find(nHandle);
    if (pFunction == nullptr)
    {
        return {kResultNoFunction};
    }
    if (bEnd)
    {
        ZorCard::DspFirmwareCommand command;
        command.nCode = nCode;
        command.nHandle = nHandle;
        command.nTaskRef = nTaskRef;
        command.bytes = bytes;
        command.nLastPartBytes = static_cast<std::uint32_t>(bytes.size());
        return pFunction->OnCommand(command, *this);
    }
    ZorCard::DspFirmwarePart part;
    part.nCodeWord = static_cast<std::uint16_t>(nCode | ((bytes.size() % 2) != 0 ? kCodeOddBytes : 0));
    part.nHandle = nHandle;
    part.nTaskRef = nTaskRef;
    part.nBytes = static_cast<std::uint32_t>(bytes.size());
    part.bytes = bytes;
    pFunction->OnPart(part, *this);
    return {};
}

std::int32_t HdlcLoop::Step()
{
    for (std::int32_t& nSent : m_frame.m_anSent)
    {
        nSent = kNotSent;
    }
    m_table.ForEach([this](ZorCard::DspFirmwareFunction& function) { function.OnFrame(m_frame, *this); });
    const std::int32_t nSent = m_frame.m_anSent[m_nSenderSlot];
    m_line.push_back(nSent);
    if (m_nInjected < m_injected.size())
    {
        m_frame.m_anReceived[m_nReceiverSlot] = m_injected[m_nInjected++];
    }
    else
    {
        m_frame.m_anReceived[m_nReceiverSlot] = static_cast<std::uint8_t>(nSent == kNotSent ? 0xFF : nSent);
    }
    return nSent;
}

bool HdlcLoop::RunUntil(std::uint32_t nFrames, const std::function<bool()>& done)
{
    for (std::uint32_t i = 0; i < nFrames; ++i)
    {
        Step();
        if (done())
        {
            return true;
        }
    }
    return false;
}

std::vector<HdlcNotification> HdlcLoop::NotificationsOf(std::uint16_t nCode) const
{
    std::vector<HdlcNotification> found;
    for (const HdlcNotification& notification : m_notifications)
    {
        if (notification.nCode == nCode)
        {
            found.push_back(notification);
        }
    }
    return found;
}

void HdlcLoop::Notify(std::uint16_t nHandle, std::uint16_t nCode, std::uint16_t nTaskRef,
                      const std::vector<std::uint16_t>& words, bool bOddBytes)
{
    m_notifications.push_back({nHandle, nCode, nTaskRef, words, bOddBytes});
}

} // namespace ZorCardTest
