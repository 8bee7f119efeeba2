// The diagnostic dumps as the log shows them; the release configuration writes none.
#include "tests/Osa/windowsce/cardclient/OsaCardFixture.h"

#include <cstring>

#include "Osa/windowsce/cardclient/OsaDumps.h"

namespace
{

// The dumps need only the log that the base SetUp starts, so no test here registers a client.
class OsaDumpTest : public OsaCardFixture
{
};

bool Has(const std::string& text, const char* pszPart)
{
    return text.find(pszPart) != std::string::npos;
}

TEST_F(OsaDumpTest, WindowAttributesAreTagged)
{
    // 0x000D is 0x8 + 0x4 + 0x1: three bits set, yet four tags are expected, so one tag appears
    // without a set bit of its own. The size of 16 is logged as 10 because the dump prints it in
    // hexadecimal.
    CARD_WINDOW_PARMS parms = {{0, 0}, 0x000D, 16, 10};
    OsaDumpWindowParms(&parms, 1);
    const std::string log = LogText();
#if ZOR_DIAGNOSTIC
    EXPECT_TRUE(Has(log, "========================================\nCARD_WINDOW_PARMS[1]: address "));
    EXPECT_TRUE(Has(log, "[I/O][CMN][ENABLED][16BIT]\n"));
    EXPECT_FALSE(Has(log, "[WAIT]"));
    EXPECT_TRUE(Has(log, "  uWindowSize                 : 10\n"));
#else
    EXPECT_FALSE(Has(log, "CARD_WINDOW_PARMS"));
#endif
}

TEST_F(OsaDumpTest, RegistrationRecordNamesItsBits)
{
    // Each mask combines two bits, 0x10 + 0x04 and 0x100 + 0x80, and each bit set must give its
    // own line. The check for "Memory driver" shows that a clear bit gives none.
    CARD_REGISTER_PARMS parms = {0x14, 0x180, 7};
    OsaDumpRegisterParms(&parms);
    const std::string log = LogText();
#if ZOR_DIAGNOSTIC
    EXPECT_TRUE(Has(log, "  fAttributes                 : 14\n      I/O driver\n"
                         "      Exclusively used card\n"));
    EXPECT_TRUE(Has(log, "  fEventMask                  : 180\n      Card detect\n"
                         "      Power-management change\n"));
    EXPECT_FALSE(Has(log, "Memory driver"));
#else
    EXPECT_FALSE(Has(log, "fAttributes"));
#endif
}

TEST_F(OsaDumpTest, VersionOfWindowsCeIsNamed)
{
    OSVERSIONINFO version = {};
    version.dwOSVersionInfoSize = sizeof(version);
    version.dwMajorVersion = 3;
    version.dwPlatformId = 3;
    SYSTEM_INFO system = {};
    PROCESSOR_INFO processor = {};
    // The size of the literal includes its terminator, so the copied name is properly ended.
    std::memcpy(processor.szProcessorName, u"PXA250", sizeof(u"PXA250"));
    processor.dwInstructionSet = 0x2;
    OsaDumpPlatform("PocketPC", "Maker", &processor, &system, &version);
    // A null record must be accepted, and still leaves its separator lines in the log.
    OsaDumpVersionInfo(nullptr);
    const std::string log = LogText();
#if ZOR_DIAGNOSTIC
    EXPECT_TRUE(Has(log, "OEM/Platform: PocketPC (Maker)\n"));
    EXPECT_TRUE(Has(log, "  dwPlatformId                : 3 Win32 on Windows CE\n"));
    EXPECT_TRUE(Has(log, "  szProcessorName             : PXA250\n"));
    EXPECT_TRUE(Has(log, "      DSP support\n"));
    EXPECT_FALSE(Has(log, "Hardware floating point"));
    // This size is printed in decimal: five 4-byte fields and 128 characters of 2 bytes make 20 +
    // 256 = 276.
    EXPECT_TRUE(Has(log, "  dwOSVersionInfoSize         : 276\n"));
    // The null record: its separators only.
    EXPECT_TRUE(Has(log, "========================================\n"
                         "========================================\n"));
#else
    EXPECT_FALSE(Has(log, "OEM/Platform"));
#endif
}

TEST_F(OsaDumpTest, ConfiguredEntryAndConfigurationRecord)
{
    CARD_CONFIG_INFO config = {};
    config.fAttributes = 0x2;
    config.fInterfaceType = 2;
    config.fRegisters = 1;
    // Two things share this register: 0x41 is 0x40, reported as level-mode interrupts, plus
    // configuration index 1.
    config.uConfigReg = 0x41;
    OsaDumpConfigInfo(&config);
    PARSED_CFTABLE entry = {};
    entry.NumIOEntries = 1;
    entry.IOBase[0] = 0x300;
    entry.IOLength[0] = 15;
    entry.IFaceType = 1;
    entry.IOAccess = 1;
    OsaDumpParsedCfTable(&entry, 0);
    const std::string log = LogText();
#if ZOR_DIAGNOSTIC
    EXPECT_TRUE(Has(log, "      IRQ steering enabled\n"));
    EXPECT_TRUE(Has(log, "      Memory and I/O interface\n"));
    EXPECT_TRUE(Has(log, "  uConfigReg                  : 41  (Configuration 1)\n"
                         "      Level-mode interrupts\n"));
    EXPECT_TRUE(Has(log, "    IO Address Range[0]:\n  IOBase                      : 300\n"));
    EXPECT_TRUE(Has(log, "  IFaceType                   : 1 I/O\n"));
    EXPECT_TRUE(Has(log, "  IOAccess                    : 1 8-bit only\n"));
    // The power descriptors are dumped even though they are all zero in this entry.
    EXPECT_TRUE(Has(log, "----------------------------------------\nPOWER_DESCR"));
#else
    EXPECT_FALSE(Has(log, "CARD_CONFIG_INFO"));
#endif
}

// The value 1 occurs twice and the earlier row must win. The row with the null name ends the
// table, so looking up 3 stops there and gets the question marks.
TEST(OsaLookupValueNameTest, FirstMatchingRowOrQuestionMarks)
{
    const OsaValueName table[] = {{"one", 1}, {"two", 2}, {"uno", 1}, {nullptr, 0}};
    EXPECT_STREQ("one", OsaLookupValueName(table, 1));
    EXPECT_STREQ("two", OsaLookupValueName(table, 2));
    EXPECT_STREQ("??", OsaLookupValueName(table, 3));
}

} // namespace
