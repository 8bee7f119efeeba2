// The kernel variant (C548/C549) against the simulated processor: the HPI self test, the
// bootstrap kernel, program blocks and command-stream images as golden host-port sequences,
// and every time-out and failure path with its code and the processor left disabled.
#include <ZorDspIoctl.h>
#include "Sys/DeviceCore/VdDspC548C549.h"
#include "Sys/DeviceCore/VdDspC54xRc.h"
#include "Sys/DeviceCore/VdDspHpi.h"
#include "Sys/DeviceCore/VdDspKernelImage.h"
#include "tests/Sys/DeviceCore/DspTestFixture.h"

namespace
{
// Plays self test, kernel load, blocks, images and the run command against a simulated processor
// and compares the host-port log word for word. The kernel load sequence contains the self test,
// and the close test contains the kernel load, so a change in the self test shows in all of them.
// A block goes into the mailbox at 0x1000, then HPIC is written and the driver polls until the
// kernel raises HINT. The later tests break one step of that exchange, or its timing, and check
// the result code and the violations the model records.
std::vector<std::string> SelfTestSequence()
{
    // Here the pattern word is written with HPIA at 0x1000, so it lands at 0x1001, and the read
    // that follows takes it from there. The counting run starts from 0x0FFF instead and fills
    // 0x1000 to 0x17FF.
    std::vector<std::string> expected = {"HPIC=0808",  "HPIA=1000", "HPID+=5AA5",
                                         "HPID+?5AA5", "HPIC=0808", "HPIA=0FFF"};
    ExpectCountingWrites(&expected, 2048);
    expected.push_back("HPIA=1000");
    ExpectCountingReads(&expected, 2048);
    expected.push_back("HPIA=0FFF");
    ExpectFill(&expected, 0, 2048);
    expected.push_back("HPIA=07FF");
    return expected;
}

std::vector<std::string> KernelLoadSequence()
{
    // The processor is held in reset while the self test and the kernel words go over the port.
    std::vector<std::string> expected = {"irq-off", "reset-on"};
    std::vector<std::string> selfTest = SelfTestSequence();
    expected.insert(expected.end(), selfTest.begin(), selfTest.end());
    expected.push_back("reset-on");
    // The first word lands at 0x8000. Stub and kernel follow in one auto-increment run, with no
    // new HPIA between them.
    expected.push_back("HPIA=7FFF");
    const WORD aStub[] = {0x7710, 0x1008, 0xF070, 0x00F2, 0x7190, 0x0080, 0xF073, 0x0080};
    ExpectWrites(&expected, "HPID+", aStub, 8);
    ExpectWrites(&expected, "HPID+", VdDspKernelImage::Words(), VdDspKernelImage::Length());
    expected.push_back("reset-off");
    // The first look finds HINT clear and the second finds it set, which is how the driver learns
    // that the kernel is up.
    expected.push_back("HPIC?0000");
    expected.push_back("HPIC?0808");
    return expected;
}

// A command-stream image of one block, as the API library builds it.
std::vector<WORD> BlockImage(WORD nKind, WORD nCommand, WORD nAddress, const std::vector<WORD>& words)
{
    // The header carries the word count less one. words must not be empty: a size of 0 would come
    // out as 0xFFFF.
    const WORD nCountLess1 = static_cast<WORD>(words.size() - 1);
    std::vector<WORD> image = {4, 0x0FFF, 2, nKind};
    // The two kinds swap address and command. For 0x2100 and command 7 with two words, kind 0
    // gives 0, 2100, 1, 7; the other kind gives 1, 7, 1, 2100.
    if (nKind == 0)
    {
        image.insert(image.end(), {2, nAddress, 2, nCountLess1, 2, nCommand});
    }
    else
    {
        image.insert(image.end(), {2, nCommand, 2, nCountLess1, 2, nAddress});
    }
    for (WORD nWord : words)
    {
        image.insert(image.end(), {2, nWord});
    }
    // The trailer writes HPIC 0x0808 to hand the block over and then waits for HINT, so a further
    // block can follow directly.
    image.insert(image.end(), {0, 0x0808, 0xFFFF, 0xFFFF});
    return image;
}

class C54xBootTest : public DspFixture
{
protected:
    // Simulated time per read for the tests that need the driver's own accesses to take next to no
    // time, so that only explicit waits count.
    static constexpr DWORD FINE_READ_STEP_NS = 100;

    // Leaves the processor in reset with the start-up accesses still in the log; tests that
    // compare a log clear it themselves.
    void StartProcessor()
    {
        ASSERT_NE(nullptr, MakeDsp<VdDspC548C549>(ZorCard::DspClassId::C548C549));
        ASSERT_EQ(0u, m_rcStart);
    }
    // Start-up ends in reset, so the kernel is loaded once more to leave it running and ready for
    // blocks.
    void LoadKernel()
    {
        StartProcessor();
        ASSERT_EQ(0u, m_pDsp->LoadKernel());
        Bus().ClearLog();
    }
    // The length at offset 24 counts words, not bytes, and has 16 bits.
    LONG SendImage(const std::vector<WORD>& image, DspRequest* pRequest)
    {
        pRequest->PutPointer(20, image.data());
        pRequest->PutHalf(24, static_cast<WORD>(image.size()));
        return pRequest->Send(m_pDsp);
    }
};

TEST_F(C54xBootTest, InitialisationLoadsTheKernelAndLeavesTheProcessorInReset)
{
    StartProcessor();
    std::vector<std::string> expected = KernelLoadSequence();
    // The reset at the end is start-up's own step; a plain kernel load stops after the HINT poll.
    expected.push_back("reset-on");
    EXPECT_TRUE(SameSequence(expected, Bus().Log()));
    // The pattern word read back through the incremented HPIA: it landed at 0x1001.
    EXPECT_EQ(0, Memory(0x1000 + 2047)) << "the pattern area is cleared again";
    ASSERT_NE(nullptr, Chip().Kernel());
    EXPECT_EQ(0x80u, Chip().Kernel()->KernelAddress());
    EXPECT_EQ(242u, Chip().Kernel()->KernelLength());
    EXPECT_EQ(ZorCard::DspCoreState::Reset, Chip().State());
    EXPECT_EQ(0, Bus().UnlockedAccesses());
}

TEST_F(C54xBootTest, LoadKernelRequestBringsTheKernelUp)
{
    StartProcessor();
    Bus().ClearLog();
    DspRequest request(ZORDSP_IO_LOAD_KERNEL, 20, 12);
    ASSERT_EQ(0, request.Send(m_pDsp));
    EXPECT_EQ(12u, request.BytesReturned());
    EXPECT_EQ(0u, request.Result());
    // No reset-on follows here, which is why the state below is KernelIdle and not Reset.
    EXPECT_TRUE(SameSequence(KernelLoadSequence(), Bus().Log()));
    EXPECT_EQ(ZorCard::DspCoreState::KernelIdle, Chip().State());
    EXPECT_EQ(0, Bus().UnlockedAccesses());
}

TEST_F(C54xBootTest, NoHintAfterResetReleaseFailsTheLoadAndDisables)
{
    // Start-up is held back so that the core can be made dead before the first load.
    ASSERT_NE(nullptr, MakeDsp<VdDspC548C549>(ZorCard::DspClassId::C548C549, false));
    Chip().SetCoreDead(true);
    DWORD nStartMs = GetTickCount();
    EXPECT_EQ(VD_RC_DSP_C54X_LOAD_NO_KERNEL, m_pDsp->StartUp(DSP_TEST_BASE, 0));
    // The unsigned difference stays right even if the tick counter wraps between the two readings.
    EXPECT_GE(GetTickCount() - nStartMs, 500u);
    EXPECT_EQ(32u, ZorRcGetReason(VD_RC_DSP_C54X_LOAD_NO_KERNEL));
    EXPECT_EQ(ZOR_DEVICE_STOPPED, m_pDsp->GetState());
    EXPECT_FALSE(m_pDsp->IsStartedUp());
    // The kernel load disables the processor again after the failed boot.
    const std::vector<std::string>& log = Bus().Log();
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ("irq-off", log.back());
    // Embedding the kernel directly reports its own no-response code; the load replaces it with
    // the load's code.
    EXPECT_EQ(VD_RC_DSP_C54X_EMBED_NO_RESPONSE, m_pDsp->EmbedKernel());
}

TEST_F(C54xBootTest, FailedSelfTestFailsTheLoadWithCommunicationFailure)
{
    StartProcessor();
    ASSERT_EQ(0u, m_pDsp->Enable());
    Chip().SetStuckDataBits(0x0100);
    // The same stuck data bit gives two codes: InitHpi reports the failed test, and LoadKernel
    // turns that into its own communication failure.
    EXPECT_EQ(VD_RC_DSP_C54X_HPI_TEST_FAILED, m_pDsp->InitHpi());
    EXPECT_EQ(VD_RC_DSP_C54X_LOAD_HPI_FAILED, m_pDsp->LoadKernel());
    EXPECT_EQ(31u, ZorRcGetReason(VD_RC_DSP_C54X_LOAD_HPI_FAILED));
    EXPECT_EQ(ZOR_DEVICE_STOPPED, m_pDsp->GetState());
}

TEST_F(C54xBootTest, ProgramBlockGoldenSequenceForEachPage)
{
    struct Case
    {
        DWORD nPage;
        std::vector<std::string> header;
        ZorCard::DspKernelBlock taken;
    };
    // Page 0 sends kind 0, address, count less one, command; pages 1 and 2 both send kind 1 with
    // command and address swapped. Only the low 16 bits travel: command 0x51234 becomes 1234 and
    // address 0x72000 becomes 2000.
    const Case aCases[] = {
        {0, {"HPID+=0000", "HPID+=2000", "HPID+=0002", "HPID+=1234"}, {0, 0x2000, 3, 0x1234}},
        {1, {"HPID+=0001", "HPID+=1234", "HPID+=0002", "HPID+=2000"}, {1, 0x2000, 3, 0x1234}},
        {2, {"HPID+=0001", "HPID+=1234", "HPID+=0002", "HPID+=2000"}, {1, 0x2000, 3, 0x1234}},
    };
    LoadKernel();
    const WORD aWords[] = {0xA001, 0xA002, 0xA003};
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(c.nPage);
        Bus().ClearLog();
        // The kernel's count runs on through the cases, so it is compared with its value before
        // the call.
        DWORD nBlocksBefore = Chip().Kernel()->BlocksTaken();
        ASSERT_EQ(0u, m_pDsp->DownLoadProgram(0x51234, 3, 0x72000, c.nPage, aWords));
        std::vector<std::string> expected = {"HPIA=0FFF"};
        expected.insert(expected.end(), c.header.begin(), c.header.end());
        ExpectWrites(&expected, "HPID+", aWords, 3);
        // Writing HPIC hands the mailbox to the kernel; HINT is clear at the first look and set
        // again once the kernel has taken the block.
        expected.insert(expected.end(), {"HPIC=0808", "HPIC?0000", "HPIC?0808"});
        EXPECT_TRUE(SameSequence(expected, Bus().Log()));
        ASSERT_EQ(nBlocksBefore + 1, Chip().Kernel()->BlocksTaken());
        ZorCard::DspKernelBlock block = {};
        ASSERT_TRUE(Chip().Kernel()->GetBlock(Chip().Kernel()->BlocksTaken() - 1, &block));
        EXPECT_EQ(c.taken.nCommand, block.nCommand);
        EXPECT_EQ(c.taken.nAddress, block.nAddress);
        EXPECT_EQ(c.taken.nCount, block.nCount);
        EXPECT_EQ(c.taken.nCommandWord, block.nCommandWord);
        EXPECT_EQ(0xA003, Memory(0x2002));
    }
    EXPECT_EQ(0, Bus().UnlockedAccesses());
}

TEST_F(C54xBootTest, BlockRequestCarriesItsFieldsAndWords)
{
    LoadKernel();
    // 292 bytes are the 36 bytes before the words plus 128 words of 2 bytes, the largest block.
    DspRequest request(ZORDSP_IO_DOWNLOAD_PROGRAM_BLOCK, 292, 12);
    request.Put(20, 0x0042);
    request.Put(24, 128);
    request.Put(28, 0x3000);
    request.Put(32, 0);
    for (DWORD i = 0; i < 128; ++i)
    {
        request.PutHalf(36 + 2 * i, static_cast<WORD>(0xB000 + i));
    }
    ASSERT_EQ(0, request.Send(m_pDsp));
    EXPECT_EQ(0u, request.Result());
    EXPECT_EQ(0xB000, Memory(0x3000));
    // The last of the 128 words, 0xB000 + 127 at 0x3000 + 127.
    EXPECT_EQ(0xB07F, Memory(0x307F));
}

TEST_F(C54xBootTest, BlocksThatCannotBeLoadedAreRefusedBeforeAnyAccess)
{
    struct Case
    {
        DWORD nCount;
        DWORD nPage;
        ZorRc rc;
    };
    // 128 words are the limit, so 129 is the first count too many. 0xFFFFFFFF would wrap to 0 if
    // one were added to it, or pass as -1 in a signed check. Pages end at 2.
    const Case aCases[] = {
        {0, 0, VD_RC_DSP_C54X_BLOCK_BAD_COUNT},
        {129, 0, VD_RC_DSP_C54X_BLOCK_BAD_COUNT},
        {0xFFFFFFFF, 1, VD_RC_DSP_C54X_BLOCK_BAD_COUNT},
        {4, 3, VD_RC_DSP_C54X_BLOCK_BAD_PAGE},
    };
    LoadKernel();
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(c.nCount);
        DspRequest request(ZORDSP_IO_DOWNLOAD_PROGRAM_BLOCK, 292, 12);
        request.Put(24, c.nCount);
        request.Put(28, 0x2000);
        request.Put(32, c.nPage);
        // The request completes with status 0; the refusal is in the result word.
        ASSERT_EQ(0, request.Send(m_pDsp));
        EXPECT_EQ(c.rc, request.Result());
        EXPECT_EQ(9u, ZorRcGetReason(request.Result()));
        EXPECT_TRUE(Bus().Log().empty());
    }
}

// The wait for the kernel's answer looks at HPIC once per settle period, however fast the port
// is: a spin would fill the byte-wide port with reads of an unchanged HPIC while the kernel works.
TEST_F(C54xBootTest, TheWaitForAKernelThatTakesItsTimeLooksOncePerSettlePeriod)
{
    LoadKernel();
    WinceTest::SetReadStep(FINE_READ_STEP_NS); // a fast port: reads take almost no time
    // A look at HPIC reads two bytes, so counting the high byte alone gives one per look.
    const DWORD nHpic = DSP_TEST_BASE + ZorCard::DspHpi::kOffsetHpicHigh;
    const WORD aWords[] = {0xA001, 0xA002, 0xA003};
    for (DWORD nDelayUs : {200u, 2000u, 20000u})
    {
        SCOPED_TRACE(nDelayUs);
        Chip().SetResponseDelay(nDelayUs);
        const DWORD nReadsBefore = Bus().ReadsOf(nHpic);
        ASSERT_EQ(0u, m_pDsp->DownLoadProgram(0, 3, 0x2000, 0, aWords));
        const DWORD nReads = Bus().ReadsOf(nHpic) - nReadsBefore;
        EXPECT_GE(nReads, 2u) << "the first look comes before the kernel's answer";
        // Besides one look per pause within the delay, two more are allowed: one before the first
        // pause and one after the delay has run out.
        EXPECT_LE(nReads, nDelayUs / VD_DSP_HINT_POLL_PAUSE_US + 2);
        EXPECT_EQ(0xA003, Memory(0x2002));
    }
}

TEST_F(C54xBootTest, BlockThatTheKernelDoesNotTakeTimesOut)
{
    LoadKernel();
    Chip().SetKernelSilent(true);
    const WORD aWords[] = {1, 2};
    DWORD nStartMs = GetTickCount();
    EXPECT_EQ(VD_RC_DSP_C54X_BLOCK_NO_RESPONSE, m_pDsp->DownLoadProgram(0, 2, 0x2000, 0, aWords));
    // The driver must give the kernel at least 250 ms before it reports no response.
    EXPECT_GE(GetTickCount() - nStartMs, 250u);
    EXPECT_EQ(32u, ZorRcGetReason(VD_RC_DSP_C54X_BLOCK_NO_RESPONSE));
}

TEST_F(C54xBootTest, ImagePlaysLikeTheBlocksWithTheWaitOutsideTheMutex)
{
    LoadKernel();
    std::vector<WORD> image = BlockImage(0, 0x0007, 0x2100, {0xC001, 0xC002});
    std::vector<WORD> second = BlockImage(1, 0x0009, 0x2200, {0xD001});
    image.insert(image.end(), second.begin(), second.end());
    DspRequest request(ZORDSP_IO_DOWNLOAD_PROGRAM_IMAGE, 26, 12);
    ASSERT_EQ(0, SendImage(image, &request));
    EXPECT_EQ(0u, request.Result());
    // HPIA is set again for the second block because the first one moved it on. The HINT poll
    // between the blocks keeps the second out of the mailbox until the kernel has read the first.
    const std::vector<std::string> expected = {
        "HPIA=0FFF",  "HPID+=0000", "HPID+=2100", "HPID+=0001", "HPID+=0007", "HPID+=C001", "HPID+=C002",
        "HPIC=0808",  "HPIC?0000",  "HPIC?0808",  "HPIA=0FFF",  "HPID+=0001", "HPID+=0009", "HPID+=0000",
        "HPID+=2200", "HPID+=D001", "HPIC=0808",  "HPIC?0000",  "HPIC?0808"};
    EXPECT_TRUE(SameSequence(expected, Bus().Log()));
    EXPECT_EQ(2u, Chip().Kernel()->BlocksTaken());
    EXPECT_EQ(0xC002, Memory(0x2101));
    EXPECT_EQ(0xD001, Memory(0x2200));
    EXPECT_EQ(0, Bus().UnlockedAccesses());
}

// Driver-side shortcuts the processor does not forgive; each is named in the model's log.
// An image that hands the kernel its second block without the wait for HINT: the kernel was
// still reading the first, so neither loads and the image's last wait times out.
TEST_F(C54xBootTest, AnImageWithoutItsWaitForHintLoadsNothing)
{
    LoadKernel();
    std::vector<WORD> image = BlockImage(0, 0x0007, 0x2100, {0xC001, 0xC002});
    image.resize(image.size() - 2); // the (0xFFFF, 0xFFFF) wait dropped
    std::vector<WORD> second = BlockImage(1, 0x0009, 0x2200, {0xD001});
    image.insert(image.end(), second.begin(), second.end());
    DspRequest request(ZORDSP_IO_DOWNLOAD_PROGRAM_IMAGE, 26, 12);
    ASSERT_EQ(0, SendImage(image, &request));
    EXPECT_EQ(VD_RC_DSP_C54X_IMAGE_NO_RESPONSE, request.Result());
    EXPECT_EQ(0u, Chip().Kernel()->BlocksTaken());
    EXPECT_EQ(0, Memory(0x2101));
    // The model may record more than one early mailbox write, since the second block consists of
    // several words.
    EXPECT_LE(1u, Chip().Violations().Count(ZorCard::DspBootKernel::kMailboxWriteBeforeHint));
    Chip().Violations().Take();
}

// A reset released at once: too short a pulse, the kernel does not start again.
TEST_F(C54xBootTest, AResetPulseWithoutItsWaitLeavesNoKernel)
{
    LoadKernel();
    WinceTest::SetReadStep(FINE_READ_STEP_NS); // the driver's own steps take no time to speak of
    ASSERT_EQ(0u, m_pDsp->HwResetOn());
    ASSERT_EQ(0u, m_pDsp->HwResetOff());
    // The normal read step is back before the download, so its wait for the kernel runs as in the
    // other tests.
    WinceTest::SetReadStep(READ_STEP_NS);
    const WORD aWords[] = {1, 2};
    EXPECT_EQ(VD_RC_DSP_C54X_BLOCK_NO_RESPONSE, m_pDsp->DownLoadProgram(0, 2, 0x2000, 0, aWords));
    EXPECT_EQ(1u, Chip().Violations().Count(ZorCard::DspChip::kShortResetPulse));
    // Take empties the list, so the Empty check at the end covers only what happens after this
    // point.
    Chip().Violations().Take();
    // The kernel load, with its reset and its wait for the kernel, brings it back.
    ASSERT_EQ(0u, m_pDsp->LoadKernel());
    EXPECT_EQ(0u, m_pDsp->DownLoadProgram(0, 2, 0x2000, 0, aWords));
    EXPECT_TRUE(Chip().Violations().Empty());
}

// Host-port traffic right after the release, before the processor has started, is lost.
TEST_F(C54xBootTest, AnAccessBeforeTheProcessorIsReadyIsLost)
{
    LoadKernel();
    WinceTest::SetReadStep(FINE_READ_STEP_NS);
    ASSERT_EQ(0u, m_pDsp->HwResetOn());
    WinceTest::AdvanceTime(10); // the pulse has its width
    ASSERT_EQ(0u, m_pDsp->HwResetOff());
    ASSERT_EQ(0u, m_pDsp->WriteReg16(VD_DSP_HPIA_REG, 0x2000));
    WinceTest::SetReadStep(READ_STEP_NS);
    // The write itself returned success: the driver cannot tell that the chip lost it, only the
    // model shows it.
    EXPECT_NE(0x2000, Chip().HostPort().Hpia());
    EXPECT_LE(1u, Chip().Violations().Count(ZorCard::DspChip::kAccessBeforeReady));
    Chip().Violations().Take();
}

// HPIC with unequal bytes: the chip takes nothing, so HINT is not cleared.
TEST_F(C54xBootTest, HpicWithUnequalBytesClearsNoHint)
{
    LoadKernel();
    ASSERT_EQ(0u, m_pDsp->HwResetCycle(10));
    const WORD aWord[] = {7};
    ASSERT_EQ(0u, m_pDsp->DownLoadProgram(0, 1, 0x2000, 0, aWord));
    // Taking the block leaves HINT raised, which is the state the two HPIC writes below start
    // from.
    ASSERT_TRUE(Chip().InterruptActive());
    // The high byte is 0x00 and the low byte 0x08. The chip accepts a value with both bytes alike,
    // as in 0x0808 further down.
    ASSERT_EQ(0u, m_pDsp->WriteReg16(VD_DSP_HPIC_REG, 0x0008));
    EXPECT_TRUE(Chip().InterruptActive());
    EXPECT_EQ(1u, Chip().Violations().Count(ZorCard::DspChip::kUnequalHpicBytes));
    Chip().Violations().Take();
    ASSERT_EQ(0u, m_pDsp->WriteReg16(VD_DSP_HPIC_REG, 0x0808));
    EXPECT_FALSE(Chip().InterruptActive());
}

TEST_F(C54xBootTest, ImageWhoseKernelDoesNotAnswerTimesOut)
{
    StartProcessor(); // in reset: no kernel runs
    Bus().ClearLog();
    std::vector<WORD> image = BlockImage(0, 0, 0x2000, {1});
    DspRequest request(ZORDSP_IO_DOWNLOAD_PROGRAM_IMAGE, 26, 12);
    DWORD nStartMs = GetTickCount();
    ASSERT_EQ(0, SendImage(image, &request));
    EXPECT_EQ(VD_RC_DSP_C54X_IMAGE_NO_RESPONSE, request.Result());
    // The write part of the image goes through even without a kernel; it is the wait at the end
    // that runs out.
    EXPECT_GE(GetTickCount() - nStartMs, 250u);
}

TEST_F(C54xBootTest, MalformedImagesAreRefusedWithNothingWritten)
{
    struct Case
    {
        const char* pszName;
        std::vector<WORD> image;
    };
    // Registers are given by the index 0, 2 or 4 in the images that load. In the last row two good
    // pairs come before the bad index 0x7FFF, and still nothing is written, so the check covers
    // the whole image before the first access.
    const Case aCases[] = {
        {"unpaired last element", {4, 0x0FFF, 2}},
        {"register index 8", {4, 0x0FFF, 8, 0x0808}},
        {"register index 1", {1, 0x0001}},
        {"bad index after good pairs", {4, 0x0FFF, 2, 1, 0x7FFF, 5}},
    };
    LoadKernel();
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        DspRequest request(ZORDSP_IO_DOWNLOAD_PROGRAM_IMAGE, 26, 12);
        ASSERT_EQ(0, SendImage(c.image, &request));
        EXPECT_EQ(9u, ZorRcGetReason(request.Result()));
        EXPECT_TRUE(ZOR_FAILED(request.Result()));
        EXPECT_TRUE(Bus().Log().empty());
    }
}

TEST_F(C54xBootTest, ImageThatCannotBeLockedIsRefused)
{
    LoadKernel();
    DspRequest request(ZORDSP_IO_DOWNLOAD_PROGRAM_IMAGE, 26, 12);
    // A null pointer with a count of 4 passes the size check of the request and fails when the
    // image is to be locked.
    request.PutPointer(20, nullptr);
    request.PutHalf(24, 4);
    ASSERT_EQ(0, request.Send(m_pDsp));
    EXPECT_EQ(VD_RC_DSP_C54X_IMAGE_NOT_LOCKED, request.Result());
    EXPECT_TRUE(Bus().Log().empty());
}

TEST_F(C54xBootTest, RunCommandGoesToTheMailbox)
{
    LoadKernel();
    ASSERT_EQ(0u, m_pDsp->IssueRunCmd(0x12345));
    // Only the low 16 bits of the address are sent, so 0x12345 starts the program at 0x2345. The
    // HPIC value is 0C0C where a block ends with 0808, and no poll for HINT follows.
    const std::vector<std::string> expected = {"HPIA=0FFF", "HPID+=0002", "HPID+=2345", "HPIC=0C0C"};
    EXPECT_TRUE(SameSequence(expected, Bus().Log()));
    Chip().Advance(10);
    EXPECT_EQ(ZorCard::DspCoreState::Running, Chip().State());
    EXPECT_EQ(0x2345u, Chip().RunAddress());
}

TEST_F(C54xBootTest, RegisterAccessIsLimitedToTheHostPortRegisters)
{
    StartProcessor();
    Bus().ClearLog();
    // Starts nonzero, so that the 0 after the first refused read shows that the output is cleared.
    WORD nValue = 0x1111;
    // 0x10000 would become the valid register 0 if it were cut to 16 bits before the check.
    for (DWORD nRegister : {1u, 3u, 8u, 10u, 0xFFFFu, 0x10000u})
    {
        SCOPED_TRACE(nRegister);
        EXPECT_EQ(VD_RC_DSP_C54X_WRITE_BAD_REGISTER, m_pDsp->WriteReg16(nRegister, 1));
        EXPECT_EQ(VD_RC_DSP_C54X_READ_BAD_REGISTER, m_pDsp->ReadReg16(nRegister, &nValue));
        EXPECT_EQ(0, nValue);
    }
    EXPECT_TRUE(Bus().Log().empty());
    const WORD nHpia = Chip().HostPort().Hpia();
    // Register 6 is the data register without increment and register 4 is HPIA, so the read
    // returns the address the write went to.
    EXPECT_EQ(0u, m_pDsp->WriteReg16(6, 0x4321));
    EXPECT_EQ(0u, m_pDsp->ReadReg16(4, &nValue));
    EXPECT_EQ(nHpia, nValue);
    EXPECT_EQ(0x4321, Memory(nHpia)) << "the fixed data register does not step HPIA";
    EXPECT_TRUE(SameSequence({"HPID=4321", HpiRead("HPIA", nHpia)}, Bus().Log()));
}

TEST_F(C54xBootTest, BufferedRegisterAccessTakesLittleEndianBytes)
{
    StartProcessor();
    Bus().ClearLog();
    const BYTE aBytes[] = {0x00, 0x34, 0x12, 0xCD, 0xAB}; // odd start: no alignment needed
    // The write steps HPIA first, so the two words land at 0x1100 and 0x1101; for reading, HPIA is
    // set to 0x1100 itself.
    ASSERT_EQ(0u, m_pDsp->WriteReg16(VD_DSP_HPIA_REG, 0x10FF));
    ASSERT_EQ(0u, m_pDsp->WriteReg16Buf(VD_DSP_HPID_INC_REG, aBytes + 1, 2));
    ASSERT_EQ(0u, m_pDsp->WriteReg16(VD_DSP_HPIA_REG, 0x1100));
    WORD aRead[2] = {};
    ASSERT_EQ(0u, m_pDsp->ReadReg16Buf(VD_DSP_HPID_INC_REG, aRead, 2));
    EXPECT_EQ(0x1234, aRead[0]);
    EXPECT_EQ(0xABCD, aRead[1]);
    EXPECT_EQ(0, Bus().UnlockedAccesses());
}

TEST_F(C54xBootTest, CloseLeavesTheKernelLoadedAndTheProcessorInReset)
{
    StartProcessor();
    ASSERT_EQ(0u, m_pDsp->Open(7, -1));
    Bus().ClearLog();
    ASSERT_EQ(0u, m_pDsp->Close());
    // irq-off appears twice: once from the close and once at the start of the kernel load that
    // follows.
    std::vector<std::string> expected = {"irq-off"}; // the close disables first
    std::vector<std::string> load = KernelLoadSequence();
    expected.insert(expected.end(), load.begin(), load.end());
    expected.push_back("reset-on");
    EXPECT_TRUE(SameSequence(expected, Bus().Log()));
    // The kernel is in memory again, but it does not count as a loaded program.
    EXPECT_FALSE(m_pDsp->IsProgramLoaded());
    EXPECT_EQ(ZorCard::DspCoreState::Reset, Chip().State());
}

TEST_F(C54xBootTest, OpenPulsesTheResetAndRestartNeedsAStartedProgram)
{
    StartProcessor();
    Bus().ClearLog();
    ASSERT_EQ(0u, m_pDsp->Open(7, -1));
    EXPECT_TRUE(SameSequence({"reset-on", "reset-off"}, Bus().Log()));
    DspRequest request(ZORDSP_IO_RESTART_PROGRAM, 20, 12);
    ASSERT_EQ(0, request.Send(m_pDsp));
    // Opening has only pulsed the reset; without a run command there is nothing to restart.
    EXPECT_EQ(VD_RC_DSP_C54X_RESTART_NOT_LOADED, request.Result());
    EXPECT_EQ(21u, ZorRcGetReason(request.Result()));
}

TEST_F(C54xBootTest, ResetOnRequestHoldsTheProcessor)
{
    // The kernel is idle before the request, so the Reset state below is the request's doing.
    LoadKernel();
    DspRequest request(ZORDSP_IO_HW_RESET_ON, 20, 12);
    ASSERT_EQ(0, request.Send(m_pDsp));
    EXPECT_EQ(0u, request.Result());
    EXPECT_EQ(ZorCard::DspCoreState::Reset, Chip().State());
}
} // namespace
