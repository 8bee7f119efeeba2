// An open registry key handle.
#pragma once

#include "platform/wince/coredll/KernelObject.h"
#include "platform/wince/coredll/RegistryKey.h"

#include <memory>

class KeyObject : public KernelObject
{
public:
    explicit KeyObject(std::shared_ptr<RegistryKey> pKey)
        : KernelObject(ObjectKind::Key), m_pKey(std::move(pKey))
    {
    }

    // Shared with the registry tree, so the key outlives its deletion there for as long as this
    // object exists.
    std::shared_ptr<RegistryKey> m_pKey;
};
