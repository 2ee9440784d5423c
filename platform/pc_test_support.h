// The virtual PC for tests, in process, with no terminal touched.
//
// test_pc_reset gives the power-on state: video mode 3 just set (every cell
// a blank in attribute 07h, page 0, cursors at 0,0, cursor shape 6-7),
// an empty keyboard buffer, a headless front end with no scripted keys (a
// blocking read then ends the test program with status 3), no tones, every
// printer port ready and kept in memory, a virtual clock at
// 1990-01-02T09:00:00, no drive folders and drive C current.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/machine.h"
#include "platform/speaker.h"

void test_pc_reset();

// Keys handed over one at a time when the program waits for a key, written
// as a key script ("Y <Enter> ~<Esc>"). A script that does not parse ends the
// test program with a message.
void test_pc_script_keys(std::string_view script);
// How a program run in process ended: its result, or 3 with the message of
// the headless front end when it waited for a key after the last one.
struct ProgramRun {
  int status = 0;
  std::string keys_ran_out;  // empty when the keys sufficed
};

// Runs `program` in this process with the keys of `script` (as
// test_pc_script_keys); when it waits for a key after the last one, the
// run ends there instead of the process. Afterwards the headless front end
// without keys is in use again. The machine is not reset: the caller sees
// the screen and the printer as the program left them.
ProgramRun test_pc_run(std::string_view script, const std::function<int()>& program);

// A keystroke typed ahead: straight into the keyboard buffer.
void test_pc_type_ahead(uint8_t character, uint8_t scan = 0);

// The active page's cells.
uint8_t test_pc_character(int row, int column);
uint8_t test_pc_attribute(int row, int column);
// The row's characters as code page 437 bytes, every column.
std::string test_pc_row_text(int row);
CursorPosition test_pc_cursor();

const std::vector<Tone>& test_pc_tones();

const std::string& test_pc_printed(int port);
void test_pc_set_printer_status(int port, uint8_t status);

// Starts the virtual clock at the moment given.
void test_pc_set_clock(int year, int month, int day, int hour, int minute, int second);

// Maps drive `letter` to an existing host folder.
void test_pc_set_drive(char letter, const std::string& folder);
