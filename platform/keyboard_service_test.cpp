#include "platform/keyboard_service.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/bios.h"
#include "platform/folder_test_support.h"
#include "platform/machine.h"
#include "platform/pc_test_support.h"
#include "platform/screen_snapshot.h"

namespace {

struct Result {
  int16_t result;
  RegisterBlock r;
};

Result keyboard(int function) {
  RegisterBlock r;
  r.ah = int16_t(function);
  int16_t result = bios_call(0x16, r, r);
  return {result, r};
}

// What a blocking read gives, as "char/scan".
std::string read_key() {
  Result k = keyboard(0);
  return std::to_string(k.r.al) + "/" + std::to_string(k.r.ah);
}

bool key_waiting() { return keyboard(1).result == 0; }

// The loop several screens run before they read: take every waiting key.
void discard_pending() {
  while (key_waiting()) keyboard(0);
}

class KeyboardService : public ::testing::Test {
 protected:
  void SetUp() override { test_pc_reset(); }
};

TEST_F(KeyboardService, LookReportsNothingWaitingAsCarryWithAxZero) {
  Result look = keyboard(1);
  EXPECT_EQ(look.result, 99);
  EXPECT_EQ(look.r.ah, 0);
  EXPECT_EQ(look.r.al, 0);
}

TEST_F(KeyboardService, LookShowsTheOldestKeyWithoutTakingIt) {
  test_pc_type_ahead(0, 59);
  test_pc_type_ahead('a', 0x1E);
  Result look = keyboard(1);
  EXPECT_EQ(look.result, 0);
  EXPECT_EQ(look.r.ah, 59);
  EXPECT_EQ(look.r.al, 0);
  EXPECT_EQ(machine().keyboard_buffer.size(), 2u);
  EXPECT_EQ(read_key(), "0/59");
  EXPECT_EQ(read_key(), "97/30");
  EXPECT_FALSE(key_waiting());
}

TEST_F(KeyboardService, BreakKeystrokeIsWaitingThoughAxIsZero) {
  test_pc_type_ahead(0, 0);
  EXPECT_EQ(keyboard(1).result, 0);
  EXPECT_EQ(read_key(), "0/0");
}

TEST_F(KeyboardService, ScriptedKeysComeOnlyWithBlockingReads) {
  test_pc_script_keys("Y <F1>");
  discard_pending();
  EXPECT_FALSE(key_waiting());
  EXPECT_EQ(read_key(), "89/21");
  discard_pending();
  EXPECT_EQ(read_key(), "0/59");
}

TEST_F(KeyboardService, TypedAheadKeysArriveAtTheNextKeyboardOperation) {
  test_pc_script_keys("~<Esc> ~X A ~B C");
  EXPECT_TRUE(key_waiting());  // both typed-ahead keys are in the buffer now
  EXPECT_EQ(machine().keyboard_buffer.size(), 2u);
  EXPECT_EQ(read_key(), "27/1");
  EXPECT_EQ(read_key(), "88/45");
  EXPECT_FALSE(key_waiting());
  EXPECT_EQ(read_key(), "65/30");
  // ~B waits for the next keyboard operation after A was handed over.
  EXPECT_TRUE(machine().keyboard_buffer.empty());
  discard_pending();
  EXPECT_EQ(read_key(), "67/46");
}

TEST_F(KeyboardService, TypedAheadKeyIsReadBeforeTheNextScriptedKey) {
  test_pc_script_keys("A ~B");
  EXPECT_EQ(read_key(), "65/30");
  EXPECT_EQ(read_key(), "66/48");
}

TEST_F(KeyboardService, WaitingForAKeyAppendsToTheScreenLog) {
  TestFolder temp("keyboard");
  std::string log = (temp / "screen_log.txt").string();
  set_screen_log(log);
  test_pc_script_keys("~a b");
  read_key();  // the typed-ahead key: no wait
  read_key();
  std::ifstream in(log);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), "--\n" + screen_snapshot(machine()));
}

TEST_F(KeyboardService, UsedUpScriptEndsTheRunWithStatus3) {
  test_pc_script_keys("q");
  read_key();
  EXPECT_EXIT(read_key(), ::testing::ExitedWithCode(3), "ZEL_KEYS: no key left .*waits for a key");
}

TEST_F(KeyboardService, ExhaustedScriptMessageShowsThePrompt) {
  RegisterBlock r;
  r.ah = 2, r.dh = 24, r.dl = 10;
  bios_call(0x10, r, r);
  for (char c : std::string("Press Y")) {
    r.ah = 0x0A, r.al = c, r.ch = 0, r.cl = 1, r.bh = 0;
    bios_call(0x10, r, r);
    r.ah = 2, r.dl = int16_t(r.dl + 1);
    bios_call(0x10, r, r);
  }
  EXPECT_EXIT(read_key(), ::testing::ExitedWithCode(3), "row 24, column 17: \"Press Y\"");
}

// A key can still come while the script has keys left or one waits in the
// buffer; a typed-ahead key counts once it has reached the buffer.
TEST_F(KeyboardService, KeyCanComeWhileTheScriptHasKeysLeft) {
  test_pc_script_keys("");
  EXPECT_FALSE(keystroke_can_come());
  test_pc_script_keys("a ~b");
  EXPECT_TRUE(keystroke_can_come());
  read_key();  // a; b is typed ahead into the buffer
  EXPECT_TRUE(keystroke_can_come());
  read_key();
  EXPECT_FALSE(keystroke_can_come());
  test_pc_type_ahead('x');
  EXPECT_TRUE(keystroke_can_come());
}

// In process, a run whose keys run out ends there with status 3 and the
// message, and the next run starts afresh.
TEST_F(KeyboardService, InProcessRunEndsWhereTheKeysRanOut) {
  std::vector<std::string> read;
  auto program = [&read] {
    for (;;) read.push_back(read_key());
    return 0;
  };
  ProgramRun run = test_pc_run("a <Enter>", program);
  EXPECT_EQ(run.status, 3);
  EXPECT_NE(run.keys_ran_out.find("ZEL_KEYS: no key left"), std::string::npos);
  EXPECT_EQ(read, (std::vector<std::string>{"97/30", "13/28"}));
  run = test_pc_run("q", [] { return read_key() == "113/16" ? 7 : 1; });
  EXPECT_EQ(run.status, 7);
  EXPECT_EQ(run.keys_ran_out, "");
}

}  // namespace
