#pragma once

// A file written completely or not at all, in place of a regular file or of nothing.
//
// check() judges the target before any work is done and holds its folder open; everything
// after goes through that folder (openat, renameat), so the temporary file's name is as short
// as the target's own and a long folder path can never make it too long. begin() makes the
// temporary file .kolra-XXXXXX in the folder, with the permission bits the target will end
// with, and has an end by signal remove it (ending_signals.h). commit() flushes it to disk,
// renames it over the target and flushes the folder; abandon(), or the destructor, removes it.
// A symbolic link as the target is followed: the file it names is replaced, the link stays.
//
//   WholeFile file;
//   if (!file.check(path, why)) ...                 // refused before the work: status 2
//   const int descriptor = file.begin(why);         // -1 with why
//   ... write(descriptor, ...) ...                  // on failure: file.abandon()
//   if (!file.commit(why)) ...                      // the target as it was
//
// The reasons are one line without the path, for the caller's own message.

#include <sys/types.h>

#include <string>

namespace kolra::os {

class WholeFile {
 public:
  WholeFile() = default;
  ~WholeFile();
  WholeFile(const WholeFile&) = delete;
  WholeFile& operator=(const WholeFile&) = delete;

  bool check(const std::string& path, std::string& why);
  int begin(std::string& why);
  bool commit(std::string& why);
  void abandon();
  // The temporary file's path while it is written, for a writer that opens it by name.
  std::string temporaryPath() const;

 private:
  void closeFolder();

  std::string folderPath_;  // the target's folder, as a path
  std::string name_;        // the target's name in its folder, links followed
  int folder_ = -1;         // the target's folder, held from check() on
  int descriptor_ = -1;     // the temporary file while it is written
  int kept_ = -1;           // its token with the signal handler
  std::string temporary_;   // its name in the folder
};

#ifndef _WIN32
// Makes a new file `prefix`XXXXXX`suffix` in the folder open as `folder`, readable and
// writable by this process only, and has an end by signal remove it. Returns its descriptor
// (and its name and token in `name` and `kept`), or -1 with errno set.
int makeTemporaryFile(int folder, const char* prefix, const char* suffix, std::string& name,
                      int& kept);

// Whether a folder's sticky bit keeps process `user` from replacing or removing a file of its
// (the folder's owner, the file's owner and the superuser may).
bool stickyFolderForbids(mode_t folderMode, uid_t folderOwner, uid_t fileOwner, uid_t user);

#endif

}  // namespace kolra::os
