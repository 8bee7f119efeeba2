// VdCtBus: one of the 16 CT buses (computer-telephony bus cables between boards) of the root
// device's time-slot table, as a device that an application can find, open and configure: how
// many highways and time slots per highway the bus has. It has no board, registers or chip reset;
// its start and its attributes shape its part of the table. Device type 31, hardware type 17.
#pragma once

#include "Sys/Core/VdHwDevice.h"

// Attributes of a CT bus beyond the common ones.
enum ZorCtBusAttribute
{
    ZOR_ATTR_CT_BUS_TIMESLOTS = 8, // time slots per highway (writable)
    ZOR_ATTR_CT_BUS_HIGHWAYS = 9   // highways (reported read-only, carried out when written)
};

class VdCtBus : public VdHwDevice
{
public:
    static const VdClassInfo s_ClassInfo;
    static VdDevice* Create(VdDevice* pParent, DWORD nArgument);

    VdCtBus();
    ~VdCtBus() override;

    const VdClassInfo* GetClassInfo() const override;
    LONG GetApiDeviceType() const override;
    LONG GetHwDeviceType() const override;
    ZorRc GetAttributeType(DWORD nId, DWORD* pnType, DWORD* pnSize, DWORD* pbReadOnly) override;
    ZorRc GetAttributeValue(DWORD nId, void* pBuffer, DWORD cbBuffer, DWORD* pcbReturned) override;
    // A new count reshapes the bus's part of the table as one step; refused, with nothing
    // changed, while a pipe holds a time slot of the bus or for a count beyond the table.
    ZorRc SetAttributeValue(DWORD nId, const void* pValue, DWORD cbValue) override;
    LONG OnIoControl(OsaIrp* pIrp) override;
    // A CT bus touches no hardware.
    ZorRc OnSyncEnable(DWORD nArgument) override;
    ZorRc OnSyncDisable(DWORD nArgument) override;
    // Makes every entry of its bus absent, then its highways x time slots available.
    ZorRc OnInit() override;

    DWORD GetTimeslotsPerHighway() const { return m_nTimeslotsPerHighway; }
    DWORD GetHighways() const { return m_nHighways; }

private:
    ZorRc Reshape(DWORD nHighways, DWORD nTimeslots);
    LONG AnswerConnectBoard(OsaIrp* pIrp);

    DWORD m_nTimeslotsPerHighway;
    DWORD m_nHighways;
};
