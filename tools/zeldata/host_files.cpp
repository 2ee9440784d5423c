/*
 * Reads and writes whole host files under locks, so that a reader does not meet a half-made
 * change. Shared reads and exclusive locks both go through open_locked, whose descriptor carries
 * the lock until it is closed. To change a file, a caller locks it, reads it through that lock and
 * moves the lock into FileBatch::add with the new bytes. The batch keeps its locks until commit
 * has synced the data, put the files in place and synced their folders. Messages for failed system
 * calls are built from errno, so it must survive until then.
 */
#include "tools/zeldata/host_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

#include "files/keyed_file.h"
#include "platform/file_locks.h"
#include "platform/replaced_file.h"

namespace {

std::string reason(const std::string& what, const std::string& path) {
  return "cannot " + what + " " + path + ": " + std::strerror(errno);
}

bool write_all(int descriptor, const uint8_t* data, size_t size) {
  while (size > 0) {
    // A write may take fewer bytes than asked: if 4 of 10 go out, the next pass starts at byte 4
    // with 6 left.
    ssize_t written = ::write(descriptor, data, size);
    if (written < 0 && errno == EINTR) continue;
    // A result of 0 counts as failure too, since retrying it could loop without progress.
    if (written <= 0) return false;
    data += written;
    size -= static_cast<size_t>(written);
  }
  return true;
}

// Opens `path` with `flags` and takes the lock of `kind`, following a file
// renamed over the path while it waited. -1 with errno set when the file
// does not open; -1 with errno EAGAIN and `holder` set when the lock could
// not be had.
int open_locked(const std::string& path, int flags, FileLock kind, LockHolder& holder,
                int wait_milliseconds) {
  using Clock = std::chrono::steady_clock;
  // One deadline covers all passes of the loop, so a file replaced again and again does not
  // restart the wait.
  Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(wait_milliseconds);
  for (;;) {
    int descriptor = ::open(path.c_str(), flags | O_CLOEXEC);
    if (descriptor < 0) return -1;
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    // The time left can be negative after a reopen: 200 ms past the deadline gives -200, passed on
    // as 0.
    if (!lock_descriptor(descriptor, kind, static_cast<int>(std::max<int64_t>(left, 0)))) {
      holder = descriptor_lock_holder(descriptor);
      ::close(descriptor);
      // Set after the close, which may itself change errno; callers tell a busy file from one that
      // does not open by this value.
      errno = EAGAIN;
      return -1;
    }
    struct stat open_info {}, named_info {};
    // The lock belongs to the opened file, not to its name. If a rename gave the path to another
    // inode during the wait, this lock guards the old file, so the loop opens the path again; if
    // the path is gone, that open fails with ENOENT.
    if (::fstat(descriptor, &open_info) == 0 && ::stat(path.c_str(), &named_info) == 0 &&
        open_info.st_dev == named_info.st_dev && open_info.st_ino == named_info.st_ino) {
      return descriptor;
    }
    ::close(descriptor);
  }
}

std::string in_use(const std::string& path, const LockHolder& holder) {
  return path + " is in use by " + lock_holder_text(holder) + ", which is changing it; try again when it is done";
}

bool read_all(int descriptor, const std::string& path, std::vector<uint8_t>& bytes, std::string& error,
              size_t limit) {
  bytes.clear();
  struct stat status {};
  // The size only saves reallocations; the loop below reads to the real end even if fstat fails.
  if (::fstat(descriptor, &status) == 0 && status.st_size > 0)
    bytes.reserve(static_cast<size_t>(status.st_size));
  uint8_t buffer[65536];
  while (limit == 0 || bytes.size() < limit) {
    size_t wanted = limit == 0 ? sizeof buffer : std::min(sizeof buffer, limit - bytes.size());
    // Reading at an explicit offset leaves the descriptor's position alone, so HostFileLock::read
    // starts at byte 0 each time. With a limit of 100000 and full reads, the passes ask for 65536
    // and then 34464 bytes.
    ssize_t got = ::pread(descriptor, buffer, wanted, static_cast<off_t>(bytes.size()));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      error = reason("read", path);
      return false;
    }
    if (got == 0) break;
    bytes.insert(bytes.end(), buffer, buffer + got);
  }
  return true;
}

void (*batch_step_hook)(BatchStep) = nullptr;

void step(BatchStep at) {
  if (batch_step_hook) batch_step_hook(at);
}

}  // namespace

bool read_host_file(const std::string& path, std::vector<uint8_t>& bytes, std::string& error, size_t limit) {
  bytes.clear();
  LockHolder holder;
  int descriptor = open_locked(path, O_RDONLY, FileLock::shared, holder, keyed_file.lock_wait);
  if (descriptor < 0) {
    error = errno == EAGAIN ? in_use(path, holder) : reason("open", path);
    return false;
  }
  bool read = read_all(descriptor, path, bytes, error, limit);
  ::close(descriptor);
  return read;
}

HostFileLock::HostFileLock(HostFileLock&& other) noexcept
    : descriptor_(other.descriptor_), path_(std::move(other.path_)) {
  // The moved-from object must forget the descriptor, or its destructor would close it and end the
  // lock held here.
  other.descriptor_ = -1;
}

HostFileLock& HostFileLock::operator=(HostFileLock&& other) noexcept {
  // Without this test, self-assignment would release the very lock it is meant to keep.
  if (this != &other) {
    release();
    descriptor_ = other.descriptor_;
    path_ = std::move(other.path_);
    other.descriptor_ = -1;
  }
  return *this;
}

bool HostFileLock::lock(const std::string& path, std::string& error, int wait_milliseconds) {
  release();
  path_ = path;
  LockHolder holder;
  descriptor_ = open_locked(path, O_RDWR, FileLock::exclusive, holder,
                            wait_milliseconds < 0 ? keyed_file.lock_wait : wait_milliseconds);
  // A missing file counts as success with descriptor_ at -1, so callers check existed() before
  // read().
  if (descriptor_ >= 0 || errno == ENOENT) return true;
  error = errno == EAGAIN ? in_use(path, holder) : reason("open", path);
  return false;
}

void HostFileLock::release() {
  if (descriptor_ >= 0) ::close(descriptor_);
  descriptor_ = -1;
}

bool HostFileLock::read(std::vector<uint8_t>& bytes, std::string& error) const {
  return read_all(descriptor_, path_, bytes, error, 0);
}

NewFile write_new_host_file(const std::string& path, const std::vector<uint8_t>& bytes, unsigned mode,
                            std::string& error) {
  // O_EXCL joins the existence test and the creation in one step, so the unlink below can only
  // follow a file this call created.
  int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
  if (descriptor < 0 && errno == EEXIST) return NewFile::exists;
  if (descriptor < 0) {
    error = reason("create", path);
    return NewFile::failed;
  }
  bool written = write_all(descriptor, bytes.data(), bytes.size());
  if (!written) error = reason("write", path);
  // Some file systems report a failed write only at close. An earlier write error keeps its own
  // message.
  if (::close(descriptor) != 0 && written) {
    error = reason("write", path);
    written = false;
  }
  if (!written) ::unlink(path.c_str());
  return written ? NewFile::written : NewFile::failed;
}

bool replace_host_file(const std::string& path, const std::vector<uint8_t>& bytes, unsigned new_mode,
                       std::string& error) {
  return replace_file(path, {reinterpret_cast<const char*>(bytes.data()), bytes.size()}, new_mode,
                      error);
}

NewFile create_host_file(const std::string& path, const std::vector<uint8_t>& bytes, unsigned mode,
                         std::string& error) {
  bool exists = false;
  if (create_file(path, {reinterpret_cast<const char*>(bytes.data()), bytes.size()}, mode, exists, error))
    return NewFile::written;
  return exists ? NewFile::exists : NewFile::failed;
}

bool FileBatch::add(HostFileLock&& lock, const std::string& path, const std::vector<uint8_t>& bytes,
                    unsigned new_mode, std::string& error) {
  step(BatchStep::write_file);
  PreparedFile prepared;
  struct stat status {};
  // Something like a device or pipe must be written through, not renamed over. A missing path or a
  // folder goes to prepare_file instead.
  bool special = ::stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode) &&
                 !S_ISDIR(status.st_mode);
  if (special) {
    if (!replace_host_file(path, bytes, new_mode, error)) return false;
  } else if (!prepare_file(path, {reinterpret_cast<const char*>(bytes.data()), bytes.size()}, new_mode,
                           prepared, error)) {
    return false;
  }
  // The three vectors share one index per file, so a special file also stores an empty
  // PreparedFile. They grow only after success: on failure the caller still owns the lock.
  locks_.push_back(std::move(lock));
  prepared_.push_back(std::move(prepared));
  written_at_once_.push_back(special);
  return true;
}

std::vector<FileBatch::Result> FileBatch::commit() {
  std::vector<Result> results(size());
  if (results.empty()) return results;
  step(BatchStep::sync_files);
  std::vector<std::string> unsynced;
  // Data is synced before any rename; otherwise a power cut could leave the new name on a file
  // whose bytes never reached the disk.
  sync_prepared_files(prepared_, unsynced);
  std::vector<std::string> folders;
  for (size_t i = 0; i < results.size(); ++i) {
    Result& result = results[i];
    if (written_at_once_[i]) {
      result.put = Put::written;
      continue;
    }
    if (!unsynced[i].empty()) {
      drop_prepared_file(prepared_[i]);
      result.error = unsynced[i];
      continue;
    }
    step(BatchStep::put_file);
    bool exists = false;
    // Whether the lock found a file decides between replacing it and creating only where none
    // exists.
    if (put_prepared_file(prepared_[i], locks_[i].existed(), exists, result.error)) {
      result.put = Put::written;
      std::string folder = containing_folder(prepared_[i].path);
      if (std::find(folders.begin(), folders.end(), folder) == folders.end()) folders.push_back(folder);
    } else if (exists) {
      result.put = Put::exists;
    }
  }
  for (const std::string& folder : folders) {
    step(BatchStep::sync_folder);
    std::string error;
    if (sync_folder(folder, error)) continue;
    for (size_t i = 0; i < results.size(); ++i) {
      // The files are already in place, so `put` stays written and only the error tells of the
      // folder.
      if (!written_at_once_[i] && results[i].put == Put::written && containing_folder(prepared_[i].path) == folder)
        results[i].error = error;
    }
  }
  drop();
  return results;
}

void FileBatch::drop() {
  // After commit this also meets entries already put in place or dropped, so drop_prepared_file
  // has to accept those.
  for (PreparedFile& prepared : prepared_) drop_prepared_file(prepared);
  locks_.clear();
  prepared_.clear();
  written_at_once_.clear();
}

void set_batch_step_hook(void (*hook)(BatchStep)) { batch_step_hook = hook; }
