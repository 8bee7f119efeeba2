// The requests of the signalling-bit devices against host classes that record each access
// operation: every code's exact sizes (a wrong size completes with -7, no data and no call),
// where each request field is read and each output and the result are put in the reply, and that
// a class answers only its own codes. The generic bodies answer "Not implemented".
#include <gtest/gtest.h>

#include <stdio.h>
#include <string.h>

#include <memory>
#include <string>
#include <vector>

#include <ZorT1E1BitIoctl.h>
#include "Sys/LogicalDevices/VdBitAccessRc.h"
#include "Sys/LogicalDevices/VdBitAccessRequest.h"
#include "Sys/LogicalDevices/VdE1ABCDBitAccess.h"
#include "Sys/LogicalDevices/VdE1SBitAccess.h"
#include "Sys/LogicalDevices/VdT1DlBitAccess.h"
#include "Sys/LogicalDevices/VdT1RobBitAccess.h"

namespace
{
// Fills a reply before the request is sent, so a byte that still has this value was not written by
// the device.
constexpr BYTE UNTOUCHED = 0xCC;
// What every recording operation answers: a failure, which must still travel with status 0.
constexpr ZorRc HOST_RESULT = ZorMakeRc(61, 777, 49);
// The words differ and their bytes sit in different places, so words or bytes that were swapped or
// moved on the way to the reply are noticed.
const DWORD s_anBlockOut[VD_BIT_BLOCK_WORDS] = {0x00000011u, 0x01002200u, 0x02330000u, 0x44000000u};

// Prints without leading zeros: 0x04030201 becomes "4030201". The expected call strings in the
// table are written the same way.
std::string Hex(DWORD nValue)
{
    char sz[16];
    snprintf(sz, sizeof(sz), "%X", static_cast<unsigned>(nValue));
    return sz;
}
std::string Block(const DWORD* pBlock)
{
    return Hex(pBlock[0]) + " " + Hex(pBlock[1]) + " " + Hex(pBlock[2]) + " " + Hex(pBlock[3]);
}

// Records each operation as one line of text with the values it received, then answers
// HOST_RESULT. The getters fill their outputs although they answer a failure, because the reply
// must carry both. The other hosts below work alike.
class AbcdHost : public VdE1ABCDBitAccess
{
public:
    ZorRc SetABCDBitData(const DWORD* pBlock) override { return Log("SetABCD " + Block(pBlock)); }
    ZorRc GetABCDBitData(DWORD* pBlock) override
    {
        memcpy(pBlock, s_anBlockOut, sizeof(s_anBlockOut));
        return Log("GetABCD");
    }
    ZorRc SetChannelizedABCDBitData(LONG nChannel, BYTE nNibble) override
    {
        return Log("SetChannelABCD " + std::to_string(nChannel) + " " + Hex(nNibble));
    }
    ZorRc GetChannelizedABCDBitData(LONG nChannel, BYTE* pnNibble) override
    {
        *pnNibble = 0x0B;
        return Log("GetChannelABCD " + std::to_string(nChannel));
    }
    ZorRc Log(const std::string& call)
    {
        m_calls.push_back(call);
        return HOST_RESULT;
    }
    std::vector<std::string> m_calls;
};

class RobHost : public VdT1RobBitAccess
{
public:
    ZorRc SetRobBitData(const DWORD* pBlock) override { return Log("SetRob " + Block(pBlock)); }
    ZorRc GetRobBitData(DWORD* pBlock) override
    {
        memcpy(pBlock, s_anBlockOut, sizeof(s_anBlockOut));
        return Log("GetRob");
    }
    ZorRc SetChannelizedRobBitData(LONG nChannel, BYTE nNibble) override
    {
        return Log("SetChannelRob " + std::to_string(nChannel) + " " + Hex(nNibble));
    }
    ZorRc GetChannelizedRobBitData(LONG nChannel, BYTE* pnNibble) override
    {
        *pnNibble = 0x0B;
        return Log("GetChannelRob " + std::to_string(nChannel));
    }
    ZorRc Log(const std::string& call)
    {
        m_calls.push_back(call);
        return HOST_RESULT;
    }
    std::vector<std::string> m_calls;
};

// The two Si outputs get different values, 0x01 and 0x02, so a reply that exchanges them does not
// pass.
class SHost : public VdE1SBitAccess
{
public:
    ZorRc GetSaBit(LONG nIndex, BYTE* pnValue) override
    {
        *pnValue = 0x5A;
        return Log("GetSa " + std::to_string(nIndex));
    }
    ZorRc SetSaBit(LONG nIndex, BYTE nValue) override
    {
        return Log("SetSa " + std::to_string(nIndex) + " " + Hex(nValue));
    }
    ZorRc GetSiBit(BYTE* pnSi1, BYTE* pnSi2) override
    {
        *pnSi1 = 0x01;
        *pnSi2 = 0x02;
        return Log("GetSi");
    }
    ZorRc SetSiBit(BYTE nSi1, BYTE nSi2) override { return Log("SetSi " + Hex(nSi1) + " " + Hex(nSi2)); }
    ZorRc Log(const std::string& call)
    {
        m_calls.push_back(call);
        return HOST_RESULT;
    }
    std::vector<std::string> m_calls;
};

class DlHost : public VdT1DlBitAccess
{
public:
    ZorRc SetDlBitData(DWORD nValue) override
    {
        m_calls.push_back("SetDl " + Hex(nValue));
        return HOST_RESULT;
    }
    std::vector<std::string> m_calls;
};

// The order is an index into both arrays in Hosts; a new or moved kind has to be changed in all
// three places.
enum Kind
{
    ABCD,
    S,
    ROB,
    DL,
};

// One device of each kind, sent requests as the stream entries hand them over.
struct Hosts
{
    // The tests build a new Hosts for each request, so a call list holds only what that one
    // request caused.
    AbcdHost abcd;
    SHost s;
    RobHost rob;
    DlHost dl;

    VdDevice* Device(Kind eKind)
    {
        VdDevice* apDevices[] = {&abcd, &s, &rob, &dl};
        return apDevices[eKind];
    }
    std::vector<std::string>& Calls(Kind eKind)
    {
        std::vector<std::string>* apCalls[] = {&abcd.m_calls, &s.m_calls, &rob.m_calls, &dl.m_calls};
        return *apCalls[eKind];
    }
};

struct Reply
{
    LONG nStatus;
    DWORD cbReturned;
    std::vector<BYTE> bytes;
};

// The request's fields from byte 20 on; the record sits one byte off alignment.
Reply Send(VdDevice* pDevice, DWORD nCode, DWORD cbRequest, DWORD cbReply, const std::vector<BYTE>& fields)
{
    std::vector<BYTE> request(cbRequest + 1, 0);
    // Fields that would lie beyond the request are dropped, which lets a test send a shortened
    // request with the full field list. With 25 bytes and six field bytes, only the first five are
    // written, at bytes 20 to 24.
    for (size_t i = 0; i < fields.size() && 20 + i < cbRequest; ++i)
    {
        request[1 + 20 + i] = fields[i];
    }
    std::vector<BYTE> reply(cbReply + 1, UNTOUCHED);
    // Both buffers start one byte into their vectors, and the lengths passed are the tested sizes
    // without that extra byte.
    OsaIrp irp = {nCode, request.data() + 1, reply.data() + 1, cbRequest, cbReply, 0, 0, 0};
    // The status is given twice, as the return value and in the request itself, and the two must
    // agree.
    const LONG nStatus = pDevice->OnIoControl(&irp);
    EXPECT_EQ(nStatus, irp.m_nStatus);
    // Removes the extra leading byte, so that index 0 in the answer is byte 0 of the reply and the
    // tests can use the layout's own offsets.
    reply.erase(reply.begin());
    return {nStatus, irp.m_nBytesReturned, reply};
}

// Lowest byte first, as the records hold a word: 0x80123456 gives 56 34 12 80.
std::vector<BYTE> WordBytes(DWORD nValue)
{
    return {static_cast<BYTE>(nValue), static_cast<BYTE>(nValue >> 8), static_cast<BYTE>(nValue >> 16),
            static_cast<BYTE>(nValue >> 24)};
}
std::vector<BYTE> BlockBytes(const DWORD* pBlock)
{
    std::vector<BYTE> bytes;
    for (DWORD i = 0; i < VD_BIT_BLOCK_WORDS; ++i)
    {
        const std::vector<BYTE> word = WordBytes(pBlock[i]);
        bytes.insert(bytes.end(), word.begin(), word.end());
    }
    return bytes;
}

// One row describes a request completely. The request size is 20 bytes plus the fields, for
// example 20 + 16 = 36 for a block. The reply size is 8 bytes, the outputs and 4 bytes of result,
// so a block gives 8 + 16 + 4 = 28.
struct RequestCase
{
    const char* pszName;
    Kind eKind;
    DWORD nCode;
    DWORD cbRequest;
    DWORD cbReply;
    std::vector<BYTE> fields;  // from byte 20
    std::string call;          // the operation with the values it got
    std::vector<BYTE> outputs; // reply bytes 8 up to the result, which fills the last four
};

// Rising bytes make the order visible: the first four read as the word 0x04030201, the last four
// as 0x100F0E0D.
const std::vector<BYTE> s_inBlock = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08,
                                     0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0x10};
// Channel or index -2, the byte 0x9F, and a byte after it that nobody reads.
const std::vector<BYTE> s_inWordByte = {0xFE, 0xFF, 0xFF, 0xFF, 0x9F, 0xEE};

// UNTOUCHED among the outputs marks bytes that belong to the reply's size but that the device
// leaves alone. The channel get, for example, writes 0x0B and skips one byte before the result,
// which gives 8 + 2 + 4 = 14.
std::vector<RequestCase> Cases()
{
    const std::vector<BYTE> block = BlockBytes(s_anBlockOut);
    return {
        {"E1 set ABCD",
         ABCD,
         ZORT1E1_IO_E1_SET_ABCD_BIT_DATA,
         36,
         12,
         s_inBlock,
         "SetABCD 4030201 8070605 C0B0A09 100F0E0D",
         {}},
        {"E1 get ABCD", ABCD, ZORT1E1_IO_E1_GET_ABCD_BIT_DATA, 20, 28, {}, "GetABCD", block},
        {"E1 set channel",
         ABCD,
         ZORT1E1_IO_E1_SET_CHANNELIZED_ABCD_BIT_DATA,
         26,
         12,
         s_inWordByte,
         "SetChannelABCD -2 9F",
         {}},
        {"E1 get channel",
         ABCD,
         ZORT1E1_IO_E1_GET_CHANNELIZED_ABCD_BIT_DATA,
         24,
         14,
         s_inWordByte,
         "GetChannelABCD -2",
         {0x0B, UNTOUCHED}},
        {"Sa get",
         S,
         ZORT1E1_IO_E1_GET_SA_BIT,
         24,
         16,
         s_inWordByte,
         "GetSa -2",
         {0x5A, UNTOUCHED, UNTOUCHED, UNTOUCHED}},
        {"Sa set", S, ZORT1E1_IO_E1_SET_SA_BIT, 26, 12, s_inWordByte, "SetSa -2 9F", {}},
        {"Si get", S, ZORT1E1_IO_E1_GET_SI_BIT, 20, 14, {}, "GetSi", {0x01, 0x02}},
        {"Si set", S, ZORT1E1_IO_E1_SET_SI_BIT, 22, 12, {0x81, 0x7E}, "SetSi 81 7E", {}},
        {"T1 set rob",
         ROB,
         ZORT1E1_IO_T1_SET_ROB_BIT_DATA,
         36,
         12,
         s_inBlock,
         "SetRob 4030201 8070605 C0B0A09 100F0E0D",
         {}},
        {"T1 get rob", ROB, ZORT1E1_IO_T1_GET_ROB_BIT_DATA, 20, 28, {}, "GetRob", block},
        {"T1 set channel",
         ROB,
         ZORT1E1_IO_T1_SET_CHANNELIZED_ROB_BIT_DATA,
         26,
         12,
         s_inWordByte,
         "SetChannelRob -2 9F",
         {}},
        {"T1 get channel",
         ROB,
         ZORT1E1_IO_T1_GET_CHANNELIZED_ROB_BIT_DATA,
         24,
         14,
         s_inWordByte,
         "GetChannelRob -2",
         {0x0B, UNTOUCHED}},
        {"T1 DL", DL, ZORT1E1_IO_T1_SET_DL_BIT_DATA, 24, 12, {0x56, 0x34, 0x12, 0x80}, "SetDl 80123456", {}},
    };
}
} // namespace

TEST(VdBitAccessRequests, EachCodeReadsItsFieldsAndPutsOutputsAndResultInItsLayout)
{
    for (const RequestCase& c : Cases())
    {
        SCOPED_TRACE(c.pszName);
        Hosts hosts;
        const Reply reply = Send(hosts.Device(c.eKind), c.nCode, c.cbRequest, c.cbReply, c.fields);
        EXPECT_EQ(OSA_IRP_STATUS_ANSWERED, reply.nStatus);
        // The whole reply counts as returned although the operation failed: its failure travels as
        // data, and the request itself was answered.
        EXPECT_EQ(c.cbReply, reply.cbReturned);
        EXPECT_EQ(std::vector<std::string>{c.call}, hosts.Calls(c.eKind));
        // Checks the table row against itself first. It is an ASSERT because the slices below are
        // cut by these sizes.
        ASSERT_EQ(c.cbReply, 8 + c.outputs.size() + 4) << "table row";
        // The first 8 bytes of the reply are not the device's to write, so they must still have
        // their fill.
        EXPECT_EQ(std::vector<BYTE>(8, UNTOUCHED),
                  std::vector<BYTE>(reply.bytes.begin(), reply.bytes.begin() + 8));
        EXPECT_EQ(c.outputs, std::vector<BYTE>(reply.bytes.begin() + 8, reply.bytes.end() - 4));
        EXPECT_EQ(WordBytes(HOST_RESULT), std::vector<BYTE>(reply.bytes.end() - 4, reply.bytes.end()));
    }
}

TEST(VdBitAccessRequests, AWrongSizeCompletesWithMinus7NoDataAndNoCall)
{
    for (const RequestCase& c : Cases())
    {
        // The sizes are compared exactly, so a buffer that is too large is refused just like one
        // that is too small.
        const struct
        {
            const char* pszName;
            DWORD cbRequest;
            DWORD cbReply;
        } aSizes[] = {{"input one short", c.cbRequest - 1, c.cbReply},
                      {"input one over", c.cbRequest + 1, c.cbReply},
                      {"output one short", c.cbRequest, c.cbReply - 1},
                      {"output one over", c.cbRequest, c.cbReply + 1},
                      {"both wrong", c.cbRequest + 4, c.cbReply + 4}};
        for (const auto& size : aSizes)
        {
            SCOPED_TRACE(std::string(c.pszName) + ", " + size.pszName);
            Hosts hosts;
            const Reply reply = Send(hosts.Device(c.eKind), c.nCode, size.cbRequest, size.cbReply, c.fields);
            EXPECT_EQ(OSA_IRP_STATUS_BAD_LENGTH, reply.nStatus);
            EXPECT_EQ(0u, reply.cbReturned);
            // Not even the result is written: the caller learns of the wrong size from the status
            // alone.
            EXPECT_EQ(std::vector<BYTE>(size.cbReply, UNTOUCHED), reply.bytes);
            EXPECT_TRUE(hosts.Calls(c.eKind).empty());
        }
    }
}

// The same code values are other classes' requests elsewhere: a class answers only its own and
// leaves the rest to the device base, which knows none of them.
TEST(VdBitAccessRequests, AClassLeavesTheOtherKindsCodesToTheDeviceBase)
{
    for (const RequestCase& c : Cases())
    {
        // Each of the 13 requests goes to the 3 kinds it does not belong to, 39 in all.
        for (Kind eOther : {ABCD, S, ROB, DL})
        {
            if (eOther == c.eKind)
            {
                continue;
            }
            SCOPED_TRACE(std::string(c.pszName) + " on kind " + std::to_string(eOther));
            Hosts hosts;
            // The sizes are the right ones for the code, so the refusal can only be about the code
            // and not about a length.
            const Reply reply = Send(hosts.Device(eOther), c.nCode, c.cbRequest, c.cbReply, c.fields);
            EXPECT_EQ(OSA_IRP_STATUS_NOT_SUPPORTED, reply.nStatus);
            EXPECT_TRUE(hosts.Calls(eOther).empty());
        }
    }
}

TEST(VdBitAccessRequests, TheGenericBodiesAnswerNotImplementedWithTheirFileNumbers)
{
    // The classes are used directly, without a host that overrides their operations, so the
    // requests end in the bodies they bring themselves.
    VdE1ABCDBitAccess abcd;
    VdE1SBitAccess s;
    VdT1RobBitAccess rob;
    VdT1DlBitAccess dl;
    const struct
    {
        VdDevice* pDevice;
        DWORD nCode;
        DWORD cbRequest;
        DWORD cbReply;
        ZorRc rc;
        DWORD nFile;
    } aCases[] = {
        {&abcd, ZORT1E1_IO_E1_SET_ABCD_BIT_DATA, 36, 12, VD_RC_E1_ABCD_SET_NOT_IMPLEMENTED, 124},
        {&abcd, ZORT1E1_IO_E1_GET_ABCD_BIT_DATA, 20, 28, VD_RC_E1_ABCD_GET_NOT_IMPLEMENTED, 124},
        {&abcd, ZORT1E1_IO_E1_SET_CHANNELIZED_ABCD_BIT_DATA, 26, 12,
         VD_RC_E1_ABCD_SET_CHANNEL_NOT_IMPLEMENTED, 124},
        {&abcd, ZORT1E1_IO_E1_GET_CHANNELIZED_ABCD_BIT_DATA, 24, 14,
         VD_RC_E1_ABCD_GET_CHANNEL_NOT_IMPLEMENTED, 124},
        {&s, ZORT1E1_IO_E1_GET_SA_BIT, 24, 16, VD_RC_E1_SA_GET_NOT_IMPLEMENTED, 125},
        {&s, ZORT1E1_IO_E1_SET_SA_BIT, 26, 12, VD_RC_E1_SA_SET_NOT_IMPLEMENTED, 125},
        {&s, ZORT1E1_IO_E1_GET_SI_BIT, 20, 14, VD_RC_E1_SI_GET_NOT_IMPLEMENTED, 125},
        {&s, ZORT1E1_IO_E1_SET_SI_BIT, 22, 12, VD_RC_E1_SI_SET_NOT_IMPLEMENTED, 125},
        {&rob, ZORT1E1_IO_T1_SET_ROB_BIT_DATA, 36, 12, VD_RC_T1_ROB_SET_NOT_IMPLEMENTED, 129},
        {&rob, ZORT1E1_IO_T1_GET_ROB_BIT_DATA, 20, 28, VD_RC_T1_ROB_GET_NOT_IMPLEMENTED, 129},
        {&rob, ZORT1E1_IO_T1_SET_CHANNELIZED_ROB_BIT_DATA, 26, 12, VD_RC_T1_ROB_SET_CHANNEL_NOT_IMPLEMENTED,
         129},
        {&rob, ZORT1E1_IO_T1_GET_CHANNELIZED_ROB_BIT_DATA, 24, 14, VD_RC_T1_ROB_GET_CHANNEL_NOT_IMPLEMENTED,
         129},
        {&dl, ZORT1E1_IO_T1_SET_DL_BIT_DATA, 24, 12, VD_RC_T1_DL_SET_NOT_IMPLEMENTED, 128},
    };
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(Hex(c.nCode));
        // Without fields the request is all zeros after its start. That is enough, since the exact
        // sizes already get it to the operation.
        const Reply reply = Send(c.pDevice, c.nCode, c.cbRequest, c.cbReply, {});
        EXPECT_EQ(OSA_IRP_STATUS_ANSWERED, reply.nStatus);
        DWORD rc = 0;
        // Copied and not read through a pointer because the result need not be aligned: in a reply
        // of 14 bytes it starts at byte 10.
        memcpy(&rc, reply.bytes.data() + c.cbReply - 4, sizeof(rc));
        EXPECT_EQ(c.rc, rc);
        EXPECT_TRUE(ZOR_FAILED(rc));
        // The lowest 8 bits of a result code tell the kind of error, which is the same for all
        // these rows; the bits above them tell where it arose.
        EXPECT_EQ(static_cast<DWORD>(ZOR_E_NOT_IMPLEMENTED), rc & 0xFFu);
        // The file number sits in bits 23 to 30, so 124 appears in the code as 0x3E000000. The
        // mask keeps bit 31 out, which the shift would otherwise bring along.
        EXPECT_EQ(c.nFile, (rc >> 23) & 0xFFu);
    }
}
