// A counted reference to a kernel object held for the length of one call.
#pragma once

#include "platform/wince/coredll/KernelObject.h"

class ObjectRef
{
public:
    ObjectRef() : m_pObject(nullptr) {}
    // Takes over one reference that the caller already holds.
    explicit ObjectRef(KernelObject* pObject) : m_pObject(pObject) {}
    ObjectRef(ObjectRef&& other) noexcept : m_pObject(other.m_pObject) { other.m_pObject = nullptr; }
    ObjectRef& operator=(ObjectRef&& other) noexcept
    {
        if (this != &other)
        {
            Reset();
            m_pObject = other.m_pObject;
            other.m_pObject = nullptr;
        }
        return *this;
    }
    ObjectRef(const ObjectRef&) = delete;
    ObjectRef& operator=(const ObjectRef&) = delete;
    ~ObjectRef() { Reset(); }

    void Reset()
    {
        if (m_pObject != nullptr)
        {
            m_pObject->Release();
            m_pObject = nullptr;
        }
    }
    KernelObject* Get() const { return m_pObject; }
    template <class T> T* As() const { return static_cast<T*>(m_pObject); }
    explicit operator bool() const { return m_pObject != nullptr; }

private:
    KernelObject* m_pObject;
};
