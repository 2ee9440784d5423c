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
bool read_host_file(const std::string& path, std::vector<uint8_t>& bytes, std::string& error,
                    size_t limit = 0);

// The exclusive lock of a change of one file by host path, held until the
// object goes or release(): the file is opened and locked, and when another
// process renamed a new file over the path meanwhile, that one is locked
// instead. A path without a file locks nothing (existed() is false): the
// change then makes the file with a FileBatch, which does not replace
// a file that appeared meanwhile.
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
  bool lock(const std::string& path, std::string& error, int wait_milliseconds = -1);
  void release();
  bool existed() const { return descriptor_ >= 0; }
  // The locked file's descriptor, open for reading and writing; -1 without one.
  int descriptor() const { return descriptor_; }
  // The locked file's bytes; false, with the reason, when they cannot be read.
  bool read(std::vector<uint8_t>& bytes, std::string& error) const;

 private:
  int descriptor_ = -1;
  std::string path_;
};

// Writes a file that does not exist yet in place (faster, for files made
// in bulk that nothing depends on yet). `exists` when there is a file of
// that name; a file that could not be written whole is removed again.
enum class NewFile { written, exists, failed };
NewFile write_new_host_file(const std::string& path, const std::vector<uint8_t>& bytes, unsigned mode,
                            std::string& error);
// false, with the reason in `error`, when the file could not be replaced;
// the old file is then unchanged and no temporary file is left.
bool replace_host_file(const std::string& path, const std::vector<uint8_t>& bytes, unsigned new_mode,
                       std::string& error);

// Files changed together, each under its exclusive lock, durable together:
// add() writes a file's new bytes under a temporary name at once; commit()
// makes the data of all of them reach the disk together, then puts each in
// place (renamed over the file its lock holds, or linked where there was
// none, only while none is: `exists` when another process made one), syncs
// their folders once and lets go of the locks. A process killed at any
// point leaves each file old or new; a power cut too, once commit() is
// done. A batch holds two descriptors for a new file (its lock and the
// file) and one for a file grown in place (below): at most
// batch_descriptors of them stay well within the usual limit of 1,024 open
// files (256 new files, or 512 grown).
//
// A file that only grows at its end is changed in place instead:
// add_in_place() writes the new bytes past what the file's header counts
// as its content; commit() syncs them with the others, then writes the
// header's few bytes that take them in (one write within one sector) and
// syncs those. Stopped at any point, the file holds its old content (with
// bytes past its end that nothing reads) or the new one.
constexpr size_t batch_descriptors = 512;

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
  bool add(HostFileLock&& lock, const std::string& path, const std::vector<uint8_t>& bytes,
           unsigned new_mode, std::string& error);
  // The file `lock` holds, of `old_size` bytes, becomes `bytes`, which
  // differ from its old bytes only from `tail` on (past its content) and in
  // `header_size` bytes at `header_offset` (before `tail`). false, with
  // `error`, when the tail cannot be written (the file is then cut back to
  // its old size).
  bool add_in_place(HostFileLock&& lock, const std::string& path, size_t old_size,
                    const std::vector<uint8_t>& bytes, size_t tail, size_t header_offset,
                    size_t header_size, std::string& error);
  size_t size() const { return entries_.size(); }
  bool full() const { return descriptors_ + 2 > batch_descriptors; }
  // Puts every file in place: one result per add(), in order. A file whose
  // data could not be written to disk is not put in place. The batch is
  // empty afterwards.
  std::vector<Result> commit();
  // Lets go of every file without putting it in place.
  void drop();

 private:
  struct Entry {
    HostFileLock lock;
    PreparedFile prepared;  // a new file to put in place
    bool at_once = false;   // written at once (not a plain file)
    bool in_place = false;  // grown in place: `header` at `header_offset` ends the change
    size_t header_offset = 0;
    std::vector<uint8_t> header;
    Result result;
  };
  std::vector<Entry> entries_;
  size_t descriptors_ = 0;  // held by the entries
};

// The steps of a batch that change the disk, in order: each file written
// under its temporary name or its tail in place (add, add_in_place), then
// in commit the files' data synced, each file put in place (renamed, linked
// or its header written), the grown files and the folders synced.
enum class BatchStep { write_file, sync_files, put_file, sync_folder };
// For tests: called before every step, so that a test can end the process
// at each in turn. nullptr: none.
void set_batch_step_hook(void (*hook)(BatchStep));
