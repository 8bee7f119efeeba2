// Test fixture of the firmware function devices: a started program on the test board's C548/C549
// processor (the DSP protocol fixture), the driver's function classes registered for their
// device types, and on the card a recording function for each function code, which answers
// every command with a result word of 0 unless the test scripts another reply or notifications
// that the function sends when it takes a command.
#pragma once

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <memory>
#include <vector>

#include "Sys/SpmDevices/VdSpm1ConstValGenerator.h"
#include "Sys/SpmDevices/VdSpm1DataConverter.h"
#include "Sys/SpmDevices/VdSpm1DtmfDetector.h"
#include "Sys/SpmDevices/VdSpm1DtmfDialer.h"
#include "Sys/SpmDevices/VdSpm1HdlcReceiver.h"
#include "Sys/SpmDevices/VdSpm1HdlcSender.h"
#include "Sys/SpmDevices/VdSpm1DualDetector.h"
#include "Sys/SpmDevices/VdSpm1MfDetector.h"
#include "Sys/SpmDevices/VdSpm1EffectsGenerator.h"
#include "Sys/SpmDevices/VdSpm1FskDetector.h"
#include "Sys/SpmDevices/VdSpm1MfDialer.h"
#include "Sys/SpmDevices/VdSpm1RawDataReceiver.h"
#include "Sys/SpmDevices/VdSpm1RawDataSender.h"
#include "Sys/SpmDevices/VdSpm1SilenceDetector.h"
#include "Sys/SpmDevices/VdSpm1SineWaveGenerator.h"
#include "Sys/SpmDevices/VdSpm1SingleDetector.h"
#include "Sys/SpmDevices/VdSpm1ValSampler.h"
#include "Sys/SpmDevices/VdSpmDeviceClasses.h"
#include "Sys/SpmDevices/VdUserApplication.h"
#include "platform/card/dsp/DspFirmwareFunction.h"
#include "platform/card/dsp/DspFirmwareProtocol.h"
#include "platform/card/dsp/DspUserProgramFunction.h"
#include "tests/Sys/DeviceCore/DspProtocolFixture.h"

// What the recording functions answer: per command code, the reply words and the notifications
// (code, payload) sent as the command is taken.
struct SpmFunctionScript
{
    struct Notice
    {
        WORD nCode;
        std::vector<WORD> words;
    };
    std::map<WORD, std::vector<WORD>> replies;
    std::map<WORD, std::vector<Notice>> notices;
    // Called on the card's thread as a command is taken, before its reply.
    std::function<void(const ZorCard::DspFirmwareCommand&)> onCommand;
};

class SpmRecordingFunction : public ZorCard::DspFirmwareFunction
{
public:
    SpmRecordingFunction(std::uint16_t nHandle, const SpmFunctionScript* pScript)
        : DspFirmwareFunction(nHandle), m_pScript(pScript)
    {
    }
    std::vector<std::uint16_t> OnCommand(const ZorCard::DspFirmwareCommand& command,
                                         ZorCard::DspFirmwareContext& context) override
    {
        if (m_pScript->onCommand)
        {
            m_pScript->onCommand(command);
        }
        auto notices = m_pScript->notices.find(command.nCode);
        if (notices != m_pScript->notices.end())
        {
            for (const SpmFunctionScript::Notice& notice : notices->second)
            {
                context.Notify(Handle(), notice.nCode, 0, notice.words, false);
            }
        }
        auto reply = m_pScript->replies.find(command.nCode);
        if (reply != m_pScript->replies.end())
        {
            return reply->second;
        }
        const std::vector<std::uint16_t> base = DspFirmwareFunction::OnCommand(command, context);
        return base == std::vector<std::uint16_t>{ZorCard::DspFirmwareProtocol::kResultUnknownCommand}
                   ? std::vector<std::uint16_t>{ZorCard::DspFirmwareProtocol::kResultOk}
                   : base;
    }

private:
    const SpmFunctionScript* m_pScript;
};

class SpmDeviceFixture : public DspProtocolFixture
{
protected:
    static constexpr DWORD SPM_OWNER = 0x66;
    static constexpr LONG SPM_SOURCE_ID = 12;

    void SetUp() override
    {
        DspProtocolFixture::SetUp();
        if (HasFatalFailure())
        {
            return;
        }
        VdSpmDeviceClasses::Register();
        for (WORD nCode :
             {VD_SPM1_DTMF_DETECTOR_FUNCTION, VD_SPM1_DTMF_DIALER_FUNCTION, VD_SPM1_MF_DETECTOR_FUNCTION,
              VD_SPM1_MF_DIALER_FUNCTION, VD_SPM1_SINEWAVE_GENERATOR_FUNCTION,
              VD_SPM1_CONST_VAL_GENERATOR_FUNCTION, VD_SPM1_EFFECTS_GENERATOR_FUNCTION,
              VD_SPM1_SINGLE_DETECTOR_FUNCTION, VD_SPM1_DUAL_DETECTOR_FUNCTION,
              VD_SPM1_SILENCE_DETECTOR_FUNCTION, VD_SPM1_VAL_SAMPLER_FUNCTION})
        {
            m_firmware.Functions().SetMaker(
                static_cast<std::uint8_t>(nCode), [this](std::uint16_t nHandle)
                { return std::make_unique<SpmRecordingFunction>(nHandle, &m_script); });
        }
        m_firmware.Functions().SetMaker(static_cast<std::uint8_t>(VD_SPM1_HDLC_RECEIVER_FUNCTION),
                                        [this](std::uint16_t nHandle) {
                                            return std::make_unique<SpmRecordingFunction>(nHandle, &m_script);
                                        });
        m_firmware.Functions().SetMaker(static_cast<std::uint8_t>(VD_SPM1_HDLC_SENDER_FUNCTION),
                                        [this](std::uint16_t nHandle) {
                                            return std::make_unique<SpmRecordingFunction>(nHandle, &m_script);
                                        });
        for (WORD nCode : {VD_SPM1_RAW_DATA_RECEIVER_FUNCTION, VD_SPM1_RAW_DATA_SENDER_FUNCTION})
        {
            m_firmware.Functions().SetMaker(
                static_cast<std::uint8_t>(nCode), [this](std::uint16_t nHandle)
                { return std::make_unique<SpmRecordingFunction>(nHandle, &m_script); });
        }
        // A user's program answers as the test program does.
        m_firmware.Functions().SetMaker(
            static_cast<std::uint8_t>(VD_USER_APPLICATION_FUNCTION),
            [](std::uint16_t nHandle) { return std::make_unique<ZorCard::DspUserProgramFunction>(nHandle); });
        for (WORD nCode : {VD_SPM1_DATA_CONVERTER_FUNCTION, VD_SPM1_FSK_DETECTOR_FUNCTION})
        {
            m_firmware.Functions().SetMaker(
                static_cast<std::uint8_t>(nCode), [this](std::uint16_t nHandle)
                { return std::make_unique<SpmRecordingFunction>(nHandle, &m_script); });
        }
        // Data pieces take no reply.
        m_script.replies[ZORSPM1_IO_SEND_DATA] = {};
        ASSERT_EQ(0u, m_events.SetSize(EVENT_QUEUE_RECORDS));
        StartOnWorkingBoard();
    }
    void TearDown() override
    {
        for (VdDevice* pDevice : m_apOpen)
        {
            RunApplication([pDevice] { (void)pDevice->Close(); });
        }
        for (LONG nType : {ZOR_DEVICE_TONE_MF_DETECTOR, ZOR_DEVICE_TONE_MF_DIALER})
        {
            (void)VdDspLogicalTypes::RegisterClass(nType, nullptr);
        }
        DspProtocolFixture::TearDown();
    }

    // A device of the type, created by the processor and opened on the application's thread.
    template <class TDevice> TDevice* Make(LONG nType)
    {
        VdDevice* pDevice = nullptr;
        EXPECT_EQ(0u, m_pDsp->CreateLogicalDevice(0, nType, &pDevice));
        TDevice* pTyped = static_cast<TDevice*>(VdDevice::DynamicCast(&TDevice::s_ClassInfo, pDevice));
        EXPECT_NE(nullptr, pTyped) << "the processor made the driver's class for the type";
        if (pTyped == nullptr)
        {
            return nullptr;
        }
        ZorRc rc = 1;
        RunApplication([&] { rc = pTyped->Open(SPM_OWNER, SPM_SOURCE_ID, &m_events); });
        EXPECT_EQ(0u, rc);
        m_apOpen.push_back(pTyped);
        return pTyped;
    }
    // Made, then enabled.
    template <class TDevice> TDevice* MakeWorking(LONG nType)
    {
        TDevice* pDevice = Make<TDevice>(nType);
        if (pDevice != nullptr)
        {
            EXPECT_EQ(0u, OnApp([&] { return pDevice->Enable(); }));
        }
        return pDevice;
    }
    // The device's close on the application's thread; it is gone afterwards.
    ZorRc CloseDevice(VdDevice* pDevice)
    {
        m_apOpen.erase(std::remove(m_apOpen.begin(), m_apOpen.end(), pDevice), m_apOpen.end());
        return OnApp([&] { return pDevice->Close(); });
    }
    // Runs fn on the application's thread and answers its result.
    template <class Fn> ZorRc OnApp(Fn fn)
    {
        ZorRc rc = 1;
        RunApplication([&] { rc = fn(); });
        return rc;
    }

    // The commands the program took for a handle since the last call of Sent.
    std::vector<ZorCard::DspFirmwareCommand> Sent(LONG hHandle)
    {
        std::vector<ZorCard::DspFirmwareCommand> commands;
        const std::vector<ZorCard::DspFirmwareCommand>& all = m_firmware.Commands();
        for (size_t i = m_nSeen; i < all.size(); ++i)
        {
            if (all[i].nHandle == static_cast<std::uint16_t>(hHandle))
            {
                commands.push_back(all[i]);
            }
        }
        m_nSeen = all.size();
        return commands;
    }
    void ForgetSent() { m_nSeen = m_firmware.Commands().size(); }

    // A request to a device on the application's thread: status, reply bytes.
    struct Answer
    {
        LONG nStatus;
        DWORD cbReturned;
        std::vector<BYTE> reply;
        DWORD Result() const
        {
            DWORD rc = 0;
            memcpy(&rc, &reply[reply.size() - sizeof(rc)], sizeof(rc));
            return rc;
        }
    };
    Answer Request(VdDevice* pDevice, DWORD nCode, std::vector<BYTE> request, DWORD cbReply)
    {
        if (request.size() >= 20)
        {
            const DWORD hDevice = pDevice->GetHandle();
            memcpy(&request[16], &hDevice, sizeof(hDevice));
        }
        Answer answer = {0, 0, std::vector<BYTE>(cbReply, 0xEE)};
        OsaIrp irp = {
            nCode, request.data(), answer.reply.data(), static_cast<DWORD>(request.size()), cbReply, 0,
            0x55,  SPM_OWNER};
        RunApplication([&] { answer.nStatus = pDevice->OnIoControl(&irp); });
        answer.cbReturned = irp.m_nBytesReturned;
        return answer;
    }
    // A request record of the size with 32-bit fields at byte offsets.
    static std::vector<BYTE> Record(DWORD cbRequest, const std::vector<std::pair<size_t, DWORD>>& fields)
    {
        std::vector<BYTE> request(cbRequest, 0);
        for (const auto& field : fields)
        {
            memcpy(&request[field.first], &field.second, sizeof(DWORD));
        }
        return request;
    }

    // The words of each command of the code that the device sent since the last look.
    std::vector<std::vector<WORD>> SentOf(LONG hDevice, WORD nCode)
    {
        std::vector<std::vector<WORD>> words;
        for (const ZorCard::DspFirmwareCommand& command : Sent(hDevice))
        {
            if (command.nCode == nCode)
            {
                words.push_back(command.Words());
            }
        }
        return words;
    }
    // A dial request of the code: the characters, their count (also a wrong one) and the tag.
    Answer DialRequest(VdDevice* pDevice, DWORD nCode, const std::string& digits, LONG nCount, DWORD nTag)
    {
        std::vector<BYTE> request = Record(160, {{148, static_cast<DWORD>(nCount)}, {152, nTag}});
        memcpy(&request[20], digits.data(), digits.size() < 128 ? digits.size() : 128);
        return Request(pDevice, nCode, request, 12);
    }

    // A notification for the device, delivered by the processor's service.
    void NotifyDevice(LONG hHandle, WORD nCode, const std::vector<WORD>& words)
    {
        Notify(static_cast<WORD>(hHandle), nCode, 0, words);
        RunCard();
    }
    // The devices' events since the last call.
    std::vector<EventRecord> DeviceEvents()
    {
        std::vector<EventRecord> records;
        EventRecord record = {};
        while (m_events.Get(&record) == ZOR_S_OK)
        {
            records.push_back(record);
        }
        return records;
    }

    SpmFunctionScript m_script;
    VdEventQueue m_events;
    std::vector<VdDevice*> m_apOpen;
    size_t m_nSeen = 0;
};
