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

#include "platform/replaced_file.h"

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
// change then makes the file with create_host_file or a FileBatch, neither
// of which replaces a file that appeared meanwhile.
class HostFileLock {
 public:
  HostFileLock() = default;
  HostFileLock(const HostFileLock&) = delete;
  HostFileLock& operator=(const HostFileLock&) = delete;
  HostFileLock(HostFileLock&& other) noexcept;
  HostFileLock& operator=(HostFileLock&& other) noexcept;
  ~HostFileLock() { release(); }

  // false, with who holds it in `error`, when the lock cannot be had within
  // `wait_milliseconds` (-1: the data files' usual wait).
  [[nodiscard]] bool lock(const std::string& path, std::string& error, int wait_milliseconds = -1);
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

// Files changed together, each under its exclusive lock, durable together:
// add() writes a file's new bytes under a temporary name at once; commit()
// makes the data of all of them reach the disk together, then puts each in
// place (renamed over the file its lock holds, or linked where there was
// none, only while none is: `exists` when another process made one), syncs their folders once and lets go of
// the locks. A process killed at any point leaves each file old or new; a
// power cut too, once commit() is done. A batch holds two descriptors a
// file: at most batch_files files stay well within the usual limit of
// 1,024 open files.
constexpr size_t batch_files = 256;

class FileBatch {
 public:
  enum class Put { written, exists, failed };
  struct Result {
    Put put = Put::failed;
    // Why it failed; with written: the file is in place, but its folder
    // could not be synced, so its name may not last a power cut.
    std::string error;
  };

  FileBatch() = default;
  FileBatch(const FileBatch&) = delete;
  FileBatch& operator=(const FileBatch&) = delete;
  ~FileBatch() { drop(); }

  // Takes the file's `lock` (held on `path`) and its new bytes: false, with
  // `error`, when they cannot be written (nothing is then kept of them). A
  // path that holds something other than a plain file is written at once,
  // as replace_host_file does, its result kept for commit().
  [[nodiscard]] bool add(HostFileLock&& lock, const std::string& path, const std::vector<uint8_t>& bytes,
           unsigned new_mode, std::string& error);
  size_t size() const { return locks_.size(); }
  bool full() const { return size() >= batch_files; }
  // Puts every file in place: one result per add(), in order. A file whose
  // data could not be written to disk is not put in place. The batch is
  // empty afterwards.
  std::vector<Result> commit();
  // Lets go of every file without putting it in place.
  void drop();

 private:
  std::vector<HostFileLock> locks_;
  std::vector<PreparedFile> prepared_;
  std::vector<bool> written_at_once_;
};

// The steps of a batch that change the disk, in order: each file written
// under its temporary name (add), then in commit the files' data synced,
// each file put in place, the folders synced.
enum class BatchStep { write_file, sync_files, put_file, sync_folder };
// For tests: called before every step, so that a test can end the process
// at each in turn. nullptr: none.
void set_batch_step_hook(void (*hook)(BatchStep));
