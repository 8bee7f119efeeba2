// How one carried firmware is laid out: its content run (DspFirmwareFormat.h) placed so that its
// header stands at the table's entry address, cut into blocks so that the image in the table's
// format has exactly the table's length, every block at most 128 words or 128 bytes.
#pragma once

#include <stdint.h>

#include <vector>

#include "library/DspImage/ZorLibDspSpmCatalog.h"
#include "platform/card/dsp/DspFirmwareFormat.h"

class ZorFirmwareLayout
{
public:
    // False when no layout gives the entry's length and entry address.
    bool Plan(const ZorLibDspSpmEntry& entry);
    // The image of the planned firmware, of exactly the entry's length; false if it comes out
    // otherwise.
    bool Build(std::vector<uint16_t>* pImage) const;

    const ZorCard::DspFirmwareFormat::Identity& Identity() const { return m_identity; }

private:
    ZorLibDspSpmEntry m_entry = {};
    ZorCard::DspFirmwareFormat::Identity m_identity = {};
    std::vector<uint32_t> m_anBlockWords; // content words of each block, in order
};
