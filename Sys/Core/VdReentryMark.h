// Marks an object as being worked on by the calling thread, for the time of one scope. A nested
// call on the same thread sees the mark and returns at once; other threads do not see it, so a
// mark never turns another thread's call into a no-op.
#pragma once

class VdReentryMark
{
public:
    explicit VdReentryMark(const void* pObject);
    ~VdReentryMark();

    VdReentryMark(const VdReentryMark&) = delete;
    VdReentryMark& operator=(const VdReentryMark&) = delete;

    // True when the calling thread holds a mark on the object.
    static bool IsMarkedByCaller(const void* pObject);

private:
    const void* m_pObject;
    VdReentryMark* m_pOuter; // the thread's mark made before this one
};
