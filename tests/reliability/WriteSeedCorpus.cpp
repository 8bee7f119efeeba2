// Writes the request fuzzer's seed corpus (SeedCorpus.h) into a folder, one file per input.
#include <cstdio>
#include <fstream>

#include "tests/reliability/SeedCorpus.h"

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    for (const SeedInput& seed : SeedCorpusInputs())
    {
        std::ofstream file(std::string(argv[1]) + "/" + seed.name, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(seed.bytes.data()),
                   static_cast<std::streamsize>(seed.bytes.size()));
        if (!file)
        {
            std::fprintf(stderr, "cannot write %s\n", seed.name.c_str());
            return 1;
        }
    }
    return 0;
}
