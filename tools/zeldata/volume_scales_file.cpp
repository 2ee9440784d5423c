/*
 * Reads, edits and writes the text table of volume scales, held in memory as a map keyed by
 * price_file_key of the ticker. Readers turn the bytes into the map with parse_scales; writers go
 * through change_scales_file, which locks the file, loads it, lets a callback edit the map and
 * puts scales_image of the result in place. A pending entry carries two scales and a hash, and
 * scale_for_bytes chooses between them from the price file's bytes. CachedVolumeScales runs the
 * same change with a loader of its own, so bytes it has already parsed are not parsed again.
 */
#include "tools/zeldata/volume_scales_file.h"

#include <sys/stat.h>

#include <charconv>
#include <cstdio>
#include <optional>

#include "engine/price_file.h"
#include "platform/dos_files.h"
#include "tools/zeldata/data_folder.h"
#include "tools/zeldata/host_files.h"
#include "tools/zeldata/price_file_owners.h"

namespace {

std::optional<std::string> scales_path() { return host_path(data_file(volume_scales_name)); }

// from_chars refuses a leading blank or sign for an unsigned number and reports overflow as an
// error. The check of the end pointer refuses trailing characters, so "12x" fails instead of
// giving 12.
bool read_number(std::string_view text, uint64_t& number, int base) {
  if (text.empty()) return false;
  std::from_chars_result end = std::from_chars(text.data(), text.data() + text.size(), number, base);
  return end.ec == std::errc() && end.ptr == text.data() + text.size();
}

// Empty fields are kept: "IBM  5" with two blanks gives three fields and an empty line gives one,
// so parse_entry refuses both by their count.
std::vector<std::string_view> fields_of(std::string_view line) {
  std::vector<std::string_view> fields;
  size_t start = 0;
  for (;;) {
    size_t blank = line.find(' ', start);
    fields.push_back(line.substr(start, blank == std::string_view::npos ? blank : blank - start));
    if (blank == std::string_view::npos) return fields;
    start = blank + 1;
  }
}

bool parse_entry(std::string_view line, VolumeScaleEntry& entry) {
  std::vector<std::string_view> fields = fields_of(line);
  if (fields.size() != 2 && fields.size() != 4) return false;
  entry.ticker = std::string(fields[0]);
  // A ticker without a key would have no place in the map. A scale of 0 is refused because 0
  // stands for "no scale kept" in old_scale and in the result of scale_for_bytes.
  if (price_file_key(entry.ticker).empty() || !read_number(fields[1], entry.scale, 10) || entry.scale == 0)
    return false;
  entry.pending = fields.size() == 4;
  return !entry.pending ||
         (read_number(fields[2], entry.old_scale, 10) && fields[3].size() == 16 &&
          read_number(fields[3], entry.hash, 16));
}

bool parse_scales(const std::vector<uint8_t>& bytes, const std::string& path, VolumeScaleEntries& entries,
                  std::string& error) {
  entries.clear();
  std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  int line_number = 0;
  // Empty bytes give no pass through the loop, so they are a valid table without entries.
  for (size_t start = 0; start < text.size();) {
    ++line_number;
    size_t end = text.find('\n', start);
    VolumeScaleEntry entry;
    // The last line needs its line feed too: a file cut off inside a line is refused rather than
    // read with a shortened number.
    if (end == std::string_view::npos || !parse_entry(text.substr(start, end - start), entry)) {
      error = path + ", line " + std::to_string(line_number) +
              ": not a line of volume scales (TICKER SCALE); mend or delete the line, and import the "
              "security again";
      return false;
    }
    // Where two lines have tickers with the same key, the later one stays.
    entries[price_file_key(entry.ticker)] = entry;
    start = end + 1;
  }
  return true;
}

std::vector<uint8_t> scales_image(const VolumeScaleEntries& entries) {
  std::string text;
  for (const auto& [key, entry] : entries) {
    text += entry.ticker + " " + std::to_string(entry.scale);
    if (entry.pending) {
      // Sixteen digits and the terminating null. The zero padding matters, since parse_entry
      // refuses a hash of any other length.
      char hash[17];
      std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(entry.hash));
      text += " " + std::to_string(entry.old_scale) + " " + hash;
    }
    text += "\n";
  }
  return {text.begin(), text.end()};
}

// A change of the file under its exclusive lock: `load` makes `entries`
// from the locked bytes (none where there is no file), `change` edits them,
// and `image` is what the file then holds. As the price files change, a new
// file is put in place only where no other run made one meanwhile, and is
// else made again from that one.
template <class Load>
bool change_scales_file(Load load, const std::function<bool(VolumeScaleEntries&)>& change,
                        VolumeScaleEntries& entries, std::vector<uint8_t>& image, std::string& error) {
  std::optional<std::string> path = scales_path();
  if (!path) {
    error = std::string("cannot name ") + volume_scales_name;
    return false;
  }
  for (;;) {
    HostFileLock lock;
    if (!lock.lock(*path, error)) return false;
    std::vector<uint8_t> bytes;
    if (lock.existed() && !lock.read(bytes, error)) return false;
    if (!load(bytes, *path, entries, error)) return false;
    // Without an edit nothing is written, and the image is the file as it was read.
    if (!change(entries)) {
      image = std::move(bytes);
      return true;
    }
    image = scales_image(entries);
    if (lock.existed()) return replace_host_file(*path, image, 0644, error);
    switch (create_host_file(*path, image, 0644, error)) {
      case NewFile::written: return true;
      // `continue` belongs to the for loop: this pass's lock is destroyed, and the next pass loads
      // the file that the other run made. `change` is then called again on those entries, so it
      // must bear being run more than once.
      case NewFile::exists: continue;
      case NewFile::failed: return false;
    }
  }
}

}  // namespace

uint64_t price_bytes_hash(const std::vector<uint8_t>& bytes) {
  uint64_t hash = 0xcbf29ce484222325ull;
  // The byte goes in before the multiplication (the reverse order is FNV-1), and the product wraps
  // modulo 2^64. Pending entries on disk hold this value, so another hash would make them fall
  // back to old_scale.
  for (uint8_t byte : bytes) hash = (hash ^ byte) * 0x100000001b3ull;
  return hash;
}

// With old_scale 1 and scale 100, a pending entry gives 100 once the bytes hash to entry.hash and
// 1 while the former price file is still there. The bytes do not matter for an entry that is not
// pending.
uint64_t scale_for_bytes(const VolumeScaleEntry& entry, const std::vector<uint8_t>& bytes) {
  if (!entry.pending) return entry.scale;
  return price_bytes_hash(bytes) == entry.hash ? entry.scale : entry.old_scale;
}

bool read_volume_scales(VolumeScaleEntries& entries, std::string& error) {
  entries.clear();
  std::optional<std::string> path = scales_path();
  if (!path) {
    error = std::string("cannot name ") + volume_scales_name;
    return false;
  }
  if (!regular_file_exists(data_file(volume_scales_name))) return true;
  std::vector<uint8_t> bytes;
  return read_host_file(*path, bytes, error) && parse_scales(bytes, *path, entries, error);
}

// The pointer leads into the map: it is void once that entry is erased or the map is cleared or
// destroyed.
const VolumeScaleEntry* find_volume_scale(const VolumeScaleEntries& entries, const std::string& ticker) {
  auto found = entries.find(price_file_key(ticker));
  return found == entries.end() ? nullptr : &found->second;
}

void set_volume_scale(VolumeScaleEntries& entries, const VolumeScaleEntry& entry) {
  entries[price_file_key(entry.ticker)] = entry;
}

bool change_volume_scales(const std::function<bool(VolumeScaleEntries&)>& change, std::string& error) {
  VolumeScaleEntries entries;
  std::vector<uint8_t> image;
  return change_scales_file(parse_scales, change, entries, image, error);
}

bool drop_volume_scale(const std::string& ticker, std::string& error) {
  if (!regular_file_exists(data_file(volume_scales_name))) return true;
  // erase gives 0 for a ticker without an entry; the callback then returns false and the file is
  // not rewritten.
  return change_volume_scales(
      [&](VolumeScaleEntries& entries) { return entries.erase(price_file_key(ticker)) > 0; }, error);
}

bool shown_volume_scale(const std::string& ticker, uint64_t& scale, std::string& error) {
  scale = 1;
  VolumeScaleEntries entries;
  if (!read_volume_scales(entries, error)) return false;
  const VolumeScaleEntry* entry = find_volume_scale(entries, ticker);
  if (!entry) return true;
  std::vector<uint8_t> bytes;
  char file_name[price_file_name_size];
  std::optional<std::string> path;
  // The price file is looked up for a pending entry alone. If it does not exist, `bytes` stays
  // empty and is hashed like any other content.
  if (entry->pending && price_file_name(data_file("").c_str(), ticker.c_str(), file_name) &&
      regular_file_exists(file_name))
    path = host_path(file_name);
  if (path && !read_host_file(*path, bytes, error)) return false;
  uint64_t kept = scale_for_bytes(*entry, bytes);
  scale = kept == 0 ? 1 : kept;
  return true;
}

bool CachedVolumeScales::load(const std::vector<uint8_t>& bytes, const std::string& path, std::string& error) {
  if (have_bytes_ && bytes == bytes_) return true;
  // Cleared before the parse, because parse_scales empties entries_ first and can stop at a bad
  // line with a part of the table in it.
  have_bytes_ = false;
  if (!parse_scales(bytes, path, entries_, error)) return false;
  bytes_ = bytes;
  have_bytes_ = true;
  return true;
}

bool CachedVolumeScales::refresh(std::string& error) {
  std::optional<std::string> path = scales_path();
  if (!path) {
    error = std::string("cannot name ") + volume_scales_name;
    return false;
  }
  struct stat status {};
  bool exists = ::stat(path->c_str(), &status) == 0;
  int64_t changed = static_cast<int64_t>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
  if (known_ && exists == existed_ &&
      (!exists || (status.st_dev == device_ && status.st_ino == inode_ &&
                   static_cast<uint64_t>(status.st_size) == size_ && changed == changed_)))
    return true;
  // The identity was taken before the bytes are read. If another file is put in place in between,
  // the older identity is kept, and the next refresh sees the difference and reads again. A
  // failure below leaves known_ false, with the same effect.
  known_ = false;
  std::vector<uint8_t> bytes;
  if (exists && !read_host_file(*path, bytes, error)) return false;
  if (!load(bytes, *path, error)) return false;
  known_ = true;
  existed_ = exists;
  device_ = status.st_dev;
  inode_ = status.st_ino;
  size_ = static_cast<uint64_t>(status.st_size);
  changed_ = changed;
  return true;
}

bool CachedVolumeScales::change(const std::function<bool(VolumeScaleEntries&)>& change, std::string& error) {
  // The entries are edited in place: they match bytes_ again only once the
  // new file is written.
  known_ = false;
  std::vector<uint8_t> image;
  bool changed = change_scales_file(
      [this](const std::vector<uint8_t>& bytes, const std::string& path, VolumeScaleEntries&,
             std::string& load_error) { return load(bytes, path, load_error); },
      [&](VolumeScaleEntries& entries) {
        // From here entries_ may differ from bytes_. If the change has to start again, load must
        // therefore parse even when the bytes are the same.
        have_bytes_ = false;
        return change(entries);
      },
      entries_, image, error);
  if (!changed) {
    have_bytes_ = false;
    return false;
  }
  // known_ stays false, so the next refresh reads the file once more; load then finds equal bytes
  // and skips the parse.
  bytes_ = std::move(image);
  have_bytes_ = true;
  return true;
}
