/*
 * Pairs a card's device id with the class that drives it, through one writable table searched from
 * the top until an id matches. Find hands out a pointer into that table, so a later SetClassInfo
 * for the same id shows through a row already held. No lock is taken here.
 */
#include "Sys/Driver/VdBoardClassTable.h"

#include "Sys/NicPcmcia/VdBrak2PcmciaPlusC549.h"
#include "Sys/NicPcmcia/VdBrak2PcmciaPlusCst.h"
#include "Sys/NicPcmcia/VdBrak2PcmciaPlusEx.h"
#include "Sys/NicPcmcia/VdBrak2PcmciaPlusPro.h"
#include "Sys/NicPcmcia/VdBrak2PcmciaStd.h"

namespace
{
// Device ids of the cards: the decimal part numbers 1012, 1043, 1057, 1058, 1060.
constexpr DWORD VD_DID_STANDARD = 0x03F4;
constexpr DWORD VD_DID_PLUS_C549 = 0x0413;
constexpr DWORD VD_DID_PLUS_CST = 0x0421;
constexpr DWORD VD_DID_PLUS_EX = 0x0422;
constexpr DWORD VD_DID_PLUS_PRO = 0x0424;

// Not const, because SetClassInfo swaps the class pointer in place; ids and trace texts stay as
// they are.
VdBoardClassRow s_aRows[] = {
    {VD_DID_STANDARD, "PCMCIA Standard Board (with Falc-LH)", &VdBrak2PcmciaStd::s_ClassInfo},
    {VD_DID_PLUS_C549, "PCMCIA Plus Board (with Falc56 and 549 DSPs)", &VdBrak2PcmciaPlusC549::s_ClassInfo},
    {VD_DID_PLUS_CST, "PCMCIA CST Board (with Falc56 and 54CST DSPs)", &VdBrak2PcmciaPlusCst::s_ClassInfo},
    {VD_DID_PLUS_EX, "PCMCIA EX Board (with Falc56 and 5410A DSPs)", &VdBrak2PcmciaPlusEx::s_ClassInfo},
    {VD_DID_PLUS_PRO, "PCMCIA PRO Board (with Falc56 and 5416 DSPs)", &VdBrak2PcmciaPlusPro::s_ClassInfo},
};

VdBoardClassRow* FindRow(DWORD nDeviceId)
{
    for (VdBoardClassRow& row : s_aRows)
    {
        if (row.m_nDeviceId == nDeviceId)
        {
            return &row;
        }
    }
    return nullptr;
}
} // namespace

const VdBoardClassRow* VdBoardClassTable::Find(DWORD nDeviceId)
{
    return FindRow(nDeviceId);
}

const VdClassInfo* VdBoardClassTable::SetClassInfo(DWORD nDeviceId, const VdClassInfo* pClassInfo)
{
    VdBoardClassRow* pRow = FindRow(nDeviceId);
    if (pRow == nullptr)
    {
        return nullptr;
    }
    // Saved before the overwrite so that the caller can put it back later. A null answer can also
    // mean that the row existed without a class.
    const VdClassInfo* pFormer = pRow->m_pClassInfo;
    pRow->m_pClassInfo = pClassInfo;
    return pFormer;
}
