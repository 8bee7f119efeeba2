#include "DeviceObject.h"

DeviceObject::~DeviceObject()
{
    m_pRouter->Close(m_dwOpenContext);
}
