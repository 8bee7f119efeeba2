// The boot-loader variant (C5410A, C5416, C54CST) against the simulated processor: the HPI
// self test that spares the loader's words, the boot-mode reset cycle, blocks written straight
// into paged memory (split at 64 K boundaries, page back to 0 afterwards), images, the entry
// words that start the program, the failure paths, and an image played while a second thread
// reads the memory window.
#include <atomic>
#include <thread>

#include <ZorDspIoctl.h>
#include "Sys/DeviceCore/VdDspC5400xRc.h"
#include "Sys/DeviceCore/VdDspC5410a.h"
#include "Sys/DeviceCore/VdDspC5416.h"
#include "Sys/DeviceCore/VdDspC54Cst.h"
#include "tests/Sys/DeviceCore/DspTestFixture.h"

namespace
{
// Compares the log of host-port accesses and board calls with sequences built here, then reads the
// simulated memory to see where the words landed. The self-test sequence is nested in the boot
// sequence, which puts the interrupt, boot-mode and reset steps around it. Boot starts the
// processor, loads it and clears the log, so that a test sees only its own accesses. A write
// through the auto-increment data register steps HPIA before it stores, which is why the expected
// HPIA values for writes are one below the first address.
std::vector<std::string> SelfTestSequence()
{
    // HPIC=1818, HPIA=0000, HPIC=0808 selects extended page 0 before anything is tested. The
    // pattern word goes to 0x1000, since the write steps HPIA up from 0x0FFF; a read takes its
    // word first and steps afterwards, so it finds the same word.
    std::vector<std::string> expected = {"HPIC?0000",  "HPIC=1818",  "HPIA=0000", "HPIC=0808", "HPIA=0FFF",
                                         "HPID+=5AA5", "HPID+?5AA5", "HPIC=0808", "HPIA=0FFF"};
    ExpectCountingWrites(&expected, 2048);
    expected.push_back("HPIA=1000");
    ExpectCountingReads(&expected, 2048);
    // Clearing starts at 0x0080 and covers 0xFF80 words: 0x007F + 0xFF80 = 0xFFFF, the end of the
    // page. The words 0x0000 to 0x007F belong to the loader and are left alone.
    expected.push_back("HPIA=007F");
    ExpectFill(&expected, 0, 0xFF80);
    expected.push_back("HPIA=0FFF");
    return expected;
}

std::vector<std::string> BootSequence()
{
    // The boot mode is set before the reset pulse and goes back to 0 only after the self test has
    // finished.
    std::vector<std::string> expected = {"irq-off", "boot-mode 1", "reset-on", "reset-off"};
    std::vector<std::string> selfTest = SelfTestSequence();
    expected.insert(expected.end(), selfTest.begin(), selfTest.end());
    expected.push_back("boot-mode 0");
    return expected;
}

class C5400xBootTest : public DspFixture
{
protected:
    void StartProcessor()
    {
        ASSERT_NE(nullptr, MakeDsp<VdDspC5416>(ZorCard::DspClassId::C5416));
        ASSERT_EQ(0u, m_rcStart);
    }
    // Clearing the log at the end drops the start-up and load accesses, so expected sequences
    // begin with the test's own call.
    void Boot()
    {
        StartProcessor();
        ASSERT_EQ(0u, m_pDsp->LoadKernel());
        Bus().ClearLog();
    }
    // The cast holds because the tests in this fixture create a VdDspC5416, which derives from
    // VdDspC5400x.
    VdDspC5400x* Dsp() { return static_cast<VdDspC5400x*>(m_pDsp); }
};

TEST_F(C5400xBootTest, InitialisationTestsTheHostPortAndSparesTheLoaderWords)
{
    // Passing false holds back the start-up, so memory can be marked before the self test runs
    // over it.
    ASSERT_NE(nullptr, MakeDsp<VdDspC5416>(ZorCard::DspClassId::C5416, false));
    for (DWORD nAddress = 0; nAddress < 0x100; ++nAddress)
    {
        Chip().Memory().Write(nAddress, static_cast<WORD>(0xE000 + nAddress));
    }
    Chip().Memory().Write(0xFFFF, 0x1234);
    ASSERT_EQ(0u, m_pDsp->StartUp(DSP_TEST_BASE, 0));
    std::vector<std::string> expected = BootSequence();
    // Start-up ends with the processor held in reset, one step beyond the plain boot sequence.
    expected.push_back("reset-on");
    EXPECT_TRUE(SameSequence(expected, Bus().Log()));
    // These four addresses are the edges: first and last loader word kept, first and last word of
    // the cleared range.
    EXPECT_EQ(0xE000, Memory(0x0000));
    EXPECT_EQ(0xE07F, Memory(0x007F));
    EXPECT_EQ(0, Memory(0x0080));
    EXPECT_EQ(0, Memory(0xFFFF));
    EXPECT_EQ(0, Dsp()->GetExtendedPage());
    EXPECT_EQ(0, Bus().UnlockedAccesses());
}

TEST_F(C5400xBootTest, FailedSelfTestSetsTheBootModeBack)
{
    StartProcessor();
    // The fault is set after a good start-up, so it is the load's own self test that fails.
    Chip().SetStuckDataBits(0x8000);
    Bus().ClearLog();
    EXPECT_EQ(VD_RC_DSP_C5400X_LOAD_HPI_FAILED, m_pDsp->LoadKernel());
    EXPECT_EQ(31u, ZorRcGetReason(VD_RC_DSP_C5400X_LOAD_HPI_FAILED));
    // The boot mode has to go back on the failure path too, or the next reset would still find it
    // set.
    EXPECT_EQ("boot-mode 0", Bus().Log().back());
    EXPECT_EQ(ZOR_DEVICE_STOPPED, m_pDsp->GetState());
}

TEST_F(C5400xBootTest, RefusedBootModeIsTheLoadResult)
{
    StartProcessor();
    // A code made up for this test, so that it can only have come from the board and must be
    // passed on unchanged.
    const ZorRc rcRefused = ZorMakeRc(93, 77, ZOR_E_NOT_SUPPORTED);
    Bus().ScriptBootMode(rcRefused);
    Bus().ClearLog();
    EXPECT_EQ(rcRefused, m_pDsp->LoadKernel());
    // Nothing follows the refused call: no reset pulse and no boot-mode 0.
    EXPECT_TRUE(SameSequence({"irq-off", "boot-mode 1"}, Bus().Log()));
}

TEST_F(C5400xBootTest, BlocksGoStraightIntoPagedMemory)
{
    struct Case
    {
        const char* pszName;
        DWORD nAddress;
        std::vector<std::string> expected;
        std::vector<DWORD> addresses;
    };
    // Bits 16 and up of the address select the page. 0x18000 gives page 1 (HPIA=0101 between the
    // two HPIC writes) and offset 0x8000, so HPIA=7FFF. From 0xFFFE two words fit before the 64 K
    // boundary; the third needs page 1 and HPIA=FFFF, which steps to offset 0. Page 0 is selected
    // again only where it had been left.
    const Case aCases[] = {
        {"page 0",
         0x2000,
         {"boot-mode 1", "HPIA=1FFF", "HPID+=A000", "HPID+=A001", "HPID+=A002", "boot-mode 0"},
         {0x2000, 0x2001, 0x2002}},
        {"page 1",
         0x18000,
         {"boot-mode 1", "HPIC=1010", "HPIA=0101", "HPIC=0000", "HPIA=7FFF", "HPID+=A000", "HPID+=A001",
          "HPID+=A002", "HPIC=1010", "HPIA=0000", "HPIC=0000", "boot-mode 0"},
         {0x18000, 0x18001, 0x18002}},
        {"across 64 K",
         0xFFFE,
         {"boot-mode 1", "HPIA=FFFD", "HPID+=A000", "HPID+=A001", "HPIC=1010", "HPIA=0101", "HPIC=0000",
          "HPIA=FFFF", "HPID+=A002", "HPIC=1010", "HPIA=0000", "HPIC=0000", "boot-mode 0"},
         {0xFFFE, 0xFFFF, 0x10000}},
    };
    Boot();
    const WORD aWords[] = {0xA000, 0xA001, 0xA002};
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        Bus().ClearLog();
        // The command word 0x99 and the page argument 7 show up in none of the sequences; the page
        // comes from the address alone.
        ASSERT_EQ(0u, m_pDsp->DownLoadProgram(0x99, 3, c.nAddress, 7, aWords));
        EXPECT_TRUE(SameSequence(c.expected, Bus().Log()));
        for (DWORD i = 0; i < 3; ++i)
        {
            EXPECT_EQ(aWords[i], Memory(c.addresses[i]));
        }
        // The page the driver remembers and the page in the chip must agree, because the driver
        // skips the selection when it thinks the page is unchanged.
        EXPECT_EQ(0, Dsp()->GetExtendedPage());
        EXPECT_EQ(0, Chip().HostPort().ExtendedPage());
    }
    EXPECT_EQ(0u, Chip().HostPort().SplitByteWrites());
    EXPECT_EQ(0, Bus().UnlockedAccesses());
}

TEST_F(C5400xBootTest, ExtendedPageIsSelectedOnlyWhenItChanges)
{
    Boot();
    // 0x2A76C and 0x20000 both lie in page 2, so the second call makes no access.
    ASSERT_EQ(0u, Dsp()->SetExtendedAddressBits(0x2A76C));
    ASSERT_EQ(0u, Dsp()->SetExtendedAddressBits(0x20000));
    EXPECT_TRUE(SameSequence({"HPIC=1010", "HPIA=0202", "HPIC=0000"}, Bus().Log()));
    EXPECT_EQ(2, Chip().HostPort().ExtendedPage());
}

TEST_F(C5400xBootTest, ImageBlocksAreWrittenWithoutWaitingForTheProcessor)
{
    Boot();
    // Block 1: page-0 kind at 0x3000; block 2: pages-1/2 kind whose address is header word 3.
    const std::vector<WORD> image = {
        4, 0x0FFF, 2, 0, 2, 0x3000, 2, 1, 2, 0x55,   2, 0xF001, 2, 0xF002, 0,      0x0808, 0xFFFF, 0xFFFF,
        4, 0x0FFF, 2, 1, 2, 0x66,   2, 0, 2, 0x4000, 2, 0xF003, 0, 0x0808, 0xFFFF, 0xFFFF};
    // The image is a list of register and value pairs: HPIA, four header words, the data, then an
    // HPIC write and a wait. The driver takes out address and data and drops the rest. The header
    // count is one less than the number of words, so 1 announces two words and 0 announces one.
    DspRequest request(ZORDSP_IO_DOWNLOAD_PROGRAM_IMAGE, 26, 12);
    request.PutPointer(20, image.data());
    request.PutHalf(24, static_cast<WORD>(image.size()));
    ASSERT_EQ(0, request.Send(m_pDsp));
    EXPECT_EQ(0u, request.Result());
    // Unlike a block download, the image makes no boot-mode calls.
    EXPECT_TRUE(
        SameSequence({"HPIA=2FFF", "HPID+=F001", "HPID+=F002", "HPIA=3FFF", "HPID+=F003"}, Bus().Log()));
    EXPECT_EQ(0xF002, Memory(0x3001));
    EXPECT_EQ(0xF003, Memory(0x4000));
}

// A second thread reads the memory window over and over while an image is played: its reads
// move HPIA, so every block's address and data must reach the port without a read between them.
TEST_F(C5400xBootTest, ImagePlayedWhileAnotherThreadReadsPlacesEveryWord)
{
    constexpr DWORD BLOCKS = 64;
    constexpr DWORD BLOCK_WORDS = 32;
    constexpr DWORD FIRST_BLOCK = 0x1000;
    constexpr DWORD BLOCK_STRIDE = 0x40; // a gap after each block for words that go astray
    constexpr DWORD READ_ADDRESS = 0x9000;
    constexpr DWORD READ_WORDS = 8;
    // Gives a different value for each of the 2048 words, 0x4000 to 0x47FF, so a word in the wrong
    // place is noticed. None of them equals the 0xBE00 to 0xBE07 that the reader expects.
    auto wordOf = [](DWORD nBlock, DWORD i) { return static_cast<WORD>(0x4000 + nBlock * BLOCK_WORDS + i); };
    Boot();
    std::vector<WORD> image;
    for (DWORD nBlock = 0; nBlock < BLOCKS; ++nBlock)
    {
        const WORD aHead[] = {
            4, 0x0FFF,          2, 0, 2, static_cast<WORD>(FIRST_BLOCK + nBlock * BLOCK_STRIDE),
            2, BLOCK_WORDS - 1, 2, 0};
        image.insert(image.end(), std::begin(aHead), std::end(aHead));
        for (DWORD i = 0; i < BLOCK_WORDS; ++i)
        {
            image.push_back(2);
            image.push_back(wordOf(nBlock, i));
        }
        const WORD aTrailer[] = {0, 0x0808, 0xFFFF, 0xFFFF};
        image.insert(image.end(), std::begin(aTrailer), std::end(aTrailer));
    }
    for (DWORD i = 0; i < READ_WORDS; ++i)
    {
        Chip().Memory().Write(READ_ADDRESS + i, static_cast<WORD>(0xBE00 + i));
    }

    std::atomic<bool> bStarted{false};
    std::atomic<bool> bDone{false};
    // A plain int is enough: only the reader changes it, and it is looked at after the join.
    int nBadReads = 0;
    std::thread reader(
        [&]
        {
            while (!bDone.load())
            {
                WORD aWords[READ_WORDS] = {};
                if (ZOR_FAILED(m_pDsp->ReadHpi(READ_ADDRESS, READ_WORDS, aWords)))
                {
                    ++nBadReads;
                }
                for (DWORD i = 0; i < READ_WORDS; ++i)
                {
                    nBadReads += aWords[i] != static_cast<WORD>(0xBE00 + i) ? 1 : 0;
                }
                bStarted.store(true);
            }
        });
    // The image starts once the reader has finished a full pass, so the two really overlap.
    while (!bStarted.load())
    {
        std::this_thread::yield();
    }
    const ZorRc rc = m_pDsp->DownLoadProgramImage(image.data(), static_cast<DWORD>(image.size()));
    bDone.store(true);
    // The join comes before the checks: a failed assertion that left the body with the thread
    // still joinable would end the whole process.
    reader.join();

    EXPECT_EQ(0u, rc);
    DWORD nMisplaced = 0;
    for (DWORD nBlock = 0; nBlock < BLOCKS; ++nBlock)
    {
        for (DWORD i = 0; i < BLOCK_WORDS; ++i)
        {
            nMisplaced += Memory(FIRST_BLOCK + nBlock * BLOCK_STRIDE + i) != wordOf(nBlock, i) ? 1 : 0;
        }
    }
    EXPECT_EQ(0u, nMisplaced) << "of " << BLOCKS * BLOCK_WORDS << " words";
    EXPECT_EQ(0, nBadReads);
    EXPECT_EQ(0, Bus().UnlockedAccesses());
    EXPECT_EQ(0, Dsp()->GetExtendedPage());
}

TEST_F(C5400xBootTest, ImagesWhoseBlocksRunPastTheEndAreRefused)
{
    struct Case
    {
        const char* pszName;
        std::vector<WORD> image;
    };
    // A count word of 4 announces five words where two follow. In the row with the short second
    // block the first block is complete, and still nothing is written, so the whole image is
    // checked before the first access.
    const Case aCases[] = {
        {"short head", {4, 0x0FFF, 2, 0, 2, 0x3000}},
        {"data past the end", {4, 0x0FFF, 2, 0, 2, 0x3000, 2, 4, 2, 0, 2, 1, 2, 2}},
        {"no trailer", {4, 0x0FFF, 2, 0, 2, 0x3000, 2, 0, 2, 0, 2, 1}},
        {"second block short",
         {4, 0x0FFF, 2, 0, 2, 0x3000, 2, 0, 2, 0, 2, 1, 0, 0x0808, 0xFFFF, 0xFFFF, 4, 0x0FFF}},
        {"bad register", {4, 0x0FFF, 2, 0, 2, 0x3000, 2, 0, 2, 0, 3, 1, 0, 0x0808, 0xFFFF, 0xFFFF}},
        {"unpaired", {4, 0x0FFF, 2}},
    };
    Boot();
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        EXPECT_EQ(9u, ZorRcGetReason(m_pDsp->DownLoadProgramImage(const_cast<WORD*>(c.image.data()),
                                                                  static_cast<DWORD>(c.image.size()))));
        EXPECT_TRUE(Bus().Log().empty());
    }
    // A null image with a nonzero length gets its own code, apart from the bad-format reason.
    EXPECT_EQ(VD_RC_DSP_C5400X_IMAGE_NOT_LOCKED, m_pDsp->DownLoadProgramImage(nullptr, 4));
}

TEST_F(C5400xBootTest, RunCommandWritesTheEntryWordsThatStartTheLoader)
{
    Boot();
    ASSERT_EQ(0u, m_pDsp->IssueRunCmd(0x2A76C));
    // The page goes to 0x007E and the low word to 0x007F, the page first so that it is in place
    // when the low word arrives. Both lie among the loader words that the self test spares.
    EXPECT_TRUE(SameSequence(
        {"boot-mode 1", "HPIA=007D", "HPID+=0002", "HPIA=007E", "HPID+=A76C", "boot-mode 0"}, Bus().Log()));
    EXPECT_EQ(0x2A76Cu, Dsp()->GetRunAddress());
    Chip().Advance(10);
    EXPECT_EQ(ZorCard::DspCoreState::Running, Chip().State());
    EXPECT_EQ(0x2A76Cu, Chip().RunAddress());
}

TEST_F(C5400xBootTest, KernelOperationsAreNotUsed)
{
    Boot();
    EXPECT_EQ(VD_RC_DSP_C5400X_EMBED_NOT_USED, m_pDsp->EmbedKernel());
    EXPECT_EQ(VD_RC_DSP_C5400X_RELOCATE_NOT_USED, m_pDsp->Relocate(0x80, 0xF2));
    EXPECT_EQ(5u, ZorRcGetReason(VD_RC_DSP_C5400X_EMBED_NOT_USED));
    // No run command was given, so there is no program to restart.
    EXPECT_EQ(VD_RC_DSP_C5400X_RESTART_NOT_LOADED, m_pDsp->RestartProgram());
    EXPECT_TRUE(Bus().Log().empty());
}

TEST_F(C5400xBootTest, OpenPulsesResetAndCloseLeavesTheLoaderRunning)
{
    StartProcessor();
    Bus().ClearLog();
    ASSERT_EQ(0u, m_pDsp->Open(9, -1));
    EXPECT_TRUE(SameSequence({"reset-on", "reset-off"}, Bus().Log()));
    Bus().ClearLog();
    ASSERT_EQ(0u, m_pDsp->Close());
    const std::vector<std::string>& log = Bus().Log();
    // Guards the index log.size() - 2 below.
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ("reset-on", log[log.size() - 2]);
    EXPECT_EQ("reset-off", log.back());
    // Close ends with reset released, where start-up ends with it held, so the boot loader is
    // running.
    EXPECT_EQ(ZorCard::DspCoreState::BootLoaderIdle, Chip().State());
}
} // namespace
