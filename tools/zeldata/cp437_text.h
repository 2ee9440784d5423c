// The text fields of the security list and the price files hold code page
// 437, the PC's character set; the tool's command lines and output are
// UTF-8. Names such as "NESTLÉ" are converted both ways.
#pragma once

#include <string>
#include <string_view>

// The code page 437 form of a UTF-8 text of printable characters. false,
// with the reason in `error` (naming the character), for malformed UTF-8, a
// control character or a character that code page 437 does not have.
bool utf8_to_cp437(std::string_view utf8, std::string& cp437, std::string& error);

// The UTF-8 form of a code page 437 text, as the tool shows it: a control
// byte (0x00 to 0x1F, 0x7F), which no command stores, as \xNN
// (lib/shown_text.h), never as the PC's picture of it.
std::string cp437_to_utf8_text(std::string_view cp437);

// The number of characters of a UTF-8 text.
size_t utf8_length(std::string_view utf8);
