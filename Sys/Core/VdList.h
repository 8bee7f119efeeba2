// VdList: the driver's circular doubly linked list. Nodes it no longer needs go to a pool of its own
// and are taken again before anything new is allocated, so a list that once reached its high-water
// mark runs without allocation; the pool is freed only with the list. No locking: the owner of a list
// guards it.
#pragma once

#include <stdint.h>

#include <new>

#include "Osa/OsaTrace.h"
#include "Sys/Core/VdContainerAlloc.h"

template <typename T> class VdList
{
    static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__, "items need the allocator's alignment");

    struct NodeLinks
    {
        NodeLinks* m_pNext;
        NodeLinks* m_pPrev;
    };

    struct Node : NodeLinks
    {
        alignas(T) unsigned char m_abItem[sizeof(T)];
        T* Item() { return reinterpret_cast<T*>(m_abItem); }
    };

public:
    // A position in the list; End() is the sentinel, one past the last item.
    class Iterator
    {
    public:
        Iterator() : m_pNode(nullptr) {}
        T& operator*() const { return *static_cast<Node*>(m_pNode)->Item(); }
        T* operator->() const { return static_cast<Node*>(m_pNode)->Item(); }
        Iterator& operator++()
        {
            m_pNode = m_pNode->m_pNext;
            return *this;
        }
        Iterator& operator--()
        {
            m_pNode = m_pNode->m_pPrev;
            return *this;
        }
        bool operator==(const Iterator& other) const { return m_pNode == other.m_pNode; }
        bool operator!=(const Iterator& other) const { return m_pNode != other.m_pNode; }

    private:
        friend class VdList;
        explicit Iterator(NodeLinks* pNode) : m_pNode(pNode) {}
        NodeLinks* m_pNode;
    };

    // The sentinel lives inside the list object, so constructing a list cannot fail.
    VdList() : m_nCount(0), m_pFreeNodes(nullptr)
    {
        m_sentinel.m_pNext = &m_sentinel;
        m_sentinel.m_pPrev = &m_sentinel;
    }

    VdList(const VdList&) = delete;
    VdList& operator=(const VdList&) = delete;

    virtual ~VdList()
    {
        Iterator it = Begin();
        while (it != End())
        {
            it = Erase(it);
        }
        while (m_pFreeNodes != nullptr)
        {
            NodeLinks* pNode = m_pFreeNodes;
            m_pFreeNodes = pNode->m_pNext;
            VdContainerAlloc::Free(static_cast<Node*>(pNode));
        }
    }

    uint32_t Count() const { return m_nCount; }
    bool IsEmpty() const { return m_nCount == 0; }

    T& Front()
    {
        OSA_ASSERT(!IsEmpty());
        return *Iterator(m_sentinel.m_pNext);
    }
    T& Back()
    {
        OSA_ASSERT(!IsEmpty());
        return *Iterator(m_sentinel.m_pPrev);
    }

    Iterator Begin() { return Iterator(m_sentinel.m_pNext); }
    Iterator End() { return Iterator(&m_sentinel); }
    Iterator begin() { return Begin(); }
    Iterator end() { return End(); }

    [[nodiscard]] bool PushBack(const T& item) { return Insert(End(), item); }

    void PopFront()
    {
        if (!IsEmpty())
        {
            (void)Erase(Begin());
        }
    }

    // Inserts before itBefore; *pitNew (when given) becomes the new item's position. Without memory
    // it answers false and the list is unchanged.
    [[nodiscard]] bool Insert(Iterator itBefore, const T& item, Iterator* pitNew = nullptr)
    {
        Node* pNode = GetNode();
        if (pNode == nullptr)
        {
            return false;
        }
        new (pNode->m_abItem) T(item);
        NodeLinks* pNext = itBefore.m_pNode;
        NodeLinks* pPrev = pNext->m_pPrev;
        pNode->m_pNext = pNext;
        pNode->m_pPrev = pPrev;
        pPrev->m_pNext = pNode;
        pNext->m_pPrev = pNode;
        ++m_nCount;
        if (pitNew != nullptr)
        {
            *pitNew = Iterator(pNode);
        }
        return true;
    }

    // Removes the item at it and answers the next position; End() is left alone.
    Iterator Erase(Iterator it)
    {
        NodeLinks* pLinks = it.m_pNode;
        if (pLinks == &m_sentinel)
        {
            return it;
        }
        NodeLinks* pNext = pLinks->m_pNext;
        pLinks->m_pPrev->m_pNext = pNext;
        pNext->m_pPrev = pLinks->m_pPrev;
        Node* pNode = static_cast<Node*>(pLinks);
        pNode->Item()->~T();
        PutNode(pNode);
        --m_nCount;
        return Iterator(pNext);
    }

private:
    // A node from the pool, else a new one; null without memory.
    Node* GetNode()
    {
        if (m_pFreeNodes != nullptr)
        {
            NodeLinks* pNode = m_pFreeNodes;
            m_pFreeNodes = pNode->m_pNext;
            return static_cast<Node*>(pNode);
        }
        void* pBlock = VdContainerAlloc::Allocate(sizeof(Node));
        return pBlock != nullptr ? new (pBlock) Node : nullptr;
    }

    // Chains the node to the front of the pool; nothing is freed.
    void PutNode(Node* pNode)
    {
        pNode->m_pNext = m_pFreeNodes;
        m_pFreeNodes = pNode;
    }

    NodeLinks m_sentinel; // head of the circle; points to itself while the list is empty
    uint32_t m_nCount;
    NodeLinks* m_pFreeNodes; // the pool, chained through m_pNext
};
