#include "platform/printer_ports.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

#include "platform/pdf_printout.h"
#include "platform/printer_pages.h"
#include "platform/register_pairs.h"

extern char** environ;

namespace {

constexpr uint8_t status_ready = 0x90;
constexpr uint8_t status_io_error = 0x08;
constexpr uint8_t status_not_ready_bits = 0x29;  // I/O error, out of paper, time-out

enum class Destination { memory, file, command, pdf };

struct PrinterPort {
  Destination kind = Destination::memory;
  std::string target;  // the file path or the command
  std::string bytes;   // what a memory or PDF port kept
  int fd = -1;         // the open file, or the pipe to the command
  std::string pending;  // bytes for the file or the command not yet written
  pid_t child = -1;
  std::FILE* child_errors = nullptr;
  std::string failure;  // why the destination stopped taking bytes
  long lost = 0;        // bytes not taken because of that failure
  uint8_t forced_status = 0;
};

std::array<PrinterPort, 3>& ports() {
  static std::array<PrinterPort, 3>& p = *new std::array<PrinterPort, 3>;
  return p;
}

PrinterPort* port_at(int port) {
  if (port < 0 || port > 2) return nullptr;
  return &ports()[port];
}

void open_file(PrinterPort& p) {
  p.fd = open(p.target.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (p.fd < 0) p.failure = "cannot open \"" + p.target + "\": " + std::strerror(errno);
}

void start_command(PrinterPort& p) {
  int pipe_ends[2];
  if (pipe2(pipe_ends, O_CLOEXEC) != 0) {
    p.failure = std::string("cannot make a pipe: ") + std::strerror(errno);
    return;
  }
  // A command that ends early must give a write error, not end this process.
  std::signal(SIGPIPE, SIG_IGN);
  p.child_errors = std::tmpfile();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe_ends[0], 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  if (p.child_errors) posix_spawn_file_actions_adddup2(&actions, fileno(p.child_errors), 2);
  std::string shell = "/bin/sh", dash_c = "-c";
  char* argv[] = {shell.data(), dash_c.data(), p.target.data(), nullptr};
  int error = posix_spawn(&p.child, "/bin/sh", &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(pipe_ends[0]);
  if (error != 0) {
    close(pipe_ends[1]);
    p.child = -1;
    p.failure = "cannot start \"" + p.target + "\": " + std::strerror(error);
    return;
  }
  p.fd = pipe_ends[1];
}

// Opens the file or starts the command unless that was done or failed.
void make_ready(PrinterPort& p) {
  if (p.kind == Destination::memory || p.kind == Destination::pdf || p.fd >= 0 ||
      !p.failure.empty()) {
    return;
  }
  if (p.kind == Destination::file) open_file(p);
  else start_command(p);
}

// Bytes for a file or a command go out a block at a time: when the block is
// full, at each form feed (a page is complete) and at close. What a failed
// write did not take counts as lost.
constexpr size_t write_block_size = 4096;

void flush_pending(PrinterPort& p) {
  size_t sent = 0;
  while (sent < p.pending.size()) {
    ssize_t written = write(p.fd, p.pending.data() + sent, p.pending.size() - sent);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      p.failure = "writing to \"" + p.target + "\" failed: " + std::strerror(errno);
      p.lost += static_cast<long>(p.pending.size() - sent);
      break;
    }
    sent += static_cast<size_t>(written);
  }
  p.pending.clear();
}

void write_byte(PrinterPort& p, uint8_t byte) {
  if (p.kind == Destination::memory || p.kind == Destination::pdf) {
    p.bytes += static_cast<char>(byte);
    return;
  }
  make_ready(p);
  if (p.fd < 0) {
    ++p.lost;
    return;
  }
  p.pending += static_cast<char>(byte);
  if (byte == '\f' || p.pending.size() >= write_block_size) flush_pending(p);
}

uint8_t status_of(PrinterPort& p) {
  if (p.forced_status) return p.forced_status;
  // A file is opened at the first look, so that a printer check sees whether
  // it can be written; until a byte is lost, every look tries again.
  if (p.kind == Destination::file && p.fd < 0 && p.lost == 0) {
    p.failure.clear();
    open_file(p);
  }
  return p.failure.empty() ? status_ready : status_io_error;
}

std::string command_result(PrinterPort& p) {
  int status = 0;
  while (waitpid(p.child, &status, 0) < 0 && errno == EINTR) {
  }
  p.child = -1;
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return "";
  std::string result = WIFEXITED(status)
                           ? "exit status " + std::to_string(WEXITSTATUS(status))
                           : "ended by signal " + std::to_string(WTERMSIG(status));
  return "the printer command \"" + p.target + "\" failed (" + result + ")";
}

std::string error_output(std::FILE* file) {
  std::string text;
  std::rewind(file);
  char buffer[512];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, n);
  return text;
}

// The PDF of what a PDF port kept, when it printed a page; the bytes go.
void write_pdf(PrinterPort& p) {
  std::vector<PrintedPage> pages = printed_pages(p.bytes);
  p.bytes.clear();
  std::string error;
  if (!pages.empty() && !write_pdf_printout(pages, p.target, error)) {
    p.failure = "cannot write the PDF \"" + p.target + "\": " + error;
  }
}

// Closes the port's destination and reports what failed; false when
// anything sent to it was not delivered.
bool close_port(PrinterPort& p, int number) {
  if (p.kind == Destination::pdf) write_pdf(p);
  if (p.fd >= 0) {
    flush_pending(p);
    // A file system may report a failed write only here.
    if (close(p.fd) != 0 && p.failure.empty()) {
      p.failure = "closing \"" + p.target + "\" failed: " + std::strerror(errno);
    }
  }
  p.fd = -1;
  std::string problems = p.failure;
  if (p.child >= 0) {
    std::string failed = command_result(p);
    if (!failed.empty()) problems += (problems.empty() ? "" : "; ") + failed;
  }
  if (!problems.empty()) {
    std::fprintf(stderr, "LPT%d: %s", number + 1, problems.c_str());
    if (p.lost > 0) std::fprintf(stderr, "; %ld bytes were not printed", p.lost);
    std::fprintf(stderr, "\n");
    if (p.child_errors) std::fputs(error_output(p.child_errors).c_str(), stderr);
  }
  if (p.child_errors) std::fclose(p.child_errors);
  p.child_errors = nullptr;
  p.failure.clear();
  p.lost = 0;
  return problems.empty();
}

}  // namespace

void set_printer_destination(int port, const std::string& destination) {
  PrinterPort* p = port_at(port);
  if (!p) return;
  close_port(*p, port);
  p->bytes.clear();
  if (destination.rfind(pdf_destination_prefix, 0) == 0) {
    p->kind = Destination::pdf;
    p->target = destination.substr(sizeof pdf_destination_prefix - 1);
  } else if (!destination.empty() && destination[0] == '|') {
    p->kind = Destination::command;
    p->target = destination.substr(1);
  } else {
    p->kind = Destination::file;
    p->target = destination;
  }
}

void reset_printers() {
  for (int i = 0; i < 3; ++i) {
    close_port(ports()[i], i);
    ports()[i] = PrinterPort{};
  }
}

void set_printer_status(int port, uint8_t status) {
  if (PrinterPort* p = port_at(port)) p->forced_status = status;
}

uint8_t printer_status_of(int port) {
  PrinterPort* p = port_at(port);
  return p ? status_of(*p) : status_io_error;
}

uint8_t print_byte(int port, uint8_t byte) {
  PrinterPort* p = port_at(port);
  if (!p) return status_io_error;
  uint8_t status = status_of(*p);
  if (status & status_not_ready_bits) {
    if (!p->failure.empty()) ++p->lost;
    return status;
  }
  write_byte(*p, byte);
  return status_of(*p);
}

const std::string& printed_bytes(int port) {
  static const std::string& none = *new std::string;
  PrinterPort* p = port_at(port);
  return p ? p->bytes : none;
}

bool close_printers() {
  bool delivered = true;
  for (int i = 0; i < 3; ++i) delivered = close_port(ports()[i], i) && delivered;
  return delivered;
}

void printer_service(RegisterBlock& r) {
  int port = pair_of(r.dh, r.dl);
  if (!port_at(port)) return;
  switch (byte_of(r.ah)) {
    case 0x00: r.ah = print_byte(port, byte_of(r.al)); break;
    case 0x01:
    case 0x02: r.ah = printer_status_of(port); break;
    default: break;
  }
}
