#include "platform/replaced_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

std::string system_error(const char* what) {
  return std::string(what) + ": " + std::strerror(errno);
}

// A new temporary file beside `path`, open for writing; -1 with `error`.
int open_temporary(const std::string& path, std::string& temporary, std::string& error) {
  temporary = path + "." + std::to_string(getpid()) + ".tmp";
  int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) error = system_error("cannot be written");
  return fd;
}

bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

}  // namespace

std::string replacement_problem(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return "is a folder, not a file";
    if (!S_ISREG(st.st_mode)) return "is not a plain file";
    int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return system_error("cannot be written");
    close(fd);
  }
  std::string temporary, error;
  int fd = open_temporary(path, temporary, error);
  if (fd < 0) return error;
  close(fd);
  unlink(temporary.c_str());
  return "";
}

bool replace_file(const std::string& path, std::string_view bytes, std::string& error) {
  std::string problem = replacement_problem(path);
  if (!problem.empty()) {
    error = problem;
    return false;
  }
  std::string temporary;
  int fd = open_temporary(path, temporary, error);
  if (fd < 0) return false;
  bool written = write_all(fd, bytes);
  if (!written) error = system_error("writing failed");
  if (close(fd) != 0 && written) {
    error = system_error("writing failed");
    written = false;
  }
  if (written && rename(temporary.c_str(), path.c_str()) != 0) {
    error = system_error("cannot replace the file");
    written = false;
  }
  if (!written) unlink(temporary.c_str());
  return written;
}
