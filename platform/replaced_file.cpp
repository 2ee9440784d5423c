#include "platform/replaced_file.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/dos_files.h"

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

// The start of every temporary name beside `path`: its folder and ".zel-".
std::string temporary_prefix(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return (slash == std::string::npos ? "" : path.substr(0, slash + 1)) + ".zel-";
}

// A new temporary file beside `path`, open for writing; -1 when it cannot
// be made.
int open_temporary(const std::string& path, std::string& temporary) {
  temporary = temporary_prefix(path) + "XXXXXX";
  return ::mkstemp(temporary.data());
}

// A new file without a name in the folder of `path` (O_TMPFILE), open for
// writing; -1 where the file system cannot make one.
int open_unnamed(const std::string& path) {
  return ::open(containing_folder(path).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
}

// Gives the unnamed file open at `descriptor` the name `name`: through the
// descriptor itself where the process may, else through /proc. false, with
// errno EEXIST when a file of that name exists.
bool link_unnamed(int descriptor, const std::string& name) {
  if (::linkat(descriptor, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0) return true;
  if (errno == EEXIST) return false;
  std::string open_file = "/proc/self/fd/" + std::to_string(descriptor);
  return ::linkat(AT_FDCWD, open_file.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

// Names the unnamed file as a temporary file beside its path (the name
// open_temporary would give it).
bool name_unnamed(PreparedFile& file) {
  static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  const std::string prefix = temporary_prefix(file.path);
  for (int tries = 0; tries < 100; ++tries) {
    unsigned char random[6] = {};
    if (::getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) return false;
    std::string name = prefix;
    for (unsigned char byte : random) name += letters[byte % (sizeof letters - 1)];
    if (link_unnamed(file.descriptor, name)) {
      file.temporary = name;
      return true;
    }
    if (errno != EEXIST) return false;
  }
  return false;
}

// The bytes in a new temporary file beside `path`, left open in `file`:
// unnamed when `unnamed` and the file system allows, else named.
bool write_temporary(const std::string& path, std::string_view bytes, unsigned mode,
                     PreparedFile& file, std::string& error, bool unnamed = false) {
  file.path = path;
  file.descriptor = unnamed ? open_unnamed(path) : -1;
  if (file.descriptor < 0) file.descriptor = open_temporary(path, file.temporary);
  if (file.descriptor < 0) {
    error = reason("create a temporary file beside", path);
    return false;
  }
  if (::fchmod(file.descriptor, mode) == 0 && write_all(file.descriptor, bytes)) return true;
  error = reason("write", file.temporary.empty() ? path : file.temporary);
  drop_prepared_file(file);
  return false;
}

// Puts the unnamed file of `file` in place where no file of its name is,
// and closes it.
bool link_in_place(PreparedFile& file, bool& exists, std::string& error) {
  bool linked = link_unnamed(file.descriptor, file.path);
  if (!linked) {
    exists = errno == EEXIST;
    if (!exists) error = reason("create", file.path);
  }
  int closed = ::close(file.descriptor);
  file.descriptor = -1;
  if (linked && closed != 0) {
    error = reason("write", file.path);
    ::unlink(file.path.c_str());
    linked = false;
  }
  return linked;
}

// Closes the temporary file: false, and it is gone, when a write failed late.
bool close_temporary(PreparedFile& file, std::string& error) {
  int closed = ::close(file.descriptor);
  file.descriptor = -1;
  if (closed == 0) return true;
  error = reason("write", file.temporary);
  ::unlink(file.temporary.c_str());
  return false;
}

// Renames the complete temporary file over its path; what came to the path
// meanwhile is looked at once more before the rename.
bool rename_temporary(const PreparedFile& file, std::string& error) {
  struct stat old {};
  bool renamed = true;
  if (::stat(file.path.c_str(), &old) == 0 && !S_ISREG(old.st_mode) && !S_ISDIR(old.st_mode)) {
    error = "cannot replace " + file.path + ": it is no longer a plain file";
    renamed = false;
  }
  if (renamed && std::rename(file.temporary.c_str(), file.path.c_str()) != 0) {
    error = reason("rename " + file.temporary + " to", file.path);
    renamed = false;
  }
  if (!renamed) ::unlink(file.temporary.c_str());
  return renamed;
}

// Links the complete temporary file at its path where no file is, and
// removes the temporary name.
bool link_temporary(const PreparedFile& file, bool& exists, std::string& error) {
  bool linked = ::link(file.temporary.c_str(), file.path.c_str()) == 0;
  if (!linked) {
    exists = errno == EEXIST;
    if (!exists) error = reason("create", file.path);
  }
  ::unlink(file.temporary.c_str());
  return linked;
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
  unsigned mode = exists ? old.st_mode & 07777 : new_mode & ~current_umask();
  PreparedFile file;
  return write_temporary(path, bytes, mode, file, error) && close_temporary(file, error) &&
         rename_temporary(file, error);
}

bool create_file(const std::string& path, std::string_view bytes, unsigned new_mode, bool& exists,
                 std::string& error) {
  exists = false;
  PreparedFile file;
  return write_temporary(path, bytes, new_mode & ~current_umask(), file, error) &&
         close_temporary(file, error) && link_temporary(file, exists, error);
}

bool prepare_file(const std::string& path, std::string_view bytes, unsigned new_mode,
                  PreparedFile& file, std::string& error) {
  struct stat old {};
  bool exists = ::stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode);
  unsigned mode = exists ? old.st_mode & 07777 : new_mode & ~current_umask();
  return write_temporary(path, bytes, mode, file, error, true);
}

void sync_prepared_files(std::vector<PreparedFile>& files, std::vector<std::string>& errors) {
  errors.assign(files.size(), "");
  if (!disk_commits()) return;
  // Every file's writeback is started first, so the waits below overlap and
  // the file system commits the new files' blocks together.
  for (const PreparedFile& file : files) {
    if (file.descriptor >= 0) ::sync_file_range(file.descriptor, 0, 0, SYNC_FILE_RANGE_WRITE);
  }
  for (size_t i = 0; i < files.size(); ++i) {
    if (files[i].descriptor >= 0 && ::fdatasync(files[i].descriptor) != 0)
      errors[i] = reason("write to disk",
                         files[i].temporary.empty() ? files[i].path : files[i].temporary);
  }
}

bool put_prepared_file(PreparedFile& file, bool replace, bool& exists, std::string& error) {
  exists = false;
  bool put = false;
  if (!file.temporary.empty()) {
    put = close_temporary(file, error) &&
          (replace ? rename_temporary(file, error) : link_temporary(file, exists, error));
  } else if (!replace) {
    put = link_in_place(file, exists, error);
  } else if (name_unnamed(file)) {
    put = close_temporary(file, error) && rename_temporary(file, error);
  } else {
    error = reason("create a temporary file beside", file.path);
  }
  if (file.descriptor >= 0) ::close(file.descriptor);
  file.descriptor = -1;
  file.temporary.clear();
  return put;
}

void drop_prepared_file(PreparedFile& file) {
  if (file.descriptor >= 0) ::close(file.descriptor);
  file.descriptor = -1;
  if (!file.temporary.empty()) ::unlink(file.temporary.c_str());
  file.temporary.clear();
}

bool sync_folder(const std::string& folder, std::string& error) {
  if (!disk_commits()) return true;
  int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  bool synced = descriptor >= 0 && ::fsync(descriptor) == 0;
  if (!synced) error = reason("write to disk the folder", folder);
  if (descriptor >= 0) ::close(descriptor);
  return synced;
}

std::string containing_folder(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}
