// The request table's rows of the firmware functions' devices, on a started program: a request
// whose caller states a buffer length but passes a null buffer is a wrong size (status -7, no
// reply bytes) and sends the firmware nothing; the same request with its buffers is answered.
#include <cstring>

#include <ZorDeviceIoctl.h>
#include <ZorDspIoctl.h>
#include "Sys/Driver/VdIoctlDispatcher.h"
#include "tests/Sys/SpmDevices/SpmDeviceFixture.h"
#include "tests/reliability/RequestTable.h"

namespace
{
// The bytes a request of the row answers with: its reply, except a user-application command,
// which answers its head and the bytes of the program's reply (none for a refused command).
DWORD AnsweredBytes(const RequestRow& row)
{
    // The head ends where m_aData begins, so the expected count is that offset, although the reply
    // buffer still has to have the row's full cbReply bytes.
    return row.nCode == ZORDSP_IO_CONTROL ? offsetof(ZorDspIoControlReply, m_aData) : row.cbReply;
}

// Adds to the fixture a way from a table row's target to a device, and a dispatch that takes a
// ready-made OsaIrp, so that a test can set a buffer's pointer and its length independently.
class SpmNullBufferTest : public SpmDeviceFixture
{
protected:
    // Both tests call this once for each row they keep. A target that
    // RequestTargetOnAStartedProgram accepts needs its case here: without one the switch falls to
    // the default, a failure is recorded and the null result stops the calling test at its
    // ASSERT_NE.
    VdDevice* DeviceOf(RequestTarget target)
    {
        switch (target)
        {
        case RequestTarget::DtmfDetector:
            return MakeWorking<VdSpm1DtmfDetector>(ZOR_DEVICE_TONE_DTMF_DETECTOR);
        case RequestTarget::DtmfDialer:
            return MakeWorking<VdSpm1DtmfDialer>(ZOR_DEVICE_TONE_DTMF_DIALER);
        case RequestTarget::MfDetector:
            return MakeWorking<VdSpm1MfDetector>(ZOR_DEVICE_TONE_MF_DETECTOR);
        case RequestTarget::MfDialer:
            return MakeWorking<VdSpm1MfDialer>(ZOR_DEVICE_TONE_MF_DIALER);
        case RequestTarget::SpmHdlcReceiver:
            return MakeWorking<VdSpm1HdlcReceiver>(ZOR_DEVICE_HDLC_RECEIVER);
        case RequestTarget::SpmHdlcSender:
            return MakeWorking<VdSpm1HdlcSender>(ZOR_DEVICE_HDLC_SENDER);
        case RequestTarget::SpmRawDataReceiver:
            return MakeWorking<VdSpm1RawDataReceiver>(ZOR_DEVICE_DATA_RAW_RECEIVER);
        case RequestTarget::SpmRawDataSender:
            return MakeWorking<VdSpm1RawDataSender>(ZOR_DEVICE_DATA_RAW_SENDER);
        case RequestTarget::UserApplication:
            return MakeWorking<VdUserApplication>(ZOR_DEVICE_USER_APPLICATION);
        case RequestTarget::SineWaveGenerator:
            return MakeWorking<VdSpm1SineWaveGenerator>(ZOR_DEVICE_TONE_SINEWAVE_GENERATOR);
        case RequestTarget::ConstValGenerator:
            return MakeWorking<VdSpm1ConstValGenerator>(ZOR_DEVICE_TONE_CONST_VAL_GENERATOR);
        case RequestTarget::EffectsGenerator:
            return MakeWorking<VdSpm1EffectsGenerator>(ZOR_DEVICE_TONE_EFFECTS_GENERATOR);
        case RequestTarget::SingleDetector:
            return MakeWorking<VdSpm1SingleDetector>(ZOR_DEVICE_TONE_SINGLE_DETECTOR);
        case RequestTarget::DualDetector:
            return MakeWorking<VdSpm1DualDetector>(ZOR_DEVICE_TONE_DUAL_DETECTOR);
        case RequestTarget::SilenceDetector:
            return MakeWorking<VdSpm1SilenceDetector>(ZOR_DEVICE_TONE_SILENCE_DETECTOR);
        case RequestTarget::DataConverter:
            return MakeWorking<VdSpm1DataConverter>(ZOR_DEVICE_DATA_CONVERTER);
        case RequestTarget::FskDetector:
            return MakeWorking<VdSpm1FskDetector>(ZOR_DEVICE_TONE_FSK_DETECTOR);
        case RequestTarget::ValSampler:
            return MakeWorking<VdSpm1ValSampler>(ZOR_DEVICE_TONE_VAL_SAMPLER);
        default:
            break;
        }
        // ADD_FAILURE is used because the ASSERT macros return from a void function and this one
        // returns a pointer.
        ADD_FAILURE() << "no device of kind " << RequestTargetName(target);
        return nullptr;
    }
    LONG Dispatch(OsaIrp* pIrp)
    {
        // Starts at a value that is neither success (0) nor OSA_IRP_STATUS_BAD_LENGTH, so a
        // dispatch that never ran fails either expectation.
        LONG nStatus = 1;
        RunApplication([&] { nStatus = VdIoctlDispatcher::Dispatch(&m_root, pIrp); });
        return nStatus;
    }
};

TEST_F(SpmNullBufferTest, ANullBufferOfAStatedLengthIsAWrongSizeForEveryCode)
{
    // Counts the rows that were really tested; with an empty table, or a filter that drops every
    // row, the loop would otherwise pass without checking anything.
    size_t nRows = 0;
    for (const RequestRow* pRow = RequestRowsBegin(); pRow != RequestRowsEnd(); ++pRow)
    {
        const RequestRow& row = *pRow;
        if (!RequestTargetOnAStartedProgram(row.target))
        {
            continue;
        }
        ++nRows;
        // Failures in the loop share their source lines, so the trace tells which row and which
        // device they belong to.
        SCOPED_TRACE(std::string(row.pszName) + " on the " + RequestTargetName(row.target));
        VdDevice* pDevice = DeviceOf(row.target);
        ASSERT_NE(nullptr, pDevice);
        std::vector<BYTE> request(row.cbRequest, 0);
        const DWORD hDevice = pDevice->GetHandle();
        // The request is all zero but for the device's handle. The handle has to be right: the
        // refusals must come from the missing buffer alone, and the complete request further down
        // must reach its device.
        memcpy(&request[ZOR_IO_REQUEST_HANDLE_OFFSET], &hDevice, sizeof(hDevice));
        std::vector<BYTE> reply(row.cbReply, 0xEE);
        // Round 0 leaves out the request, round 1 the reply. The stated lengths stay those of the
        // row in both, so the null pointer is the only thing wrong.
        for (int nMissing = 0; nMissing < 2; ++nMissing)
        {
            ForgetSent();
            std::fill(reply.begin(), reply.end(), 0xEE);
            OsaIrp irp = {row.nCode,
                          nMissing == 0 ? nullptr : request.data(),
                          nMissing == 1 ? nullptr : reply.data(),
                          row.cbRequest,
                          row.cbReply,
                          0,
                          0x55,
                          SPM_OWNER};
            EXPECT_EQ(OSA_IRP_STATUS_BAD_LENGTH, Dispatch(&irp)) << nMissing;
            EXPECT_EQ(0u, irp.m_nBytesReturned);
            // This counts in round 0, where the reply buffer is handed over: a refused request
            // must leave its 0xEE bytes untouched.
            EXPECT_EQ(std::vector<BYTE>(row.cbReply, 0xEE), reply);
            // ForgetSent marks the commands sent so far, so an equal count means that the refusal
            // was decided before any command went to the firmware.
            EXPECT_EQ(m_nSeen, m_firmware.Commands().size()) << "nothing sent";
        }
        OsaIrp irp = {row.nCode, request.data(), reply.data(), row.cbRequest, row.cbReply,
                      0,         0x55,           SPM_OWNER};
        // The counter-check with the same code and lengths and both pointers set. Only the
        // dispatch status and the byte count are compared, not the result code in the reply, since
        // a device may well refuse arguments that are all zero.
        EXPECT_EQ(0, Dispatch(&irp));
        EXPECT_EQ(AnsweredBytes(row), irp.m_nBytesReturned);
        RunCard();
    }
    EXPECT_NE(0u, nRows) << "the table holds the devices' rows";
}

// The same rows with a request or reply a little larger or smaller than the code's: status -7,
// no reply bytes, nothing sent.
TEST_F(SpmNullBufferTest, AWrongSizeIsRefusedForEveryCode)
{
    for (const RequestRow* pRow = RequestRowsBegin(); pRow != RequestRowsEnd(); ++pRow)
    {
        const RequestRow& row = *pRow;
        if (!RequestTargetOnAStartedProgram(row.target))
        {
            continue;
        }
        SCOPED_TRACE(std::string(row.pszName) + " on the " + RequestTargetName(row.target));
        VdDevice* pDevice = DeviceOf(row.target);
        ASSERT_NE(nullptr, pDevice);
        ForgetSent();
        // Exactly one of the two sizes is off in each pair. A code with a 28-byte request and a
        // 12-byte reply gives 29/12, 27/12, 28/16 and 28/11; the larger buffers are refused too,
        // so the sizes must match exactly.
        const std::pair<DWORD, DWORD> sizes[] = {{row.cbRequest + 1, row.cbReply},
                                                 {row.cbRequest - 1, row.cbReply},
                                                 {row.cbRequest, row.cbReply + 4},
                                                 {row.cbRequest, row.cbReply - 1}};
        for (const std::pair<DWORD, DWORD>& size : sizes)
        {
            const Answer answer = Request(pDevice, row.nCode, Record(size.first, {}), size.second);
            EXPECT_EQ(OSA_IRP_STATUS_BAD_LENGTH, answer.nStatus) << size.first << "/" << size.second;
            EXPECT_EQ(0u, answer.cbReturned);
        }
        // One check covers all four sizes, because ForgetSent ran once before the loop.
        EXPECT_EQ(m_nSeen, m_firmware.Commands().size()) << "nothing sent";
    }
}
} // namespace
