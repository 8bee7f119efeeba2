// What a chip model was asked to do that its real chip would ignore or mis-handle: a command
// while the chip is busy, an access before a reset has had its time, a handshake not waited
// for. The model records each such access here and goes on as the chip would (the command is
// lost, the block not loaded); a test that meant to provoke one takes it, and the test harness
// fails every test that leaves one behind, the way a mock register map fails on an access that
// nobody scripted.
//
// Every log of the process is listed while it lives; a log destroyed with entries nobody took
// hands them to the process's list of unchecked entries (TakeUnchecked), so that a chip that
// dies with its test fixture is still checked. A log of a chip inside a shared library is in
// that library's list; its owner's harness reads the chip's own log instead.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace ZorCard
{

class ChipViolationLog
{
public:
    // pszChip names the chip in every entry ("FALC-LH", "C548/C549"); not copied.
    explicit ChipViolationLog(const char* pszChip);
    ~ChipViolationLog();
    ChipViolationLog(const ChipViolationLog&) = delete;
    ChipViolationLog& operator=(const ChipViolationLog&) = delete;

    // One entry: the kind of violation (a constant text of the chip model, which tests name)
    // and what the access was, at the chip's time in microseconds.
    void Record(const char* pszKind, const std::string& detail, std::uint64_t nAtUs);

    bool Empty() const;
    // Entries as "<chip>: <kind>: <detail> (at <n> us)", oldest first.
    std::vector<std::string> Entries() const;
    // Entries of that kind.
    std::uint32_t Count(const char* pszKind) const;
    // The entries, leaving the log empty: a test that provoked them asserts them.
    std::vector<std::string> Take();

    // Takes the entries of every living log of the process and those left by destroyed logs.
    static std::vector<std::string> TakeUnchecked();

private:
    struct Entry
    {
        const char* pszKind;
        std::string text;
    };

    const char* m_pszChip;
    mutable std::mutex m_mutex;
    std::vector<Entry> m_entries;
};

} // namespace ZorCard
