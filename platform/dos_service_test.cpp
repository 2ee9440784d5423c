/*
 * Calls the DOS service through bios_call and checks dates, times, the current drive and file
 * errors. Most clock tests set a virtual clock, which stands still until something waits or polls;
 * one switches to the system clock. The fixture resets the test PC before each test, and a test
 * then sets the clock or drive it needs.
 */
#include "platform/dos_service.h"

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <fstream>

#include "platform/bios.h"
#include "platform/clock.h"
#include "platform/dos_files.h"
#include "platform/folder_test_support.h"
#include "platform/machine.h"
#include "platform/pc_test_support.h"
#include "platform/speaker.h"

namespace {

// The same block serves as input and output, so results overwrite the arguments, AH included. It
// must be set again for each call.
int16_t call(int service, int ah, RegisterBlock& r) {
  r.ah = int16_t(ah);
  return bios_call(int16_t(service), r, r);
}

DateTime dos_now() {
  RegisterBlock r;
  call(0x21, 0x2A, r);
  DateTime t;
  // The year comes in two halves: 1999 is 0x07CF, so CH holds 0x07 and CL 0xCF.
  t.year = uint16_t(r.ch << 8 | r.cl);
  t.month = r.dh, t.day = r.dl, t.weekday = r.al;
  call(0x21, 0x2C, r);
  t.hour = r.ch, t.minute = r.cl, t.second = r.dh, t.hundredths = r.dl;
  return t;
}

std::string text(const DateTime& t) {
  char s[40];
  std::snprintf(s, sizeof s, "%04d-%02d-%02d %02d:%02d:%02d.%02d w%d", t.year, t.month, t.day,
                t.hour, t.minute, t.second, t.hundredths, t.weekday);
  return s;
}

class DosService : public ::testing::Test {
 protected:
  void SetUp() override { test_pc_reset(); }
};

TEST_F(DosService, VirtualClockGivesDateAndTime) {
  test_pc_set_clock(1999, 12, 31, 23, 59, 59);
  EXPECT_EQ(text(dos_now()), "1999-12-31 23:59:59.00 w5");
  EXPECT_EQ(text(dos_now()), "1999-12-31 23:59:59.00 w5");  // reading does not move it
}

TEST_F(DosService, StampTextsOfFileHeaders) {
  struct Case {
    int year, month, day, hour, minute, second;
    const char* date;
    const char* time;
  } cases[] = {{1999, 12, 31, 23, 59, 58, "12/31/99", "23:59:58"},
               {2026, 2, 5, 7, 3, 9, "02/05/26", "07:03:09"}};
  for (const Case& c : cases) {
    test_pc_set_clock(c.year, c.month, c.day, c.hour, c.minute, c.second);
    char date[stamp_text_size], time[stamp_text_size];
    date_stamp_text(date);
    time_stamp_text(time);
    EXPECT_STREQ(date, c.date);
    EXPECT_STREQ(time, c.time);
  }
}

TEST_F(DosService, VirtualClockMovesOnlyByWaits) {
  test_pc_set_clock(1999, 12, 31, 23, 59, 59);
  platform_wait_ticks(19);  // 19 ticks are 1.04 seconds
  // The wait carries the clock over the end of the minute, hour, day, month and year at once.
  EXPECT_EQ(text(dos_now()), "2000-01-01 00:00:00.04 w6");
  EXPECT_EQ(machine().ticks, 19u);
  test_pc_set_clock(2024, 2, 28, 12, 0, 0);
  // 0x1800B0 is 1573040 ticks, which at about 18.2 a second fall just short of 86400 seconds;
  // hence 11:59:59.99 and not noon.
  platform_wait_ticks(0x1800B0);  // the BIOS's day of ticks, leap day next
  EXPECT_EQ(text(dos_now()), "2024-02-29 11:59:59.99 w4");
}

TEST_F(DosService, PollingForTimeMovesTheVirtualClockATickPerRound) {
  // The loop of a timed wait of half a second.
  RegisterBlock r;
  call(0x21, 0x2C, r);
  int start = r.dh * 100 + r.dl, elapsed = 0, rounds = 0;
  while (elapsed < 50) {
    // Ends the test if the clock stands still, where the loop would otherwise never finish.
    ASSERT_LT(++rounds, 100);
    if (call(0x16, 1, r) == 0) break;
    call(0x21, 0x2C, r);
    elapsed = r.dh * 100 + r.dl - start;
  }
  // A tick is about 5.49 hundredths: nine give 49, still under 50, and ten give 54.
  EXPECT_EQ(rounds, 10);
  EXPECT_EQ(elapsed, 54);
  EXPECT_EQ(machine().ticks, 10u);
}

TEST_F(DosService, SystemClockGivesTheLocalDate) {
  use_system_clock();
  // The local date is taken before and after the service's answer. If the day changed in between,
  // neither is sure to match, and the test is skipped.
  std::time_t now = std::time(nullptr);
  std::tm before{};
  localtime_r(&now, &before);
  DateTime t = dos_now();
  now = std::time(nullptr);
  std::tm after{};
  localtime_r(&now, &after);
  if (before.tm_mday != after.tm_mday) GTEST_SKIP() << "midnight passed";
  // tm_year counts from 1900 and tm_mon from 0.
  EXPECT_EQ(t.year, before.tm_year + 1900);
  EXPECT_EQ(t.month, before.tm_mon + 1);
  EXPECT_EQ(t.day, before.tm_mday);
  EXPECT_EQ(t.weekday, before.tm_wday);
}

TEST_F(DosService, ValidDateTimes) {
  struct Case { int y, mo, d, h, mi, s; bool ok; };
  // 2000 is a leap year because 400 divides it; 1900 is none, as 100 divides it but 400 does not.
  const Case cases[] = {{2000, 2, 29, 0, 0, 0, true},  {1900, 2, 29, 0, 0, 0, false},
                        {2023, 4, 31, 0, 0, 0, false}, {2023, 13, 1, 0, 0, 0, false},
                        {2023, 0, 1, 0, 0, 0, false},  {2023, 1, 0, 0, 0, 0, false},
                        {2023, 1, 1, 24, 0, 0, false}, {2023, 1, 1, 23, 60, 0, false},
                        {2023, 1, 1, 23, 59, 60, false}, {2023, 12, 31, 23, 59, 59, true}};
  for (const Case& c : cases) {
    DateTime t;
    t.year = c.y, t.month = c.mo, t.day = c.d, t.hour = c.h, t.minute = c.mi, t.second = c.s;
    EXPECT_EQ(valid_date_time(t), c.ok) << text(t);
  }
}

TEST_F(DosService, CurrentDriveIsCountedFromA) {
  RegisterBlock r;
  EXPECT_EQ(call(0x21, 0x19, r), 0);
  // Drive C is current after the reset, and 'C' - 'A' = 2.
  EXPECT_EQ(r.al, 2);
  set_current_drive('A');
  call(0x21, 0x19, r);
  EXPECT_EQ(r.al, 0);
}

TEST_F(DosService, FindFirstAndDeleteReportDosErrors) {
  namespace fs = std::filesystem;
  TestFolder temp("dos_service_drive");
  fs::path root = temp.path();
  fs::create_directories(root / "zel");
  std::ofstream(root / "zel" / "temp.x") << "x";
  test_pc_set_drive('C', root.string());

  struct Case { const char* name; int find, remove; };
  // The order matters: the first row deletes the file, so the same name then gives 2. A missing
  // folder gives 3.
  const Case cases[] = {{"C:\\ZEL\\TEMP.X", 0, 0}, {"C:\\ZEL\\TEMP.X", 2, 2},
                        {"C:\\NONE\\TEMP.X", 3, 3}};
  for (const Case& c : cases) {
    RegisterBlock r;
    set_dos_name(c.name);
    r.ch = 0, r.cl = 0x27;
    EXPECT_EQ(call(0x21, 0x4E, r), c.find) << c.name;
    EXPECT_EQ(call(0x21, 0x41, r), c.remove) << c.name;
  }
  EXPECT_FALSE(fs::exists(root / "zel" / "temp.x"));
}

}  // namespace
