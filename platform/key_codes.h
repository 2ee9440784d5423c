// The codes of the PC keyboard, named once: the character codes of the
// ordinary keys the programs test, the BIOS scan codes of the extended keys,
// and the two kinds read_key reports a keystroke as.
//
// The keyboard service (int 16h) gives a character and a scan code; an
// extended key has character 0. read_key (lib/keyboard.h) turns that into
// kind 0 with the character, or kind 1 with the scan code (or with
// break_code for Ctrl-C and Ctrl-Break).
#pragma once

#include <cstdint>

// Kinds of read_key.
constexpr int16_t ordinary_key = 0;
constexpr int16_t extended_key = 1;

// Character codes of ordinary keys.
constexpr uint8_t backspace_character = 8;
constexpr uint8_t tab_character = 9;
constexpr uint8_t enter_character = 13;
constexpr uint8_t escape_character = 27;
constexpr uint8_t space_character = 32;
// Kind 1 with this code: Ctrl-C, or Ctrl-Break's empty keystroke.
constexpr int16_t break_code = 3;

// Scan codes of the keys that give a character.
constexpr uint8_t escape_scan = 0x01;
constexpr uint8_t backspace_scan = 0x0E;
constexpr uint8_t tab_scan = 0x0F;
constexpr uint8_t enter_scan = 0x1C;
constexpr uint8_t space_scan = 0x39;

// Scan codes of the extended keys.
constexpr uint8_t f1_scan = 59;  // F1 ... F10 are 59 ... 68
constexpr uint8_t f10_scan = 68;
constexpr uint8_t home_scan = 71;
constexpr uint8_t up_scan = 72;
constexpr uint8_t page_up_scan = 73;
constexpr uint8_t left_scan = 75;
constexpr uint8_t right_scan = 77;
constexpr uint8_t end_scan = 79;
constexpr uint8_t down_scan = 80;
constexpr uint8_t page_down_scan = 81;
constexpr uint8_t insert_scan = 82;
constexpr uint8_t delete_scan = 83;
constexpr uint8_t ctrl_left_scan = 115;
constexpr uint8_t ctrl_right_scan = 116;
constexpr uint8_t ctrl_end_scan = 117;
constexpr uint8_t ctrl_page_down_scan = 118;
constexpr uint8_t ctrl_home_scan = 119;
constexpr uint8_t ctrl_page_up_scan = 132;
