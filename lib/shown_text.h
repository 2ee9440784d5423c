// Text from outside the program (a data file's fields, a CSV cell, a
// command-line word) as the tools show it on a terminal or in a file: no
// byte of it can start an escape sequence. Every message that quotes such
// text and every text or CSV output of the tools goes through here.
#pragma once

#include <string>
#include <string_view>

// `text` with each control character (U+0000 to U+001F, U+007F and the
// UTF-8 forms of U+0080 to U+009F) and each byte that is not part of
// well-formed UTF-8 written as \xNN, NN its byte in upper-case hex; the
// rest, printable UTF-8, as it is.
std::string shown_text(std::string_view text);

// At most this many characters of a text are quoted in a message.
constexpr size_t quoted_characters = 80;

// `text` in double quotes for a message: shown_text of its first
// quoted_characters characters, and "…" inside the quotes when it is
// longer, so that a field of any size makes a message of one line.
std::string quoted_text(std::string_view text);
