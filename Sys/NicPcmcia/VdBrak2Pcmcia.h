// VdBrak2Pcmcia: the base of the two-line T1/E1 PCMCIA cards. It holds the card's two framers
// and two signal processors (created by the card classes, owned by the device tree), serves
// their interrupts, answers the board's clock request and its debug dumps, and declares the
// clock selection and the framers' pulse-shape tables that the card classes provide.
#pragma once

#include "Sys/NicPcmcia/VdNicPcmcia.h"

constexpr LONG VD_BRAK2_FRAMERS = 2;
constexpr LONG VD_BRAK2_DSPS = 2;
constexpr DWORD VD_BRAK2_DEFAULT_DPC_TIMESLICE_MS = 250;

// Debug-dump commands of the board.
constexpr LONG VD_BRAK2_DUMP_DISABLE_DPC = 1;
constexpr LONG VD_BRAK2_DUMP_ENABLE_DPC = 2;
constexpr LONG VD_BRAK2_DUMP_REQUEST_DPC = 3;
constexpr LONG VD_BRAK2_DUMP_DSP_QUEUES = 4;

// The fatal-error events that the fairness rule posts on a disabled chip: the code, and the
// second parameter, which names the source (16 + i for framer i, 18 + i for processor i).
constexpr LONG VD_BRAK2_FALC_FATAL_EVENT = 46;
constexpr LONG VD_BRAK2_DSP_FATAL_EVENT = 5;
constexpr LONG VD_BRAK2_FIRST_SOURCE_PARAMETER = 16;

class VdDsp;
class VdFalc;

class VdBrak2Pcmcia : public VdNicPcmcia
{
public:
    static const VdClassInfo s_ClassInfo;
    static VdDevice* Create(VdDevice* pParent, DWORD nArgument);

    VdBrak2Pcmcia();
    ~VdBrak2Pcmcia() override;

    // --- Overrides ------------------------------------------------------------------------
    const VdClassInfo* GetClassInfo() const override;
    LONG GetApiDeviceType() const override;
    ZorRc DbgDump(LONG nCmd) override;
    // Serves each pending framer and processor once, applies the time-slice rule and reads the
    // pending register again; called by every pass of the deferred routine and by a poll.
    ZorRc OnServeIrqs() override;
    LONG OnIoControl(OsaIrp* pIrp) override;

    // --- Operations of the card classes, in slot order ----------------------------------------
    /* 1 */ virtual ZorRc SetClocks(DWORD nFirstArgument, DWORD nClockSource);
    /* 2 */ virtual ZorRc RegisterXpmValues(VdHwDevice* pFramer);

    // --- The chips (set by the card class's OnInit) ---------------------------------------------
    void SetFalc(LONG nIndex, VdHwDevice* pFalc);
    void SetDsp(LONG nIndex, VdHwDevice* pDsp);
    VdHwDevice* GetFalc(LONG nIndex) const;
    VdHwDevice* GetDsp(LONG nIndex) const;
    LONG GetFalcCount() const { return m_nFalcCount; }
    LONG GetDspCount() const { return m_nDspCount; }

    // --- Hanging the chips that a card class created into the tree ------------------------------
    // Framer nIndex on the board's register bus, on highways nIndex and 16 + nIndex with reset
    // and interrupt bit nIndex, started at nBase with the card's system time values and an
    // active-low interrupt pin.
    ZorRc AttachFalc(VdFalc* pFalc, LONG nIndex, DWORD nBase, WORD nTvalTx, WORD nTvalRx);
    // Processor nIndex on the board's register bus, a child of the board.
    void AdoptDsp(VdDsp* pDsp, LONG nIndex);
    // The adopted processor nIndex of type nDspType, on highway nIndex with reset and interrupt
    // bit 2 + nIndex, started at nBase.
    ZorRc StartDsp(VdDsp* pDsp, LONG nIndex, DWORD nDspType, DWORD nBase);

private:
    // The interrupt sources in the order of the fairness rule: framer 0, framer 1, processor 0,
    // processor 1; source i is pending bit i.
    static constexpr LONG SOURCE_COUNT = VD_BRAK2_FRAMERS + VD_BRAK2_DSPS;

    VdHwDevice* GetSource(LONG nSource) const;
    // Counts and disables start afresh with each deferred run and with each poll.
    void BeginServiceCall();
    void ApplyTimeSlice();
    void ServeSource(LONG nSource);
    // Board event 2 with parameter 1 when the card reads as gone.
    bool ReportCardGone();
    LONG SetClocksRequest(OsaIrp* pIrp);

    LONG m_nFalcCount;
    LONG m_nDspCount;
    VdHwDevice* m_pFalc[VD_BRAK2_FRAMERS];
    VdHwDevice* m_pDsp[VD_BRAK2_DSPS];
    DWORD m_anServeCounts[SOURCE_COUNT];
    BYTE m_nFairnessDisabled; // sources that the time-slice rule disabled in this run
    DWORD m_nFairnessRun;     // the deferred run that the counts belong to
};
