/*
 * Turns device paths into host paths below one root folder and recognises stream-device names.
 * ToHost asks Root for the folder on each call, so a changed override or environment value takes
 * effect with the next path. The override wins over ZOR_CE_ROOT, which wins over the built-in
 * default. The override is kept between calls under g_lock.
 */
#include "platform/wince/coredll/CePath.h"

#include "platform/wince/coredll/TextConvert.h"

#include <errno.h>
#include <mutex>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#ifndef ZOR_CE_ROOT_DEFAULT
#define ZOR_CE_ROOT_DEFAULT "/tmp/zor-ceroot"
#endif

namespace
{
constexpr size_t kDevicePrefixLength = 3;
constexpr size_t kDeviceNameLength = 5; // prefix, index digit, colon

std::mutex g_lock;
std::string g_override;

// mkdir -p
void MakeFolders(const std::string& path)
{
    // Starts at 1 so that the leading slash of an absolute path gives no empty part: "/tmp/a"
    // makes "/tmp", then "/tmp/a".
    for (size_t nPos = 1; nPos <= path.size(); ++nPos)
    {
        if (nPos == path.size() || path[nPos] == '/')
        {
            std::string part = path.substr(0, nPos);
            if (mkdir(part.c_str(), 0777) != 0 && errno != EEXIST)
            {
                return;
            }
        }
    }
}

// "%p" in the configured root stands for the process id, so that programs run side by side
// (tests in parallel) each get a root of their own.
std::string ExpandProcessId(std::string root)
{
    const size_t nPos = root.find("%p");
    if (nPos != std::string::npos)
    {
        root.replace(nPos, 2, std::to_string(static_cast<long>(getpid())));
    }
    return root;
}

bool IsAsciiLetter(WCHAR ch)
{
    return (ch >= u'A' && ch <= u'Z') || (ch >= u'a' && ch <= u'z');
}
} // namespace

std::string CePath::Root()
{
    std::string root;
    {
        std::lock_guard<std::mutex> lock(g_lock);
        root = g_override;
    }
    if (root.empty())
    {
        const char* pszEnv = getenv("ZOR_CE_ROOT");
        // Only this branch expands "%p"; an override is used as given. An empty variable counts as
        // unset.
        root = ExpandProcessId(pszEnv != nullptr && pszEnv[0] != 0 ? pszEnv : ZOR_CE_ROOT_DEFAULT);
    }
    // ToHost adds its own slash, so trailing ones go; a root of "/" keeps its one character.
    while (root.size() > 1 && root.back() == '/')
    {
        root.pop_back();
    }
    MakeFolders(root);
    return root;
}

void CePath::SetRootOverride(const char* pszHostDir)
{
    std::lock_guard<std::mutex> lock(g_lock);
    // Null is stored as an empty string, which Root reads as no override.
    g_override = pszHostDir != nullptr ? pszHostDir : "";
}

std::string CePath::ToHost(LPCWSTR pszCePath)
{
    std::string path = TextConvert::ToUtf8(pszCePath);
    std::string relative;
    // "\a\\b.txt" becomes "a/b.txt", and "\" alone leaves relative empty, which gives the root
    // with a slash.
    for (char c : path)
    {
        char cHost = c == '\\' ? '/' : c;
        if (cHost == '/' && (relative.empty() || relative.back() == '/'))
        {
            continue; // leading and doubled separators
        }
        relative += cHost;
    }
    return Root() + "/" + relative;
}

bool CePath::IsDeviceName(LPCWSTR pszName)
{
    // The length is settled first, so the fixed indexes below stay inside the string.
    if (pszName == nullptr || wcslen(pszName) != kDeviceNameLength)
    {
        return false;
    }
    for (size_t i = 0; i < kDevicePrefixLength; ++i)
    {
        if (!IsAsciiLetter(pszName[i]))
        {
            return false;
        }
    }
    return pszName[3] >= u'0' && pszName[3] <= u'9' && pszName[4] == u':';
}
