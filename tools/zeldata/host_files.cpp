#include "tools/zeldata/host_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/replaced_file.h"

namespace {

std::string reason(const std::string& what, const std::string& path) {
  return "cannot " + what + " " + path + ": " + std::strerror(errno);
}

bool write_all(int descriptor, const uint8_t* data, size_t size) {
  while (size > 0) {
    ssize_t written = ::write(descriptor, data, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    data += written;
    size -= static_cast<size_t>(written);
  }
  return true;
}

}  // namespace

bool read_host_file(const std::string& path, std::vector<uint8_t>& bytes, std::string& error, size_t limit) {
  bytes.clear();
  int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) {
    error = reason("open", path);
    return false;
  }
  struct stat status {};
  if (::fstat(descriptor, &status) == 0 && status.st_size > 0)
    bytes.reserve(static_cast<size_t>(status.st_size));
  uint8_t buffer[65536];
  while (limit == 0 || bytes.size() < limit) {
    size_t wanted = limit == 0 ? sizeof buffer : std::min(sizeof buffer, limit - bytes.size());
    ssize_t got = ::read(descriptor, buffer, wanted);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      error = reason("read", path);
      ::close(descriptor);
      return false;
    }
    if (got == 0) break;
    bytes.insert(bytes.end(), buffer, buffer + got);
  }
  ::close(descriptor);
  return true;
}

NewFile write_new_host_file(const std::string& path, const std::vector<uint8_t>& bytes, unsigned mode,
                            std::string& error) {
  int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
  if (descriptor < 0 && errno == EEXIST) return NewFile::exists;
  if (descriptor < 0) {
    error = reason("create", path);
    return NewFile::failed;
  }
  bool written = write_all(descriptor, bytes.data(), bytes.size());
  if (!written) error = reason("write", path);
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
