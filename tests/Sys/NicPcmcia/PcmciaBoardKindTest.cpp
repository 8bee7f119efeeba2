// Every card class is a PCMCIA board to the pipes: a pipe between two devices of one card (a
// processor and a framer) needs no cross-connection, and a pipe to another board is refused. The
// pipe asks the board through its plug-and-play base, so each class is checked through that base.
#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "Sys/NicPcmcia/VdBrak2PcmciaPlusC549.h"
#include "Sys/NicPcmcia/VdBrak2PcmciaPlusCst.h"
#include "Sys/NicPcmcia/VdBrak2PcmciaPlusEx.h"
#include "Sys/NicPcmcia/VdBrak2PcmciaPlusPro.h"
#include "Sys/NicPcmcia/VdBrak2PcmciaStd.h"

namespace
{
TEST(PcmciaBoardKindTest, EveryCardClassIsAPcmciaBoardThroughItsPlugAndPlayBase)
{
    struct Case
    {
        const char* pszName;
        std::function<VdPnpDevice*()> fnCreate;
    };
    const Case aCases[] = {
        {"VdNicPcmcia", [] { return new VdNicPcmcia(); }},
        {"VdBrak2Pcmcia", [] { return new VdBrak2Pcmcia(); }},
        {"VdBrak2PcmciaStd", [] { return new VdBrak2PcmciaStd(); }},
        {"VdBrak2PcmciaPlus", [] { return new VdBrak2PcmciaPlus(); }},
        {"VdBrak2PcmciaPlusC549", [] { return new VdBrak2PcmciaPlusC549(); }},
        {"VdBrak2PcmciaPlusCst", [] { return new VdBrak2PcmciaPlusCst(); }},
        {"VdBrak2PcmciaPlusEx", [] { return new VdBrak2PcmciaPlusEx(); }},
        {"VdBrak2PcmciaPlusPro", [] { return new VdBrak2PcmciaPlusPro(); }},
    };
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        std::unique_ptr<VdPnpDevice> pBoard(c.fnCreate());
        EXPECT_TRUE(pBoard->IsPcmciaBoard());
    }
}
} // namespace
