// Test support for the keyed files: a fresh folder as drive C on the test
// PC (clock at 1990-01-02 09:00:00), a record of three fields, and helpers
// that read the files back byte by byte and walk the index.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "files/index_check.h"
#include "files/keyed_file.h"
#include "platform/folder_test_support.h"
#include "platform/pc_test_support.h"

// A 32-byte record: buffer 1 is field 1 (bytes 0-7), buffer 2 field 2
// (bytes 8-15), buffer 3 field 4 (bytes 20-27); bytes 16-19 (field 3) and
// 28-31 belong to no buffer.
inline constexpr int16_t test_field_bounds[6] = {0, 0, 8, 16, 20, 28};
inline constexpr int16_t test_field_map[4] = {0, 1, 2, 4};
inline constexpr int16_t test_record_length = 32;

struct TestRecord {
  TestRecord() = default;
  TestRecord(const TestRecord&) = delete;
  char one[9] = {};
  char two[9] = {};
  char three[9] = {};
  char* buffers[4] = {nullptr, one, two, three};
};

class KeyedFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    test_pc_reset();
    test_pc_set_drive('C', folder.path().string());
  }
  void TearDown() override { op("C", ""); }

  // keyed_op with the three fields of `record`.
  int16_t op(const char* letter, const std::string& key_text, TestRecord* record = nullptr) {
    std::memset(key, 0, sizeof key);
    std::strncpy(key, key_text.c_str(), sizeof key - 1);
    TestRecord& r = record ? *record : scratch;
    return keyed_op(letter, key, 3, r.buffers, bounds, map, test_record_length);
  }
  int16_t open(const std::string& base = "C:\\LIST") { return op("O", base); }
  int16_t store(const std::string& key_text, const std::string& one = "", const std::string& two = "") {
    TestRecord r;
    std::strncpy(r.one, one.c_str(), 8);
    std::strncpy(r.two, two.c_str(), 8);
    return op("S", key_text, &r);
  }

  std::vector<uint8_t> file_bytes(const std::string& name) const {
    std::ifstream in(folder / name, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
  }
  std::vector<uint8_t> block(const std::string& name, int n, int length = 512) const {
    std::vector<uint8_t> bytes = file_bytes(name);
    std::vector<uint8_t> result(length, 0);
    for (int i = 0; i < length && (n - 1) * length + i < static_cast<int>(bytes.size()); ++i)
      result[i] = bytes[(n - 1) * length + i];
    return result;
  }
  static int word(const std::vector<uint8_t>& bytes, int offset) { return bytes[offset] | bytes[offset + 1] << 8; }

  // The keys in the order First/Next (or Last/Previous) gives them.
  std::vector<std::pair<std::string, int16_t>> walk(bool forward = true) {
    std::vector<std::pair<std::string, int16_t>> keys;
    for (int16_t r = op(forward ? "F" : "L", ""); r > 0; r = op(forward ? "N" : "P", ""))
      keys.emplace_back(key, r);
    return keys;
  }
  // Problems the invariant checker finds in the open pair's index.
  std::vector<std::string> problems() const { return check_index(keyed_file.index_handle); }

  TestFolder folder{"keyed"};
  char key[key_buffer_size] = {};
  TestRecord scratch;
  const int16_t* bounds = test_field_bounds;
  const int16_t* map = test_field_map;
};
