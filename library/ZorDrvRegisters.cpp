// Register access on hardware devices; the value word is 32 bits for every width.
#include <ZorDriverIoctl.h>
#include <ZorHwDll.h>
#include "library/ZorLibOutput.h"
#include "library/ZorLibTransport.h"

namespace
{
// Reads and writes device registers in three widths through two helpers, one for each direction.
// The width lives only in the control code, because the request and reply layouts are the same for
// all three; the public functions just choose that code. A read stores the reply's value after a
// failed exchange too, so the result has to be tested before the value is used.
ZOR_RESULT ReadRegister(uint32_t nCode, ZOR_HANDLE hDevice, uint32_t nRegister, uint32_t* pValue)
{
    ZorReadRegRequest request{};
    request.m_hDevice = hDevice;
    request.m_nRegister = nRegister;
    ZorValueReply reply{};
    ZOR_RESULT rc = ZorLibTransport::Exchange(nCode, request, reply);
    ZorLibStore(pValue, reply.m_nValue);
    return rc;
}

ZOR_RESULT WriteRegister(uint32_t nCode, ZOR_HANDLE hDevice, uint32_t nRegister, uint32_t nValue)
{
    ZorWriteRegRequest request{};
    request.m_hDevice = hDevice;
    request.m_nRegister = nRegister;
    // The value is not cut to the register's width here: ZorDrvWriteReg8 called with 0x1FF puts
    // 0x1FF in the request, not 0xFF.
    request.m_nValue = nValue;
    ZorResultReply reply{};
    return ZorLibTransport::Exchange(nCode, request, reply);
}
} // namespace

ZOR_RESULT ZorDrvReadReg32(ZOR_HANDLE hDevice, uint32_t nRegister, uint32_t* pValue)
{
    return ReadRegister(ZORDRV_IO_READ_REG32, hDevice, nRegister, pValue);
}

ZOR_RESULT ZorDrvReadReg16(ZOR_HANDLE hDevice, uint32_t nRegister, uint32_t* pValue)
{
    // A narrow read still takes a pointer to a full 32-bit variable, since the helper stores the
    // reply's whole value word.
    return ReadRegister(ZORDRV_IO_READ_REG16, hDevice, nRegister, pValue);
}

ZOR_RESULT ZorDrvReadReg8(ZOR_HANDLE hDevice, uint32_t nRegister, uint32_t* pValue)
{
    return ReadRegister(ZORDRV_IO_READ_REG8, hDevice, nRegister, pValue);
}

ZOR_RESULT ZorDrvWriteReg32(ZOR_HANDLE hDevice, uint32_t nRegister, uint32_t nValue)
{
    return WriteRegister(ZORDRV_IO_WRITE_REG32, hDevice, nRegister, nValue);
}

ZOR_RESULT ZorDrvWriteReg16(ZOR_HANDLE hDevice, uint32_t nRegister, uint32_t nValue)
{
    return WriteRegister(ZORDRV_IO_WRITE_REG16, hDevice, nRegister, nValue);
}

ZOR_RESULT ZorDrvWriteReg8(ZOR_HANDLE hDevice, uint32_t nRegister, uint32_t nValue)
{
    return WriteRegister(ZORDRV_IO_WRITE_REG8, hDevice, nRegister, nValue);
}
