// The records a stand-in keeps for tests, in the order they were made; safe across threads.
#pragma once

#include <mutex>
#include <utility>
#include <vector>

template <typename Record> class RecordList
{
public:
    void Add(Record record)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_records.push_back(std::move(record));
    }

    std::vector<Record> All()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_records;
    }

    void Clear()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_records.clear();
    }

private:
    std::mutex m_lock;
    std::vector<Record> m_records;
};
