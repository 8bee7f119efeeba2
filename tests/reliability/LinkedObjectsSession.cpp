/*
 * Extends the linked driver session with one live object for each kind of request target it can
 * supply. SetUp finds the card's own devices with ChildHandle and makes the queue, pipe and hosted
 * devices with Create; HandleOf then maps a target kind to the stored handle. The order in SetUp
 * matters, because later calls pass handles that earlier ones returned.
 */
#include "tests/reliability/LinkedObjectsSession.h"

#include <cstring>

#include <ZorDeviceTypes.h>
#include <ZorDriverIoctl.h>

namespace
{
constexpr DWORD kDriverHandle = 0; // the root device
constexpr DWORD kNoHandle = 0xFFFFFFFFu;
constexpr DWORD kQueueRecords = 16;
constexpr DWORD kPipeKbps = 64;
} // namespace

void LinkedObjectsSession::SetUp()
{
    LinkedDriverSession::SetUp();
    // A fatal assertion in the base SetUp only returns from that function, so it has to be checked
    // for here before any request is sent.
    if (HasFatalFailure())
    {
        return;
    }
    m_hBoard = ChildHandle(kDriverHandle, ZOR_DEVICE_BRAK_PCMCIA);
    m_hCtBus = ChildHandle(kDriverHandle, ZOR_DEVICE_CT_BUS);
    // The framer and the processor are looked up under the board, so m_hBoard must be filled
    // first; the board and the CT bus hang off the root device.
    m_hFramer = ChildHandle(m_hBoard, ZOR_DEVICE_LI_T1E1);
    m_hProcessor = ChildHandle(m_hBoard, ZOR_DEVICE_DSP);
    m_hQueue = Create(ZORDRV_IO_CREATE_EVENT_QUEUE, {kQueueRecords, kNoHandle, 0});
    m_hPipe = Create(ZORDRV_IO_CREATE_PIPE, {kPipeKbps, 0});
    // Each hosted device is created on the framer with the queue's handle, so both must exist by
    // now.
    for (DWORD i = 0; i < kFramerHostedCount; ++i)
    {
        m_ahHosted[i] = Create(ZORDRV_IO_CREATE_LOGICAL_DEVICE,
                               {m_hFramer, static_cast<DWORD>(kFramerHostedTypes[i]), m_hQueue, 0, 0});
    }
}

DWORD LinkedObjectsSession::HandleOf(RequestTarget target) const
{
    switch (target)
    {
    case RequestTarget::Driver:
        return kDriverHandle;
    case RequestTarget::Board:
        return m_hBoard;
    case RequestTarget::CtBus:
        return m_hCtBus;
    case RequestTarget::Framer:
        return m_hFramer;
    case RequestTarget::Processor:
        return m_hProcessor;
    case RequestTarget::EventQueue:
        return m_hQueue;
    case RequestTarget::Pipe:
        return m_hPipe;
    case RequestTarget::HdlcSender:
    case RequestTarget::HdlcReceiver:
    case RequestTarget::RobBitAccess:
    case RequestTarget::SBitAccess:
    case RequestTarget::AbcdBitAccess:
    case RequestTarget::DlBitAccess:
        // Relies on the six hosted enumerators being consecutive and in the order of
        // kFramerHostedTypes: HdlcSender gives index 0, HdlcReceiver index 1.
        return m_ahHosted[static_cast<int>(target) - static_cast<int>(RequestTarget::HdlcSender)];
    case RequestTarget::LogicalDevice:
    case RequestTarget::Codec:
    case RequestTarget::Tbc:
    case RequestTarget::Isac:
    case RequestTarget::Alis:
    case RequestTarget::T8100:
    case RequestTarget::DtmfDetector:
    case RequestTarget::DtmfDialer:
    case RequestTarget::MfDetector:
    case RequestTarget::MfDialer:
    case RequestTarget::SpmHdlcReceiver:
    case RequestTarget::SpmHdlcSender:
    case RequestTarget::SpmRawDataReceiver:
    case RequestTarget::SpmRawDataSender:
    case RequestTarget::UserApplication:
    case RequestTarget::SineWaveGenerator:
    case RequestTarget::ConstValGenerator:
    case RequestTarget::EffectsGenerator:
    case RequestTarget::SingleDetector:
    case RequestTarget::DualDetector:
    case RequestTarget::SilenceDetector:
    case RequestTarget::DataConverter:
    case RequestTarget::FskDetector:
    case RequestTarget::ValSampler:
    case RequestTarget::RawDataReceiver:
    case RequestTarget::RawDataSender:
    case RequestTarget::EveryDevice:
        break;
    }
    return kNoHandle;
}

DWORD LinkedObjectsSession::ChildHandle(DWORD hHost, LONG nType)
{
    ZorGetDeviceHandleRequest request = {};
    request.m_hHost = hHost;
    request.m_nDeviceType = nType;
    request.m_nInstance = 0;
    ZorGetDeviceHandleReply reply = {};
    const OsaIrp irp =
        Send(ZOR_IO_CMD_ZorDrvGetDeviceHandle, &request, sizeof(request), &reply, sizeof(reply));
    // The ASSERT macros need a void function, so a failure is only recorded here and the caller
    // still gets the reply's handle.
    EXPECT_EQ(OSA_IRP_STATUS_ANSWERED, irp.m_nStatus);
    EXPECT_EQ(0u, reply.m_rc) << "device type " << nType;
    return reply.m_hDevice;
}

DWORD LinkedObjectsSession::Create(DWORD nCode, const std::vector<DWORD>& fields)
{
    // Everything before the handle offset stays zero; three fields add 12 bytes after it.
    std::vector<BYTE> request(ZOR_IO_REQUEST_HANDLE_OFFSET + fields.size() * sizeof(DWORD), 0);
    std::memcpy(request.data() + ZOR_IO_REQUEST_HANDLE_OFFSET, fields.data(), fields.size() * sizeof(DWORD));
    ZorHandleReply reply = {};
    const OsaIrp irp = Send(nCode, request.data(), static_cast<DWORD>(request.size()), &reply, sizeof(reply));
    EXPECT_EQ(OSA_IRP_STATUS_ANSWERED, irp.m_nStatus);
    EXPECT_EQ(0u, reply.m_rc);
    return reply.m_hDevice;
}
