/*
 * Builds message files byte by byte, opens them through the DOS layer and checks what find_message
 * makes of them. The first tests cover well-formed files: entries, titles, line kinds, the chain
 * of index blocks and records that cross a block boundary. The later ones damage the files, first
 * in chosen places and then at random, and check that reading ends within its limits. The fixture
 * holds one open file at a time and keeps the results of the latest find.
 */
#include "lib/message_file.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "lib/help_test_support.h"
#include "platform/dos_files.h"

namespace {

using namespace help_support;

class MessageFileTest : public ::testing::Test {
 protected:
  void SetUp() override { test_pc_reset(); }
  void TearDown() override {
    if (handle_ >= 0) dos_close(handle_);
  }

  int16_t open(const RawMessageFile& file) { return open_bytes(file.bytes()); }
  int16_t open_bytes(const std::vector<uint8_t>& bytes) {
    // A test may open several files in turn, so the handle of the previous one is closed before
    // TEST.MSG is written again.
    if (handle_ >= 0) dos_close(handle_);
    write_bytes(folder_.file("TEST.MSG"), bytes);
    handle_ = dos_open("TEST.MSG", DosAccess::read_only);
    return handle_;
  }

  // find_message with its results kept in the fixture.
  int16_t find(int16_t message) { return find_message(handle_, message, lines_, entry_, title_); }

  ScratchFolder folder_;
  int16_t handle_ = -1;
  HelpLines lines_;
  MessageIndexEntry entry_;
  // Room for 38 characters and the closing zero, the longest title find_message writes.
  char title_[max_title_length + 1];
};

std::vector<std::string> texts(const HelpLines& lines) {
  std::vector<std::string> all;
  for (const HelpLine& line : lines) all.emplace_back(line.text);
  return all;
}

// One character per line, so a whole message can be compared at once: "<==>" is a header, two
// middle lines and a last line.
std::string kinds(const HelpLines& lines) {
  std::string all;
  for (const HelpLine& line : lines) all += line.kind;
  return all;
}

TEST_F(MessageFileTest, ReadsEntryTitleAndLinesOfAMessage) {
  RawMessageFile file;
  // Index block 1, slot 0 is message 1. Its text starts in block 2, it has 3 lines, and its window
  // runs from row 5 to 16 and column 10 to 69 with frame style 2.
  file.entry(1, 0, 2, 3, 5, 16, 10, 69, 2);
  file.stream(2, message_stream(" Title ", {"one", "two", "three"}));
  open(file);
  ASSERT_EQ(find(1), 0);
  EXPECT_EQ(entry_.first_block, 2);
  EXPECT_EQ(entry_.line_count, 3);
  EXPECT_EQ(entry_.top, 5);
  EXPECT_EQ(entry_.bottom, 16);
  EXPECT_EQ(entry_.left, 10);
  EXPECT_EQ(entry_.right, 69);
  EXPECT_EQ(entry_.frame_style, 2);
  EXPECT_STREQ(title_, " Title ");
  // The header is a line of its own, so lines_ holds 4 although the entry counts 3. Its first 16
  // characters, the label and its blanks, are left out of the title.
  EXPECT_EQ(texts(lines_), (std::vector<std::string>{"HIDDEN LABEL     Title ", "one", "two", "three"}));
  EXPECT_EQ(kinds(lines_), "<==>");
}

TEST_F(MessageFileTest, OneLineMessageHeaderIsItsOnlyLine) {
  RawMessageFile file;
  file.entry(1, 0, 2, 1, 5, 8, 10, 69);
  file.stream(2, message_stream(" Only ", {}));
  open(file);
  ASSERT_EQ(find(1), 0);
  EXPECT_EQ(texts(lines_), std::vector<std::string>{"HIDDEN LABEL     Only "});
  // The line is both first and last, and the last-line kind '>' wins over the header kind '<'.
  EXPECT_EQ(kinds(lines_), ">");
  EXPECT_STREQ(title_, " Only ");
}

TEST_F(MessageFileTest, TitleIsCharacters16To53OfTheHeader) {
  struct Case {
    std::string header;
    std::string title;
  } cases[] = {
      {"SHORT", ""},
      {"EXACTLY 16 CHARS", ""},
      {"EXACTLY 16 CHARSX", "X"},
      {"0123456789ABCDEF" + std::string(40, 't') + "tail", std::string(38, 't')},
  };
  // A header of 16 characters or fewer gives an empty title. The longest one has 60 characters: 44
  // remain after the first 16, and these are cut to 38.
  for (const Case& c : cases) {
    RawMessageFile file;
    file.entry(1, 0, 2, 1, 5, 8, 10, 69);
    std::vector<uint8_t> stream = record('^', c.header);
    for (uint8_t b : record('\\', "text")) stream.push_back(b);
    stream.push_back('~');
    file.stream(2, stream);
    open(file);
    ASSERT_EQ(find(1), 0) << c.header;
    EXPECT_EQ(std::string(title_), c.title) << c.header;
  }
}

TEST_F(MessageFileTest, Message63EndsBlock1AndMessage64StartsTheNextIndexBlock) {
  RawMessageFile file;
  // Message 63 is slot (63 - 1) mod 63 = 62, the last of block 1. Message 64 is slot 0 of the
  // block one step along the chain.
  file.entry(1, 62, 3, 1, 5, 8, 10, 69);
  file.stream(3, message_stream("", {"sixty-three"}));
  file.entry(2, 0, 4, 1, 5, 8, 10, 69);
  file.stream(4, message_stream("", {"sixty-four"}));
  file.next_index(1, 2);
  open(file);
  ASSERT_EQ(find(63), 0);
  EXPECT_STREQ(lines_.back().text, "sixty-three");
  ASSERT_EQ(find(64), 0);
  EXPECT_STREQ(lines_.back().text, "sixty-four");
  // Slot 1 of the second index block was not filled in, so its first text block is 0 and message
  // 65 does not exist.
  EXPECT_EQ(find(65), 1);
  EXPECT_EQ(find(127), 1);  // no third index block
}

TEST_F(MessageFileTest, Message64DoesNotExistWithoutASecondIndexBlock) {
  RawMessageFile file;
  file.entry(1, 0, 2, 1, 5, 8, 10, 69);
  file.stream(2, message_stream("", {"first"}));
  open(file);
  // The link to the next index block is 0, and block numbers below 1 are refused, so block 1 is
  // not read a second time as if it were the next one.
  EXPECT_EQ(find(64), 1);
  EXPECT_EQ(entry_.first_block, 0);
  EXPECT_TRUE(lines_.empty());
}

TEST_F(MessageFileTest, MissingEntryClearsTheEntry) {
  RawMessageFile file;
  file.entry(1, 1, 0, 7, 5, 8, 10, 69, 2);  // first block 0: no message 2
  open(file);
  // A leftover value, to show that a failed find clears the entry and does not just leave it
  // alone.
  entry_.top = 99;
  EXPECT_EQ(find(2), 1);
  EXPECT_EQ(entry_.line_count, 0);
  EXPECT_EQ(entry_.top, 0);
  EXPECT_EQ(entry_.frame_style, 0);
  // Numbers below 1 are turned away before the file is read, so they cannot give a negative slot.
  EXPECT_EQ(find(0), 1);
  EXPECT_EQ(find(-5), 1);
}

TEST_F(MessageFileTest, RecordMarkerAsLastByteOfABlockHasItsLengthInTheNextBlock) {
  // Header 2 + 20, five lines of 2 + 84 and one of 2 + 55: 509 bytes, so the
  // next marker lies at byte 511 of block 2.
  std::vector<std::string> lines(5, std::string(84, 'x'));
  lines.push_back(std::string(55, 'y'));
  lines.push_back("after the block end");
  std::vector<uint8_t> stream = message_stream("    ", lines);
  RawMessageFile file;
  file.entry(1, 0, 2, 7, 5, 16, 0, 79);
  EXPECT_EQ(file.stream(2, stream), 3);
  // The marker is the last byte of block 2 and its length, 19, the first stream byte of block 3,
  // after the two link bytes.
  ASSERT_EQ(file.block(2)[511], '\\');
  ASSERT_EQ(file.block(3)[2], 19);
  open(file);
  ASSERT_EQ(find(1), 0);
  ASSERT_EQ(lines_.size(), 8u);
  EXPECT_STREQ(lines_[7].text, "after the block end");
  EXPECT_EQ(lines_[7].kind, '>');
}

TEST_F(MessageFileTest, LinesAreCutAt84Characters) {
  RawMessageFile file;
  file.entry(1, 0, 2, 2, 5, 8, 10, 69);
  // 200 fits in the length byte but is over the limit of 84. All 200 bytes must still be consumed,
  // or the reader would look for the next marker inside this text.
  file.stream(2, message_stream("", {std::string(200, 'L'), "next"}));
  open(file);
  ASSERT_EQ(find(1), 0);
  EXPECT_EQ(std::string(lines_[1].text), std::string(84, 'L'));
  EXPECT_STREQ(lines_[2].text, "next");  // the rest of the long record was skipped
}

// Damaged files: each reads what it can, or nothing, and ends.
TEST_F(MessageFileTest, DamagedFilesReadWhatCanBeRead) {
  struct Case {
    const char* what;
    std::function<void(RawMessageFile&)> damage;
    size_t truncate_to;  // 0: whole file
    int16_t message;
    // What find_message returns: 0 as soon as one line could be read, even if the message breaks
    // off later.
    int16_t found;
    size_t lines;
  } cases[] = {
      {"text chain that loops, no end marker",
       [](RawMessageFile& f) {
         f.entry(1, 0, 2, 1, 5, 8, 10, 69);
         // '^' is byte 94, so the same value serves as marker and as length, and each record takes
         // 2 + 94 = 96 bytes.
         for (int b = 2; b <= 3; ++b) std::fill(f.block(b) + 2, f.block(b) + 512, '^');
         put_s16(f.block(2), 0, 3);
         put_s16(f.block(3), 0, 2);
       },
       // The file's 3 blocks are followed at most 3 times: 1530 bytes make 15
       // records of 96 bytes and a cut one.
       0, 1, 0, 16},
      {"text chain pointing past the end",
       [](RawMessageFile& f) {
         f.entry(1, 0, 2, 1, 5, 8, 10, 69);
         std::vector<uint8_t> s = record('^', "HEADER");
         while (s.size() < 510) {
           std::vector<uint8_t> r = record('^', "x");
           s.insert(s.end(), r.begin(), r.end());
         }
         // The header takes 8 bytes and 167 records take 501, which makes 509, so the cut leaves
         // just the marker of the next record.
         s.resize(510);
         f.stream(2, s);
         put_s16(f.block(2), 0, 999);
       },
       // The header and 167 whole records; the 168th has only its marker.
       0, 1, 0, 168},
      {"no end marker, chain ends",
       [](RawMessageFile& f) {
         f.entry(1, 0, 2, 1, 5, 8, 10, 69);
         std::vector<uint8_t> s = message_stream("", {"a", "b"});
         // Puts 0 in place of the '~'. It is not a line marker, so the reader stops there and
         // keeps the three lines it has.
         s.back() = 0;
         // The stream closes with a marker, length 1, "b" and the end byte, so the marker is
         // fourth from the end.
         s[s.size() - 4] = '^';  // the last line is not marked last
         f.stream(2, s);
       },
       0, 1, 0, 3},
      {"length running past the end of the file",
       [](RawMessageFile& f) {
         f.entry(1, 0, 2, 1, 5, 8, 10, 69);
         f.stream(2, record('^', "HEADER HEADER..."));
         f.block(2)[2 + 18] = '\\';
         // The header record fills 18 bytes, so these two are the next marker and length. The file
         // is cut to 30 bytes of block 2, and the reader takes the rest of the 250 from the zeros
         // that pad the block. The line is marked last, so two lines result.
         f.block(2)[2 + 19] = 250;
       },
       512 + 30, 1, 0, 2},
      {"first block past the end", [](RawMessageFile& f) { f.entry(1, 0, 7, 1, 5, 8, 10, 69); }, 0,
       1, 1, 0},
      {"first block 65535", [](RawMessageFile& f) { f.entry(1, 0, 65535, 1, 5, 8, 10, 69); }, 0, 1,
       1, 0},
      {"stream that starts with the end marker",
       [](RawMessageFile& f) {
         f.entry(1, 0, 2, 1, 5, 8, 10, 69);
         // The entry exists but no line can be read, which find_message reports as not found.
         f.block(2)[2] = '~';
       },
       0, 1, 1, 0},
      {"unknown marker ends the stream",
       [](RawMessageFile& f) {
         f.entry(1, 0, 2, 1, 5, 8, 10, 69);
         std::vector<uint8_t> s = message_stream("", {"a", "b"});
         s[2 + 16] = 'Q';  // the marker of line "a", after the 18-byte header
         f.stream(2, s);
       },
       0, 1, 0, 1},
      {"index chain that loops",
       [](RawMessageFile& f) {
         // Message 32000 is (32000 - 1) / 63 = 507 steps along the chain. The steps are counted
         // down, so the walk between blocks 1 and 2 ends, at a slot that is empty.
         f.next_index(1, 2);
         f.next_index(2, 1);
       },
       0, 32000, 1, 0},
      {"index chain past the end", [](RawMessageFile& f) { f.next_index(1, 40); }, 0, 64, 1, 0},
      {"index block 1 shorter than a block",
       [](RawMessageFile& f) { f.entry(1, 0, 2, 1, 5, 8, 10, 69); }, 5, 1, 1, 0},
      {"empty file", [](RawMessageFile& f) { f.block(1); }, 0, 1, 1, 0},
  };
  for (const Case& c : cases) {
    RawMessageFile file;
    c.damage(file);
    std::vector<uint8_t> bytes = file.bytes();
    // Cut to 5 bytes, the file still yields an entry that names block 2, but it has only one
    // block, so the text is refused.
    if (c.truncate_to) bytes.resize(c.truncate_to);
    // Picked out by name, because a truncate_to of 0 already means the whole file.
    if (std::string(c.what) == "empty file") bytes.clear();
    open_bytes(bytes);
    EXPECT_EQ(find(c.message), c.found) << c.what;
    EXPECT_EQ(lines_.size(), c.lines) << c.what;
  }
}

// Random damage to a well-formed file of several messages: every read ends,
// within bounds (the sanitizers watch), with lines of at most 84 characters.
TEST_F(MessageFileTest, RandomlyDamagedFilesNeverReadOutOfBounds) {
  RawMessageFile good;
  good.next_index(1, 2);
  int next_block = 3;
  // Ten messages, 1, 8, 15 and so on up to 64, each with as many text lines as its number. Message
  // 64 falls in index block 2, which is why the text starts at block 3.
  for (int m = 1; m <= 70; m += 7) {
    std::vector<std::string> lines;
    for (int i = 0; i < m; ++i) lines.push_back(std::string(static_cast<size_t>(i % 60 + 1), 'a'));
    int n = (m - 1) / 63 + 1;
    good.entry(n, (m - 1) % 63, next_block, m, 5, 16, 10, 69);
    // stream returns the last block it filled, so the next message starts in the one after it.
    next_block = good.stream(next_block, message_stream(" T ", lines)) + 1;
  }
  std::vector<uint8_t> pristine = good.bytes();
  // A fixed seed gives the same damage on every run, so a failing round can be repeated.
  std::mt19937 random(20240601);
  for (int round = 0; round < 400; ++round) {
    std::vector<uint8_t> bytes = pristine;
    int flips = 1 + static_cast<int>(random() % 40);
    for (int i = 0; i < flips; ++i) bytes[random() % bytes.size()] = static_cast<uint8_t>(random());
    // About one round in four also cuts the file short, possibly down to nothing.
    if (random() % 4 == 0) bytes.resize(random() % bytes.size());
    open_bytes(bytes);
    // Goes up to 130, past the 126 messages that two index blocks hold, so that damaged links are
    // followed too. The result of find is not checked, since damage may make a message readable or
    // not.
    for (int16_t m = 1; m <= 130; m += 3) {
      find(m);
      for (const HelpLine& line : lines_) ASSERT_LE(std::strlen(line.text), 84u);
    }
  }
}

}  // namespace
