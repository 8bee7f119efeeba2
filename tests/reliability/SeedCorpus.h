// The seed corpus of the request fuzzer, made from the request table: for every code on every
// kind of object that answers it, one input that sends the request as the class wants it (exact
// sizes, a handle of the right kind, caller buffers given), after creating the queue or pipe it
// addresses; and a few sequences that take an object through its requests. The corpus is kept
// in the tree (tests/reliability/corpus) and must be what this writes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/reliability/RequestTable.h"

struct SeedInput
{
    std::string name; // file name in the corpus
    std::vector<uint8_t> bytes;
    const RequestRow* pLastRow; // the request the input ends with
};

std::vector<SeedInput> SeedCorpusInputs();
