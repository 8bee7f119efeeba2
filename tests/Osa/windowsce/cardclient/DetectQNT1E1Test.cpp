// The card detection function on the card's CISTPL_VERS_1: which manufacturer and product texts
// give the key, with the platform libraries bound or not, and card data it must not overrun.
#include "tests/Osa/windowsce/cardclient/OsaCardFixture.h"

#include "platform/card/pcmcia/CisBuilder.h"
#include "platform/card/pcmcia/CisSets.h"

#include "Osa/windowsce/OsaPlatformLibraries.h"
#include "Osa/windowsce/cardclient/DetectQNT1E1.h"

namespace
{

constexpr CARD_SOCKET_HANDLE kSocket = {0, 0};

class DetectQNT1E1Test : public OsaCardFixture
{
protected:
    // Changes just the two version texts of the default description, so the rest of the card data
    // stays the same between cases. A failed ASSERT leaves this helper but not the calling test,
    // which would go on with the former card image.
    static void GiveCardTexts(const char* pszManufacturer, const char* pszProduct)
    {
        ZorCard::CisDescription description =
            ZorCard::CisSets::Describe(ZorCard::CisSet::Default, ZorCard::CardModel::Ex1058);
        description.version.manufacturer = pszManufacturer;
        description.version.product = pszProduct;
        std::vector<std::uint8_t> image;
        ASSERT_TRUE(ZorCard::CisBuilder::Build(description, &image));
        ZorCard::TheCard().SetCisImage(image);
    }

    // Turns a null answer into the text "(null)", so a table can compare both outcomes as strings.
    // The key has room for 16 characters; a larger nKeyLength would misstate its size.
    static std::u16string Detect(DWORD nKeyLength = 16)
    {
        // The leading x exposes a detection that answers the buffer without having written the
        // key: the result would then be "x".
        WCHAR key[16] = {u'x', 0};
        WCHAR* pResult = DetectQNT1E1(kSocket, 0, key, nKeyLength);
        if (pResult == nullptr)
        {
            return u"(null)";
        }
        EXPECT_EQ(key, pResult);
        return pResult;
    }
};

TEST_F(DetectQNT1E1Test, ManufacturerAndProductDecide)
{
    ASSERT_EQ(1u, OsaBindPlatformLibraries());
    struct Case
    {
        const char* pszManufacturer;
        const char* pszProduct;
        const char16_t* pszResult;
    };
    // Both texts have to match. The product name may stand inside a longer text, as in "The
    // Brak-2-PCMCIA card", and either product name goes with either manufacturer.
    const Case cases[] = {
        {"Pellam Corvanet Inc", "Brak-2-PCMCIA", u"QNT1E1"},
        {"PELLAM CORVANET INC", "QNT1E1 T1/E1", u"QNT1E1"},
        {"Dorlumen Inc.", "The Brak-2-PCMCIA card", u"QNT1E1"},
        {"DORLUMEN INC", "QNT1E1", u"QNT1E1"},
        {"Pellam Corvanet Inc", "Brak-3-PCMCIA", u"(null)"},
        {"pellam corvanet inc", "Brak-2-PCMCIA", u"(null)"}, // case counts
        {"Someone Else", "Brak-2-PCMCIA", u"(null)"},
        {"Someone Else", "Pellam Corvanet Inc", u"(null)"}, // the product is not the maker
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.pszManufacturer) + " / " + c.pszProduct);
        GiveCardTexts(c.pszManufacturer, c.pszProduct);
        EXPECT_EQ(c.pszResult, Detect());
    }
}

TEST_F(DetectQNT1E1Test, WorksBeforeTheDriverBoundItsLibraries)
{
    OsaFreeCardServicesLibrary();
    // Makes sure that the driver's table is empty, so the following success cannot come from it.
    // Detection then depends on pcmcia.dll being loadable, as the last check shows.
    ASSERT_EQ(nullptr, g_osaCardServices.pfnCardGetFirstTuple);
    EXPECT_EQ(u"QNT1E1", Detect());
    WinceTest::SetModuleMissing(u"pcmcia.dll", true);
    EXPECT_EQ(u"(null)", Detect());
}

TEST_F(DetectQNT1E1Test, AShortKeyBufferGetsNothing)
{
    // The key has six characters and needs a seventh place for its terminating zero, so 6 is
    // refused and 7 is just enough.
    EXPECT_EQ(u"(null)", Detect(6));
    EXPECT_EQ(u"QNT1E1", Detect(7));
}

TEST_F(DetectQNT1E1Test, TextsAreSearchedOnlyWithinTheTuplesData)
{
    // The manufacturer text fills the tuple without its terminating zero: no product follows.
    const std::vector<std::uint8_t> image = {0x15, 21,  4,   1,   'P', 'e', 'l', 'l', 'a', 'm', ' ', 'C',
                                             'o',  'r', 'v', 'a', 'n', 'e', 't', ' ', 'I', 'n', 'c', 0xFF};
    // The length 21 covers the two version bytes and the 19 characters of the name. The 0xFF
    // behind them ends the tuple chain and must not be taken for text.
    ZorCard::TheCard().SetCisImage(image);
    EXPECT_EQ(u"(null)", Detect());
    // The product ends at the tuple's end, not at a zero.
    const std::vector<std::uint8_t> image2 = {0x15, 22,  4,   1,   'P', 'e', 'l', 'l', 'a',
                                              'm',  ' ', 'C', 'o', 'r', 'v', 'a', 'n', 'e',
                                              't',  ' ', 'I', 'n', 'c', 0,   0xFF};
    // Length 22 now includes the zero after the manufacturer, which leaves no bytes for a product.
    // The maker matches, but the search must stop there.
    ZorCard::TheCard().SetCisImage(image2);
    EXPECT_EQ(u"(null)", Detect());
}

TEST_F(DetectQNT1E1Test, TupleFailuresGiveNothing)
{
    ASSERT_EQ(1u, OsaBindPlatformLibraries());
    CardServicesTest::FailCall("CardGetFirstTuple", CERR_NO_CARD);
    EXPECT_EQ(u"(null)", Detect());
    CardServicesTest::FailCall("CardGetTupleData", CERR_READ_FAILURE);
    EXPECT_EQ(u"(null)", Detect());
    // Succeeds with nothing reset, so each forced failure was used up by an earlier call and the
    // failed detections left nothing behind that blocks a new one.
    EXPECT_EQ(u"QNT1E1", Detect());
}

} // namespace
