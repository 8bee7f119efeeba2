/*
 * Keeps a started driver's entry in the registry. Create takes the next number, makes the key and
 * stores its two texts; Delete removes the key and empties the path. An empty m_path stands for no
 * active key, so a failed Create leaves it empty and a second Delete does nothing.
 */
#include "platform/wince/devmgr/src/DevMgrActiveRegistration.h"

namespace
{
constexpr WCHAR kActiveRoot[] = u"Drivers\\Active\\";

bool SetText(HKEY hKey, const WCHAR* pszName, const std::u16string& text)
{
    // The size is in bytes and includes the terminating zero: "ZOR1:" has 5 characters, which
    // gives (5 + 1) * 2 = 12.
    const DWORD cbText = static_cast<DWORD>((text.size() + 1) * sizeof(WCHAR));
    return RegSetValueEx(hKey, pszName, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()), cbText) ==
           ERROR_SUCCESS;
}

// Two decimal digits, as the device manager numbers its active keys.
std::u16string Number(unsigned nNumber)
{
    std::u16string digits;
    digits += static_cast<WCHAR>(u'0' + (nNumber / 10) % 10);
    digits += static_cast<WCHAR>(u'0' + nNumber % 10);
    return digits;
}
} // namespace

bool DevMgrActiveRegistration::Create(const std::u16string& driverKey, const std::u16string& deviceName)
{
    // Delete does not give a number back, so the second start in a program uses "02" even when
    // "01" is gone.
    static unsigned s_nNext = 1;
    m_path = kActiveRoot + Number(s_nNext++);
    HKEY hKey = nullptr;
    DWORD dwDisposition = 0;
    if (RegCreateKeyEx(HKEY_LOCAL_MACHINE, m_path.c_str(), 0, nullptr, 0, 0, nullptr, &hKey,
                       &dwDisposition) != ERROR_SUCCESS)
    {
        m_path.clear();
        return false;
    }
    const bool bDone = SetText(hKey, u"Key", driverKey) && SetText(hKey, u"Name", deviceName);
    RegCloseKey(hKey);
    if (!bDone)
    {
        Delete();
    }
    return bDone;
}

void DevMgrActiveRegistration::Delete()
{
    if (!m_path.empty())
    {
        RegDeleteKey(HKEY_LOCAL_MACHINE, m_path.c_str());
        m_path.clear();
    }
}
