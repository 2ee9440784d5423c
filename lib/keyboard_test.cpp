/*
 * Checks how keystrokes are decoded and which calls wait, look or take. Keys reach the code in two
 * ways: typed ahead into the buffer, where a poll sees them, or from a script, which hands a key
 * over when a read waits for it. A "~" in a script marks a key as typed ahead.
 */
#include "lib/keyboard.h"

#include <gtest/gtest.h>

#include "platform/pc_test_support.h"

namespace {

class KeyboardTest : public ::testing::Test {
 protected:
  void SetUp() override { test_pc_reset(); }
};

TEST_F(KeyboardTest, ReadKeyKindsAndCodes) {
  struct Case {
    // Only character 0 makes the scan code count, so 224 with scan 0x48 is an ordinary character
    // 224 and not an Up key.
    uint8_t character, scan;
    int16_t kind, code;
  } cases[] = {
      {0, 0, 1, 3},       // Ctrl-Break: the empty keystroke
      {3, 0x2E, 1, 3},    // Ctrl-C
      {0, 59, 1, 59},     // F1
      {0, 81, 1, 81},     // PgDn
      {'a', 0x1E, 0, 97},
      {13, 0x1C, 0, 13},  // Enter
      {27, 0x01, 0, 27},  // Esc
      {224, 0x48, 0, 224},
  };
  // All keystrokes are queued before the first read, so the second loop also checks that they come
  // out in the order they went in.
  for (const Case& c : cases) test_pc_type_ahead(c.character, c.scan);
  for (const Case& c : cases) {
    // Starts at a value no case expects, so a code that was never set cannot pass.
    int16_t code = -1;
    EXPECT_EQ(read_key(code), c.kind) << int(c.character) << "," << int(c.scan);
    EXPECT_EQ(code, c.code) << int(c.character) << "," << int(c.scan);
  }
}

TEST_F(KeyboardTest, ReadKeyWaitsForScriptedKeys) {
  test_pc_script_keys("<F1> a <Break> <C-C>");
  int16_t code = 0;
  EXPECT_EQ(read_key(code), 1);
  EXPECT_EQ(code, 59);
  EXPECT_EQ(read_key(code), 0);
  EXPECT_EQ(code, 'a');
  EXPECT_EQ(read_key(code), 1);
  EXPECT_EQ(code, 3);
  EXPECT_EQ(read_key(code), 1);
  EXPECT_EQ(code, 3);
}

TEST_F(KeyboardTest, KeyWaitingLeavesTheKey) {
  EXPECT_EQ(key_waiting(), 0);
  test_pc_type_ahead('q', 0x10);
  EXPECT_EQ(key_waiting(), 1);
  EXPECT_EQ(key_waiting(), 1);
  int16_t code = 0;
  EXPECT_EQ(read_key(code), 0);
  EXPECT_EQ(code, 'q');
  EXPECT_EQ(key_waiting(), 0);
}

TEST_F(KeyboardTest, PollKeyNeverWaits) {
  int16_t code = 1234;
  EXPECT_EQ(poll_key(code), -1);
  // With nothing waiting, poll_key returns before read_key, so the caller's variable keeps its
  // value.
  EXPECT_EQ(code, 1234);
  test_pc_type_ahead(0, 73);
  EXPECT_EQ(poll_key(code), 1);
  EXPECT_EQ(code, 73);
  EXPECT_EQ(poll_key(code), -1);
}

TEST_F(KeyboardTest, EscapePressedTakesOneKey) {
  EXPECT_EQ(escape_pressed(), 0);  // nothing waiting: at once

  test_pc_type_ahead('X', 0x2D);
  EXPECT_EQ(escape_pressed(), 0);
  EXPECT_EQ(key_waiting(), 0);  // the X is gone

  test_pc_type_ahead(27, 0x01);
  test_pc_type_ahead('Y', 0x15);
  EXPECT_EQ(escape_pressed(), 1);
  EXPECT_EQ(key_waiting(), 1);  // only the Esc was taken

  int16_t code = 0;
  // Takes the Y left over from above, so that the next poll meets the extended key.
  read_key(code);
  test_pc_type_ahead(0, 0x01);  // an extended key with the Esc scan code is no Esc
  EXPECT_EQ(escape_pressed(), 0);
  EXPECT_EQ(key_waiting(), 0);
}

TEST_F(KeyboardTest, EscapePollsDoNotSwallowTheScript) {
  test_pc_script_keys("<Esc>");
  // The scripted Esc has no "~", so the poll finds an empty buffer and the key is still there for
  // the read that follows.
  EXPECT_EQ(escape_pressed(), 0);
  int16_t code = 0;
  EXPECT_EQ(read_key(code), 0);
  EXPECT_EQ(code, 27);
}

TEST_F(KeyboardTest, TypedAheadEscStopsAComputation) {
  test_pc_script_keys("~<Esc> a");
  EXPECT_EQ(escape_pressed(), 1);
  int16_t code = 0;
  EXPECT_EQ(read_key(code), 0);
  EXPECT_EQ(code, 'a');
}

TEST_F(KeyboardTest, TypedAheadOtherKeyIsDroppedByTheEscapePoll) {
  test_pc_script_keys("~X a");
  EXPECT_EQ(escape_pressed(), 0);
  EXPECT_EQ(key_waiting(), 0);  // the X is gone, the scripted a not handed over
  int16_t code = 0;
  EXPECT_EQ(read_key(code), 0);
  EXPECT_EQ(code, 'a');
}

}  // namespace
