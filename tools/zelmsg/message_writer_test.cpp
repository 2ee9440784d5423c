/*
 * Builds message files with build_message_file, saves them in a scratch folder and reads them back
 * through find_message and read_message_file. The fixture keeps the built bytes for layout checks
 * and the open handle for read-back checks; open_built must run before expect_read_back, which
 * reads from that handle. Other tests save raw or damaged files to see how the dump copes with
 * them.
 */
#include "tools/zelmsg/message_writer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "files/blocks.h"
#include "lib/help_test_support.h"
#include "lib/message_file.h"
#include "platform/dos_files.h"
#include "tools/zelmsg/message_dump.h"

namespace {

using namespace help_support;

// Lines may have up to 56 characters in this window; nothing here checks that, as the parser is
// not involved.
MessageSource message(int number, std::vector<std::string> lines, std::string title = " T ") {
  MessageSource m;
  m.number = number;
  m.top = 5, m.bottom = 16, m.left = 10, m.right = 69;
  m.frame_style = 2;
  m.label = default_label(number);
  m.title = std::move(title);
  m.lines = std::move(lines);
  return m;
}

class MessageWriterTest : public ::testing::Test {
 protected:
  void SetUp() override { test_pc_reset(); }
  void TearDown() override {
    if (handle_ >= 0) dos_close(handle_);
  }

  int16_t open_built(const std::vector<MessageSource>& messages) {
    bytes_ = build_message_file(messages);
    write_bytes(folder_.file("OUT.MSG"), bytes_);
    if (handle_ >= 0) dos_close(handle_);
    handle_ = dos_open("OUT.MSG", DosAccess::read_only);
    return handle_;
  }

  // Every message read back through the viewer's reader equals its source.
  void expect_read_back(const std::vector<MessageSource>& messages) {
    for (const MessageSource& m : messages) {
      HelpLines lines;
      MessageIndexEntry e;
      char title[max_title_length + 1];
      ASSERT_EQ(find_message(handle_, static_cast<int16_t>(m.number), lines, e, title), 0) << m.number;
      EXPECT_EQ(e.line_count, m.lines.size()) << m.number;
      EXPECT_EQ(e.top, m.top);
      EXPECT_EQ(e.bottom, m.bottom);
      EXPECT_EQ(e.left, m.left);
      EXPECT_EQ(e.right, m.right);
      EXPECT_EQ(e.frame_style, m.frame_style);
      EXPECT_EQ(std::string(title), m.title) << m.number;
      std::string label = m.label;
      label.resize(16, ' ');
      ASSERT_EQ(lines.size(), m.lines.size() + 1) << m.number;
      EXPECT_EQ(std::string(lines[0].text), label + m.title);
      for (size_t i = 0; i < m.lines.size(); ++i) EXPECT_EQ(std::string(lines[i + 1].text), m.lines[i]);
      EXPECT_EQ(lines.back().kind, '>');
    }
  }

  ScratchFolder folder_;
  // Negative while no file is open; open_built and TearDown test it before closing.
  int16_t handle_ = -1;
  std::vector<uint8_t> bytes_;
};

// Message 2 is given first, but the blocks follow the numbers: block 1 is the index, block 2 holds
// message 1 and block 3 message 2, so the next never-used block is 4. An index entry is 8 bytes,
// which puts message 2 at offset 8 and the unused third entry at 16.
TEST_F(MessageWriterTest, LayoutOfIndexAndTextBlocks) {
  std::vector<MessageSource> messages = {message(2, {"a", "b"}), message(1, {"only"})};
  open_built(messages);
  ASSERT_EQ(bytes_.size(), 3u * block_size);
  const uint8_t* index = bytes_.data();
  EXPECT_EQ(get_u16(index, 0), 2);  // message 1 first: text blocks follow in number order
  EXPECT_EQ(index[2], 1);
  EXPECT_EQ(get_u16(index, 8), 3);
  EXPECT_EQ(index[8 + 2], 2);
  EXPECT_EQ(index[8 + 7], 2);
  EXPECT_EQ(get_u16(index, 16), 0);
  EXPECT_EQ(get_u16(index, 506), 4);
  EXPECT_EQ(get_u16(index, 508), 0);
  EXPECT_EQ(get_u16(index, 510), 0);
  // The header record takes bytes 2 to 22 (marker, length, 19 characters). The record of "only"
  // starts at 23, its characters fill 25 to 28, and the end marker is at 29.
  const uint8_t* text = bytes_.data() + block_size;
  EXPECT_EQ(get_u16(text, 0), 0);
  EXPECT_EQ(text[2], '^');
  EXPECT_EQ(text[3], 19);  // 16 + " T "
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(text + 4), 19), "MESSAGE 1        T ");
  EXPECT_EQ(text[23], '\\');
  EXPECT_EQ(text[24], 4);
  EXPECT_EQ(text[29], '~');
  expect_read_back(messages);
}

TEST_F(MessageWriterTest, MessagesAcrossIndexBlocks) {
  // 63 is the last number of index block 1, 64 the first of block 2 and 127 the first of block 3.
  std::vector<MessageSource> messages = {message(63, {"63"}), message(64, {"64"}),
                                         message(127, {"127"}), message(1, {"1"})};
  open_built(messages);
  EXPECT_EQ(get_u16(bytes_.data(), 510), 2);
  EXPECT_EQ(get_u16(bytes_.data() + block_size, 510), 3);
  EXPECT_EQ(get_u16(bytes_.data() + 2 * block_size, 510), 0);
  expect_read_back(messages);
  HelpLines lines;
  MessageIndexEntry e;
  char title[40];
  // 65 has a slot in block 2 but no text; 190 lies past the 3 * 63 = 189 slots there are. Both
  // give 1.
  EXPECT_EQ(find_message(handle_, 65, lines, e, title), 1);
  EXPECT_EQ(find_message(handle_, 190, lines, e, title), 1);
}

TEST_F(MessageWriterTest, LongMessageRunsAcrossBlocks) {
  std::vector<std::string> lines;
  // Lengths run from 1 to 56, so block ends fall at varying places in the records. 255 lines is
  // the most the one-byte count can hold.
  for (int i = 0; i < 255; ++i) lines.push_back(std::string(static_cast<size_t>(i % 56 + 1), 'a' + i % 26));
  std::vector<MessageSource> messages = {message(5, lines), message(6, {"after"})};
  open_built(messages);
  EXPECT_GT(bytes_.size(), 10u * block_size);  // about 7800 bytes of records
  expect_read_back(messages);
}

TEST_F(MessageWriterTest, DumpReadsBackEveryMessage) {
  // Message 70 lies in the second index block, has an empty title, and its line needs the doubled
  // @ in the formatted text.
  std::vector<MessageSource> messages = {message(1, {"x", "", "y"}), message(70, {"@at"}, "")};
  open_built(messages);
  std::vector<std::string> notes;
  std::vector<MessageSource> read = read_message_file(handle_, notes);
  EXPECT_TRUE(notes.empty());
  EXPECT_EQ(format_message_source(read), format_message_source(messages));
}

// Message 1 holds a header and nothing more, message 2 has an index count of 9 for one line. Both
// are still returned, with a note each.
TEST_F(MessageWriterTest, DumpNotesWhatTheSourceFormatCannotSay) {
  RawMessageFile file;
  file.entry(1, 0, 2, 1, 5, 8, 10, 69);
  file.stream(2, message_stream("", {}));
  file.entry(1, 1, 3, 9, 5, 8, 10, 69);
  file.stream(3, message_stream("", {"a"}));
  file.save(folder_.file("RAW.MSG"));
  int16_t handle = dos_open("RAW.MSG", DosAccess::read_only);
  std::vector<std::string> notes;
  std::vector<MessageSource> read = read_message_file(handle, notes);
  dos_close(handle);
  EXPECT_EQ(read.size(), 2u);
  EXPECT_EQ(notes, (std::vector<std::string>{
                       "message 1 has only its header line, which is also its text",
                       "message 2: the index counts 9 lines, the text has 1"}));
}

// Index blocks 1 and 2 link to each other, so the read must stop at the repeated block; with no
// entries filled in, nothing is found.
TEST_F(MessageWriterTest, DumpOfADamagedIndexChainEnds) {
  RawMessageFile file;
  file.next_index(1, 2);
  file.next_index(2, 1);
  file.save(folder_.file("LOOP.MSG"));
  int16_t handle = dos_open("LOOP.MSG", DosAccess::read_only);
  std::vector<std::string> notes;
  EXPECT_TRUE(read_message_file(handle, notes).empty());
  dos_close(handle);
}

TEST_F(MessageWriterTest, OpensAMessageFileByHostPath) {
  open_built({message(1, {"x"})});
  int16_t handle = open_message_file(folder_.file("OUT.MSG"));
  ASSERT_GE(handle, 0);
  dos_close(handle);
  EXPECT_LT(open_message_file(folder_.file("NONE.MSG")), 0);
}

// A source that cannot be opened gives an empty string, which the parser then refuses for lack of
// an @message.
std::string read_source(const std::string& name) {
  std::ifstream in(std::string(ZEL_MSG_SOURCE_DIR) + "/" + name);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The shipped message files: every message compiles and reads back, and the
// messages the programs show exist.
TEST_F(MessageWriterTest, ShippedMessageFiles) {
  struct Case {
    const char* source;
    std::vector<int> required;
  } cases[] = {
      {"ZELLIB.txt", {1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16,
                      17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30}},
      {"KMR.txt", {44}},
  };
  for (const Case& c : cases) {
    std::vector<MessageSource> messages;
    std::vector<std::string> errors;
    ASSERT_TRUE(parse_message_source(read_source(c.source), c.source, messages, errors))
        << ::testing::PrintToString(errors);
    open_built(messages);
    expect_read_back(messages);
    for (int number : c.required) {
      bool found = false;
      for (const MessageSource& m : messages) found = found || m.number == number;
      EXPECT_TRUE(found) << c.source << " lacks message " << number;
    }
    std::vector<std::string> notes;
    EXPECT_EQ(read_message_file(handle_, notes).size(), messages.size());
    EXPECT_TRUE(notes.empty());
  }
}

// The shipped ZELLIB.MSG damaged at random, cut short or emptied: the dump
// reads what it can and ends, within bounds (the sanitizers watch).
TEST_F(MessageWriterTest, DumpOfRandomlyDamagedFilesEnds) {
  std::vector<MessageSource> messages;
  std::vector<std::string> errors;
  ASSERT_TRUE(parse_message_source(read_source("ZELLIB.txt"), "ZELLIB.txt", messages, errors));
  std::vector<uint8_t> pristine = build_message_file(messages);
  // A fixed seed makes a failing round repeatable.
  std::mt19937 random(4711);
  for (int round = 0; round < 200; ++round) {
    std::vector<uint8_t> bytes = pristine;
    int flips = 1 + static_cast<int>(random() % 60);
    for (int i = 0; i < flips; ++i) bytes[random() % bytes.size()] = static_cast<uint8_t>(random());
    // Every fifth round, starting with round 0, cuts the file to a length from 0 to one byte less
    // than it had.
    if (round % 5 == 0) bytes.resize(random() % bytes.size());
    write_bytes(folder_.file("BAD.MSG"), bytes);
    int16_t handle = open_message_file(folder_.file("BAD.MSG"));
    ASSERT_GE(handle, 0);
    std::vector<std::string> notes;
    // message_file_fault is not called first, so the reader meets the damage itself; what it
    // returns must still keep the limits of label, title and line.
    std::vector<MessageSource> read = read_message_file(handle, notes);
    dos_close(handle);
    for (const MessageSource& m : read) {
      EXPECT_LE(m.label.size(), 16u);
      EXPECT_LE(m.title.size(), 38u);
      for (const std::string& line : m.lines) ASSERT_LE(line.size(), 84u);
    }
    format_message_source(read);
  }
}

}  // namespace
