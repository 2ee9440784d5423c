// Fuzz target: a keyed pair made of arbitrary bytes is opened, walked both
// ways, searched, stored into, deleted from, walked again and checked. The
// input is a 16-bit length n (low byte first), n bytes of .IDX, then the
// .DAT bytes. Built with libFuzzer (ZEL_FUZZ) and run over the corpus of
// damaged files by files_tests.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "files/index_check.h"
#include "files/keyed_file.h"
#include "platform/dos_files.h"
#include "platform/folder_test_support.h"

namespace {

// The security list's record: eight fields of a 128-byte record.
const int16_t bounds[12] = {0, 0, 8, 43, 44, 46, 48, 49, 50, 58, 66, 128};
const int16_t identity[9] = {0, 1, 2, 3, 4, 5, 6, 7, 8};

struct Fields {
  char text[8][40] = {};
  char* buffers[9] = {nullptr, text[0], text[1], text[2], text[3], text[4], text[5], text[6], text[7]};
};

// Drive F, mapped again on every run (tests reset the drive map). Commits
// need not wait for the disk.
const TestFolder& folder() {
  static TestFolder folder("fuzz");
  set_drive_folder('F', folder.path().string());
  set_disk_commits(false);
  return folder;
}

void write_file(const std::string& name, const uint8_t* bytes, size_t size) {
  std::ofstream(folder() / name, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(bytes), size);
}

int16_t op(const char* letter, char* key, Fields& fields) {
  return keyed_op(letter, key, 8, fields.buffers, bounds, identity, 128);
}

// Walks from `first` with `step` to the end; keeps up to 20 keys seen.
void walk(const char* first, const char* step, std::vector<std::string>& seen) {
  Fields fields;
  char key[key_buffer_size] = {};
  for (int16_t r = op(first, key, fields); r > 0; r = op(step, key, fields))
    if (seen.size() < 20) seen.push_back(key);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  size_t length_bytes = size < 2 ? size : 2;
  size_t index_size = size < 2 ? 0 : std::min<size_t>(data[0] | data[1] << 8, size - 2);
  write_file("PAIR.IDX", data + length_bytes, index_size);
  write_file("PAIR.DAT", data + length_bytes + index_size, size - length_bytes - index_size);

  Fields fields;
  char key[key_buffer_size] = "F:\\PAIR";
  op("O", key, fields);
  std::vector<std::string> seen;
  walk("F", "N", seen);
  walk("L", "P", seen);
  const char* fixed[] = {"", "A", "IBM", "\xFF\xFF"};
  for (const char* k : fixed) seen.push_back(k);
  for (const std::string& k : seen) {
    std::strcpy(key, k.c_str());
    op("G", key, fields);
    op("P", key, fields);
    op("N", key, fields);
  }
  std::strcpy(fields.text[0], "FUZZ");
  std::string long_key(200, 'Q');
  for (const std::string& k : {seen.front(), std::string("FUZZ"), long_key}) {
    std::strcpy(key, k.c_str());
    op("S", key, fields);
  }
  for (const std::string& k : {seen.front(), std::string("FUZZ")}) {
    std::strcpy(key, k.c_str());
    op("D", key, fields);
  }
  std::vector<std::string> after;
  walk("F", "N", after);
  op("C", key, fields);
  check_index_file("F:\\PAIR.IDX");
  return 0;
}
