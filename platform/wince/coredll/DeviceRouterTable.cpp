/*
 * Maps three-character device prefixes to routers in one process-wide map under g_lock. Register
 * and Find both build their key with PrefixKey, so a prefix and a full device name meet at the
 * same entry.
 */
#include "platform/wince/coredll/DeviceRouterTable.h"

#include "platform/wince/coredll/TextConvert.h"

#include <map>
#include <mutex>
#include <string>

namespace
{
constexpr size_t kPrefixLength = 3;

std::mutex g_lock;

std::map<std::u16string, WinceDeviceRouter*>& Routers()
{
    static std::map<std::u16string, WinceDeviceRouter*> s_routers;
    return s_routers;
}

// Reads three characters without looking for a terminator, so the caller must pass at least that
// many.
std::u16string PrefixKey(LPCWSTR psz)
{
    return TextConvert::LowerAscii(std::u16string(psz, kPrefixLength));
}
} // namespace

bool DeviceRouterTable::Register(LPCWSTR pszPrefix, WinceDeviceRouter* pRouter)
{
    if (pszPrefix == nullptr || wcslen(pszPrefix) != kPrefixLength)
    {
        return false;
    }
    std::lock_guard<std::mutex> lock(g_lock);
    // A null router removes the prefix; registering a prefix again replaces its router.
    if (pRouter == nullptr)
    {
        Routers().erase(PrefixKey(pszPrefix));
    }
    else
    {
        Routers()[PrefixKey(pszPrefix)] = pRouter;
    }
    return true;
}

WinceDeviceRouter* DeviceRouterTable::Find(LPCWSTR pszDeviceName)
{
    std::lock_guard<std::mutex> lock(g_lock);
    auto it = Routers().find(PrefixKey(pszDeviceName));
    return it != Routers().end() ? it->second : nullptr;
}
