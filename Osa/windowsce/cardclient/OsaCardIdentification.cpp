/*
 * Matches a card's identification text against a constant table of part numbers.
 */
#include "Osa/windowsce/cardclient/OsaCardIdentification.h"

namespace
{

constexpr OsaCardModel kCardModels[] = {
    {u"QKB-1012", 1012, "Standard Brak-2-PCMCIA card detected (%s).\n"},
    {u"QKB-1057", 1057, "Brak-2-PCMCIA-CST card detected (%s).\n"},
    {u"QKB-1058", 1058, "Brak-2-PCMCIA-Ex card detected (%s).\n"},
    {u"QKB-1060", 1060, "Brak-2-PCMCIA-Pro card detected (%s).\n"},
};

} // namespace

const OsaCardModel* OsaIdentifyCard(const WCHAR* pszIdentification)
{
    if (pszIdentification == nullptr)
    {
        return nullptr;
    }
    for (const OsaCardModel& model : kCardModels)
    {
        // wcsstr finds the part number at any position and is case-sensitive: "Card QKB-1057 A"
        // yields the row with device 1057, while "qkb-1057" matches no row.
        if (wcsstr(pszIdentification, model.pszPartNumber) != nullptr)
        {
            return &model;
        }
    }
    return nullptr;
}
