// VdSequence: the driver's growable array. Items lie contiguously; a sequence filled one item at a
// time grows to 4, 8, 16, ... places, and one given its size with Reserve is filled without moving.
// A growth that cannot get memory answers false and leaves the sequence as it was. No locking: the
// owner of a sequence guards it.
#pragma once

#include <stdint.h>

#include <new>
#include <utility>

#include "Osa/OsaTrace.h"
#include "Sys/Core/VdContainerAlloc.h"

template <typename T> class VdSequence
{
    static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__, "items need the allocator's alignment");

public:
    VdSequence() : m_pBegin(nullptr), m_pEnd(nullptr), m_pCapacityEnd(nullptr) {}

    // Allocates exactly the source's size (nothing for an empty source). Without memory the copy
    // stays empty; use Assign where that must be known.
    VdSequence(const VdSequence& src) : VdSequence() { (void)Assign(src); }

    VdSequence(VdSequence&& src) noexcept
        : m_pBegin(src.m_pBegin), m_pEnd(src.m_pEnd), m_pCapacityEnd(src.m_pCapacityEnd)
    {
        src.m_pBegin = src.m_pEnd = src.m_pCapacityEnd = nullptr;
    }

    VdSequence& operator=(const VdSequence& src)
    {
        (void)Assign(src);
        return *this;
    }

    VdSequence& operator=(VdSequence&& src) noexcept
    {
        if (this != &src)
        {
            Release();
            std::swap(m_pBegin, src.m_pBegin);
            std::swap(m_pEnd, src.m_pEnd);
            std::swap(m_pCapacityEnd, src.m_pCapacityEnd);
        }
        return *this;
    }

    virtual ~VdSequence() { Release(); }

    uint32_t Size() const { return static_cast<uint32_t>(m_pEnd - m_pBegin); }
    uint32_t Capacity() const { return static_cast<uint32_t>(m_pCapacityEnd - m_pBegin); }
    bool IsEmpty() const { return m_pEnd == m_pBegin; }

    // No bound test: the caller keeps the index below the size.
    T& At(uint32_t nIndex)
    {
        OSA_ASSERT(nIndex < Size());
        return m_pBegin[nIndex];
    }
    const T& At(uint32_t nIndex) const
    {
        OSA_ASSERT(nIndex < Size());
        return m_pBegin[nIndex];
    }
    T& Back()
    {
        OSA_ASSERT(!IsEmpty());
        return m_pEnd[-1];
    }

    T* Begin() { return m_pBegin; }
    T* End() { return m_pEnd; }
    const T* Begin() const { return m_pBegin; }
    const T* End() const { return m_pEnd; }
    T* begin() { return m_pBegin; }
    T* end() { return m_pEnd; }
    const T* begin() const { return m_pBegin; }
    const T* end() const { return m_pEnd; }

    [[nodiscard]] bool PushBack(const T& item)
    {
        if (m_pEnd != m_pCapacityEnd)
        {
            new (m_pEnd) T(item);
            ++m_pEnd;
            return true;
        }
        return Insert(Size(), item);
    }

    void PopBack()
    {
        if (!IsEmpty())
        {
            --m_pEnd;
            m_pEnd->~T();
        }
    }

    // Inserts before the item at nIndex (nIndex == Size() appends). The item may be one of this
    // sequence's own.
    [[nodiscard]] bool Insert(uint32_t nIndex, const T& item)
    {
        if (nIndex > Size())
        {
            return false;
        }
        if (m_pEnd == m_pCapacityEnd)
        {
            uint32_t nSize = Size();
            if (nSize > MaxItems() / 2)
            {
                return false;
            }
            return MoveToNewBlock(nSize == 0 ? FIRST_CAPACITY : 2 * nSize, nIndex, &item);
        }
        T* pPosition = m_pBegin + nIndex;
        const T* pItem = &item;
        if (pPosition == m_pEnd)
        {
            new (m_pEnd) T(item);
            ++m_pEnd;
            return true;
        }
        if (pItem >= pPosition && pItem < m_pEnd)
        {
            ++pItem; // the item moves one place up with the others
        }
        new (m_pEnd) T(std::move(m_pEnd[-1]));
        for (T* p = m_pEnd - 1; p != pPosition; --p)
        {
            *p = std::move(p[-1]);
        }
        *pPosition = *pItem;
        ++m_pEnd;
        return true;
    }

    void Erase(uint32_t nIndex) { Erase(nIndex, nIndex + 1); }

    // Erases the items from nFirst up to, not including, nLast; the capacity stays.
    void Erase(uint32_t nFirst, uint32_t nLast)
    {
        if (nLast > Size())
        {
            nLast = Size();
        }
        if (nFirst >= nLast)
        {
            return;
        }
        T* pTo = m_pBegin + nFirst;
        for (T* pFrom = m_pBegin + nLast; pFrom != m_pEnd; ++pFrom, ++pTo)
        {
            *pTo = std::move(*pFrom);
        }
        DestroyRange(pTo, m_pEnd);
        m_pEnd = pTo;
    }

    // Makes room for exactly nCapacity items when there is less; the size does not change.
    [[nodiscard]] bool Reserve(uint32_t nCapacity)
    {
        if (Capacity() >= nCapacity)
        {
            return true;
        }
        if (nCapacity > MaxItems())
        {
            return false;
        }
        return MoveToNewBlock(nCapacity, Size(), nullptr);
    }

    // Makes this sequence a copy of the source. Without memory it answers false, unchanged.
    [[nodiscard]] bool Assign(const VdSequence& src)
    {
        if (this == &src)
        {
            return true;
        }
        uint32_t nSourceSize = src.Size();
        if (Capacity() < nSourceSize)
        {
            T* pBlock = AllocateItems(nSourceSize);
            if (pBlock == nullptr)
            {
                return false;
            }
            for (uint32_t i = 0; i < nSourceSize; ++i)
            {
                new (pBlock + i) T(src.m_pBegin[i]);
            }
            Release();
            m_pBegin = pBlock;
            m_pEnd = m_pCapacityEnd = pBlock + nSourceSize;
            return true;
        }
        uint32_t nSize = Size();
        uint32_t nCommon = nSize < nSourceSize ? nSize : nSourceSize;
        for (uint32_t i = 0; i < nCommon; ++i)
        {
            m_pBegin[i] = src.m_pBegin[i];
        }
        for (uint32_t i = nCommon; i < nSourceSize; ++i)
        {
            new (m_pBegin + i) T(src.m_pBegin[i]);
        }
        if (nSourceSize < nSize)
        {
            DestroyRange(m_pBegin + nSourceSize, m_pEnd);
        }
        m_pEnd = m_pBegin + nSourceSize;
        return true;
    }

private:
    static constexpr uint32_t FIRST_CAPACITY = 4;

    static constexpr uint32_t MaxItems()
    {
        return static_cast<uint32_t>((SIZE_MAX < UINT32_MAX ? SIZE_MAX : UINT32_MAX) / sizeof(T));
    }

    static T* AllocateItems(uint32_t nCount)
    {
        return static_cast<T*>(VdContainerAlloc::Allocate(static_cast<size_t>(nCount) * sizeof(T)));
    }

    static void DestroyRange(T* pFirst, T* pLast)
    {
        for (T* p = pFirst; p != pLast; ++p)
        {
            p->~T();
        }
    }

    // Moves the items into a block of nCapacity places; with pInsert, a copy of it goes in before
    // the item at nIndex. The copy is made first, as pInsert may point into the old block.
    bool MoveToNewBlock(uint32_t nCapacity, uint32_t nIndex, const T* pInsert)
    {
        T* pBlock = AllocateItems(nCapacity);
        if (pBlock == nullptr)
        {
            return false;
        }
        uint32_t nSize = Size();
        uint32_t nGap = pInsert != nullptr ? 1 : 0;
        if (pInsert != nullptr)
        {
            new (pBlock + nIndex) T(*pInsert);
        }
        for (uint32_t i = 0; i < nSize; ++i)
        {
            new (pBlock + (i < nIndex ? i : i + nGap)) T(std::move(m_pBegin[i]));
        }
        Release();
        m_pBegin = pBlock;
        m_pEnd = pBlock + nSize + nGap;
        m_pCapacityEnd = pBlock + nCapacity;
        return true;
    }

    void Release()
    {
        DestroyRange(m_pBegin, m_pEnd);
        VdContainerAlloc::Free(m_pBegin);
        m_pBegin = m_pEnd = m_pCapacityEnd = nullptr;
    }

    T* m_pBegin;       // null while nothing was allocated
    T* m_pEnd;         // one past the last item
    T* m_pCapacityEnd; // one past the last allocated place
};
