/*
 * Turns key script text into keystrokes and back. Parsing cuts the text at blanks, takes off a
 * leading "~" and resolves the rest as a single character, a bracketed name or a high character.
 * Formatting looks for a token whose character and scan code both equal the keystroke's, so that
 * what it writes parses back to the same key. The names and scan codes come from the tables behind
 * key_tokens.h.
 */
#include "platform/key_script.h"

#include <optional>

#include "platform/code_page_437.h"
#include "platform/key_tokens.h"

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The code page 437 code of a text holding exactly one UTF-8 character of
// codes 128 to 255.
std::optional<uint8_t> high_character(std::string_view text) {
  for (int code = 128; code < 256; ++code) {
    if (cp437_to_utf8(static_cast<uint8_t>(code)) == text) return static_cast<uint8_t>(code);
  }
  return std::nullopt;
}

std::optional<Keystroke> token_key(std::string_view token) {
  // One byte stands for itself when printable, so a lone "<" is a key here and not an unfinished
  // name.
  if (token.size() == 1) {
    unsigned char c = static_cast<unsigned char>(token[0]);
    if (c > 32 && c < 127) return character_key(c);
    return std::nullopt;
  }
  // The size test leaves "<>" to the high-character search, which finds nothing.
  if (token.size() > 2 && token.front() == '<' && token.back() == '>') {
    return named_key(token.substr(1, token.size() - 2));
  }
  if (auto code = high_character(token)) return character_key(*code);
  return std::nullopt;
}

bool same_key(Keystroke a, Keystroke b) { return a.character == b.character && a.scan == b.scan; }

// The token of one keystroke, or the empty text.
std::string key_token(Keystroke key) {
  uint8_t c = key.character;
  // The scan code must agree too: '5' with any scan but 0x06 would parse back as another
  // keystroke.
  if (c > 32 && c < 127 && same_key(key, character_key(c)))
    return std::string(1, static_cast<char>(c));
  // Ctrl-M and Enter are both character 13; their scans 0x32 and 0x1C pick the name.
  for (const KeyToken& token : key_tokens()) {
    if (same_key(key, token.key)) return "<" + std::string(token.name) + ">";
  }
  if (c >= 128 && same_key(key, character_key(c))) return cp437_to_utf8(c);
  return "";
}

}  // namespace

std::string format_key_script(const KeyScript& script) {
  std::string text;
  for (const ScriptKey& key : script.keys) {
    std::string token = key_token(key.key);
    if (token.empty()) continue;
    if (!text.empty()) text += ' ';
    if (key.typed_ahead) text += '~';
    text += token;
  }
  return text;
}

std::optional<KeyScript> parse_key_script(std::string_view text, std::string& error) {
  KeyScript script;
  size_t at = 0;
  while (at < text.size()) {
    if (is_blank(text[at])) {
      ++at;
      continue;
    }
    size_t end = at;
    while (end < text.size() && !is_blank(text[end])) ++end;
    std::string_view token = text.substr(at, end - at);
    at = end;
    // A lone "~" is the tilde key itself, while "~~" is a tilde typed ahead.
    bool typed_ahead = token.size() > 1 && token[0] == '~';
    std::optional<Keystroke> key = token_key(typed_ahead ? token.substr(1) : token);
    if (!key) {
      error = "\"" + std::string(token) +
              "\" is not a key (a single character, or a key name such as <Enter>)";
      return std::nullopt;
    }
    script.keys.push_back({*key, typed_ahead});
  }
  return script;
}
