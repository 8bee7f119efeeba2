/*
 * Keeps one row per Plus card, pairing a function that creates the board with the values the tests
 * expect of it. Tests run through all rows as parameters or pick one by name.
 */
#include <string.h>

#include "Sys/NicPcmcia/VdBrak2PcmciaPlusC549.h"
#include "Sys/NicPcmcia/VdBrak2PcmciaPlusCst.h"
#include "Sys/NicPcmcia/VdBrak2PcmciaPlusEx.h"
#include "Sys/NicPcmcia/VdBrak2PcmciaPlusPro.h"
#include "tests/Sys/NicPcmcia/VdBrak2PcmciaPlusTest.h"

namespace
{
// Gives every board class a function with the same base return type, so the rows can hold its
// address.
template <class TBoard> VdBrak2PcmciaPlus* NewBoard()
{
    return new TBoard();
}
} // namespace

const std::vector<PlusVariant>& PlusVariants()
{
    using ZorCard::CardModel;
    using ZorCard::DspClassId;
    // Built on the first call and kept until exit, so references to its rows stay valid between
    // tests.
    static const std::vector<PlusVariant> s_variants = {
        {"C549", &NewBoard<VdBrak2PcmciaPlusC549>, 1043, CardModel::Cst1057, DspClassId::C548C549,
         "VdDspC548C549", 1, 10000000, 120000000, false, 94},
        {"Cst", &NewBoard<VdBrak2PcmciaPlusCst>, 1057, CardModel::Cst1057, DspClassId::C54Cst, "VdDspC54Cst",
         2, 10000000, 120000000, true, 95},
        {"Ex", &NewBoard<VdBrak2PcmciaPlusEx>, 1058, CardModel::Ex1058, DspClassId::C5410a, "VdDspC5410a", 3,
         10666666, 160000000, true, 96},
        {"Pro", &NewBoard<VdBrak2PcmciaPlusPro>, 1060, CardModel::Pro1060, DspClassId::C5416, "VdDspC5416", 4,
         10666666, 160000000, true, 97},
    };
    return s_variants;
}

const PlusVariant& PlusVariantNamed(const char* pszName)
{
    for (const PlusVariant& variant : PlusVariants())
    {
        if (strcmp(variant.pszName, pszName) == 0)
        {
            return variant;
        }
    }
    // A name that matches no row yields the first one, C549; the comparison is case-sensitive, so
    // "cst" ends here too.
    return PlusVariants().front();
}
