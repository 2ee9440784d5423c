/*
 * Answers whether a file name in the data folder, or the price file a ticker would get, is a name
 * the system keeps. Both questions end in one walk over a fixed table, first match first. The
 * ticker question turns the ticker into its file name beforehand and puts the answer into words
 * afterwards. The table is static, so a returned pointer stays good for the whole run.
 */
#include "tools/zeldata/reserved_files.h"

#include <cctype>
#include <cstring>

#include "tools/zeldata/price_file_owners.h"
#include "tools/zeldata/volume_scales_file.h"

const char rebuild_base_name[] = "REBUILD";
const char old_list_base_name[] = "OLDLIST";

namespace {

const ReservedFile reserved_files[] = {
    {"SECLIST.DAT", "the records of the security list", false},
    {"SECLIST.IDX", "the index of the security list", false},
    {"SECLIST.JNL", "the journal of a change of the security list", false},
    {"REBUILD.DAT", "the new records a rebuild writes", true},
    {"REBUILD.IDX", "the new index a rebuild writes", true},
    {"OLDLIST.DAT", "the old records a rebuild keeps", false},
    {"OLDLIST.IDX", "the old index a rebuild keeps", false},
    {volume_scales_name, "the volume scales of the securities", false},
    {".zel-*", "a file being written whole, before it is renamed into place", true},
    {".zeldata-*", "a temporary file of an import", true},
    {"ZELDATA.$$$", "a temporary file of an import", true},
    {"TEMP.X", "the name the data path check of the utilities program looks for", false},
};

bool same_letters(char a, char b) {
  return std::toupper(static_cast<unsigned char>(a)) == std::toupper(static_cast<unsigned char>(b));
}

bool matches(const char* pattern, const std::string& name) {
  size_t length = std::strlen(pattern);
  // The star itself is not compared, so ".zel-*" asks for at least 5 characters. Without a star
  // the lengths must be equal, which also keeps the loop below inside `name`.
  bool prefix = length > 0 && pattern[length - 1] == '*';
  if (prefix ? name.size() < length - 1 : name.size() != length) return false;
  for (size_t i = 0; i < (prefix ? length - 1 : length); ++i)
    if (!same_letters(pattern[i], name[i])) return false;
  return true;
}

}  // namespace

const ReservedFile* reserved_file(const std::string& name) {
  for (const ReservedFile& file : reserved_files)
    if (matches(file.name, name)) return &file;
  return nullptr;
}

std::string reserved_price_file_text(const std::string& ticker) {
  std::string file = price_file_key(ticker);
  // An empty key counts as no clash and leads to the empty text.
  const ReservedFile* reserved = file.empty() ? nullptr : reserved_file(file);
  if (!reserved) return "";
  return "the price file of " + ticker + " would be " + file + ", " + reserved->holds +
         ", a file the system keeps for itself in the data folder";
}
