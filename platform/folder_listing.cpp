#include "platform/folder_listing.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <set>
#include <unordered_map>

namespace {

// The changes of a folder's entries that a listing follows, and the notices
// that end it: the folder itself deleted, moved or unmounted, or its watch
// ended.
constexpr uint32_t entry_changes = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO;
constexpr uint32_t watched = entry_changes | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
constexpr uint32_t folder_gone = IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT | IN_IGNORED;

// Past this many folders every listing is dropped and the watching starts
// afresh, so that a program looking in ever new folders stays bounded.
constexpr size_t max_listings = 64;

std::string folded(const std::string& name) {
  std::string key = name;
  for (char& c : key) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return key;
}

// The names of one folder, by their case-folded form; each set is in byte order.
using Names = std::unordered_map<std::string, std::set<std::string>>;

void add_name(Names& names, const std::string& name) { names[folded(name)].insert(name); }

void remove_name(Names& names, const std::string& name) {
  auto found = names.find(folded(name));
  if (found == names.end()) return;
  found->second.erase(name);
  if (found->second.empty()) names.erase(found);
}

std::optional<std::string> match(const Names& names, const std::string& name) {
  auto found = names.find(folded(name));
  if (found == names.end()) return std::nullopt;
  if (found->second.count(name)) return name;
  return *found->second.begin();
}

bool read_names(const std::string& folder, Names& names) {
  DIR* listing = opendir(folder.c_str());
  if (!listing) return false;
  while (dirent* entry = readdir(listing)) add_name(names, entry->d_name);
  closedir(listing);
  return true;
}

struct Identity {
  dev_t device = 0;
  ino_t inode = 0;
  bool operator==(const Identity&) const = default;
};

std::optional<Identity> identity_of(const std::string& folder) {
  struct stat info;
  if (stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return std::nullopt;
  return Identity{info.st_dev, info.st_ino};
}

// A folder's names as read once, with the notices since applied.
struct Listing {
  Identity folder;
  Names names;
};

class Listings {
 public:
  std::optional<std::string> find(const std::string& folder, const std::string& name) {
    take_notices();
    std::optional<Identity> identity = identity_of(folder);
    if (!identity) return std::nullopt;
    if (const Listing* listing = current(folder, *identity)) return match(listing->names, name);
    if (const Listing* listing = read_and_watch(folder, *identity)) return match(listing->names, name);
    Names names;  // no notices for this folder: read it for this lookup only
    if (!read_names(folder, names)) return std::nullopt;
    return match(names, name);
  }

 private:
  void start() {
    if (notices_ < 0) notices_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  }

  void restart() {
    if (notices_ >= 0) close(notices_);
    notices_ = -1;
    watch_of_.clear();
    listings_.clear();
    start();
  }

  // Applies every notice the kernel holds; a read that left room for more
  // took them all. A lost notice (the kernel's queue ran over) leaves no
  // listing to trust.
  void take_notices() {
    if (notices_ < 0) return;
    alignas(inotify_event) char buffer[16384];
    constexpr ssize_t room_for_more = sizeof buffer - sizeof(inotify_event) - NAME_MAX - 1;
    for (;;) {
      ssize_t got = read(notices_, buffer, sizeof buffer);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) return;
      for (ssize_t at = 0; at < got;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        if (event->mask & IN_Q_OVERFLOW) {
          restart();
          return;
        }
        apply(*event);
      }
      if (got <= room_for_more) return;
    }
  }

  void apply(const inotify_event& event) {
    auto found = listings_.find(event.wd);
    if (found == listings_.end()) return;
    if (event.mask & folder_gone) {
      // The folder went or moved: its watch ends and its path is looked up afresh.
      listings_.erase(found);
      if (!(event.mask & IN_IGNORED)) inotify_rm_watch(notices_, event.wd);
      return;
    }
    if (event.len == 0) return;
    if (event.mask & (IN_CREATE | IN_MOVED_TO)) add_name(found->second.names, event.name);
    if (event.mask & (IN_DELETE | IN_MOVED_FROM)) remove_name(found->second.names, event.name);
  }

  const Listing* current(const std::string& folder, const Identity& identity) const {
    auto watch = watch_of_.find(folder);
    if (watch == watch_of_.end()) return nullptr;
    auto listing = listings_.find(watch->second);
    if (listing == listings_.end() || !(listing->second.folder == identity)) return nullptr;
    return &listing->second;
  }

  // Watches the folder, then reads it: a change made in between shows in the
  // listing and comes again as a notice, which then changes nothing.
  const Listing* read_and_watch(const std::string& folder, const Identity& identity) {
    if (listings_.size() >= max_listings || watch_of_.size() >= max_listings) restart();
    start();
    if (notices_ < 0) return nullptr;
    int watch = inotify_add_watch(notices_, folder.c_str(), watched);
    if (watch < 0) return nullptr;
    watch_of_[folder] = watch;
    auto known = listings_.find(watch);
    if (known != listings_.end() && known->second.folder == identity) return &known->second;
    Listing listing{identity, {}};
    // A folder swapped for another while it was read keeps no listing.
    if (!read_names(folder, listing.names) || identity_of(folder) != identity) {
      listings_.erase(watch);
      watch_of_.erase(folder);
      inotify_rm_watch(notices_, watch);
      return nullptr;
    }
    return &(listings_[watch] = std::move(listing));
  }

  int notices_ = -1;
  std::unordered_map<std::string, int> watch_of_;  // folder path -> watch
  std::unordered_map<int, Listing> listings_;      // watch -> the folder's listing
};

Listings& listings() {
  static Listings& state = *new Listings;  // lives to the very end of the program
  return state;
}

}  // namespace

std::optional<std::string> find_entry(const std::string& folder, const std::string& name) {
  return listings().find(folder, name);
}
