// The floor of the report benchmark (series_bench.sh): a minimal reader of
// the price files named on its command line, each opened, read with one
// read and closed, as plain POSIX calls. Exit status 1, with a message, when
// a file does not open, read or close.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// Larger than any price file (at most 32,767 blocks of 512 bytes).
char buffer[32767 * 512];

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    int descriptor = open(argv[i], O_RDONLY | O_CLOEXEC);
    if (descriptor < 0 || read(descriptor, buffer, sizeof buffer) < 0 || close(descriptor) != 0) {
      std::fprintf(stderr, "plain_read: %s: %s\n", argv[i], std::strerror(errno));
      return 1;
    }
  }
  return 0;
}
