/*
 * Tells whether an inserted card is one of the maker's by looking for known texts in its version
 * tuple. DetectQNT1E1 first obtains the two Card Services functions, OsaReadVers1 then finds and
 * copies the tuple, and OsaIsOurCard checks the manufacturer text and the product text behind it.
 * The key buffer is written only after all of these steps have succeeded.
 */
#include "Osa/windowsce/cardclient/DetectQNT1E1.h"

#include <cstring>
#include <new>

#include "Osa/windowsce/OsaPlatformLibraries.h"

namespace
{

constexpr WCHAR kDeviceKey[] = u"QNT1E1";
constexpr DWORD kDeviceKeyChars = sizeof(kDeviceKey) / sizeof(kDeviceKey[0]);
constexpr WORD kTupleDataSize = 492;
constexpr DWORD kManufacturerOffset = 2; // after the major and minor version bytes

const char* const kManufacturers[] = {"DORLUMEN INC", "Dorlumen Inc", "PELLAM CORVANET INC",
                                      "Pellam Corvanet Inc"};
const char* const kProducts[] = {"QNT1E1", "Brak-2-PCMCIA"};

struct OsaVers1Data
{
    // Must stay directly in front of data: Card Services takes one buffer and puts the tuple's
    // bytes behind the parameter block.
    CARD_DATA_PARMS parms;
    BYTE data[kTupleDataSize];
};

// Whether the text of nLength bytes holds one of the texts.
template <std::size_t N>
bool OsaContainsOneOf(const BYTE* pText, DWORD nLength, const char* const (&texts)[N])
{
    for (const char* pszText : texts)
    {
        const DWORD nFind = static_cast<DWORD>(std::strlen(pszText));
        // The first test guards the unsigned subtraction: looking for 6 characters in a 3-byte
        // text would otherwise wrap round to a huge limit.
        for (DWORD i = 0; nFind <= nLength && i <= nLength - nFind; ++i)
        {
            if (std::memcmp(pText + i, pszText, nFind) == 0)
            {
                return true;
            }
        }
    }
    return false;
}

// The length of the zero-ended text at pText, bounded by nLength.
DWORD OsaTextLength(const BYTE* pText, DWORD nLength)
{
    const void* pZero = std::memchr(pText, 0, nLength);
    return pZero == nullptr ? nLength : static_cast<DWORD>(static_cast<const BYTE*>(pZero) - pText);
}

bool OsaReadVers1(decltype(&CardGetFirstTuple) pfnFirstTuple, decltype(&CardGetTupleData) pfnTupleData,
                  CARD_SOCKET_HANDLE hSocket, OsaVers1Data* pVers1)
{
    CARD_TUPLE_PARMS tuple = {};
    tuple.hSocket = hSocket;
    tuple.fAttributes = 0;
    tuple.uDesiredTuple = CISTPL_VERS_1;
    if (pfnFirstTuple(&tuple) != CERR_SUCCESS)
    {
        return false;
    }
    *pVers1 = OsaVers1Data{};
    pVers1->parms.hSocket = hSocket;
    pVers1->parms.fAttributes = 0;
    pVers1->parms.uDesiredTuple = CISTPL_VERS_1;
    pVers1->parms.uTupleOffset = 0;
    // The offsets filled in by the first call tell the second call which tuple to read.
    pVers1->parms.uLinkOffset = tuple.uLinkOffset;
    pVers1->parms.uCISOffset = tuple.uCISOffset;
    pVers1->parms.uBufLen = kTupleDataSize;
    return pfnTupleData(&pVers1->parms) == CERR_SUCCESS;
}

bool OsaIsOurCard(const OsaVers1Data& vers1)
{
    // Whatever length is reported, no more than the 492 buffered bytes are examined.
    const DWORD nData = vers1.parms.uDataLen < kTupleDataSize ? vers1.parms.uDataLen : kTupleDataSize;
    if (nData <= kManufacturerOffset)
    {
        return false;
    }
    const BYTE* pManufacturer = vers1.data + kManufacturerOffset;
    const DWORD nManufacturerRoom = nData - kManufacturerOffset;
    const DWORD nManufacturer = OsaTextLength(pManufacturer, nManufacturerRoom);
    // A manufacturer text that fills all its room has no ending zero, and so no product text after
    // it.
    if (!OsaContainsOneOf(pManufacturer, nManufacturer, kManufacturers) || nManufacturer >= nManufacturerRoom)
    {
        return false;
    }
    // With 30 data bytes and a 12-byte manufacturer, 28 bytes hold both texts: the product starts
    // at byte 15 and has 15 bytes of room.
    const BYTE* pProduct = pManufacturer + nManufacturer + 1;
    const DWORD nProductRoom = nManufacturerRoom - nManufacturer - 1;
    return OsaContainsOneOf(pProduct, OsaTextLength(pProduct, nProductRoom), kProducts);
}

} // namespace

WCHAR* DetectQNT1E1(CARD_SOCKET_HANDLE hSocket, UCHAR nDeviceType, WCHAR* pszKey, DWORD nKeyLength)
{
    (void)nDeviceType;
    if (pszKey == nullptr || nKeyLength < kDeviceKeyChars)
    {
        return nullptr;
    }
    // The platform may ask before the driver was initialised and bound its libraries.
    decltype(&CardGetFirstTuple) pfnFirstTuple = g_osaCardServices.pfnCardGetFirstTuple;
    decltype(&CardGetTupleData) pfnTupleData = g_osaCardServices.pfnCardGetTupleData;
    HMODULE hOwnLibrary = nullptr;
    if (pfnFirstTuple == nullptr || pfnTupleData == nullptr)
    {
        hOwnLibrary = LoadLibraryW(u"pcmcia.dll");
        if (hOwnLibrary == nullptr)
        {
            return nullptr;
        }
        pfnFirstTuple = OsaProcAddress<decltype(&CardGetFirstTuple)>(hOwnLibrary, u"CardGetFirstTuple");
        pfnTupleData = OsaProcAddress<decltype(&CardGetTupleData)>(hOwnLibrary, u"CardGetTupleData");
    }
    OsaVers1Data* pVers1 = new (std::nothrow) OsaVers1Data;
    // The order of the tests matters: the read calls through both pointers into pVers1, and the
    // comparison needs what the read has filled in.
    const bool bOurs = pfnFirstTuple != nullptr && pfnTupleData != nullptr && pVers1 != nullptr &&
                       OsaReadVers1(pfnFirstTuple, pfnTupleData, hSocket, pVers1) && OsaIsOurCard(*pVers1);
    delete pVers1;
    // Only a library loaded by this call is freed, and only after the last use of its functions.
    if (hOwnLibrary != nullptr)
    {
        FreeLibrary(hOwnLibrary);
    }
    if (!bOurs)
    {
        return nullptr;
    }
    std::memcpy(pszKey, kDeviceKey, sizeof(kDeviceKey));
    return pszKey;
}
