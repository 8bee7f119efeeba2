// The input being run, kept so that a crash, a sanitizer report or a hang can name it: its name
// and its bytes in hex, printed to stderr when the sanitizer ends the process.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace FuzzCrashNote
{
// The input about to run (the first call hooks the sanitizer's death callback).
void Set(const std::string& name, const std::vector<uint8_t>& bytes);
std::string Text();
void Print();
} // namespace FuzzCrashNote
