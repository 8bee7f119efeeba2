// Start-up of the PCMCIA board: the register sequence of OnInit as a golden access log, the
// identity texts it reads, and the cards whose identity is incomplete.
#include <string.h>

#include <ZorBoardAttributes.h>
#include "Sys/NicPcmcia/VdNicPcmcia.h"
#include "tests/Sys/NicPcmcia/BoardCardFixture.h"

namespace
{
using ZorCard::IdentityRegion;
using ZorCard::PortAccess;

// Each test puts the simulated card into a known state, starts a board on it with Start, and
// compares the card's log and the board's attributes with values written out by hand. Start clears
// the access log just before the board runs, so identity texts and the configuration option have
// to be set before it, and TakeLog then holds only the start-up's accesses. ControlSetUp,
// StoredText and AppendReads build the expected log piece by piece, in the order in which the
// board must touch the card. Tests that loop over cases start a new board for each case and delete
// the previous one first.
constexpr DWORD kStandardId = 1012;
constexpr DWORD kProId = 1060;

// The bytes of an identity region as the card stores a text: the text, its NUL, then erased bytes.
std::vector<BYTE> StoredText(const char* pszText, DWORD nSize)
{
    // The copy takes the NUL too, so strlen(pszText) + 1 must not exceed nSize. "1.0" in a field
    // of 16 gives 4 copied bytes and 12 of 0xFF.
    std::vector<BYTE> bytes(nSize, 0xFF);
    memcpy(bytes.data(), pszText, strlen(pszText) + 1);
    return bytes;
}

// Byte-by-byte reads of a region starting at (page, offset).
void AppendReads(std::vector<PortAccess>* pLog, DWORD nPage, DWORD nOffset, const std::vector<BYTE>& bytes)
{
    // The whole region is expected, also the bytes behind the NUL: the board reads a field to its
    // end.
    for (DWORD i = 0; i < bytes.size(); ++i)
    {
        pLog->push_back(PagedRead(nPage, nOffset + i, bytes[i]));
    }
}

std::string TextAttribute(VdDevice* pBoard, DWORD nId)
{
    // Zero-filled, so strlen below stays inside the buffer even if the call fails and writes
    // nothing.
    char aText[64] = {};
    DWORD cbReturned = 0;
    EXPECT_EQ(ZOR_S_OK, pBoard->GetAttributeValue(nId, aText, sizeof(aText), &cbReturned));
    // The returned count includes the NUL: 4 for "1.0", 1 for an empty text.
    EXPECT_EQ(strlen(aText) + 1, cbReturned);
    return aText;
}

class VdNicPcmciaInitTest : public BoardCardFixture
{
protected:
    void TearDown() override
    {
        // The board goes before the base fixture takes down what the board was started on.
        delete m_pBoard;
        BoardCardFixture::TearDown();
    }

    LONG Start(DWORD nDeviceId)
    {
        // This overwrites the pointer, so a test that starts several boards deletes the old one
        // first. No early return may come between that delete and this line, or TearDown would
        // delete the same board again.
        m_pBoard = new VdNicPcmcia();
        m_card.ClearAccessLog();
        return StartBoard(m_pBoard, nDeviceId);
    }

    // The four start-up writes of the control registers.
    static std::vector<PortAccess> ControlSetUp()
    {
        // The order counts, as the log is compared entry by entry. The last write selects page 0,
        // which is why the serial number can be read without a page write of its own.
        return {CtrlWrite(ZorCard::VD_NICPC_IER, 0x00), CtrlWrite(ZorCard::VD_NICPC_RST, 0xFF),
                CtrlWrite(ZorCard::VD_NICPC_GP, 0x00), CtrlWrite(ZorCard::VD_NICPC_PAGE, 0x00)};
    }

    VdNicPcmcia* m_pBoard = nullptr;
};

TEST_F(VdNicPcmciaInitTest, StandardCardStartUpIsTheGoldenSequence)
{
    m_card.Insert(ZorCard::CardModel::Standard1012);
    m_card.WriteConfigOption(0x41); // level-interrupt bit and configuration index 1
    m_card.SetIdentityText(IdentityRegion::SerialNumber, "B2MX10120000001");
    m_card.SetIdentityText(IdentityRegion::FirmwareBuild, "1.0");
    m_card.SetIdentityText(IdentityRegion::CisRevision, "1.0");
    m_card.SetIdentityText(IdentityRegion::UserString, "Lab card 7");
    ASSERT_EQ(0, Start(kStandardId));

    // The comparison covers number, order and values of the accesses, so one additional read
    // during start-up fails the test.
    std::vector<PortAccess> expected = ControlSetUp();
    AppendReads(&expected, 0, 0, StoredText("B2MX10120000001", 32)); // page 0 is selected already
    expected.push_back(CtrlWrite(ZorCard::VD_NICPC_PAGE, 0x01));
    AppendReads(&expected, 1, 0, StoredText("1.0", 16));
    // Firmware "1.0" of the standard card: the configuration option loses bit 6.
    expected.push_back(CtrlRead(ZorCard::VD_NICPC_COR, 0x41));
    // 0x41 without bit 6 (0x40) is 0x01: the configuration index survives. The change comes right
    // after the firmware text is read and before the CIS revision.
    expected.push_back(CtrlWrite(ZorCard::VD_NICPC_COR, 0x01));
    AppendReads(&expected, 1, 16, StoredText("1.0", 16)); // same page: no page write
    expected.push_back(CtrlWrite(ZorCard::VD_NICPC_PAGE, 0x02));
    AppendReads(&expected, 2, 0, StoredText("Lab card 7", 32));
    EXPECT_EQ(expected, TakeLog());

    EXPECT_EQ("B2MX10120000001", TextAttribute(m_pBoard, ZOR_ATTR_BRD_SERIAL_NUMBER));
    EXPECT_EQ("1.0", TextAttribute(m_pBoard, ZOR_ATTR_BRD_FIRMWARE_BUILD));
    EXPECT_EQ("1.0", TextAttribute(m_pBoard, ZOR_ATTR_BRD_CIS_REV));
    EXPECT_EQ("Lab card 7", TextAttribute(m_pBoard, ZOR_ATTR_BRD_USER_STRING));
    // Asks the card itself, so the write is known to have taken effect and not just to have been
    // logged.
    EXPECT_EQ(0x01, m_card.ConfigOption());
    // A started board is not yet a working one: it stays stopped until it is enabled.
    EXPECT_EQ(ZOR_DEVICE_STOPPED, m_pBoard->GetState());
    EXPECT_TRUE(m_pBoard->IsStartedUp());
}

TEST_F(VdNicPcmciaInitTest, LevelModeRuleNeedsTheStandardCardAndFirmwareOnePointZero)
{
    struct Case
    {
        ZorCard::CardModel model;
        DWORD nDeviceId;
        const char* pszFirmware;
        bool bCorChanged;
    };
    // Each row after the first breaks one condition, the firmware text or the card. "1.0 beta"
    // shows that the whole text is compared, not just its beginning.
    const Case cases[] = {
        {ZorCard::CardModel::Standard1012, kStandardId, "1.0", true},
        {ZorCard::CardModel::Standard1012, kStandardId, "1.1", false},
        {ZorCard::CardModel::Standard1012, kStandardId, "1.0 beta", false},
        {ZorCard::CardModel::Pro1060, kProId, "1.0", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pszFirmware);
        delete m_pBoard;
        // No serial number or CIS revision is set here, so the start relies on the inserted card
        // having both.
        m_card.Insert(c.model);
        m_card.WriteConfigOption(0x41);
        m_card.SetIdentityText(IdentityRegion::FirmwareBuild, c.pszFirmware);
        ASSERT_EQ(0, Start(c.nDeviceId));
        bool bCorAccessed = false;
        for (const PortAccess& access : TakeLog())
        {
            // A mere read of the register counts too: where the rule does not apply, the board
            // must leave it alone entirely.
            bCorAccessed = bCorAccessed || (access.window == ZorCard::CardWindow::Control &&
                                            access.offset == ZorCard::VD_NICPC_COR);
        }
        EXPECT_EQ(c.bCorChanged, bCorAccessed);
        EXPECT_EQ(c.bCorChanged ? 0x01 : 0x41, m_card.ConfigOption());
    }
}

TEST_F(VdNicPcmciaInitTest, UnprogrammedSerialNumberStopsTheStartWithReason13)
{
    m_card.EraseIdentity(IdentityRegion::SerialNumber);
    EXPECT_EQ(-1, Start(kStandardId));

    std::vector<PortAccess> expected = ControlSetUp();
    expected.push_back(PagedRead(0, 0, 0xFF)); // the first byte tells; nothing more is read
    EXPECT_EQ(expected, TakeLog());
    EXPECT_FALSE(m_pBoard->IsStartedUp());

    // StartBoard answers only -1, so OnInit is called once more to get the reason code.
    ZorRc rc = m_pBoard->OnInit();
    EXPECT_TRUE(ZOR_FAILED(rc));
    EXPECT_EQ(13u, ZorRcGetReason(rc));
}

TEST_F(VdNicPcmciaInitTest, MissingRevisionsAreOnePointZeroOnlyOnTheUnrevisedCard)
{
    struct Case
    {
        const char* pszSerial;
        bool bFirmware; // firmware build programmed
        bool bCis;      // CIS revision programmed
        bool bStarts;
    };
    // The third and fourth rows lack one revision each, which shows that either gap alone stops an
    // ordinary card.
    const Case cases[] = {
        {VD_NICPC_UNREVISED_SERIAL_NUMBER, false, false, true},
        {VD_NICPC_UNREVISED_SERIAL_NUMBER, true, false, true},
        {"B2MX10120000001", false, true, false},
        {"B2MX10120000001", true, false, false},
        {"B2MX0698011280", false, false, false}, // one character short of the unrevised card's
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.pszSerial << " firmware " << c.bFirmware << " cis " << c.bCis);
        delete m_pBoard;
        m_card.Insert(ZorCard::CardModel::Standard1012);
        m_card.SetIdentityText(IdentityRegion::SerialNumber, c.pszSerial);
        if (c.bFirmware)
        {
            // Differs from the substitute "1.0", so the check below can tell a text read from the
            // card from one filled in by the board.
            m_card.SetIdentityText(IdentityRegion::FirmwareBuild, "2.3");
        }
        else
        {
            m_card.EraseIdentity(IdentityRegion::FirmwareBuild);
        }
        if (!c.bCis)
        {
            m_card.EraseIdentity(IdentityRegion::CisRevision);
        }
        LONG nStarted = Start(kStandardId);
        EXPECT_EQ(c.bStarts ? 0 : -1, nStarted);
        if (!c.bStarts)
        {
            EXPECT_EQ(13u, ZorRcGetReason(m_pBoard->OnInit()));
            // A board that did not start has no revision texts to compare.
            continue;
        }
        EXPECT_EQ(c.bFirmware ? "2.3" : "1.0", TextAttribute(m_pBoard, ZOR_ATTR_BRD_FIRMWARE_BUILD));
        EXPECT_EQ("1.0", TextAttribute(m_pBoard, ZOR_ATTR_BRD_CIS_REV));
    }
}

TEST_F(VdNicPcmciaInitTest, CardWithoutUserStringStartsWithAnEmptyOne)
{
    m_card.EraseIdentity(IdentityRegion::UserString);
    ASSERT_EQ(0, Start(kStandardId));
    EXPECT_EQ("", TextAttribute(m_pBoard, ZOR_ATTR_BRD_USER_STRING));
    DWORD nType = 0, nSize = 0, bReadOnly = 0;
    EXPECT_EQ(ZOR_S_OK, m_pBoard->GetAttributeType(ZOR_ATTR_BRD_USER_STRING, &nType, &nSize, &bReadOnly));
    // Just the NUL: a missing user string is an empty text, not an error as a missing serial
    // number is.
    EXPECT_EQ(1u, nSize);
}

TEST_F(VdNicPcmciaInitTest, TextThatFillsItsFieldEndsAtTheFieldsEnd)
{
    const char aSerial[] = "0123456789ABCDEF0123456789ABCDEF"; // 32 characters, no room for a NUL
    // The array has 33 elements with the literal's NUL, but only 32 go to the card, so the stored
    // field has no terminator.
    m_card.SetIdentityBytes(IdentityRegion::SerialNumber, reinterpret_cast<const std::uint8_t*>(aSerial), 32);
    ASSERT_EQ(0, Start(kStandardId));

    DWORD nType = 0, nSize = 0, bReadOnly = 0;
    EXPECT_EQ(ZOR_S_OK, m_pBoard->GetAttributeType(ZOR_ATTR_BRD_SERIAL_NUMBER, &nType, &nSize, &bReadOnly));
    // 32 characters plus the NUL that the board adds itself.
    EXPECT_EQ(33u, nSize);
    char aText[40];
    // With no zero bytes in the buffer beforehand, the string comparison can only hold if the
    // board wrote the terminator.
    memset(aText, 'x', sizeof(aText));
    DWORD cbReturned = 0;
    EXPECT_EQ(ZOR_S_OK,
              m_pBoard->GetAttributeValue(ZOR_ATTR_BRD_SERIAL_NUMBER, aText, sizeof(aText), &cbReturned));
    EXPECT_EQ(33u, cbReturned);
    EXPECT_STREQ(aSerial, aText);
    // One byte short of 33: the call is refused with a count of 0 and does not pass off a cut text
    // as success.
    EXPECT_NE(ZOR_S_OK, m_pBoard->GetAttributeValue(ZOR_ATTR_BRD_SERIAL_NUMBER, aText, 32, &cbReturned));
    EXPECT_EQ(0u, cbReturned);
}
} // namespace
