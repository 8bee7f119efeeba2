// Configuring the card at open: which configuration-table entry is taken, the windows and
// their attributes, the configuration record, the port windows, and the release of it all.
#include "tests/Osa/windowsce/cardclient/OsaCardFixture.h"

#include <algorithm>
#include <cstdint>

#include <ceddk_test.h>

#include "Osa/windowsce/OsaCardInterrupt.h"
#include "Osa/windowsce/OsaPlatformLibraries.h"
#include "Osa/windowsce/OsaPort.h"
#include "Osa/windowsce/cardclient/OsaCardClient.h"
#include "Osa/windowsce/cardclient/OsaCardConfiguration.h"

namespace
{

using ZorCard::CisSet;

class OsaCardConfigurationTest : public OsaCardFixture
{
protected:
    void SetUp() override
    {
        OsaCardFixture::SetUp();
        ASSERT_TRUE(StartClient());
        // Registration makes Card Services calls of its own. They are dropped here so that the
        // lists and counts in a test hold only what that test caused.
        CardServicesTest::ClearCalls();
    }

    static void Select(CisSet set) { ZorCard::TheCard().SelectCis(set); }

    // Picks out the recorded calls that begin with the prefix, in the order they were made. A
    // short prefix gathers several functions: "CardRelease" would take in CardReleaseIRQ as well
    // as CardReleaseWindow, so the callers pass whole names.
    static std::vector<std::string> CallsNamed(const std::string& prefix)
    {
        std::vector<std::string> calls;
        for (const std::string& call : CardServicesTest::Calls())
        {
            // A call shorter than the prefix is compared over its own length and comes out
            // unequal; nothing is thrown.
            if (call.compare(0, prefix.size(), prefix) == 0)
            {
                calls.push_back(call);
            }
        }
        return calls;
    }

    // Reads the index back from the platform's record, not from the driver's own state. EXPECT is
    // used because ASSERT cannot return from a function that has a value to give.
    static BYTE ConfiguredIndex()
    {
        CARD_CONFIG_INFO config = {};
        EXPECT_TRUE(CardServicesTest::Configuration(&config));
        return config.uConfigReg;
    }

    // The 16-byte window belongs in range 0 and the 32-byte one in range 1, whatever order the
    // entry lists them in; the Window32First case depends on that. The count of 2 also catches a
    // range left behind by an abandoned entry.
    static void ExpectTwoWindowsPlaced()
    {
        EXPECT_NE(nullptr, g_pOsaCardContext->hWindow16);
        EXPECT_NE(nullptr, g_pOsaCardContext->hWindow32);
        EXPECT_EQ(ZorCard::kCisControlWindowBase, g_pOsaResourceList->m_ioRanges[0].nStartLow);
        EXPECT_EQ(16u, g_pOsaResourceList->m_ioRanges[0].nLength);
        EXPECT_EQ(ZorCard::kCisPagedWindowBase, g_pOsaResourceList->m_ioRanges[1].nStartLow);
        EXPECT_EQ(32u, g_pOsaResourceList->m_ioRanges[1].nLength);
        EXPECT_EQ(2u, g_pOsaResourceList->m_nIoRanges);
    }

    // An entry the driver accepts, which tests spoil in one field. IOLength holds the length less
    // one, so 15 and 31 become the 16 and 32 bytes that ExpectTwoWindowsPlaced looks for.
    static PARSED_CFTABLE GoodEntry(BYTE nIndex)
    {
        PARSED_CFTABLE entry = {};
        entry.ConfigIndex = nIndex;
        entry.IFacePresent = 1;
        entry.IFaceType = 1;
        // The mask bit declares NominalV present. An entry without a nominal Vcc is passed over,
        // as the NoNominalVccThenGood case shows.
        entry.VccDescr.ValidMask = PWR_DESCR_NOMINALV;
        entry.VccDescr.NominalV = 50;
        entry.IOAccess = IO_ACCESS_8_AND_16BIT;
        // Ten lines reach addresses up to 0x3FF. The windows end at 0x300 + 15 = 0x30F and 0x320 +
        // 31 = 0x33F, so both fit.
        entry.NumIOAddrLines = 10;
        entry.NumIOEntries = 2;
        entry.IOBase[0] = ZorCard::kCisControlWindowBase;
        entry.IOLength[0] = 15;
        entry.IOBase[1] = ZorCard::kCisPagedWindowBase;
        entry.IOLength[1] = 31;
        return entry;
    }
};

// Runs the whole sequence, so the window ranges, the configuration record, the port windows and
// the load of the driver are checked as the result of one open.
TEST_F(OsaCardConfigurationTest, DefaultCardIsConfiguredAndItsPortsWork)
{
    ASSERT_EQ(0u, PostRegistrationInitSequence());
    EXPECT_EQ(1, g_osaLoader.nLoads);
    ExpectTwoWindowsPlaced();
    CARD_CONFIG_INFO config = {};
    ASSERT_TRUE(CardServicesTest::Configuration(&config));
    EXPECT_EQ(CFG_ATTR_IRQ_STEERING, config.fAttributes);
    EXPECT_EQ(CFG_IFACE_MEMORY_IO, config.fInterfaceType);
    EXPECT_EQ(50, config.uVcc);
    EXPECT_EQ(0, config.uVpp1);
    EXPECT_EQ(CFG_REGISTER_CONFIG, config.fRegisters);
    EXPECT_EQ(1, config.uConfigReg);
    // The simulated card's own register must hold the index too, which shows that the request
    // reached the card and was not merely recorded by Card Services.
    EXPECT_EQ(1, ZorCard::TheCard().ConfigOption());

    EXPECT_EQ(ZorCard::kCisControlWindowBase, g_osaPortWindows.IoAddr16);
    EXPECT_EQ(ZorCard::kCisPagedWindowBase, g_osaPortWindows.IoAddr32);
    EXPECT_EQ(g_pOsaCardContext->MappedIoAddr16, g_osaPortWindows.MappedIoAddr16);
    EXPECT_EQ(1u, g_osaPortWindows.IoGran16);
    OsaWritePort8(ZorCard::kCisControlWindowBase + 10, 0x3C); // general-purpose register
    // The peek looks into the card without using the port functions. A write and a read that
    // agreed on a wrong address would satisfy the next line but not this one.
    EXPECT_EQ(0x3C, ZorCard::TheCard().PeekControlRegister(10));
    EXPECT_EQ(0x3C, OsaReadPort8(ZorCard::kCisControlWindowBase + 10));
#if ZOR_DIAGNOSTIC
    const std::string log = LogText();
    EXPECT_NE(std::string::npos, log.find("Post Registration Init Sequence\n"));
    EXPECT_NE(std::string::npos, log.find("\nSet for Port I/O.\n"));
    // The addresses are logged in hexadecimal without a prefix.
    EXPECT_NE(std::string::npos, log.find("IoAddr16=300 IoAddr32=320 IoGran16=1 IoGran32=1"));
    EXPECT_NE(std::string::npos, log.find("Post-Registration driver initialization Successful.\n"));
#endif
}

// The number of windows given back tells how far the driver got with entry 1. With ThreeWindows
// even the clashing third window had been granted, so three are released before entry 2 is tried;
// with an unsupported interface none had been requested.
TEST_F(OsaCardConfigurationTest, EntriesThatCannotBeConfiguredGiveWayToTheNextOne)
{
    struct Case
    {
        CisSet set;
        BYTE nIndex;          // the entry configured
        int nReleasedWindows; // windows given back before it
    };
    const Case cases[] = {
        {CisSet::Window32First, 1, 0},                // 32-byte window first: still entry 1
        {CisSet::ThreeWindows, 2, 3},                 // the third window finds its place taken
        {CisSet::TwoWindows16, 2, 2},                 // the second 16-byte window
        {CisSet::UnsupportedInterfaceThenGood, 2, 0}, // no window is requested for entry 1
        {CisSet::NoNominalVccThenGood, 2, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.set));
        Select(c.set);
        // The previous pass ended by releasing its two good windows, and those calls would
        // otherwise be counted in this one.
        CardServicesTest::ClearCalls();
        ASSERT_EQ(CERR_SUCCESS, OsaConfigureCard());
        EXPECT_EQ(c.nIndex, ConfiguredIndex());
        ExpectTwoWindowsPlaced();
        // This count has to come before CardReleaseResources, which gives back the two windows of
        // the chosen entry and would add 2.
        EXPECT_EQ(static_cast<std::size_t>(c.nReleasedWindows), CallsNamed("CardReleaseWindow").size());
        CardReleaseResources();
        // The handle must be cleared as well as the window released, since the next pass
        // configures again with the same context.
        EXPECT_EQ(nullptr, g_pOsaCardContext->hWindow16);
        EXPECT_TRUE(CardServicesTest::Windows().empty());
    }
}

TEST_F(OsaCardConfigurationTest, TwoSixteenByteWindowsAreReleasedAndTheNextEntryStartsClean)
{
    Select(CisSet::TwoWindows16);
    ASSERT_EQ(CERR_SUCCESS, OsaConfigureCard());
    // Entry 1: request and map both, release them last first; entry 2: request and map both.
    EXPECT_EQ((std::vector<std::string>{"CardRequestWindow", "CardRequestWindow", "CardRequestWindow",
                                        "CardRequestWindow"}),
              CallsNamed("CardRequestWindow"));
    EXPECT_EQ(2u, CallsNamed("CardReleaseWindow").size());
    // Four windows were requested and two released, so exactly the two of entry 2 remain.
    EXPECT_EQ(2u, CardServicesTest::Windows().size());
#if ZOR_DIAGNOSTIC
    EXPECT_NE(std::string::npos,
              LogText().find("Tuple 0: Invalid configuration 1, already have a 16 byte window item!"));
#endif
}

// The attributes depend on two inputs, the entry and the processor. An SA1110 gets windows without
// WIN_ATTR_IO_SPACE even for an I/O entry, and a memory-only interface gets them on a PXA250 too,
// but with a different access speed.
TEST_F(OsaCardConfigurationTest, WindowAttributesFollowTheEntryAndTheProcessor)
{
    struct Case
    {
        CisSet set;
        DWORD nProcessorKind;
        WORD nAttributes;
        BYTE nSpeed;
        const char* pszTrace;
    };
    const Case cases[] = {
        {CisSet::Default, OSA_PROCESSOR_PXA250, WIN_ATTR_ENABLED | WIN_ATTR_IO_SPACE | WIN_ATTR_16BIT, 10,
         "Set for Port I/O."},
        {CisSet::Default, OSA_PROCESSOR_OTHER, WIN_ATTR_ENABLED | WIN_ATTR_IO_SPACE | WIN_ATTR_16BIT, 10,
         "Set for Port I/O."},
        {CisSet::Default, OSA_PROCESSOR_SA1110, WIN_ATTR_ENABLED | WIN_ATTR_16BIT, 0, "Set for Memory I/O."},
        {CisSet::EightBitAccess, OSA_PROCESSOR_PXA250, WIN_ATTR_ENABLED | WIN_ATTR_IO_SPACE, 10,
         "Set for Port I/O."},
        {CisSet::MemoryInterface, OSA_PROCESSOR_PXA250, WIN_ATTR_ENABLED | WIN_ATTR_16BIT, WIN_SPEED_USE_WAIT,
         "Set for Memory I/O."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pszTrace);
        Select(c.set);
        // The processor kind is read while the card is being configured, so it must be set before
        // the call. The fixture puts it back to PXA250 for the next test.
        g_nProcessorKind = c.nProcessorKind;
        ASSERT_EQ(CERR_SUCCESS, OsaConfigureCard());
        const std::vector<CardServicesTest::WindowRecord> windows = CardServicesTest::Windows();
        // Fatal on purpose: the lines below index both records.
        ASSERT_EQ(2u, windows.size());
        for (const CardServicesTest::WindowRecord& window : windows)
        {
            EXPECT_EQ(c.nAttributes, window.parms.fAttributes);
            EXPECT_EQ(c.nSpeed, window.parms.fAccessSpeed);
        }
        EXPECT_EQ(16u, windows[0].parms.uWindowSize);
        EXPECT_EQ(32u, windows[1].parms.uWindowSize);
        // The kind follows the entry's interface, not the way the window is mapped. The SA1110
        // case logs "Set for Memory I/O." and still expects the I/O kind.
        const DWORD nKind =
            c.set == CisSet::MemoryInterface ? OSA_RESOURCE_KIND_MEMORY : OSA_RESOURCE_KIND_IO;
        EXPECT_EQ(nKind, g_pOsaResourceList->m_ioRanges[0].nKind);
        EXPECT_EQ(nKind, g_pOsaResourceList->m_ioRanges[1].nKind);
#if ZOR_DIAGNOSTIC
        const std::string log = LogText();
        // The log keeps growing over the cases, so only the last "Set for " belongs to this pass.
        const std::size_t nLast = log.rfind("Set for ");
        ASSERT_NE(std::string::npos, nLast);
        EXPECT_EQ(c.pszTrace, log.substr(nLast, std::string(c.pszTrace).size()));
#endif
        CardReleaseResources();
    }
}

// The entry's voltage is passed on for Vpp1 alone. The default card gives 0 there, and Vpp2 must
// stay 0 and not copy its neighbour.
TEST_F(OsaCardConfigurationTest, ValidVpp1GivesItsVoltage)
{
    Select(CisSet::ValidVpp1);
    ASSERT_EQ(CERR_SUCCESS, OsaConfigureCard());
    CARD_CONFIG_INFO config = {};
    ASSERT_TRUE(CardServicesTest::Configuration(&config));
    EXPECT_EQ(120, config.uVpp1);
    EXPECT_EQ(0, config.uVpp2);
}

// The release counts trace the order of work within an entry: request a window, map it, then go on
// to the next, and ask for the configuration last. A first map that fails therefore leaves one
// window to give back, while a second map that fails leaves two.
TEST_F(OsaCardConfigurationTest, AFailingStepAbandonsOnlyItsEntry)
{
    // Three equal entries let a driver that skips too far show itself by choosing index 3 where 2
    // is expected.
    CardServicesTest::OverrideCfTable(true, {GoodEntry(1), GoodEntry(2), GoodEntry(3)});
    struct Case
    {
        const char* pszCall;
        unsigned nSkip; // good calls before the failing one
        BYTE nIndex;
        std::size_t nReleased;
    };
    const Case cases[] = {
        {"CardRequestConfiguration", 0, 2, 2},
        {"CardRequestWindow", 1, 2, 1}, // entry 1's second window
        {"CardMapWindow", 1, 2, 2},     // entry 1's last window: still entry 1's failure
        {"CardMapWindow", 0, 2, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.pszCall) + " " + std::to_string(c.nSkip));
        CardServicesTest::ClearCalls();
        // The last argument limits the failure to one call, so the same step succeeds for entry 2.
        CardServicesTest::FailCall(c.pszCall, CERR_BAD_BASE, c.nSkip, 1);
        ASSERT_EQ(CERR_SUCCESS, OsaConfigureCard());
        EXPECT_EQ(c.nIndex, ConfiguredIndex());
        ExpectTwoWindowsPlaced();
        EXPECT_EQ(c.nReleased, CallsNamed("CardReleaseWindow").size());
        CardReleaseResources();
    }
}

// Both windows are needed. The one window already granted is given back by OsaConfigureCard
// itself, as the test makes no release call.
TEST_F(OsaCardConfigurationTest, AnEntryWithOnlyOneWindowIsNoConfiguration)
{
    PARSED_CFTABLE single = GoodEntry(1);
    single.NumIOEntries = 1;
    CardServicesTest::OverrideCfTable(true, {single});
    EXPECT_EQ(OSA_CONFIGURE_NO_ENTRY, OsaConfigureCard());
    CARD_CONFIG_INFO config = {};
    EXPECT_FALSE(CardServicesTest::Configuration(&config));
    EXPECT_EQ(1u, CallsNamed("CardReleaseWindow").size());
}

// Covers two ways to run out of entries: an interface type the driver does not take, and a
// configuration request that is refused. The second goes through the full sequence, which must
// tell the user, leave the driver unloaded and undo its claims without help from the test.
TEST_F(OsaCardConfigurationTest, NoUsableEntryFailsTheOpenAndReleasesEverything)
{
    PARSED_CFTABLE reserved = GoodEntry(1);
    reserved.IFaceType = 2;
    CardServicesTest::OverrideCfTable(true, {reserved});
    EXPECT_EQ(OSA_CONFIGURE_NO_ENTRY, OsaConfigureCard());

    // With a single entry in the table there is nothing to fall back on once its configuration is
    // refused.
    CardServicesTest::OverrideCfTable(true, {GoodEntry(1)});
    CardServicesTest::FailCall("CardRequestConfiguration", CERR_BAD_ATTRIBUTE, 0, 1);
    WinceTest::ClearMessageRecords();
    CardServicesTest::ClearCalls();
    EXPECT_EQ(OSA_POST_REGISTRATION_FAILED, PostRegistrationInitSequence());
    EXPECT_EQ((std::vector<std::u16string>{u"Failed to claim the required resources from Card Services."}),
              MessageBoxTexts());
    EXPECT_EQ(0, g_osaLoader.nLoads);
    EXPECT_TRUE(CardServicesTest::Windows().empty());
    EXPECT_FALSE(CardServicesTest::ExclusiveGranted());
    EXPECT_EQ(0u, g_osaPortWindows.MappedIoAddr16);
}

// Unlike a refused window, these failures are not turned into OSA_CONFIGURE_NO_ENTRY: the Card
// Services code comes back unchanged. The skips of 0 to 3 make each of the first four tuple reads
// fail in turn.
TEST_F(OsaCardConfigurationTest, ParseFailuresAreAnsweredAndNothingIsConfigured)
{
    struct Case
    {
        const char* pszCall;
        unsigned nSkip;
    };
    const Case cases[] = {{"CardGetParsedTuple", 0},
                          {"CardGetParsedTuple", 1},
                          {"CardGetParsedTuple", 2},
                          {"CardGetParsedTuple", 3},
                          {"CardRequestExclusive", 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.nSkip);
        CardServicesTest::FailCall(c.pszCall, CERR_READ_FAILURE, c.nSkip, 1);
        EXPECT_EQ(static_cast<STATUS>(CERR_READ_FAILURE), OsaConfigureCard());
        EXPECT_TRUE(CardServicesTest::Windows().empty());
        // Clears whatever the failed attempt still holds, so that the next case starts from an
        // unconfigured card.
        CardReleaseResources();
    }
}

TEST_F(OsaCardConfigurationTest, ReleaseGivesBackInterruptConfigurationWindowsExclusiveInOrder)
{
    ASSERT_EQ(0u, PostRegistrationInitSequence());
    // The loader double creates no board record, so the test supplies one before it enables the
    // interrupt.
    OsaDevice record;
    g_pOsaBoardDevice = &record;
    ASSERT_EQ(CERR_SUCCESS, EnableInterruptHandling());
    CardServicesTest::ClearCalls();
    CardReleaseResources();
    // The whole call list is compared, so an extra call fails the test just as a wrong order does.
    EXPECT_EQ((std::vector<std::string>{"CardReleaseIRQ", "CardReleaseConfiguration", "CardReleaseWindow",
                                        "CardReleaseWindow", "CardReleaseExclusive"}),
              CardServicesTest::Calls());
    EXPECT_FALSE(CardServicesTest::InterruptGranted());
    EXPECT_FALSE(CardServicesTest::ExclusiveGranted());
    EXPECT_EQ(0, ZorCard::TheCard().ConfigOption());
    // No port goes through the released mappings.
    EXPECT_EQ(0u, g_osaPortWindows.MappedIoAddr16);
    EXPECT_EQ(0u, g_osaPortWindows.IoAddr16);
    // The read must answer 0 without touching the old mapping; an access that did so would appear
    // in the stray list checked next.
    EXPECT_EQ(0, OsaReadPort8(ZorCard::kCisControlWindowBase + 10));
    EXPECT_TRUE(CeddkTest::StrayAccesses().empty());
}

// The interrupt was never enabled here, so CardReleaseIRQ itself fails with error 6. The release
// must not stop at that: all five calls are still made.
TEST_F(OsaCardConfigurationTest, ReleaseAfterARefusedInterruptStillGivesBackTheRest)
{
    ASSERT_EQ(0u, PostRegistrationInitSequence());
    CardServicesTest::ClearCalls();
    CardReleaseResources();
    EXPECT_EQ(5u, CardServicesTest::Calls().size());
    EXPECT_TRUE(CardServicesTest::Windows().empty());
    EXPECT_FALSE(CardServicesTest::ExclusiveGranted());
#if ZOR_DIAGNOSTIC
    EXPECT_NE(std::string::npos, LogText().find("CardReleaseIRQ failed, error 6."));
#endif
}

// The load fails after the card has been configured, so the sequence has to run the unloader once,
// for what a partial load may have left, and then give the card back.
TEST_F(OsaCardConfigurationTest, AFailedDriverLoadUnloadsAndReleasesTheCard)
{
    g_osaLoader.nLoadResult = 0;
    WinceTest::ClearMessageRecords();
    EXPECT_EQ(OSA_POST_REGISTRATION_FAILED, PostRegistrationInitSequence());
    EXPECT_EQ(1, g_osaLoader.nUnloads);
    EXPECT_EQ((std::vector<std::u16string>{u"CRITICAL ERROR : Unable to load the system Driver!"}),
              MessageBoxTexts());
    EXPECT_TRUE(CardServicesTest::Windows().empty());
    CARD_CONFIG_INFO config = {};
    EXPECT_FALSE(CardServicesTest::Configuration(&config));
}

} // namespace
