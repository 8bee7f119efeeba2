/*
 * Answers from two static tables whether a logical-device type can be created, which class
 * implements it and in which directions it may be connected to a pipe. RegisterClass stores class
 * pointers in the first table, the only state that changes, and Find hands them out. The direction
 * queries search both tables, while a type found in neither is unsupported and allows no
 * direction. No function here takes a lock itself.
 */
#include "Sys/DeviceCore/VdDspLogicalTypes.h"

#include <ZorDeviceTypes.h>

namespace
{
struct CreatableType
{
    LONG m_nDeviceType;
    bool m_bInput;  // may take a pipe's data
    bool m_bOutput; // may feed a pipe
    // Set by RegisterClass; it stays null in s_aNotImplemented, which is const.
    const VdClassInfo* m_pClassInfo;
};

// Read under the driver-wide mutex by the processors; written when the driver comes up.
CreatableType s_aCreatable[] = {
    {ZOR_DEVICE_TONE_SINGLE_DETECTOR, true, false, nullptr},
    {ZOR_DEVICE_TONE_DUAL_DETECTOR, true, false, nullptr},
    {ZOR_DEVICE_TONE_VAL_SAMPLER, true, false, nullptr},
    {ZOR_DEVICE_USER_APPLICATION, true, true, nullptr},
    {ZOR_DEVICE_HDLC_RECEIVER, true, false, nullptr},
    {ZOR_DEVICE_HDLC_SENDER, false, true, nullptr},
    {ZOR_DEVICE_DATA_CONVERTER, true, true, nullptr},
    {ZOR_DEVICE_DATA_RAW_RECEIVER, true, false, nullptr},
    {ZOR_DEVICE_DATA_RAW_SENDER, false, true, nullptr},
    {ZOR_DEVICE_TONE_FSK_DETECTOR, true, false, nullptr},
    {ZOR_DEVICE_TONE_MF_DETECTOR, true, false, nullptr},
    {ZOR_DEVICE_TONE_DTMF_DETECTOR, true, false, nullptr},
    {ZOR_DEVICE_TONE_SILENCE_DETECTOR, true, false, nullptr},
    {ZOR_DEVICE_TONE_MF_DIALER, false, true, nullptr},
    {ZOR_DEVICE_TONE_DTMF_DIALER, false, true, nullptr},
    {ZOR_DEVICE_TONE_SINEWAVE_GENERATOR, false, true, nullptr},
    {ZOR_DEVICE_TONE_EFFECTS_GENERATOR, false, true, nullptr},
    {ZOR_DEVICE_TONE_CONST_VAL_GENERATOR, false, true, nullptr},
};

// Known types without an implementation; the generators among them may feed a pipe.
const CreatableType s_aNotImplemented[] = {
    {ZOR_DEVICE_DATA_CONFERENCE_BRIDGE, false, false, nullptr},
    {ZOR_DEVICE_DATA_MIXER, false, false, nullptr},
    {ZOR_DEVICE_TONE_SEQUENCE_GENERATOR, false, true, nullptr},
    {ZOR_DEVICE_TONE_DTMF_GENERATOR, false, true, nullptr},
};

// Linear search, null when the type is not in the table. The return type follows the table's
// constness, so RegisterClass gets a writable entry from s_aCreatable, while s_aNotImplemented
// yields const ones.
template <typename Table> auto FindIn(Table& table, LONG nDeviceType) -> decltype(&table[0])
{
    for (auto& entry : table)
    {
        if (entry.m_nDeviceType == nDeviceType)
        {
            return &entry;
        }
    }
    return nullptr;
}

// Serves the direction queries, which do not depend on an implementation:
// ZOR_DEVICE_TONE_DTMF_GENERATOR is listed only in the second table and still allows output.
const CreatableType* FindAny(LONG nDeviceType)
{
    const CreatableType* pEntry = FindIn(s_aCreatable, nDeviceType);
    return pEntry != nullptr ? pEntry : FindIn(s_aNotImplemented, nDeviceType);
}
} // namespace

bool VdDspLogicalTypes::RegisterClass(LONG nDeviceType, const VdClassInfo* pClassInfo)
{
    CreatableType* pEntry = FindIn(s_aCreatable, nDeviceType);
    if (pEntry == nullptr)
    {
        return false;
    }
    // A later registration replaces an earlier one and returns true as well.
    pEntry->m_pClassInfo = pClassInfo;
    return true;
}

// *ppClassInfo is written on every path, so that a caller's old value does not survive a failed
// lookup.
VdDspTypeSupport VdDspLogicalTypes::Find(LONG nDeviceType, const VdClassInfo** ppClassInfo)
{
    *ppClassInfo = nullptr;
    if (const CreatableType* pEntry = FindIn(s_aCreatable, nDeviceType))
    {
        *ppClassInfo = pEntry->m_pClassInfo;
        // This is also the answer while no class is registered, so the caller has to check
        // *ppClassInfo for null before it instantiates the type.
        return VdDspTypeSupport::Creatable;
    }
    return FindIn(s_aNotImplemented, nDeviceType) != nullptr ? VdDspTypeSupport::NotImplemented
                                                             : VdDspTypeSupport::Unsupported;
}

bool VdDspLogicalTypes::AllowsInput(LONG nDeviceType)
{
    const CreatableType* pEntry = FindAny(nDeviceType);
    return pEntry != nullptr && pEntry->m_bInput;
}

bool VdDspLogicalTypes::AllowsOutput(LONG nDeviceType)
{
    const CreatableType* pEntry = FindAny(nDeviceType);
    return pEntry != nullptr && pEntry->m_bOutput;
}
