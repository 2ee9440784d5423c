/*
 * Checks how bios_call passes registers in and out and how it forms its result from the carry and
 * AX. Registers are filled with marker values first, so a word that was not copied or was changed
 * by mistake shows up in the comparison.
 */
#include "platform/bios.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/folder_test_support.h"
#include "platform/machine.h"
#include "platform/pc_test_support.h"

namespace {

RegisterBlock filled(int16_t value) {
  RegisterBlock r;
  for (int16_t* word : {&r.ds, &r.es, &r.si, &r.di, &r.ah, &r.al, &r.bh, &r.bl, &r.ch, &r.cl, &r.dh, &r.dl}) {
    *word = value;
  }
  return r;
}

bool same(const RegisterBlock& a, const RegisterBlock& b) {
  return a.ds == b.ds && a.es == b.es && a.si == b.si && a.di == b.di && a.ah == b.ah && a.al == b.al &&
         a.bh == b.bh && a.bl == b.bl && a.ch == b.ch && a.cl == b.cl && a.dh == b.dh && a.dl == b.dl;
}

class Bios : public ::testing::Test {
 protected:
  void SetUp() override { test_pc_reset(); }
};

TEST_F(Bios, OutGetsEveryRegisterAndInStaysAsItWas) {
  RegisterBlock in = filled(0x55);
  in.ah = 0x0F;  // video mode: AL mode, AH columns, BH page
  RegisterBlock kept = in;
  // Every word starts at -1, a value no expected register has, so one left unwritten would be
  // noticed.
  RegisterBlock out = filled(-1);
  EXPECT_EQ(bios_call(0x10, in, out), 0);
  EXPECT_TRUE(same(in, kept));
  RegisterBlock expected = in;
  expected.al = 3;
  expected.ah = 80;
  expected.bh = 0;
  EXPECT_TRUE(same(out, expected));
}

TEST_F(Bios, UnknownServiceGivesTheRegistersBack) {
  RegisterBlock in = filled(0x12);
  RegisterBlock out = filled(-1);
  // No service answers to 0x33, so the block comes back as it went in and the result is 0.
  EXPECT_EQ(bios_call(0x33, in, out), 0);
  EXPECT_TRUE(same(out, in));
}

// Carry clear gives 0; carry set gives the returned AX, or 99 for an AX of 0.
TEST_F(Bios, ResultFollowsCarryAndAx) {
  TestFolder temp("bios");
  std::filesystem::create_directories(temp / "zel");
  test_pc_set_drive('C', temp.path().string());

  RegisterBlock r;
  r.ah = 0x19;
  EXPECT_EQ(bios_call(0x21, r, r), 0);

  // The name is set before the call that uses it. The folder exists but the file does not, giving
  // error 2; the missing folder below gives 3.
  set_dos_name("C:\\ZEL\\NONE.DAT");
  r = RegisterBlock{};
  r.ah = 0x41;
  EXPECT_EQ(bios_call(0x21, r, r), 2);
  EXPECT_EQ(r.ah, 0);
  EXPECT_EQ(r.al, 2);

  set_dos_name("C:\\NOWHERE\\NONE.DAT");
  r = RegisterBlock{};
  r.ah = 0x4E;
  EXPECT_EQ(bios_call(0x21, r, r), 3);

  r = RegisterBlock{};
  r.ah = 0x01;  // keyboard look with nothing waiting: carry with AX 0
  EXPECT_EQ(bios_call(0x16, r, r), 99);
}

}  // namespace
