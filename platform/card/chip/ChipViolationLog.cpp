/*
 * Keeps each log's entries under the log's own mutex and lists the living logs in one registry
 * with a second mutex. Constructors and destructors keep that list current, and a dying log leaves
 * its entries to the registry's orphans. TakeUnchecked holds the registry mutex while it takes
 * each log's mutex, so code holding a log's mutex must not ask for the registry's.
 */
#include "platform/card/chip/ChipViolationLog.h"

#include <algorithm>
#include <cstring>

namespace ZorCard
{

namespace
{

// The logs of the process and the entries of logs that were destroyed unchecked.
struct LogRegistry
{
    std::mutex mutex;
    std::vector<ChipViolationLog*> logs;
    std::vector<std::string> orphans;
};

LogRegistry& Registry()
{
    static LogRegistry* s_pRegistry = new LogRegistry(); // never destroyed: logs may outlive statics
    return *s_pRegistry;
}

} // namespace

ChipViolationLog::ChipViolationLog(const char* pszChip) : m_pszChip(pszChip)
{
    LogRegistry& registry = Registry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    registry.logs.push_back(this);
}

ChipViolationLog::~ChipViolationLog()
{
    // Taken before the registry is locked, so the two mutexes are not nested here.
    std::vector<std::string> left = Take();
    LogRegistry& registry = Registry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    registry.logs.erase(std::remove(registry.logs.begin(), registry.logs.end(), this), registry.logs.end());
    registry.orphans.insert(registry.orphans.end(), left.begin(), left.end());
}

void ChipViolationLog::Record(const char* pszKind, const std::string& detail, std::uint64_t nAtUs)
{
    std::string text = std::string(m_pszChip) + ": " + pszKind;
    if (!detail.empty())
    {
        text += ": " + detail;
    }
    text += " (at " + std::to_string(nAtUs) + " us)";
    std::lock_guard<std::mutex> lock(m_mutex);
    // The kind is kept as a bare pointer for Count, so its text must outlive the entry, while the
    // message is a copy.
    m_entries.push_back({pszKind, text});
}

bool ChipViolationLog::Empty() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_entries.empty();
}

std::vector<std::string> ChipViolationLog::Entries() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<std::string> texts;
    for (const Entry& entry : m_entries)
    {
        texts.push_back(entry.text);
    }
    return texts;
}

std::uint32_t ChipViolationLog::Count(const char* pszKind) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Kinds are compared by content, so equal texts at different addresses match.
    return static_cast<std::uint32_t>(std::count_if(m_entries.begin(), m_entries.end(),
                                                    [pszKind](const Entry& entry)
                                                    { return std::strcmp(entry.pszKind, pszKind) == 0; }));
}

std::vector<std::string> ChipViolationLog::Take()
{
    std::vector<std::string> texts = Entries();
    std::lock_guard<std::mutex> lock(m_mutex);
    m_entries.clear();
    return texts;
}

std::vector<std::string> ChipViolationLog::TakeUnchecked()
{
    LogRegistry& registry = Registry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    std::vector<std::string> texts;
    // The swap empties the orphans, so a second call does not report them again.
    texts.swap(registry.orphans);
    // Holding the registry mutex keeps the listed logs alive: a destructor has to wait for it
    // before it can unlist its log.
    for (ChipViolationLog* pLog : registry.logs)
    {
        std::vector<std::string> more = pLog->Take();
        texts.insert(texts.end(), more.begin(), more.end());
    }
    return texts;
}

} // namespace ZorCard
