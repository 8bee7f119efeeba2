// Fakes for the device-model tests: a handle registry standing in for the root device, and a
// configurable device that records what the base calls on it.
#pragma once

#include <string>
#include <vector>

#include "Osa/OsaMutex.h"
#include "Sys/Core/VdDevice.h"
#include "Sys/Core/VdDeviceRegistry.h"
#include "Sys/Core/VdHwDevice.h"

// Gives handles 0x10000000 + slot, installs itself while it lives.
class FakeDeviceRegistry : public VdDeviceRegistry
{
public:
    FakeDeviceRegistry() { VdDeviceRegistry::SetCurrent(this); }
    // Leaves no registry installed instead of putting back an earlier one, so the lifetimes of two
    // fakes must not overlap.
    ~FakeDeviceRegistry() override { VdDeviceRegistry::SetCurrent(nullptr); }

    // A slot is appended for each registration and none is used twice: the first device gets
    // 0x10000000, the next 0x10000001, even if the first has been unregistered by then.
    ZorRc RegisterDeviceHandle(VdDevice* pDevice, DWORD* phDevice) override
    {
        // Checked before anything changes, so a refused device keeps its old handle and *phDevice
        // stays as it was.
        if (m_bRefuse)
        {
            return ZorMakeRc(45, 461, ZOR_E_OUT_OF_RESOURCES);
        }
        DWORD hDevice = HANDLE_BASE + static_cast<DWORD>(m_apSlots.size());
        m_apSlots.push_back(pDevice);
        pDevice->SetHandle(hDevice);
        if (phDevice != nullptr)
        {
            *phDevice = hDevice;
        }
        return ZOR_S_OK;
    }

    ZorRc UnregisterDeviceHandle(VdDevice* pDevice) override
    {
        // A handle below HANDLE_BASE wraps round to a large slot number (5 becomes 0xF0000005),
        // which the range check below turns away.
        DWORD nSlot = pDevice->GetHandle() - HANDLE_BASE;
        // The device is compared too, so one with an outdated handle cannot clear the slot of
        // another.
        if (nSlot < m_apSlots.size() && m_apSlots[nSlot] == pDevice)
        {
            // Emptied, not erased: erasing would shift the later slots and make their handles name
            // the wrong devices.
            m_apSlots[nSlot] = nullptr;
        }
        pDevice->SetHandle(VD_NO_HANDLE);
        ++m_nUnregistered;
        return ZOR_S_OK;
    }

    VdDevice* LookupDeviceHandle(DWORD hDevice) override
    {
        DWORD nSlot = hDevice - HANDLE_BASE;
        return nSlot < m_apSlots.size() ? m_apSlots[nSlot] : nullptr;
    }

    OsaMutex* GetDriverMutex() override { return &m_driverMutex; }

    size_t LiveHandles() const
    {
        size_t nLive = 0;
        for (VdDevice* pDevice : m_apSlots)
        {
            nLive += pDevice != nullptr ? 1 : 0;
        }
        return nLive;
    }

    static constexpr DWORD HANDLE_BASE = 0x10000000u;
    bool m_bRefuse = false;
    int m_nUnregistered = 0;
    OsaMutex m_driverMutex;

private:
    std::vector<VdDevice*> m_apSlots;
};

// An event record told apart by its code.
inline EventRecord EventWithCode(int32_t nCode)
{
    EventRecord record = {};
    record.m_nEventCode = nCode;
    return record;
}

// Shared record of the calls that TestDevice objects see, in order ("close:A", ...).
inline std::vector<std::string>& TestCallLog()
{
    // Lives for the whole test program and is not emptied between tests, so a test that compares
    // the log has to clear it first.
    static std::vector<std::string> s_log;
    return s_log;
}

class TestDevice : public VdDevice
{
public:
    static const VdClassInfo s_ClassInfo;

    TestDevice() = default;
    TestDevice(const char* pszName, LONG nType, LONG nInstance) : m_name(pszName), m_nType(nType)
    {
        SetInstance(nInstance);
    }
    ~TestDevice() override { TestCallLog().push_back("delete:" + m_name); }

    const VdClassInfo* GetClassInfo() const override { return &s_ClassInfo; }
    LONG GetApiDeviceType() const override { return m_nType; }

    ZorRc OnOpen() override
    {
        ++m_nOpens;
        // The event goes out while the open is still running, with the number of opens so far as
        // its second parameter, so a test can see where events posted that early end up.
        if (m_bPostOnOpen)
        {
            (void)PostEvent(0, 77, m_nOpens);
        }
        return m_rcOpen;
    }
    ZorRc OnClose() override
    {
        // Logged before the base runs, so whatever its OnClose causes to be logged comes after
        // this entry.
        TestCallLog().push_back("close:" + m_name);
        return VdDevice::OnClose();
    }
    ZorRc OnEnable() override
    {
        ++m_nEnables;
        return ZOR_S_OK;
    }
    ZorRc OnDisable() override
    {
        TestCallLog().push_back("disable:" + m_name);
        return m_rcDisable;
    }
    ZorRc OnSyncEnable(DWORD nArgument) override
    {
        (void)nArgument;
        return m_rcSyncEnable;
    }

    std::string m_name = "dev";
    LONG m_nType = 5;
    ZorRc m_rcOpen = ZOR_S_OK;
    ZorRc m_rcSyncEnable = ZOR_S_OK;
    ZorRc m_rcDisable = ZOR_S_OK;
    bool m_bPostOnOpen = false;
    int m_nOpens = 0;
    int m_nEnables = 0;
};

// The null stands where TestChip has its Create function: this class offers none, so tests
// construct it themselves.
inline const VdClassInfo TestDevice::s_ClassInfo = {"TestDevice", nullptr, &VdDevice::s_ClassInfo, 0};

// A chip-like device: a hardware device of its own class.
class TestChip : public VdHwDevice
{
public:
    static const VdClassInfo s_ClassInfo;
    static VdDevice* Create(VdDevice* pParent, DWORD /*nArgument*/) { return CreateUnder<TestChip>(pParent); }

    TestChip() = default;
    const VdClassInfo* GetClassInfo() const override { return &s_ClassInfo; }
    LONG GetApiDeviceType() const override { return ZOR_DEVICE_LI_T1E1; }
};

inline const VdClassInfo TestChip::s_ClassInfo = {"TestChip", &TestChip::Create, &VdHwDevice::s_ClassInfo, 0};
