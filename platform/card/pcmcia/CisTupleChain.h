// The tuple chain of a CIS image: code, link (data length), data; a null
// tuple has no link, the end tuple or a link of 0xFF ends the chain.
#pragma once

#include <cstdint>
#include <vector>

namespace ZorCard
{

struct CisTuple
{
    std::uint8_t code = 0;
    std::vector<std::uint8_t> data;
};

class CisTupleChain
{
  public:
    // Every tuple before the end, null tuples left out; false when a link
    // runs past the image.
    static bool List(const std::vector<std::uint8_t>& image, std::vector<CisTuple>* pTuples);

    // Appends one tuple; false when its data does not fit in a link byte.
    static bool Append(std::uint8_t code, const std::vector<std::uint8_t>& data,
                       std::vector<std::uint8_t>* pImage);
};

} // namespace ZorCard
