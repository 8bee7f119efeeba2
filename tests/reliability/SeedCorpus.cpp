/*
 * Turns rows of the request table into fuzzer inputs, each a string of one-byte choices that stand
 * for one or more requests in order. Every request is encoded by one helper, which follows the
 * row's own description of its handles and buffers, so a changed row changes the seeds with it.
 * Requests that create a queue, pipe or hosted device are put ahead of those that address one,
 * because the bytes ask only for a handle of a kind and never name a particular object. A single
 * pass over the expanded table gives one input per row and kind, and longer hand-built sequences
 * follow. The bytes hold row positions, so reordering the table changes the corpus.
 */
#include "tests/reliability/SeedCorpus.h"

#include <algorithm>
#include <iterator>

#include <ZorDriverIoctl.h>
#include <ZorToneIoctl.h>
#include "tests/reliability/FuzzChoices.h"

namespace
{
using namespace FuzzChoices;

// Field writes address the request in 32-bit words, so a byte offset is divided by 4: offset 20 is
// word 5 and offset 148 is word 37.
constexpr uint8_t kWordOf16 = 16 / 4; // word index of request byte 16
constexpr uint8_t kWordOf20 = 20 / 4;
constexpr uint8_t kWordOf24 = 24 / 4;
constexpr uint8_t kWordOfDialCount = 148 / 4; // the dial requests' count of characters
constexpr uint8_t kDataFormat = 1;
constexpr uint8_t kMfSystem = 1;
constexpr uint8_t kQueueRecords = 16;
constexpr uint8_t kPipeKbps = 64;
constexpr uint8_t kCallerElements = 63; // kCountSmall: 1 + this

// Finds the first row with the code that is meant for the kind itself or for every device. The
// pair must be in the table: without a match the result is the row count, which RowOf would use to
// index past the last row. The index must also fit in one byte.
uint8_t RowIndex(DWORD nCode, RequestTarget target)
{
    const RequestRow* pFound = std::find_if(
        RequestRowsBegin(), RequestRowsEnd(),
        [&](const RequestRow& row)
        { return row.nCode == nCode && (row.target == target || row.target == RequestTarget::EveryDevice); });
    return static_cast<uint8_t>(pFound - RequestRowsBegin());
}

// Gives the position in kKinds, or the length of that array for a kind it does not hold.
uint8_t KindIndex(RequestTarget target)
{
    return static_cast<uint8_t>(std::find(std::begin(kKinds), std::end(kKinds), target) - std::begin(kKinds));
}

// One operation: the row's request on the kind, exact sizes, the field writes given, handles of
// the wanted kinds and caller buffers of 64 elements.
void AppendRequest(std::vector<uint8_t>* pBytes, const RequestRow& row, RequestTarget target,
                   const std::vector<std::vector<uint8_t>>& writes = {})
{
    std::vector<uint8_t>& bytes = *pBytes;
    // The index comes from the row's address, so the row must be a reference into the table
    // itself; a copy would give a meaningless difference.
    bytes.push_back(static_cast<uint8_t>(&row - RequestRowsBegin()));
    if (row.target == RequestTarget::EveryDevice)
    {
        // Only rows for every device need a kind byte, since any other row already fixes its kind.
        bytes.push_back(KindIndex(target));
    }
    bytes.push_back(kSizeExact);
    bytes.push_back(kSizeExact);
    // The count goes ahead of the writes because their lengths differ: a word index and a choice,
    // then no value byte for all ones, one for a small value and four for a whole word.
    bytes.push_back(static_cast<uint8_t>(writes.size()));
    for (const std::vector<uint8_t>& write : writes)
    {
        bytes.insert(bytes.end(), write.begin(), write.end());
    }
    if (row.nTargetAt != 0)
    {
        // A row with its target at offset 0 takes no handle, and so gets no bytes here. With a
        // target but no writes, further handles or buffers, a request for a fixed kind comes to 6
        // bytes: row, two sizes, a zero count and this pair.
        bytes.insert(bytes.end(), {kHandleOfKind, 0});
    }
    for (const HandleField& field : row.aHandles)
    {
        if (field.nAt != 0)
        {
            bytes.insert(bytes.end(), {kHandleOfKind, 0});
        }
    }
    for (const CallerBufferField& field : row.aBuffers)
    {
        if (field.nAddressAt != 0)
        {
            // Four bytes per buffer, the count's choice before the address's. The count is 1 + 63
            // = 64 elements.
            bytes.insert(bytes.end(), {kCountSmall, kCallerElements, kPointerExact, 0});
        }
    }
}

const RequestRow& RowOf(DWORD nCode, RequestTarget target)
{
    return RequestRowsBegin()[RowIndex(nCode, target)];
}

void AppendCreateQueue(std::vector<uint8_t>* pBytes)
{
    AppendRequest(pBytes, RowOf(ZORDRV_IO_CREATE_EVENT_QUEUE, RequestTarget::Driver), RequestTarget::Driver,
                  {{kWordOf16, kValueSmall, kQueueRecords}, {kWordOf20, kValueAllOnes}});
}

void AppendCreatePipe(std::vector<uint8_t>* pBytes)
{
    AppendRequest(pBytes, RowOf(ZORDRV_IO_CREATE_PIPE, RequestTarget::Driver), RequestTarget::Driver,
                  {{kWordOf16, kValueSmall, kPipeKbps}});
}

// One of the framer's hosted devices of the kind, on a queue created before it.
void AppendCreateHosted(std::vector<uint8_t>* pBytes, RequestTarget target)
{
    // Relies on the enum and kFramerHostedTypes keeping the same order, and on a kind that
    // IsFramerHosted accepts. SBitAccess, for one, is 3 past HdlcSender and picks entry 3,
    // ZOR_DEVICE_E1_S_BIT_ACCESS.
    const LONG nType =
        kFramerHostedTypes[static_cast<int>(target) - static_cast<int>(RequestTarget::HdlcSender)];
    AppendCreateQueue(pBytes);
    // The negative type is packed into one byte as its distance below -1: a type of -5 would be
    // written as 4. This holds for types from -1 down to -256.
    AppendRequest(pBytes, RowOf(ZORDRV_IO_CREATE_LOGICAL_DEVICE, RequestTarget::Framer),
                  RequestTarget::Framer, {{kWordOf20, kValueMinusSmall, static_cast<uint8_t>(-1 - nType)}});
}

bool IsFramerHosted(RequestTarget target)
{
    // The subtraction is signed, so kinds listed before HdlcSender come out negative and are
    // refused. DlBitAccess gives 5, the last accepted, and Codec gives 6.
    const int nFromFirst = static_cast<int>(target) - static_cast<int>(RequestTarget::HdlcSender);
    return nFromFirst >= 0 && nFromFirst < static_cast<int>(kFramerHostedCount);
}

std::string FileName(const RequestRow& row, RequestTarget target)
{
    // The kind is part of the name because a row for every device yields one input per kind. Names
    // must stay distinct, as the corpus writer truncates a file that already exists.
    std::string name = std::string(row.pszName) + "-" + RequestTargetName(target);
    std::replace(name.begin(), name.end(), ' ', '_');
    return name;
}
} // namespace

std::vector<SeedInput> SeedCorpusInputs()
{
    std::vector<SeedInput> inputs;
    for (const RequestCase& c : ExpandedRequestCases())
    {
        // The rows of a started program's devices reach them when the firmware runs on the stack
        // (the fuzzer's firmware session), which makes one device of each kind.
        if (!AnsweredOnTheCard(*c.pRow) && !(c.pRow->bAnswered && RequestTargetOnAStartedProgram(c.target)))
        {
            continue;
        }
        SeedInput seed{FileName(*c.pRow, c.target), {}, c.pRow};
        // Kinds outside these three branches get no creating request, and their input holds the
        // one request alone.
        if (c.target == RequestTarget::EventQueue)
        {
            AppendCreateQueue(&seed.bytes);
        }
        else if (c.target == RequestTarget::Pipe)
        {
            AppendCreatePipe(&seed.bytes);
        }
        else if (IsFramerHosted(c.target))
        {
            AppendCreateHosted(&seed.bytes, c.target);
        }
        // Appended last, so that the input really ends with the row stored as its last one.
        AppendRequest(&seed.bytes, *c.pRow, c.target);
        inputs.push_back(std::move(seed));
    }

    // A queue taken through posting and both ways of reading.
    SeedInput queue{
        "sequence-event-queue", {}, &RowOf(ZORDRV_IO_GET_EVENT_DATA_EX, RequestTarget::EventQueue)};
    AppendCreateQueue(&queue.bytes);
    // Two posts come before the two reads, one for each way of reading.
    for (DWORD nCode : {ZORDRV_IO_SET_EVENT_DATA, ZORDRV_IO_SET_EVENT_DATA, ZORDRV_IO_GET_EVENT_DATA,
                        ZORDRV_IO_GET_EVENT_DATA_EX})
    {
        AppendRequest(&queue.bytes, RowOf(nCode, RequestTarget::EventQueue), RequestTarget::EventQueue);
    }
    inputs.push_back(std::move(queue));

    // A board opened with a queue for its events, enabled, polled, reset and disabled.
    SeedInput board{"sequence-board", {}, &RowOf(ZORDRV_IO_GET_EVENT_DATA, RequestTarget::EventQueue)};
    AppendCreateQueue(&board.bytes);
    AppendRequest(&board.bytes, RowOf(ZORDRV_IO_OPEN_PHYSICAL_DEVICE_EX, RequestTarget::Board),
                  RequestTarget::Board);
    for (DWORD nCode : {ZORDRV_IO_ENABLE, ZORDRV_IO_POLL_EVENTS, ZORDRV_IO_RESET, ZORDRV_IO_DISABLE})
    {
        AppendRequest(&board.bytes, RowOf(nCode, RequestTarget::Board), RequestTarget::Board);
    }
    // The queue is read only after the board has been disabled, which makes this read the input's
    // last request, as its stored row says.
    AppendRequest(&board.bytes, RowOf(ZORDRV_IO_GET_EVENT_DATA, RequestTarget::EventQueue),
                  RequestTarget::EventQueue);
    inputs.push_back(std::move(board));

    // A pipe connected to a framer and disconnected again.
    SeedInput pipe{"sequence-pipe", {}, &RowOf(ZORDRV_IO_DISCONNECT_PIPE, RequestTarget::Pipe)};
    AppendCreatePipe(&pipe.bytes);
    AppendRequest(&pipe.bytes, RowOf(ZORDRV_IO_CONNECT_PIPE, RequestTarget::Pipe), RequestTarget::Pipe);
    AppendRequest(&pipe.bytes, RowOf(ZORDRV_IO_DISCONNECT_PIPE, RequestTarget::Pipe), RequestTarget::Pipe);
    inputs.push_back(std::move(pipe));

    // The firmware's diallers initialised with a data format the firmware takes and dialling
    // three digits ("123"), each request as the class wants it.
    for (const auto& dialler : {std::make_pair(RequestTarget::DtmfDialer, ZORTONE_IO_DTMF_DIALLER_INIT),
                                std::make_pair(RequestTarget::MfDialer, ZORTONE_IO_MF_DIALLER_INIT)})
    {
        const DWORD nDial =
            dialler.first == RequestTarget::DtmfDialer ? ZORTONE_IO_DTMF_DIAL : ZORTONE_IO_MF_DIAL;
        SeedInput dial{
            std::string("sequence-") + RequestTargetName(dialler.first), {}, &RowOf(nDial, dialler.first)};
        std::replace(dial.name.begin(), dial.name.end(), ' ', '_');
        std::vector<std::vector<uint8_t>> init = {{kWordOf20, kValueSmall, kDataFormat}};
        if (dialler.first == RequestTarget::MfDialer)
        {
            // Only the MF dialler's request gets this second write, at byte 24; the DTMF one is
            // sent with the data format alone.
            init.push_back({kWordOf24, kValueSmall, kMfSystem});
        }
        AppendRequest(&dial.bytes, RowOf(dialler.second, dialler.first), dialler.first, init);
        // The three digits and a closing zero fill the single word at byte 20. The count at byte
        // 148 is 3, leaving the zero out.
        AppendRequest(&dial.bytes, RowOf(nDial, dialler.first), dialler.first,
                      {{kWordOf20, kValueWord, '1', '2', '3', 0}, {kWordOfDialCount, kValueSmall, 3}});
        inputs.push_back(std::move(dial));
    }
    return inputs;
}
