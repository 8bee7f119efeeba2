// One key of the registry tree: its sub-keys and values, both found without regard to case.
// Guarded by the store's lock.
#pragma once

#include <windows.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

struct RegistryValue
{
    std::u16string m_name;
    DWORD m_dwType;
    std::vector<BYTE> m_data;
};

class RegistryKey
{
public:
    explicit RegistryKey(const std::u16string& name);

    // Lower-case name -> sub-key / value.
    std::map<std::u16string, std::shared_ptr<RegistryKey>> m_children;
    std::map<std::u16string, RegistryValue> m_values;
    std::u16string m_name;
    // Set when the key is deleted while handles to it are still open.
    bool m_bDeleted;

    void MarkDeleted();
};
