/*
 * Computes permission bits for new folders and files and sets a file's final mode; private access
 * always gives 0600 or 0700, whatever the old file says.
 */
#include "platform/FileModes.h"

namespace Platform {

namespace {

// Keeps only the rwx bits of st_mode, dropping the file type and the setuid, setgid and sticky
// bits.
constexpr mode_t kPermissionBits = 0777;

}  // namespace

mode_t NewFolderMode(TFileAccess access)
{
    return access == TFileAccess::Private ? 0700 : 0777;
}

mode_t NewFileMode(TFileAccess access, const struct stat* replaced)
{
    if (access == TFileAccess::Private)
        return 0600;
    if (replaced != nullptr)
        return replaced->st_mode & kPermissionBits;
    return 0666;
}

bool SettleFileMode(int fd, TFileAccess access, const struct stat* replaced)
{
    if (access == TFileAccess::Private)
        return ::fchmod(fd, 0600) == 0;
    if (replaced != nullptr)
        return ::fchmod(fd, replaced->st_mode & kPermissionBits) == 0;
    return true;
}

}  // namespace Platform
