/*
 * Hands the open context back to its router on destruction.
 */
#include "platform/wince/coredll/DeviceObject.h"

DeviceObject::~DeviceObject()
{
    m_pRouter->Close(m_dwOpenContext);
}
