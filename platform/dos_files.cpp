/*
 * Turns DOS names and handle numbers into calls on host files. A name goes through translate,
 * which picks the drive's folder and matches each folder component to an existing entry; the last
 * component is matched by the operation itself. Opening stores the host descriptor in a shared
 * table and hands out a slot number, which the handle operations look up again with file_of. The
 * drive map, current drive and open-file table live in one object behind dos(), with no locking,
 * so calls from several threads need outside ordering. Host errors return as DOS codes, mostly
 * through dos_error.
 */
#include "platform/dos_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/folder_listing.h"

namespace {

constexpr int first_handle = 5;  // 0 to 4 are the standard devices on DOS
constexpr int max_open_files = 250;

// An open file: its host descriptor (-1 for a free slot) and the DOS file
// position. The position is kept here and every transfer is a positioned one,
// so that moving the position costs no host call.
struct OpenFile {
  int host = -1;
  // Wider than the 31-bit range dos_seek allows, so adding a transfer of up to 65535 bytes near
  // the top cannot overflow.
  int64_t position = 0;
};

// The DOS side of the virtual PC: its drive map and its table of open files.
struct DosState {
  std::array<std::string, 26> drive_folders;  // empty: the current folder
  char current = 'C';
  std::array<OpenFile, max_open_files> files;
};

// Built at the first call, so it is ready even for code that runs during static initialisation.
DosState& dos() {
  static DosState state;
  return state;
}

using Components = std::vector<std::string>;

bool is_separator(char c) { return c == '\\' || c == '/'; }

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Resolves links, "." and ".." so that the result can be compared as text with current_folder. A
// path that does not resolve is kept as given.
std::string real_folder(const std::string& path) {
  char resolved[PATH_MAX];
  return realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}

// The host's current folder; the kernel gives it without links, "." or "..".
std::string current_folder() {
  char buffer[PATH_MAX];
  return getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string(".");
}

// Adds a separator only where one is lacking, so the root "/" with part "ZEL" gives "/ZEL" and not
// "//ZEL".
std::string join(const std::string& root, const Components& parts) {
  std::string path = root;
  for (const std::string& part : parts) {
    if (path.empty() || path.back() != '/') path += '/';
    path += part;
  }
  return path;
}

// The components of `path` below `root`, or nothing when it lies outside.
std::optional<Components> below(const std::string& root, const std::string& path) {
  // The closing slash keeps a sibling out: with root "/home/pc", the path "/home/pc2" shares the
  // leading text but is not below it.
  std::string prefix = root.back() == '/' ? root : root + '/';
  if (path == root) return Components{};
  if (path.compare(0, prefix.size(), prefix) != 0) return std::nullopt;
  Components parts;
  std::string rest = path.substr(prefix.size());
  size_t start = 0;
  // Running up to and including rest.size() takes in the final component; empty pieces from
  // doubled slashes are dropped.
  while (start <= rest.size()) {
    size_t end = rest.find('/', start);
    if (end == std::string::npos) end = rest.size();
    if (end > start) parts.push_back(rest.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

// The entry of `folder` that `name` stands for: the exact name when it
// exists, else the first case-blind match in byte order, else `name` itself.
std::string match_entry(const std::string& folder, const std::string& name) {
  return find_entry(folder, name).value_or(name);
}

// A DOS name split into the host folder it lies in and its last component
// (empty when the name ends at a folder).
struct Translated {
  std::string folder;
  std::string last;
};

// Resolves all but the last component. With C: mapped to "/home/pc", "C:\ZEL\DATA\IBM.DAT" gives
// folder "/home/pc/ZEL/DATA" (in the case found on the host) and last "IBM.DAT". The last part
// stays unmatched, because it may be a wildcard or a new file. Gives nothing for an empty name or
// one that climbs above the root.
std::optional<Translated> translate(const std::string& name) {
  if (name.empty()) return std::nullopt;
  std::string rest = name;
  bool has_drive = name.size() >= 2 && name[1] == ':' && upper(name[0]) >= 'A' && upper(name[0]) <= 'Z';
  char drive = has_drive ? upper(name[0]) : dos().current;
  if (has_drive) rest = name.substr(2);
  const std::string& mapped = dos().drive_folders[drive - 'A'];
  const bool relative = rest.empty() || !is_separator(rest[0]);
  // The current folder is asked for only when the answer matters; a rooted name on a mapped drive
  // saves the host call.
  std::string here = mapped.empty() || relative ? current_folder() : std::string();
  std::string root = mapped.empty() ? here : mapped;
  Components parts;
  // A relative name starts from the current folder when that lies inside the drive's folder.
  // Otherwise a name with a drive letter starts at the drive's top, and one without makes the
  // current folder its root, which ".." then cannot leave.
  if (relative) {
    std::optional<Components> inside = below(root, here);
    if (inside) {
      parts = *inside;
    } else if (!has_drive) {
      root = here;
    }
  }
  Components tokens;
  size_t start = 0;
  while (start <= rest.size()) {
    size_t end = start;
    while (end < rest.size() && !is_separator(rest[end])) ++end;
    tokens.push_back(rest.substr(start, end - start));
    start = end + 1;
  }
  std::string last = tokens.back();
  tokens.pop_back();
  // A final "." or ".." names a folder, not an entry, so it joins the folder components and leaves
  // last empty, just as a trailing separator does.
  if (last == "." || last == "..") {
    tokens.push_back(last);
    last.clear();
  }
  for (const std::string& token : tokens) {
    if (token.empty() || token == ".") continue;
    if (token == "..") {
      // Refusing here, rather than staying at the root, makes the whole name invalid.
      if (parts.empty()) return std::nullopt;
      parts.pop_back();
      continue;
    }
    // Matching needs the host spelling of the folders before it, so components are resolved from
    // left to right. A later ".." removes this component as text, without following a link it may
    // be.
    parts.push_back(match_entry(join(root, parts), token));
  }
  return Translated{join(root, parts), last};
}

bool is_folder(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// A failed host call as a DOS error; `folder` tells "file" from "path" not found.
int16_t dos_error(int error, const std::string& folder) {
  switch (error) {
    case ENOENT:
      return is_folder(folder) ? dos_file_not_found : dos_path_not_found;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return dos_path_not_found;
    case EMFILE:
    case ENFILE:
      return dos_too_many_open_files;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
      return dos_access_denied;
    case EEXIST:
      return dos_file_exists;
    default:
      return dos_general_failure;
  }
}

// Takes ownership of the descriptor: it goes into the lowest free slot, or is closed when the
// table is full. Slot 0 becomes handle 5 and slot 249 handle 254.
int16_t take_handle(int host) {
  std::array<OpenFile, max_open_files>& files = dos().files;
  for (int i = 0; i < max_open_files; ++i) {
    if (files[i].host < 0) {
      files[i] = OpenFile{host, 0};
      return static_cast<int16_t>(first_handle + i);
    }
  }
  close(host);
  return dos_too_many_open_files;
}

// The gate for every handle operation: a number outside the table or a free slot gives null. The
// pointer leads into the table itself, so changes to the position last.
OpenFile* file_of(int16_t handle) {
  int slot = handle - first_handle;
  if (slot < 0 || slot >= max_open_files) return nullptr;
  OpenFile& file = dos().files[slot];
  return file.host >= 0 ? &file : nullptr;
}

// Runs a host call on the entry that `where` names: on the exact name first,
// which needs nothing more when that entry exists, and only when it is not
// there on the entry the name stands for case-blind. Returns what the last
// call returned, errno telling why it failed.
template <class HostCall>
int on_entry(const Translated& where, HostCall call) {
  int result = call(join(where.folder, {where.last}));
  if (result >= 0 || errno != ENOENT) return result;
  std::optional<std::string> entry = find_entry(where.folder, where.last);
  // The lookup may have changed errno, so it is set again for the caller to translate. A second
  // try under the same name would gain nothing.
  if (!entry || *entry == where.last) {
    errno = ENOENT;
    return result;
  }
  return call(join(where.folder, {*entry}));
}

// A folder opens only for reading; opened so, it is refused here.
bool is_open_folder(int host) {
  struct stat info;
  return fstat(host, &info) != 0 || S_ISDIR(info.st_mode);
}

// Shared by open and both creates. A name that ends at a folder is refused as access denied before
// the host is called.
int16_t open_host(const char* dos_name, int flags, unsigned permission) {
  std::optional<Translated> where = translate(dos_name ? dos_name : "");
  if (!where) return dos_path_not_found;
  if (where->last.empty()) return dos_access_denied;
  int host;
  if (flags & O_CREAT) {
    // Creation must look for a case-blind match first: with "ibm.dat" present, opening "IBM.DAT"
    // directly would make a second file. For the same reason O_EXCL then refuses a name that
    // differs only in case.
    std::string path = join(where->folder, {match_entry(where->folder, where->last)});
    host = open(path.c_str(), flags | O_CLOEXEC, permission);
  } else {
    host = on_entry(*where, [flags](const std::string& path) { return open(path.c_str(), flags | O_CLOEXEC); });
  }
  if (host < 0) return dos_error(errno, where->folder);
  // The host refuses to open a folder for writing but allows it for reading, so only that mode
  // needs the check.
  if ((flags & O_ACCMODE) == O_RDONLY && is_open_folder(host)) {
    close(host);
    return dos_access_denied;
  }
  return take_handle(host);
}

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Case-blind wildcard match: * any run of characters, ? any one character.
bool wildcard_match(const char* pattern, const char* name) {
  const char* star = nullptr;
  const char* resume = nullptr;
  while (*name) {
    if (*pattern == '*') {
      // Remembers the latest star and where its run began. On a later mismatch the run grows by
      // one character and matching resumes after the star: "*.D" on "A.B.D" first tries ".B",
      // fails, and goes on to ".D". Earlier stars need no second look.
      star = pattern++;
      resume = name;
    } else if (*pattern && (*pattern == '?' || lower(*pattern) == lower(*name))) {
      ++pattern;
      ++name;
    } else if (star) {
      pattern = star + 1;
      name = ++resume;
    } else {
      return false;
    }
  }
  while (*pattern == '*') ++pattern;
  return *pattern == 0;
}

bool dos_match(const std::string& pattern, const std::string& name) {
  if (wildcard_match(pattern.c_str(), name.c_str())) return true;
  // "X.*" also names X without an extension, as on DOS.
  bool any_extension = pattern.size() >= 2 && pattern.compare(pattern.size() - 2, 2, ".*") == 0;
  return any_extension && name.find('.') == std::string::npos &&
         wildcard_match(pattern.substr(0, pattern.size() - 2).c_str(), name.c_str());
}

}  // namespace

void set_drive_folder(char drive, const std::string& folder) {
  char letter = upper(drive);
  if (letter < 'A' || letter > 'Z') return;
  // Stored in resolved form because translate compares it with the link-free current folder. An
  // empty folder unmaps the drive.
  dos().drive_folders[letter - 'A'] = folder.empty() ? folder : real_folder(folder);
}

// The current drive letter and the open files stay as they are.
void clear_drive_folders() {
  for (std::string& folder : dos().drive_folders) folder.clear();
}

void set_current_drive(char drive) {
  char letter = upper(drive);
  if (letter >= 'A' && letter <= 'Z') dos().current = letter;
}

char current_drive() { return dos().current; }

// The path need not exist: a last component without a match is used as given.
std::optional<std::string> host_path(const std::string& dos_name) {
  std::optional<Translated> where = translate(dos_name);
  if (!where) return std::nullopt;
  if (where->last.empty()) return where->folder;
  return join(where->folder, {match_entry(where->folder, where->last)});
}

int16_t dos_open(const char* dos_name, DosAccess access) {
  int flags = access == DosAccess::read_only    ? O_RDONLY
              : access == DosAccess::write_only ? O_WRONLY
                                                : O_RDWR;
  return open_host(dos_name, flags, 0);
}

int16_t dos_create(const char* dos_name, unsigned permission) {
  return open_host(dos_name, O_RDWR | O_CREAT | O_TRUNC, permission);
}

int16_t dos_create_new(const char* dos_name, unsigned permission) {
  return open_host(dos_name, O_RDWR | O_CREAT | O_EXCL, permission);
}

// The slot is freed before the host close, so the handle is gone even when that close reports an
// error.
int16_t dos_close(int16_t handle) {
  OpenFile* file = file_of(handle);
  if (!file) return dos_invalid_handle;
  int host = file->host;
  *file = OpenFile{};
  return close(host) == 0 ? 0 : dos_general_failure;
}

int32_t dos_seek(int16_t handle, int32_t offset, DosSeek origin) {
  OpenFile* file = file_of(handle);
  if (!file) return dos_invalid_handle;
  int64_t base = 0;
  if (origin == DosSeek::from_current) base = file->position;
  // The size is asked for each time, since other handles or programs may have changed it.
  if (origin == DosSeek::from_end) {
    struct stat info;
    if (fstat(file->host, &info) != 0) return dos_general_failure;
    base = info.st_size;
  }
  // A refused seek leaves the position where it was.
  int64_t position = base + offset;
  // The result shares its type with the negative error codes, so positions stop at INT32_MAX. A
  // position past the end of the file is allowed.
  if (position < 0 || position > INT32_MAX) return dos_general_failure;
  file->position = position;
  return static_cast<int32_t>(position);
}

int32_t dos_read(int16_t handle, void* buffer, uint16_t count) {
  OpenFile* file = file_of(handle);
  if (!file) return -1;
  auto* bytes = static_cast<char*>(buffer);
  int32_t done = 0;
  bool failed = false;
  while (done < count) {
    const int32_t wanted = count - done;
    ssize_t got = pread(file->host, bytes + done, static_cast<size_t>(wanted), file->position + done);
    if (got < 0 && errno == EINTR) continue;
    failed = got < 0;
    if (got <= 0) break;
    done += static_cast<int32_t>(got);
    if (got < wanted) break;  // a short read of a file has met its end
  }
  // Moves by what was really read. An error after some bytes still returns those bytes, so -1
  // means that nothing was read.
  file->position += done;
  return failed && done == 0 ? -1 : done;
}

int32_t dos_write(int16_t handle, const void* buffer, uint16_t count) {
  OpenFile* file = file_of(handle);
  if (!file) return -1;
  const auto* bytes = static_cast<const char*>(buffer);
  int32_t done = 0;
  // Goes on after a partial write. If a later piece fails, the smaller count is returned, so
  // callers must compare it with the count they asked for.
  while (done < count) {
    ssize_t put = pwrite(file->host, bytes + done, count - done, file->position + done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) break;
    done += static_cast<int32_t>(put);
  }
  file->position += done;
  return done > 0 || count == 0 ? done : -1;
}

int16_t dos_delete(const char* dos_name) {
  std::optional<Translated> where = translate(dos_name ? dos_name : "");
  if (!where) return dos_path_not_found;
  if (where->last.empty()) return dos_access_denied;
  // The host does not unlink folders; its refusal comes back as access denied.
  int result = on_entry(*where, [](const std::string& path) { return unlink(path.c_str()); });
  return result == 0 ? 0 : dos_error(errno, where->folder);
}

// Results are positive here, unlike the DosError codes. Names that cannot be translated count as a
// missing folder, and wildcards work in the last component only.
int16_t dos_find_first(const char* dos_name, uint16_t attributes) {
  std::optional<Translated> where = translate(dos_name ? dos_name : "");
  if (!where || !is_folder(where->folder)) return 3;
  DIR* listing = opendir(where->folder.c_str());
  if (!listing) return 3;
  bool found = false;
  while (dirent* entry = readdir(listing)) {
    std::string name = entry->d_name;
    if (name == "." || name == ".." || !dos_match(where->last, name)) continue;
    if (name[0] == '.' && !(attributes & dos_attribute_hidden)) continue;
    // The check follows links, so a link to a folder counts as a folder.
    if (is_folder(join(where->folder, {name})) && !(attributes & dos_attribute_directory)) continue;
    found = true;
    break;
  }
  closedir(listing);
  return found ? 0 : 2;
}

namespace {

bool commits_reach_disk = true;

}  // namespace

void set_disk_commits(bool on) { commits_reach_disk = on; }

bool disk_commits() { return commits_reach_disk; }

// The handle is checked before the switch, so a bad one is reported even with commits off. The
// name's entry in its folder is a separate matter, left to dos_commit_folder.
int16_t dos_commit(int16_t handle) {
  OpenFile* file = file_of(handle);
  if (!file) return dos_invalid_handle;
  if (!commits_reach_disk) return 0;
  return fdatasync(file->host) == 0 ? 0 : dos_general_failure;
}

int16_t dos_commit_folder(const char* dos_name) {
  std::optional<Translated> where = translate(dos_name ? dos_name : "");
  if (!where) return dos_path_not_found;
  if (!commits_reach_disk) return 0;
  // Entries of a folder are flushed through a descriptor of the folder itself, which the host
  // opens for reading only.
  int folder = open(where->folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0) return dos_error(errno, where->folder);
  int synced = fsync(folder);
  close(folder);
  return synced == 0 ? 0 : dos_general_failure;
}

// The handle's position does not move; after a cut it may lie past the end, where reads return 0.
int16_t dos_set_size(int16_t handle, int32_t size) {
  OpenFile* file = file_of(handle);
  if (!file) return dos_invalid_handle;
  if (size < 0) return dos_general_failure;
  return ftruncate(file->host, size) == 0 ? 0 : dos_error(errno, "");
}

bool dos_handle_writable(int16_t handle) {
  OpenFile* file = file_of(handle);
  int flags = file ? fcntl(file->host, F_GETFL) : -1;
  // The access mode is a field of values, with O_RDONLY as 0, so it must be masked and compared,
  // not tested as a bit.
  return flags >= 0 && (flags & O_ACCMODE) != O_RDONLY;
}

// The table keeps ownership. Closing the descriptor elsewhere would leave the slot holding a
// number the host may give to another file.
int dos_host_descriptor(int16_t handle) {
  OpenFile* file = file_of(handle);
  return file ? file->host : -1;
}

// Compares device and inode together, as inode numbers are unique only within one file system.
bool dos_names_open_file(const char* dos_name, int16_t handle) {
  OpenFile* file = file_of(handle);
  std::optional<std::string> path = host_path(dos_name ? dos_name : "");
  struct stat open_info, named_info;
  return file && path && fstat(file->host, &open_info) == 0 &&
         stat(path->c_str(), &named_info) == 0 && open_info.st_dev == named_info.st_dev &&
         open_info.st_ino == named_info.st_ino;
}

// The target is matched case-blind, so an entry differing only in case is the one replaced.
// Handles open on the replaced file still reach the old contents. A rename across file systems
// fails.
int16_t dos_replace(const char* from, const char* to) {
  std::optional<std::string> source = host_path(from ? from : "");
  std::optional<std::string> target = host_path(to ? to : "");
  if (!source || !target) return dos_path_not_found;
  if (std::rename(source->c_str(), target->c_str()) == 0) return 0;
  return dos_error(errno, "");
}
