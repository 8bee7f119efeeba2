// An open host file.
#pragma once

#include "platform/wince/coredll/KernelObject.h"

class FileObject : public KernelObject
{
public:
    explicit FileObject(int nFd) : KernelObject(ObjectKind::File), m_nFd(nFd) {}
    ~FileObject() override;

    // Owned by this object from construction on; other code must not close it.
    const int m_nFd;
};
