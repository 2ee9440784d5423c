/*
 * Writes a file by filling a temporary one in the same folder and then giving it the final name in
 * one step, so a failed write leaves an existing file as it was. replace_file takes over the name
 * with a rename; create_file uses a link, which refuses a name already in use. The same folder
 * matters because neither call works across file systems. replacement_problem tries the needed
 * steps beforehand.
 */
#include "platform/replaced_file.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// Reads errno, so it must be called before another system call can change it.
std::string reason(const std::string& what, const std::string& path) {
  return "cannot " + what + " " + path + ": " + std::strerror(errno);
}

// A write may take only part of the bytes; the loop goes on with the rest.
bool write_all(int descriptor, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(written));
  }
  return true;
}

// The mask can be read only by setting it, so it is put back at once.
unsigned current_umask() {
  mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

// A new temporary file beside `path`, open for writing; -1 when it cannot
// be made.
int open_temporary(const std::string& path, std::string& temporary) {
  size_t slash = path.find_last_of('/');
  // "a/b.txt" gives "a/.zel-XXXXXX". mkstemp replaces the X's in place, which leaves the real name
  // in `temporary`.
  temporary = (slash == std::string::npos ? "" : path.substr(0, slash + 1)) + ".zel-XXXXXX";
  return ::mkstemp(temporary.data());
}

}  // namespace

std::string replacement_problem(const std::string& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) == 0) {
    if (S_ISDIR(status.st_mode)) return "is a folder, not a file";
    if (!S_ISREG(status.st_mode)) return "is not a plain file";
    // A rename would not ask for write permission on the old file, so this open does; without
    // O_TRUNC the contents stay.
    int descriptor = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (descriptor < 0) return std::string("cannot be written: ") + std::strerror(errno);
    ::close(descriptor);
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
  std::string temporary;
  int descriptor = open_temporary(path, temporary);
  if (descriptor < 0) {
    error = reason("create a temporary file beside", path);
    return false;
  }
  struct stat old {};
  // An old file's permissions are kept; a new one gets new_mode less the umask, so 0666 with 022
  // gives 0644. mkstemp alone would leave it 0600.
  unsigned mode =
      ::stat(path.c_str(), &old) == 0 ? old.st_mode & 07777 : new_mode & ~current_umask();
  bool written = ::fchmod(descriptor, mode) == 0 && write_all(descriptor, bytes);
  if (!written) error = reason("write", temporary);
  // Close can report a late write error; an earlier error is kept.
  if (::close(descriptor) != 0 && written) {
    error = reason("write", temporary);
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
  // An existing name makes link fail with EEXIST, so there is no gap between check and creation.
  // In that case `exists` is set and `error` is left alone.
  if (written && ::link(temporary.c_str(), path.c_str()) != 0) {
    exists = errno == EEXIST;
    if (!exists) error = reason("create", path);
    written = false;
  }
  ::unlink(temporary.c_str());
  return written;
}
