// The card's record of port accesses, in the order they happened. Off until
// a test turns it on, so that long runs do not grow it.
#pragma once

#include <vector>

#include "platform/card/pcmcia/PortAccess.h"

namespace ZorCard
{

class AccessLog
{
public:
    void SetEnabled(bool bEnabled);
    bool IsEnabled() const;
    void Clear();
    void Record(const PortAccess& access);
    const std::vector<PortAccess>& Entries() const;

private:
    bool m_bEnabled = false;
    std::vector<PortAccess> m_aEntries;
};

} // namespace ZorCard
