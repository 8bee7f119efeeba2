// Test fixture of the signal-processor tests: a processor class on a DspModelBoard that carries
// the simulated processor, the root of the tree with its driver-wide mutex, virtual time, and a
// request record builder for the processor's device-class requests.
#pragma once

#include <gtest/gtest.h>

#include <stdint.h>
#include <string.h>

#include <string>
#include <vector>

#include <wince_test.h>
#include "Osa/windowsce/OsaDevice.h"
#include "Osa/windowsce/OsaResourceList.h"
#include "Sys/DeviceCore/VdDspC54x.h"
#include "tests/Sys/Core/DeviceModelFakes.h"
#include "tests/Sys/DeviceCore/DspModelBoard.h"

// One request record and its reply.
class DspRequest
{
public:
    DspRequest(DWORD nCode, DWORD cbInput, DWORD cbOutput) : m_nCode(nCode), m_input(cbInput), m_output(cbOutput) {}

    void Put(DWORD nOffset, DWORD nValue) { memcpy(&m_input[nOffset], &nValue, sizeof(nValue)); }
    void PutHalf(DWORD nOffset, WORD nValue) { memcpy(&m_input[nOffset], &nValue, sizeof(nValue)); }
    void PutPointer(DWORD nOffset, const void* pBuffer)
    {
        Put(nOffset, static_cast<DWORD>(reinterpret_cast<uintptr_t>(pBuffer)));
    }

    LONG Send(VdDevice* pDevice)
    {
        m_irp = {m_nCode, m_input.data(), m_output.data(), static_cast<DWORD>(m_input.size()),
                 static_cast<DWORD>(m_output.size()), 0, 0x55, 66};
        return pDevice->OnIoControl(&m_irp);
    }
    DWORD ReplyWord(DWORD nOffset) const
    {
        DWORD nValue = 0;
        memcpy(&nValue, &m_output[nOffset], sizeof(nValue));
        return nValue;
    }
    DWORD Result() const { return ReplyWord(8); }
    DWORD BytesReturned() const { return m_irp.m_nBytesReturned; }

private:
    DWORD m_nCode;
    std::vector<BYTE> m_input;
    std::vector<BYTE> m_output;
    OsaIrp m_irp = {};
};

class DspFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        WinceTest::UseVirtualTime(true);
        // Coarse enough that a 500 ms poll takes a few thousand reads.
        WinceTest::SetReadStep(READ_STEP_NS);
        m_pBoard = VdDevice::CreateUnder<DspModelBoard>(&m_root);
        ASSERT_NE(nullptr, m_pBoard);
        ASSERT_TRUE(m_root.RegisterChild(m_pBoard));
        m_resources.m_bInterrupt = 0;
        ASSERT_EQ(0, m_pBoard->StartDevice(&m_record, &m_resources));
    }
    void TearDown() override { WinceTest::ResetAll(); }

    // A processor of class T on the board with the model of eClass, registered as instance 0;
    // started at the board's processor base unless bStart is false.
    template <class T>
    T* MakeDsp(ZorCard::DspClassId eClass, bool bStart = true)
    {
        if (!m_pBoard->AttachChip(eClass))
        {
            return nullptr;
        }
        T* pDsp = static_cast<T*>(T::Create(m_pBoard, 0));
        if (pDsp == nullptr)
        {
            return nullptr;
        }
        pDsp->SetInstance(0);
        if (!m_pBoard->RegisterChild(pDsp))
        {
            delete pDsp;
            return nullptr;
        }
        m_pDsp = pDsp;
        if (bStart)
        {
            m_rcStart = pDsp->StartUp(DspModelBoard::PROCESSOR_BASE, 0);
        }
        return pDsp;
    }

    ZorCard::DspChip& Chip() { return *m_pBoard->Chip(); }
    WORD Memory(DWORD nAddress) { return Chip().Memory().Read(nAddress); }

    static constexpr DWORD READ_STEP_NS = 20000;

    FakeDeviceRegistry m_registry;
    TestDevice m_root{"root", ZOR_DEVICE_DRIVER, 0};
    DspModelBoard* m_pBoard = nullptr;
    VdDspC54x* m_pDsp = nullptr;
    ZorRc m_rcStart = 0;
    OsaDevice m_record;
    OsaResourceList m_resources;
};

// Golden sequence pieces.
inline void ExpectWrites(std::vector<std::string>* pExpected, const char* pszRegister, const WORD* pWords, DWORD nCount)
{
    for (DWORD i = 0; i < nCount; ++i)
    {
        pExpected->push_back(HpiWrite(pszRegister, pWords[i]));
    }
}

inline void ExpectCountingWrites(std::vector<std::string>* pExpected, DWORD nCount)
{
    for (DWORD i = 0; i < nCount; ++i)
    {
        pExpected->push_back(HpiWrite("HPID+", static_cast<WORD>(i)));
    }
}

inline void ExpectCountingReads(std::vector<std::string>* pExpected, DWORD nCount)
{
    for (DWORD i = 0; i < nCount; ++i)
    {
        pExpected->push_back(HpiRead("HPID+", static_cast<WORD>(i)));
    }
}

inline void ExpectFill(std::vector<std::string>* pExpected, WORD nValue, DWORD nCount)
{
    pExpected->insert(pExpected->end(), nCount, HpiWrite("HPID+", nValue));
}

// The position of the first difference, for a readable failure of a long golden sequence.
inline ::testing::AssertionResult SameSequence(const std::vector<std::string>& expected,
                                                const std::vector<std::string>& actual)
{
    size_t nCommon = expected.size() < actual.size() ? expected.size() : actual.size();
    for (size_t i = 0; i < nCommon; ++i)
    {
        if (expected[i] != actual[i])
        {
            return ::testing::AssertionFailure() << "line " << i << ": expected " << expected[i] << ", got " << actual[i];
        }
    }
    if (expected.size() != actual.size())
    {
        return ::testing::AssertionFailure() << "expected " << expected.size() << " lines, got " << actual.size()
                                             << (actual.size() > nCommon ? ", next: " + actual[nCommon] : std::string());
    }
    return ::testing::AssertionSuccess();
}
