// For tests: the things other than plain files that a path may name (a
// FIFO, a socket, a character device), made in a test's own folder, and what
// a path names, to compare before and after a program wrote to it. The
// character device is a fresh node of the null device (major 1, minor 3),
// never the machine's /dev/null, so a program that wrongly replaced it
// harms nothing.
#pragma once

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <string>

inline bool make_fifo(const std::string& path) { return ::mkfifo(path.c_str(), 0600) == 0; }

// A socket file bound at `path` (it stays after the socket is closed).
inline bool make_socket(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size());
  int descriptor = ::socket(AF_UNIX, SOCK_STREAM, 0);
  if (descriptor < 0) return false;
  bool bound = ::bind(descriptor, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  ::close(descriptor);
  return bound;
}

// false where device nodes cannot be made (not root, or a file system
// mounted without devices): the test then skips.
inline bool make_null_device(const std::string& path) {
  if (::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) return false;
  int descriptor = ::open(path.c_str(), O_WRONLY);
  if (descriptor < 0) return false;
  ::close(descriptor);
  return true;
}

// What `path` names: its kind and its inode; a path replaced by another file
// compares unequal.
struct PathIdentity {
  unsigned kind = 0;
  dev_t device = 0;
  ino_t inode = 0;
  bool operator==(const PathIdentity&) const = default;
};

inline PathIdentity path_identity(const std::string& path) {
  struct stat status {};
  if (::lstat(path.c_str(), &status) != 0) return {};
  return {static_cast<unsigned>(status.st_mode & S_IFMT), status.st_dev, status.st_ino};
}
