// The one rule for the permissions of what the program writes. A new file gets 0666 and a new
// folder 0777, less the umask (the kernel applies it, or the folder's default ACL); a rewrite
// keeps the mode of the file it replaces; private files (the settings, which may hold a proxy
// password) are the user's only, 0600 and 0700, whatever the umask or the old file say.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

namespace Platform {

enum class TFileAccess { Shared, Private };

// The mode to create a new folder with (before the umask).
mode_t NewFolderMode(TFileAccess access);

// The mode to create a file with (before the umask). Replaced is the file the new one takes
// the place of, or null: its mode is used, so a private old file is never copied into a
// more open one, even for a moment.
mode_t NewFileMode(TFileAccess access, const struct stat* replaced = nullptr);

// Gives the new file open at Fd its final mode: that of Replaced (the umask may have narrowed
// it at creation) or 0600 when private; a shared new file keeps its creation mode.
// False when the mode cannot be set.
bool SettleFileMode(int fd, TFileAccess access, const struct stat* replaced = nullptr);

}  // namespace Platform
