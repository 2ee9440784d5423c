/*
 * Checks the stored layout of the security list by writing records through security_op and then
 * reading SECLIST.DAT as plain bytes. Each test works in its own temporary folder, mapped as drive
 * D, and closes the list before it opens the file directly. One test also reopens the list to read
 * the record back by key.
 */
#include "engine/security.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "lib/sysparms.h"
#include "platform/dos_files.h"
#include "platform/folder_test_support.h"

namespace {

namespace fs = std::filesystem;

class SecurityListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    set_drive_folder('D', folder_);
    std::snprintf(system_parameters.data_path, sizeof system_parameters.data_path, "D:\\");
  }
  // The data path and the drive mapping are program-wide, so both are cleared or they would reach
  // the next test.
  void TearDown() override {
    system_parameters.data_path[0] = 0;
    clear_drive_folders();
  }

  // Declared before folder_, whose initializer reads its path; members are initialized in
  // declaration order.
  TestFolder temp_{"zel_seclist"};
  std::string folder_ = temp_.path().string();
};

// Fills every field to its full width. The copies bring no terminator; the zero left by record{}
// in each field's last byte ends the text.
SecurityRecord full_record() {
  SecurityRecord record{};
  std::memcpy(record.symbol, "ABCDEFGH", 8);
  std::memcpy(record.name, "NAME OF THIRTY-FIVE CHARACTERS LONG", 35);
  std::memcpy(record.security_type, "S", 1);
  std::memcpy(record.market, "NY", 2);
  std::memcpy(record.group, "DJ", 2);
  std::memcpy(record.op, "X", 1);
  std::memcpy(record.status, "A", 1);
  std::memcpy(record.first_date, "01/02/90", 8);
  return record;
}

TEST_F(SecurityListTest, StoresTheEightFieldsAtTheirOffsetsAndReadsThemBack) {
  ASSERT_GT(open_security_list(), 0);
  SecurityRecord record = full_record();
  char key[security_key_size] = "ABCDEFGH";
  EXPECT_EQ(security_op("S", key, record), 0);
  close_security_list();

  std::ifstream data(folder_ + "/SECLIST.DAT", std::ios::binary);
  std::string bytes{std::istreambuf_iterator<char>(data), std::istreambuf_iterator<char>()};
  ASSERT_GE(bytes.size(), 128u);
  EXPECT_EQ(bytes.substr(0, 58), "ABCDEFGHNAME OF THIRTY-FIVE CHARACTERS LONGSNYDJXA01/02/90");
  EXPECT_EQ(bytes.substr(58, 70), std::string(70, '\0'));  // fields 9 and 10

  ASSERT_GT(open_security_list(), 0);
  SecurityRecord back{};
  char first[security_key_size] = "";
  EXPECT_EQ(security_op("F", first, back), 1);
  EXPECT_STREQ(first, "ABCDEFGH");
  EXPECT_STREQ(back.name, "NAME OF THIRTY-FIVE CHARACTERS LONG");
  EXPECT_STREQ(back.first_date, "01/02/90");
  EXPECT_STREQ(back.status, "A");
  SecurityRecord absent{};
  // A ticker that was not stored must give 0 and leave the record's symbol empty.
  char other[security_key_size] = "IBM";
  EXPECT_EQ(security_op("G", other, absent), 0);
  EXPECT_STREQ(absent.symbol, "");
  close_security_list();
}

TEST_F(SecurityListTest, ShorterTextsArePaddedWithZeroBytes) {
  ASSERT_GT(open_security_list(), 0);
  SecurityRecord record{};
  std::snprintf(record.symbol, sizeof record.symbol, "IBM");
  std::snprintf(record.name, sizeof record.name, "IBM CORP");
  std::snprintf(record.status, sizeof record.status, "A");
  char key[security_key_size] = "IBM";
  security_op("S", key, record);
  close_security_list();
  std::ifstream data(folder_ + "/SECLIST.DAT", std::ios::binary);
  std::string bytes{std::istreambuf_iterator<char>(data), std::istreambuf_iterator<char>()};
  // The explicit length 16 keeps the zeros inside the literal: 8 bytes of symbol and the 8 letters
  // of the name. Another 33 zeros reach offset 49, where the status stands.
  EXPECT_EQ(bytes.substr(0, 50), std::string("IBM\0\0\0\0\0IBM CORP", 16) + std::string(33, '\0') + "A");
}

}  // namespace
