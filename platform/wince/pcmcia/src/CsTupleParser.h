// Parses the tuples that clients ask for in parsed form: CISTPL_VERS_1, CISTPL_CONFIG and
// CISTPL_CFTABLE_ENTRY (the last one with the defaults that an entry hands to later entries).
#pragma once

#include <cstdint>
#include <vector>

#include <cardserv.h>

namespace CardServices
{

class CsTupleParser
{
public:
    static PARSED_VERS_1 ParseVers1(const std::vector<std::uint8_t>& body);
    static PARSED_CONFIG ParseConfig(const std::vector<std::uint8_t>& body);
    static std::vector<PARSED_CFTABLE> ParseCfTable(
        const std::vector<std::vector<std::uint8_t>>& bodies);

    // One entry, starting from the defaults of an earlier entry.
    static PARSED_CFTABLE ParseCfTableEntry(const std::vector<std::uint8_t>& body,
                                            const PARSED_CFTABLE& defaults);
};

} // namespace CardServices
