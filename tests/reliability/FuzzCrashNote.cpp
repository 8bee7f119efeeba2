/*
 * Keeps a copy of the latest input in file-level variables, which Text formats and Print writes to
 * stderr. Under the address sanitizer the first Set registers PrintAtDeath, so the copy is printed
 * as the process dies; in other builds Print has to be called directly.
 */
#include "tests/reliability/FuzzCrashNote.h"

#include <cstdio>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZOR_FUZZ_HAS_DEATH_CALLBACK 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define ZOR_FUZZ_HAS_DEATH_CALLBACK 1
#endif
#if ZOR_FUZZ_HAS_DEATH_CALLBACK
#include <sanitizer/common_interface_defs.h>
#endif

namespace
{
std::string s_name;
std::vector<uint8_t> s_bytes;
bool s_bHooked = false;

void PrintAtDeath()
{
    FuzzCrashNote::Print();
}
} // namespace

void FuzzCrashNote::Set(const std::string& name, const std::vector<uint8_t>& bytes)
{
    s_name = name;
    s_bytes = bytes;
#if ZOR_FUZZ_HAS_DEATH_CALLBACK
    if (!s_bHooked)
    {
        __sanitizer_set_death_callback(&PrintAtDeath);
    }
#else
    (void)&PrintAtDeath;
#endif
    s_bHooked = true;
}

std::string FuzzCrashNote::Text()
{
    std::string text = "input: " + s_name + " (" + std::to_string(s_bytes.size()) + " bytes):";
    // Room for a space, two digits and the terminating null: byte 10 becomes " 0a".
    char hex[4];
    for (uint8_t byte : s_bytes)
    {
        std::snprintf(hex, sizeof(hex), " %02x", byte);
        text += hex;
    }
    return text;
}

void FuzzCrashNote::Print()
{
    std::fprintf(stderr, "%s\n", Text().c_str());
}
