// Fake chips for the board's interrupt service: a chip model on the card (a plain register file)
// whose interrupt output stays active while it holds interrupts, and the chip device that serves it (one
// interrupt per service call) and notes under which locks the board calls it.
#pragma once

#include <cstdint>
#include <functional>

#include "Osa/OsaMutex.h"
#include "Sys/Core/VdHwDevice.h"
#include "Sys/Nic/VdNic.h"
#include "platform/card/chip/CardChip.h"

class FakeCardChip : public ZorCard::CardChip
{
public:
    std::uint8_t ReadRegister(std::uint32_t offset) override { return m_aRegisters[offset & 0xFF]; }
    void WriteRegister(std::uint32_t offset, std::uint8_t value) override
    {
        m_aRegisters[offset & 0xFF] = value;
    }
    void SetReset(bool bAsserted) override { m_bReset = bAsserted; }
    bool InterruptActive() const override { return m_nPending > 0; }

    std::uint8_t m_aRegisters[256] = {};
    int m_nPending = 0; // interrupts still to be served
    bool m_bReset = false;
};

class FakeChip : public VdHwDevice
{
public:
    // A registered child of the board, on the board's register bus, with the given hardware kind
    // (framer or C54x processor) and instance, served through the card model.
    static FakeChip* CreateOn(VdNic* pBoard, LONG nHwType, LONG nInstance, FakeCardChip* pModel);

    LONG GetHwDeviceType() const override { return m_nHwType; }
    LONG GetApiDeviceType() const override;
    ZorRc OnServeIrqs() override;
    ZorRc OnSyncEnable(DWORD nArgument) override;

    int ServeCount() const { return m_nServeCount; }
    int ServeOrder() const { return m_nLastServeOrder; }
    bool ServedUnderDriverMutex() const { return m_bServedUnderMutex; }
    bool EnabledUnderDriverMutex() const { return m_bEnabledUnderMutex; }
    // Run by every service call (for example to let time pass).
    std::function<void()> m_onServe;

    // Counts service calls of all fake chips, so tests can see the order.
    static int s_nServeClock;

private:
    FakeChip(LONG nHwType, FakeCardChip* pModel) : m_nHwType(nHwType), m_pModel(pModel) {}

    LONG m_nHwType;
    FakeCardChip* m_pModel;
    int m_nServeCount = 0;
    int m_nLastServeOrder = 0;
    bool m_bServedUnderMutex = true;
    bool m_bEnabledUnderMutex = false;
};
