// The temporaries of the program's writers and their removal after a crash.
//
// A temporary lives in the folder of what it becomes, under a hidden name of its own
// (".<target name>.<random>.lexora-tmp"), and its writer holds an flock on it from its creation
// until it is renamed into place or removed. A writer that dies (kill -9, a power cut) drops
// its lock with its process, so at the next start RemoveStaleTemporaries can tell what nobody
// writes any more: a temporary it can lock. It never touches another name, nor a temporary of
// a writer still running (another copy of the program on the same folders), nor one that
// another account owns (a shared writable folder).
#pragma once

#include "platform/FileDescriptor.h"

#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace Platform {

// A temporary made by this process: the open, locked descriptor and its name in its folder.
// The lock lasts while the descriptor (or a duplicate of it) is open.
struct TTemporary {
    TFileDescriptor Fd;
    std::string Name;
};

// A fresh name of the temporaries' pattern for something that becomes ForName.
std::string TemporaryName(std::string_view forName);

// Whether Name follows the temporaries' pattern.
bool IsTemporaryName(std::string_view name);

// Creates a new temporary file, open for reading and writing, in the folder open at Folder,
// with Mode (before the umask). Throws std::system_error with the errno of the failing call.
TTemporary CreateTemporaryFile(int folder, std::string_view forName, mode_t mode);

// As above, beside Target (in its folder); the Name of the result is the temporary's path.
TTemporary CreateTemporaryFileFor(const std::filesystem::path& target, mode_t mode);

// Creates a new temporary folder in the folder open at Folder, with Mode (before the umask);
// the descriptor is the new folder's. Throws std::system_error.
TTemporary CreateTemporaryFolder(int folder, std::string_view forName, mode_t mode);

// Removes the entry Name of the folder open at Folder and, for a folder, everything in it,
// without following links. Best effort.
void RemoveTree(int folder, const std::string& name) noexcept;

// Removes from Folder (not from its sub-folders) the temporaries of this account (its effective
// user) that no writer holds any more; the number removed.
std::size_t RemoveStaleTemporaries(const std::filesystem::path& folder) noexcept;

}  // namespace Platform
