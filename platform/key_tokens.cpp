/*
 * Finds the keystroke for a key name or for a character. The named keys form one table,
 * all_tokens, put together at compile time from the fixed keys, the control letters and two
 * extras; key_tokens lends it out and named_key searches it. Characters are resolved apart from
 * it, through letter_scan and symbol_keys. Control names take their scans from letter_scan too, so
 * a letter and its control key agree.
 */
#include "platform/key_tokens.h"

#include <array>
#include <cctype>
#include <string>

#include "platform/key_codes.h"

namespace {

// Scan codes of the letters A to Z.
constexpr uint8_t letter_scan[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                     0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                     0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};

// Keys of the US layout other than letters, each with its shifted character.
struct SymbolKey {
  // Both characters share the scan code, as they sit on one physical key.
  char plain, shifted;
  uint8_t scan;
};
constexpr SymbolKey symbol_keys[] = {
    {'1', '!', 0x02}, {'2', '@', 0x03},  {'3', '#', 0x04}, {'4', '$', 0x05}, {'5', '%', 0x06},
    {'6', '^', 0x07}, {'7', '&', 0x08},  {'8', '*', 0x09}, {'9', '(', 0x0A}, {'0', ')', 0x0B},
    {'-', '_', 0x0C}, {'=', '+', 0x0D},  {'[', '{', 0x1A}, {']', '}', 0x1B}, {';', ':', 0x27},
    {'\'', '"', 0x28}, {'`', '~', 0x29}, {'\\', '|', 0x2B}, {',', '<', 0x33}, {'.', '>', 0x34},
    {'/', '?', 0x35}, {' ', ' ', 0x39},
};

// Keys with character 0 are told apart by scan code alone. F2 to F9 count up from F1: F9 is 59 + 8
// = 67, just below F10's 68.
constexpr KeyToken fixed_tokens[] = {
    {"Enter", {enter_character, enter_scan}},
    {"Esc", {escape_character, escape_scan}},
    {"Tab", {tab_character, tab_scan}},
    {"Bksp", {backspace_character, backspace_scan}},
    {"Space", {space_character, space_scan}},
    {"F1", {0, f1_scan}},
    {"F2", {0, f1_scan + 1}},
    {"F3", {0, f1_scan + 2}},
    {"F4", {0, f1_scan + 3}},
    {"F5", {0, f1_scan + 4}},
    {"F6", {0, f1_scan + 5}},
    {"F7", {0, f1_scan + 6}},
    {"F8", {0, f1_scan + 7}},
    {"F9", {0, f1_scan + 8}},
    {"F10", {0, f10_scan}},
    {"Home", {0, home_scan}},
    {"Up", {0, up_scan}},
    {"PgUp", {0, page_up_scan}},
    {"Left", {0, left_scan}},
    {"Right", {0, right_scan}},
    {"End", {0, end_scan}},
    {"Down", {0, down_scan}},
    {"PgDn", {0, page_down_scan}},
    {"Ins", {0, insert_scan}},
    {"Del", {0, delete_scan}},
    {"C-Left", {0, ctrl_left_scan}},
    {"C-Right", {0, ctrl_right_scan}},
    {"C-End", {0, ctrl_end_scan}},
    {"C-PgDn", {0, ctrl_page_down_scan}},
    {"C-Home", {0, ctrl_home_scan}},
    {"C-PgUp", {0, ctrl_page_up_scan}},
};

// Must stay in alphabetical order, since the index also gives the control code and the scan code.
constexpr const char* control_names[26] = {
    "C-A", "C-B", "C-C", "C-D", "C-E", "C-F", "C-G", "C-H", "C-I", "C-J", "C-K", "C-L", "C-M",
    "C-N", "C-O", "C-P", "C-Q", "C-R", "C-S", "C-T", "C-U", "C-V", "C-W", "C-X", "C-Y", "C-Z"};

constexpr size_t fixed_count = std::size(fixed_tokens);
// The 26 control letters, then Break and lt. A count too small would not compile, as the table is
// filled at compile time; one too large would leave blank entries at the end.
constexpr size_t token_count = fixed_count + 26 + 2;

constexpr std::array<KeyToken, token_count> make_tokens() {
  std::array<KeyToken, token_count> tokens{};
  size_t n = 0;
  for (const KeyToken& t : fixed_tokens) tokens[n++] = t;
  for (int i = 0; i < 26; ++i) {
    // C-I (i = 8) becomes character 9 with scan 0x17, which differs from Tab's 9 with 0x0F.
    tokens[n++] = {control_names[i], {static_cast<uint8_t>(i + 1), letter_scan[i]}};
  }
  tokens[n++] = {"Break", {0, 0}};
  // The scan must equal the one symbol_keys gives for '<', or "<lt>" and "<" would be different
  // keystrokes.
  tokens[n++] = {"lt", {'<', 0x33}};
  return tokens;
}

constexpr std::array<KeyToken, token_count> all_tokens = make_tokens();

bool same_name(std::string_view a, std::string_view b) {
  // Equal lengths keep "F1" from matching "F10" and keep the loop within both names.
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    // std::tolower is undefined for negative values, which a plain char above 127 can be.
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

}  // namespace

std::span<const KeyToken> key_tokens() { return all_tokens; }

std::optional<Keystroke> named_key(std::string_view name) {
  for (const KeyToken& t : all_tokens) {
    if (same_name(name, t.name)) return t.key;
  }
  return std::nullopt;
}

Keystroke character_key(uint8_t character) {
  // The bound keeps the index within the 26 letters even where the locale counts higher codes as
  // letters.
  if (std::isalpha(character) && character < 128) {
    return {character, letter_scan[std::toupper(character) - 'A']};
  }
  for (const SymbolKey& k : symbol_keys) {
    // '%' matches the row of '5' and gives scan 0x06.
    if (character == static_cast<uint8_t>(k.plain) || character == static_cast<uint8_t>(k.shifted)) {
      return {character, k.scan};
    }
  }
  // Control codes and codes from 128 up end here: 13 gives scan 0, so it is not the keystroke of
  // "<Enter>".
  return {character, 0};
}
