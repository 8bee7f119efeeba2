/*
 * Closes the host descriptor when the file object is destroyed.
 */
#include "platform/wince/coredll/FileObject.h"

#include <unistd.h>

FileObject::~FileObject()
{
    close(m_nFd);
}
