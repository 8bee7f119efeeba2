// The bench of the chip classes that no card of this build creates: the test board under a root
// with its driver-wide mutex and a real device record (so synchronised enable and disable run),
// virtual time, and a maker that puts a chip of a class on the board's recording bus, started at
// a base address. The chip models and the board services a chip calls are scripted per test on
// Bus(); register traffic is logged by register name.
#pragma once

#include <gtest/gtest.h>

#include <windows.h>

#include <wince_test.h>
#include "Osa/windowsce/OsaDevice.h"
#include "Osa/windowsce/OsaResourceList.h"
#include "tests/Sys/Core/DeviceModelFakes.h"
#include "tests/support/TestBoard.h"

class ChipBench : public ::testing::Test
{
protected:
    void SetUp() override
    {
        WinceTest::UseVirtualTime(true);
        m_pBoard = VdDevice::CreateUnder<TestBoard>(&m_root);
        ASSERT_NE(nullptr, m_pBoard);
        ASSERT_TRUE(m_root.RegisterChild(m_pBoard));
        m_resources.m_bInterrupt = 0;
        ASSERT_EQ(0, m_pBoard->StartDevice(&m_record, &m_resources));
    }
    void TearDown() override { WinceTest::ResetAll(); }

    FakeRegisterBus& Bus() { return m_pBoard->Bus(); }

    // A chip of class T on the board, instance 0, carried on its bus under the name; started at
    // nBase unless bStart is false (m_rcStart has the start's result).
    template <class T>
    T* MakeChip(const std::string& name, DWORD nBase = 0, bool bStart = true,
                ZorCard::CardChip* pModel = nullptr)
    {
        T* pChip = static_cast<T*>(T::Create(m_pBoard, 0));
        if (pChip == nullptr)
        {
            return nullptr;
        }
        pChip->SetInstance(0);
        if (!m_pBoard->RegisterChild(pChip))
        {
            delete pChip;
            return nullptr;
        }
        m_pBoard->Carry(pChip, name, pModel);
        if (bStart)
        {
            m_rcStart = pChip->StartUp(nBase, 0);
        }
        return pChip;
    }

    // The clock that chip models time their busy phases by: the kernel's counter, in microseconds.
    static std::uint64_t NowUs()
    {
        LARGE_INTEGER counter = {};
        LARGE_INTEGER frequency = {};
        if (!QueryPerformanceCounter(&counter) || !QueryPerformanceFrequency(&frequency) ||
            frequency.QuadPart == 0)
        {
            return 0;
        }
        return static_cast<std::uint64_t>(counter.QuadPart * 1000000 / frequency.QuadPart);
    }

    FakeDeviceRegistry m_registry;
    TestDevice m_root{"root", ZOR_DEVICE_DRIVER, 0};
    TestBoard* m_pBoard = nullptr;
    ZorRc m_rcStart = 0;
    OsaDevice m_record;
    OsaResourceList m_resources;
};
