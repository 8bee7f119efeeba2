// Test fixture of the signal-processor tests: a processor class on the test board, whose bus
// carries the simulated processor (ZorCard::DspChip) at DSP_TEST_BASE; the root of the tree with
// its driver-wide mutex, virtual time, and a request record builder for the processor's
// device-class requests. The bus logs, in order and at word level, what the driver did on the
// host port:
//   "HPIC=0808"  "HPIA=0FFF"  "HPID+=5AA5" (write, with increment)  "HPID=0001" (without)
//   "HPIC?0808"  "HPID+?5AA5" (reads with the value read; repeated equal HPIC reads are one line)
//   "reset-on"  "reset-off"  "boot-mode 1"  "irq-on"  "irq-off"
// and counts the host-port accesses made without the driver-wide mutex.
#pragma once

#include <gtest/gtest.h>

#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include <memory>
#include <string>
#include <vector>

#include <wince_test.h>
#include "Osa/windowsce/OsaDevice.h"
#include "Osa/windowsce/OsaResourceList.h"
#include "Sys/DeviceCore/VdDspC54x.h"
#include "platform/card/dsp/DspChip.h"
#include "tests/Sys/Core/DeviceModelFakes.h"
#include "tests/support/TestBoard.h"

constexpr DWORD DSP_TEST_BASE = 0x1000;

// The host-port registers by their name in the log: a word is named by its first byte register.
inline const char* const DSP_HPI_REGISTER_NAMES[] = {"HPIC", nullptr, "HPID+", nullptr,
                                                     "HPIA", nullptr, "HPID"};

inline std::string HpiWrite(const char* pszRegister, WORD nValue)
{
    char szLine[32];
    snprintf(szLine, sizeof(szLine), "%s=%04X", pszRegister, (unsigned)nValue);
    return szLine;
}

inline std::string HpiRead(const char* pszRegister, WORD nValue)
{
    char szLine[32];
    snprintf(szLine, sizeof(szLine), "%s?%04X", pszRegister, (unsigned)nValue);
    return szLine;
}

// One request record and its reply.
class DspRequest
{
public:
    DspRequest(DWORD nCode, DWORD cbInput, DWORD cbOutput)
        : m_nCode(nCode), m_input(cbInput), m_output(cbOutput)
    {
    }

    void Put(DWORD nOffset, DWORD nValue) { memcpy(&m_input[nOffset], &nValue, sizeof(nValue)); }
    void PutHalf(DWORD nOffset, WORD nValue) { memcpy(&m_input[nOffset], &nValue, sizeof(nValue)); }
    void PutPointer(DWORD nOffset, const void* pBuffer)
    {
        Put(nOffset, static_cast<DWORD>(reinterpret_cast<uintptr_t>(pBuffer)));
    }

    LONG Send(VdDevice* pDevice)
    {
        m_irp = {m_nCode,
                 m_input.data(),
                 m_output.data(),
                 static_cast<DWORD>(m_input.size()),
                 static_cast<DWORD>(m_output.size()),
                 0,
                 0x55,
                 66};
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
        m_pBoard = VdDevice::CreateUnder<TestBoard>(&m_root);
        ASSERT_NE(nullptr, m_pBoard);
        ASSERT_TRUE(m_root.RegisterChild(m_pBoard));
        m_resources.m_bInterrupt = 0;
        ASSERT_EQ(0, m_pBoard->StartDevice(&m_record, &m_resources));
        Bus().NameRegisters(DSP_TEST_BASE, DSP_HPI_REGISTER_NAMES,
                            sizeof(DSP_HPI_REGISTER_NAMES) / sizeof(DSP_HPI_REGISTER_NAMES[0]));
        // A poll reads HPIC until it changes: one line per value.
        Bus().LogRepeatedReadsOnce(DSP_TEST_BASE + ZorCard::DspHpi::kOffsetHpicHigh);
        Bus().ScriptBootMode(ZOR_S_OK);
    }
    void TearDown() override { WinceTest::ResetAll(); }

    FakeRegisterBus& Bus() { return m_pBoard->Bus(); }

    // Puts a processor model of the class on the bus (a fresh one replaces the old); false when
    // the model cannot be made.
    bool AttachModel(ZorCard::DspClassId eClass)
    {
        ZorCard::DspChip* pChip = nullptr;
        if (!ZorCard::DspChip::Create(eClass, &pChip))
        {
            return false;
        }
        m_pChip.reset(pChip);
        Bus().AttachModel(DSP_TEST_BASE, ZorCard::DspHpi::kOffsetSpan, pChip);
        return true;
    }

    // The processor (its instance set) on the board's bus, its reset line on the model's reset.
    void Carry(VdDspC54x* pDsp) { m_pBoard->Carry(pDsp, "", m_pChip.get()); }

    // A processor of class T on the board with the model of eClass, registered as instance 0;
    // started at the board's processor base unless bStart is false.
    template <class T> T* MakeDsp(ZorCard::DspClassId eClass, bool bStart = true)
    {
        if (!AttachModel(eClass))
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
        Carry(pDsp);
        m_pDsp = pDsp;
        if (bStart)
        {
            m_rcStart = pDsp->StartUp(DSP_TEST_BASE, 0);
        }
        return pDsp;
    }

    ZorCard::DspChip& Chip() { return *m_pChip; }
    WORD Memory(DWORD nAddress) { return Chip().Memory().Read(nAddress); }

    static constexpr DWORD READ_STEP_NS = 20000;

    FakeDeviceRegistry m_registry;
    std::unique_ptr<ZorCard::DspChip> m_pChip; // outlives the tree, whose processors reach it
    TestDevice m_root{"root", ZOR_DEVICE_DRIVER, 0};
    TestBoard* m_pBoard = nullptr;
    VdDspC54x* m_pDsp = nullptr;
    ZorRc m_rcStart = 0;
    OsaDevice m_record;
    OsaResourceList m_resources;
};

// Golden sequence pieces.
inline void ExpectWrites(std::vector<std::string>* pExpected, const char* pszRegister, const WORD* pWords,
                         DWORD nCount)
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
            return ::testing::AssertionFailure()
                   << "line " << i << ": expected " << expected[i] << ", got " << actual[i];
        }
    }
    if (expected.size() != actual.size())
    {
        return ::testing::AssertionFailure()
               << "expected " << expected.size() << " lines, got " << actual.size()
               << (actual.size() > nCommon ? ", next: " + actual[nCommon] : std::string());
    }
    return ::testing::AssertionSuccess();
}
