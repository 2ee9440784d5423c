// VOLSCALE.ZEL, beside the price files of a data folder, keeps the volume
// scale (volume_scale.h) of each security that zeldata wrote or took in.
// The price files and the security list keep their formats: other programs
// do not read this file, and no ticker's price file (a .DAT name) can be it.
//
// Plain text, one line per security, in the order of its price file's name,
// the fields separated by one blank, each line ended by a line feed:
//   TICKER SCALE
//   TICKER SCALE OLD HASH
// TICKER is the security's ticker (a ticker names one price file, matched
// case-blind, as the DOS file layer does); SCALE and OLD are whole numbers,
// SCALE from 1 up, OLD from 0 (0: no scale was kept); HASH is 16 lower-case
// hexadecimal digits. The second form is a change of the price file's scale
// under way: the file holds its volumes at SCALE when the 64-bit FNV-1a hash
// of its bytes is HASH, else still at OLD. It is written before the price file
// is replaced and becomes the first form after, so a run killed at any step
// leaves a file that tells which scale the price file holds.
//
// A change reads, edits and replaces the whole file under its exclusive lock
// (host_files.h); a reader takes the shared lock, so it sees one whole file.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

constexpr char volume_scales_name[] = "VOLSCALE.ZEL";

struct VolumeScaleEntry {
  std::string ticker;
  uint64_t scale = 0;
  bool pending = false;  // the second form: OLD and HASH below
  uint64_t old_scale = 0;
  uint64_t hash = 0;
};

// The entries by price_file_key of their tickers.
using VolumeScaleEntries = std::map<std::string, VolumeScaleEntry>;

// The 64-bit FNV-1a hash of a price file's bytes.
uint64_t price_bytes_hash(const std::vector<uint8_t>& bytes);
// The scale at which a price file of these bytes holds its volumes by the
// entry; 0 when the entry keeps none.
uint64_t scale_for_bytes(const VolumeScaleEntry& entry, const std::vector<uint8_t>& bytes);

// The entries of the data folder in use; no file gives none. false, with
// the reason, when the file cannot be read or a line is not of the format.
[[nodiscard]] bool read_volume_scales(VolumeScaleEntries& entries, std::string& error);
// The entry of `ticker`'s price file, or nullptr.
const VolumeScaleEntry* find_volume_scale(const VolumeScaleEntries& entries, const std::string& ticker);

// Reads the entries under the file's exclusive lock, lets `change` edit
// them and puts the new file in place whole (a file without entries too);
// nothing is written when `change` returns false. false, with the reason,
// when the file cannot be read, locked or written.
[[nodiscard]] bool change_volume_scales(const std::function<bool(VolumeScaleEntries&)>& change,
                                        std::string& error);
// Sets the entry of `ticker` (the first form when `pending` is false).
void set_volume_scale(VolumeScaleEntries& entries, const VolumeScaleEntry& entry);
// Removes the entry of `ticker`, if there is one (its price file is gone).
[[nodiscard]] bool drop_volume_scale(const std::string& ticker, std::string& error);

// The scale of `ticker`'s volumes, for showing them in shares: its kept
// scale, read from the price file's bytes for a change under way, or 1 when
// none is kept. false, with the reason, when VOLSCALE.ZEL cannot be read.
[[nodiscard]] bool shown_volume_scale(const std::string& ticker, uint64_t& scale, std::string& error);

// The entries as a run last read or wrote them, for a run that looks up
// and changes many: the file is read again only when another file has been
// put in place since (every change replaces it whole), and its lines are
// parsed again only when its bytes differ from the last ones seen.
class CachedVolumeScales {
 public:
  [[nodiscard]] bool refresh(std::string& error);
  const VolumeScaleEntries& entries() const { return entries_; }
  // change_volume_scales, the entries kept for the next look-up.
  [[nodiscard]] bool change(const std::function<bool(VolumeScaleEntries&)>& change, std::string& error);

 private:
  [[nodiscard]] bool load(const std::vector<uint8_t>& bytes, const std::string& path, std::string& error);

  bool known_ = false;  // the file's identity below is that of `bytes_`
  bool have_bytes_ = false;
  bool existed_ = false;
  uint64_t device_ = 0, inode_ = 0, size_ = 0;
  int64_t changed_ = 0;  // nanoseconds
  std::vector<uint8_t> bytes_;
  VolumeScaleEntries entries_;
};
