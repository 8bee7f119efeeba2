// The tuple chain of a CIS image: code, link (data length), data; a null
// tuple has no link, the end tuple or a link of 0xFF ends the chain.
// Walk gives every tuple start as found, for Card Services' tuple calls;
// List gives the whole tuples the card's own readers use.
#pragma once

#include <cstdint>
#include <vector>

namespace ZorCard
{

struct CisTuple
{
    std::uint8_t code = 0;
    std::vector<std::uint8_t> data; // clipped to the image
    std::uint32_t offset = 0;       // of the code byte in the image
    std::uint8_t link = 0;          // 0 for a null tuple and a code byte without link
};

class CisTupleChain
{
public:
    // Every tuple start from the image's first byte up to the end tuple, null
    // tuples included; the chain also ends after a link of 0xFF (that tuple
    // recorded) and with a tuple that the image end cuts off (recorded with
    // the data there is, or without link when only its code byte is left).
    static void Walk(const std::vector<std::uint8_t>& image, std::vector<CisTuple>* pTuples);

    // Every tuple before the end, null tuples left out; false when a link
    // runs past the image.
    static bool List(const std::vector<std::uint8_t>& image, std::vector<CisTuple>* pTuples);

    // Appends one tuple; false when its data does not fit in a link byte.
    static bool Append(std::uint8_t code, const std::vector<std::uint8_t>& data,
                       std::vector<std::uint8_t>* pImage);
};

} // namespace ZorCard
