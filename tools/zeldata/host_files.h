// Whole files by host path, for the files the tool rewrites.
//
// replace_host_file is the platform's replace_file (platform/replaced_file.h):
// the new bytes go to a hidden temporary file in the same folder, renamed
// over the old file only when it is complete, so an interrupted or failed
// run leaves the old file as it was, or no file where there was none. The
// new file keeps the old one's permission bits; a file that is new gets
// `new_mode` less the umask.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The file's bytes, or its first `limit` bytes when that is not 0, read
// under a shared lock (platform/file_locks.h), so that a change made under
// the exclusive lock is seen whole or not at all; false, with the reason in
// `error`, when the file cannot be read or stays locked for the whole wait.
[[nodiscard]] bool read_host_file(const std::string& path, std::vector<uint8_t>& bytes, std::string& error,
                    size_t limit = 0);

// The exclusive lock of a change of one file by host path, held until the
// object goes or release(): the file is opened and locked, and when another
// process renamed a new file over the path meanwhile, that one is locked
// instead. A path without a file locks nothing (existed() is false): the
// change then makes the file with create_host_file, which does not replace
// a file that appeared meanwhile.
class HostFileLock {
 public:
  HostFileLock() = default;
  HostFileLock(const HostFileLock&) = delete;
  HostFileLock& operator=(const HostFileLock&) = delete;
  ~HostFileLock() { release(); }

  // false, with who holds it in `error`, when the lock cannot be had.
  [[nodiscard]] bool lock(const std::string& path, std::string& error);
  void release();
  bool existed() const { return descriptor_ >= 0; }
  // The locked file's bytes; false, with the reason, when they cannot be read.
  [[nodiscard]] bool read(std::vector<uint8_t>& bytes, std::string& error) const;

 private:
  int descriptor_ = -1;
  std::string path_;
};

// Writes a file that does not exist yet in place (faster, for files made
// in bulk that nothing depends on yet). `exists` when there is a file of
// that name; a file that could not be written whole is removed again.
enum class NewFile { written, exists, failed };
[[nodiscard]] NewFile write_new_host_file(const std::string& path, const std::vector<uint8_t>& bytes, unsigned mode,
                            std::string& error);
// Writes a new file under a temporary name and puts it in place only where
// no file of that name exists (a hard link, then the temporary name goes),
// so that a reader sees the whole file or none: `exists` when one does.
[[nodiscard]] NewFile create_host_file(const std::string& path, const std::vector<uint8_t>& bytes, unsigned mode,
                         std::string& error);

// false, with the reason in `error`, when the file could not be replaced;
// the old file is then unchanged and no temporary file is left.
[[nodiscard]] bool replace_host_file(const std::string& path, const std::vector<uint8_t>& bytes, unsigned new_mode,
                       std::string& error);
