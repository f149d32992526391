// Another program in the middle of a rewrite in a folder: a child process that holds the
// folder's rewrite lock until it is killed (SIGKILL), as a writer stalled in fsync would.
#pragma once

#include "platform/FileLock.h"
#include "tests/support/KilledWriter.h"

#include <filesystem>

namespace TestFiles {

class TFolderLockHolder {
public:
    explicit TFolderLockHolder(const std::filesystem::path& folder)
        : child_([folder](auto&& stop) {
              const Platform::TFileLock lock(folder, Platform::TFileLock::TTarget::Folder,
                                             Platform::TFileLock::RewritePatience);
              if (lock.Held())
                  stop();
          })
    {
    }
    // Whether the child holds the lock (at most 30 s).
    bool Holding() { return child_.WaitUntilWriting(); }
    // The lock goes with the child.
    void Kill() { child_.Kill(); }

private:
    TKilledWriter child_;
};

}  // namespace TestFiles
