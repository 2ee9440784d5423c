#include "platform/replaced_file.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

std::string reason(const std::string& what, const std::string& path) {
  return "cannot " + what + " " + path + ": " + std::strerror(errno);
}

bool write_all(int descriptor, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(written));
  }
  return true;
}

unsigned current_umask() {
  mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

// A new temporary file beside `path`, open for writing; -1 when it cannot
// be made.
int open_temporary(const std::string& path, std::string& temporary) {
  size_t slash = path.find_last_of('/');
  temporary = (slash == std::string::npos ? "" : path.substr(0, slash + 1)) + ".zel-XXXXXX";
  return ::mkstemp(temporary.data());
}

// What a path of this mode holds that no file may replace; empty for a
// plain file, a folder or a character device.
std::string kind_problem(mode_t mode) {
  if (S_ISREG(mode) || S_ISDIR(mode) || S_ISCHR(mode)) return "";
  if (S_ISFIFO(mode)) return "is a FIFO (a named pipe), not a file";
  if (S_ISSOCK(mode)) return "is a socket, not a file";
  return "is not a plain file";
}

// A character device takes the bytes in place: renaming over it would put
// a plain file where the device was.
bool write_device(const std::string& path, std::string_view bytes, std::string& error) {
  int descriptor = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (descriptor < 0) {
    error = reason("open", path);
    return false;
  }
  bool written = write_all(descriptor, bytes);
  if (!written) error = reason("write", path);
  if (::close(descriptor) != 0 && written) {
    error = reason("write", path);
    written = false;
  }
  return written;
}

}  // namespace

std::string special_file_problem(const std::string& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return "";
  return kind_problem(status.st_mode);
}

std::string replacement_problem(const std::string& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) == 0) {
    if (S_ISDIR(status.st_mode)) return "is a folder, not a file";
    std::string kind = kind_problem(status.st_mode);
    if (!kind.empty()) return kind;
    int descriptor = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0) return std::string("cannot be written: ") + std::strerror(errno);
    ::close(descriptor);
    if (S_ISCHR(status.st_mode)) return "";
  }
  std::string temporary;
  int descriptor = open_temporary(path, temporary);
  if (descriptor < 0) return std::string("cannot be written: ") + std::strerror(errno);
  ::close(descriptor);
  ::unlink(temporary.c_str());
  return "";
}

bool replace_file(const std::string& path, std::string_view bytes, unsigned new_mode,
                  std::string& error) {
  struct stat old {};
  bool exists = ::stat(path.c_str(), &old) == 0;
  if (exists && S_ISCHR(old.st_mode)) return write_device(path, bytes, error);
  if (exists && !S_ISREG(old.st_mode) && !S_ISDIR(old.st_mode)) {
    error = "cannot replace " + path + ": it " + kind_problem(old.st_mode);
    return false;
  }
  std::string temporary;
  int descriptor = open_temporary(path, temporary);
  if (descriptor < 0) {
    error = reason("create a temporary file beside", path);
    return false;
  }
  unsigned mode = exists ? old.st_mode & 07777 : new_mode & ~current_umask();
  bool written = ::fchmod(descriptor, mode) == 0 && write_all(descriptor, bytes);
  if (!written) error = reason("write", temporary);
  if (::close(descriptor) != 0 && written) {
    error = reason("write", temporary);
    written = false;
  }
  // What came to the path meanwhile is looked at once more before the rename.
  if (written && ::stat(path.c_str(), &old) == 0 && !S_ISREG(old.st_mode) && !S_ISDIR(old.st_mode)) {
    error = "cannot replace " + path + ": it is no longer a plain file";
    written = false;
  }
  if (written && std::rename(temporary.c_str(), path.c_str()) != 0) {
    error = reason("rename " + temporary + " to", path);
    written = false;
  }
  if (!written) ::unlink(temporary.c_str());
  return written;
}

bool create_file(const std::string& path, std::string_view bytes, unsigned new_mode, bool& exists,
                 std::string& error) {
  exists = false;
  std::string temporary;
  int descriptor = open_temporary(path, temporary);
  if (descriptor < 0) {
    error = reason("create a temporary file beside", path);
    return false;
  }
  bool written = ::fchmod(descriptor, new_mode & ~current_umask()) == 0 && write_all(descriptor, bytes);
  if (!written) error = reason("write", temporary);
  if (::close(descriptor) != 0 && written) {
    error = reason("write", temporary);
    written = false;
  }
  if (written && ::link(temporary.c_str(), path.c_str()) != 0) {
    exists = errno == EEXIST;
    if (!exists) error = reason("create", path);
    written = false;
  }
  ::unlink(temporary.c_str());
  return written;
}
