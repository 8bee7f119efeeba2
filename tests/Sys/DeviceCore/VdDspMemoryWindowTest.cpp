// The memory window of both processor variants through the read and write requests: the
// caller's buffer, the bounds (the whole transfer must lie inside the window) and the traffic.
#include <ZorDspIoctl.h>
#include "Sys/DeviceCore/VdDspC5400xRc.h"
#include "Sys/DeviceCore/VdDspC5416.h"
#include "Sys/DeviceCore/VdDspC548C549.h"
#include "Sys/DeviceCore/VdDspC54xRc.h"
#include "tests/Sys/DeviceCore/DspTestFixture.h"

namespace
{
// Checks the word window of two processor variants by sending read and write requests through the
// fixture's device and inspecting reply codes, modelled memory and the bus log. Tables of these
// cases go through one bounds helper, which issues both requests per case; the other tests use the
// same transfer helper for data, page selection and refused buffers. A device must be made before
// a transfer, and the log cleared before traffic is judged.
struct WindowCase
{
    DWORD nAddress;
    DWORD nCount;
    bool bAccepted;
};

class DspMemoryWindowTest : public DspFixture
{
protected:
    // One request on a buffer of nCount words; answers the reply's result.
    ZorRc Transfer(DWORD nCode, DWORD nAddress, DWORD nCount, std::vector<WORD>* pBuffer)
    {
        DspRequest request(nCode, 32, 12);
        request.Put(20, nAddress);
        request.Put(24, nCount);
        request.PutPointer(28, pBuffer->data());
        // A refused transfer still completes with a full 12-byte reply, so send status and length
        // are checked here and the refusal is read from the result.
        EXPECT_EQ(0, request.Send(m_pDsp));
        EXPECT_EQ(12u, request.BytesReturned());
        return request.Result();
    }

    void ExpectBounds(const WindowCase* pCases, size_t nCases, ZorRc rcRead, ZorRc rcWrite)
    {
        for (size_t i = 0; i < nCases; ++i)
        {
            const WindowCase& c = pCases[i];
            SCOPED_TRACE(c.nAddress);
            SCOPED_TRACE(c.nCount);
            std::vector<WORD> buffer(c.nCount, 0x7777);
            // Both requests of a case share this log, so a refused pair must leave it empty:
            // bounds are checked before the port is touched.
            Bus().ClearLog();
            EXPECT_EQ(c.bAccepted ? 0u : rcRead, Transfer(ZORDSP_IO_READ_HPI, c.nAddress, c.nCount, &buffer));
            EXPECT_EQ(c.bAccepted ? 0u : rcWrite,
                      Transfer(ZORDSP_IO_WRITE_HPI, c.nAddress, c.nCount, &buffer));
            EXPECT_EQ(c.bAccepted, !Bus().Log().empty());
        }
    }
};

TEST_F(DspMemoryWindowTest, KernelWindowIsTheMailboxArea)
{
    // The accepted range is 0x1000 to 0x17FF: 0x17F0 plus 16 words ends exactly at 0x1800, while
    // 17 would need one word beyond.
    const WindowCase aCases[] = {
        {0x17FF, 1, true},   {0x1000, 2048, true}, {0x1800, 1, false}, {0x1000, 2049, false},
        {0x17F0, 17, false}, {0x17F0, 16, true},   {0x0FFF, 1, false},
    };
    ASSERT_NE(nullptr, MakeDsp<VdDspC548C549>(ZorCard::DspClassId::C548C549));
    ExpectBounds(aCases, sizeof(aCases) / sizeof(aCases[0]), VD_RC_DSP_C54X_READ_HPI_BAD_RANGE,
                 VD_RC_DSP_C54X_WRITE_HPI_BAD_RANGE);
}

TEST_F(DspMemoryWindowTest, LoaderWindowSparesTheLoaderAndStaysInThePage)
{
    // Here 0x0080 to 0xFFFE is accepted: 15 words from 0xFFF0 end at 0xFFFE, and a sixteenth would
    // touch 0xFFFF.
    const WindowCase aCases[] = {
        {0xFFF0, 15, true}, {0xFFF0, 16, false}, {0x0080, 1, true}, {0x007F, 1, false}, {0x10000, 1, false},
    };
    ASSERT_NE(nullptr, MakeDsp<VdDspC5416>(ZorCard::DspClassId::C5416));
    ExpectBounds(aCases, sizeof(aCases) / sizeof(aCases[0]), VD_RC_DSP_C5400X_READ_HPI_BAD_RANGE,
                 VD_RC_DSP_C5400X_WRITE_HPI_BAD_RANGE);
}

TEST_F(DspMemoryWindowTest, WriteThenReadThroughTheCallersBuffer)
{
    ASSERT_NE(nullptr, MakeDsp<VdDspC548C549>(ZorCard::DspClassId::C548C549));
    Bus().ClearLog();
    std::vector<WORD> words = {0x1111, 0x2222, 0x3333};
    ASSERT_EQ(0u, Transfer(ZORDSP_IO_WRITE_HPI, 0x1400, 3, &words));
    EXPECT_EQ(0x1111, Memory(0x1400));
    EXPECT_EQ(0x3333, Memory(0x1402));
    std::vector<WORD> read(3, 0);
    ASSERT_EQ(0u, Transfer(ZORDSP_IO_READ_HPI, 0x1400, 3, &read));
    EXPECT_EQ(words, read);
    // The address is set once per transfer. Writes advance it before storing, so they start from
    // 13FF; reads advance it afterwards and start from 1400.
    EXPECT_TRUE(SameSequence({"HPIA=13FF", "HPID+=1111", "HPID+=2222", "HPID+=3333", "HPIA=1400",
                              "HPID+?1111", "HPID+?2222", "HPID+?3333"},
                             Bus().Log()));
    EXPECT_EQ(0, Bus().UnlockedAccesses());
}

TEST_F(DspMemoryWindowTest, LoaderWindowUsesThePageLastSelected)
{
    VdDspC5416* pDsp = MakeDsp<VdDspC5416>(ZorCard::DspClassId::C5416);
    ASSERT_NE(nullptr, pDsp);
    // The selected page is added to the 16-bit request address, so 0x0100 lands at 0x20100 and
    // page zero stays untouched.
    ASSERT_EQ(0u, pDsp->SetExtendedAddressBits(0x20000));
    std::vector<WORD> words = {0xABCD};
    ASSERT_EQ(0u, Transfer(ZORDSP_IO_WRITE_HPI, 0x0100, 1, &words));
    EXPECT_EQ(0xABCD, Memory(0x20100));
    EXPECT_EQ(0, Memory(0x0100));
}

TEST_F(DspMemoryWindowTest, BufferThatCannotBeLockedIsRefused)
{
    ASSERT_NE(nullptr, MakeDsp<VdDspC548C549>(ZorCard::DspClassId::C548C549));
    Bus().ClearLog();
    std::vector<WORD> none;
    DspRequest request(ZORDSP_IO_READ_HPI, 32, 12);
    // Address and count lie inside the window, leaving the null buffer as the reason for refusal.
    request.Put(20, 0x1000);
    request.Put(24, 4);
    request.PutPointer(28, nullptr);
    ASSERT_EQ(0, request.Send(m_pDsp));
    EXPECT_EQ(VD_RC_DSP_C54X_HPI_BUFFER_NOT_LOCKED, request.Result());
    // A zero-word transfer on an empty vector gets the same code as the null buffer.
    EXPECT_EQ(VD_RC_DSP_C54X_HPI_BUFFER_NOT_LOCKED, Transfer(ZORDSP_IO_WRITE_HPI, 0x1000, 0, &none));
    EXPECT_TRUE(Bus().Log().empty());
}
} // namespace
