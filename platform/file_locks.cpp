/*
 * Takes, changes and drops whole-file locks through Linux open file description locks, and
 * searches /proc for the process that holds one. A request never blocks in the kernel:
 * lock_descriptor tries, sleeps and tries again until its deadline. The search compares the lock
 * lines of each process's descriptors with the file's device and inode, so it finds only what this
 * process may read.
 */
#include "platform/file_locks.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <thread>

#include "platform/dos_files.h"

namespace {

bool set_lock(int host, short type) {
  // Zeroing also clears l_pid, which the kernel requires to be 0 for this kind of lock.
  struct flock lock = {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;  // l_start 0, l_len 0: the whole file, however long it grows
  while (fcntl(host, F_OFD_SETLK, &lock) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

// The lock lines of /proc/PID/fdinfo/FD name the file as MAJOR:MINOR:INODE,
// the device numbers in two-digit hexadecimal.
std::string file_identity(const struct stat& info) {
  char text[64];
  // The spaces at both ends keep inode 12 from matching inside 123.
  std::snprintf(text, sizeof text, " %02x:%02x:%lu ", major(info.st_dev), minor(info.st_dev),
                static_cast<unsigned long>(info.st_ino));
  return text;
}

bool holds_lock_on(const std::string& fdinfo, const std::string& identity) {
  std::ifstream in(fdinfo);
  for (std::string line; std::getline(in, line);) {
    // The added space lets the identity match at the end of a line too.
    if (line.rfind("lock:", 0) == 0 && (line + " ").find(identity) != std::string::npos)
      return true;
  }
  return false;
}

bool is_number(const char* text) {
  if (!*text) return false;
  for (; *text; ++text)
    if (*text < '0' || *text > '9') return false;
  return true;
}

// Whether process `pid` holds a lock on the file through a descriptor other
// than `own` (of this process).
bool process_holds_lock(const std::string& pid, const std::string& identity, int own) {
  std::string fds = "/proc/" + pid + "/fdinfo";
  DIR* listing = opendir(fds.c_str());
  if (!listing) return false;
  bool found = false;
  bool self = pid == std::to_string(getpid());
  while (dirent* entry = readdir(listing)) {
    if (!is_number(entry->d_name)) continue;
    // Descriptor numbers mean something only within their process, so `own` is skipped for this
    // process alone. Its other descriptors still count as holders.
    if (self && std::stoi(entry->d_name) == own) continue;
    if (holds_lock_on(fds + "/" + entry->d_name, identity)) {
      found = true;
      break;
    }
  }
  closedir(listing);
  return found;
}

}  // namespace

bool lock_file(int16_t handle, FileLock kind, int wait_milliseconds) {
  return lock_descriptor(dos_host_descriptor(handle), kind, wait_milliseconds);
}

bool lock_descriptor(int host, FileLock kind, int wait_milliseconds) {
  if (host < 0) return false;
  short type = kind == FileLock::shared ? F_RDLCK : F_WRLCK;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(wait_milliseconds);
  auto pause = std::chrono::milliseconds(1);
  for (;;) {
    if (set_lock(host, type)) return true;
    if (errno != EAGAIN && errno != EACCES) return false;  // EBADF: not open for writing
    auto now = std::chrono::steady_clock::now();
    // Checked after an attempt, so a wait of 0 still tries exactly once.
    if (now >= deadline) return false;
    std::this_thread::sleep_for(
        std::min<std::chrono::steady_clock::duration>(pause, deadline - now));
    // The pauses run 1, 2, 4, 8, 16, 32 and then 50 milliseconds, each cut to the time left.
    pause = std::min(pause * 2, std::chrono::milliseconds(50));
  }
}

void unlock_file(int16_t handle) {
  int host = dos_host_descriptor(handle);
  if (host >= 0) set_lock(host, F_UNLCK);
}

LockHolder lock_holder(int16_t handle) {
  return descriptor_lock_holder(dos_host_descriptor(handle));
}

LockHolder descriptor_lock_holder(int host) {
  LockHolder holder;
  struct stat info;
  if (host < 0 || fstat(host, &info) != 0) return holder;
  std::string identity = file_identity(info);
  DIR* processes = opendir("/proc");
  if (!processes) return holder;
  while (dirent* entry = readdir(processes)) {
    // The first process found is reported, even when several share the lock.
    if (!is_number(entry->d_name) || !process_holds_lock(entry->d_name, identity, host)) continue;
    holder.process = std::stoi(entry->d_name);
    // If the name cannot be read, program stays empty and the process number still stands.
    std::ifstream(std::string("/proc/") + entry->d_name + "/comm") >> holder.program;
    break;
  }
  closedir(processes);
  return holder;
}

std::string lock_holder_text(const LockHolder& holder) {
  if (holder.process == 0) return "another process";
  std::string text = "process " + std::to_string(holder.process);
  return holder.program.empty() ? text : text + " (" + holder.program + ")";
}
