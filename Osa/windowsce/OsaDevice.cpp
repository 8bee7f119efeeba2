/*
 * A new record starts with no device, resources or routines, and with -1 for its three numbers.
 */
#include "Osa/windowsce/OsaDevice.h"

OsaDevice::OsaDevice()
    : m_pDevice(nullptr), m_name(), m_bBoard(0), m_nBusNumber(-1), m_nSocketNumber(-1), m_nFunctionNumber(-1),
      m_pResourceList(nullptr), m_pfnIsr(nullptr), m_pfnDpc(nullptr)
{
}
