/*
 * Turns the texts a user types into a security record, or into a message that says why not. A
 * given ticker first becomes its stored form, each dot a dash; ticker_problem judges that form by
 * length, characters and reserved names, and make_security_record then converts each text to code
 * page 437 and copies it into its fixed-width field. The first fault found ends the work and is
 * the one reported.
 */
#include "tools/zeldata/security_fields.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "engine/price_file.h"
#include "lib/shown_text.h"
#include "tools/zeldata/cp437_text.h"
#include "tools/zeldata/reserved_files.h"

namespace {

const char ticker_rule[] =
    "a ticker is 1 to 8 letters, digits or ! # $ % & ' ( ) - @ ^ _ ` { } ~ (a dot is stored as -), "
    "since it names the price file";

// Copies `text` (UTF-8) into a field of `width` code page 437 characters.
bool set_field(char* field, int width, const std::string& text, const char* caption, std::string& error) {
  std::string stored;
  std::string fault;
  if (!utf8_to_cp437(text, stored, fault)) {
    error = std::string(caption) + " " + quoted_text(text) + " " + fault;
    return false;
  }
  // Measured after the conversion, so each character counts once: É is two bytes in text but one
  // in stored.
  if (stored.size() > static_cast<size_t>(width)) {
    error = std::string(caption) + " " + quoted_text(text) + " has " + std::to_string(stored.size()) +
            " characters, more than its " + std::to_string(width) + "-character field";
    return false;
  }
  // Clears width + 1 bytes, so the array behind field must have room for a closing zero: the
  // 35-character name needs 36 bytes.
  std::memset(field, 0, static_cast<size_t>(width) + 1);
  std::memcpy(field, stored.data(), stored.size());
  return true;
}

// Empty or MM/DD/YY, a valid date.
std::string first_date_problem(const std::string& text) {
  if (text.empty() || is_first_date_text(text)) return "";
  return "first date " + quoted_text(text) + " is not a date MM/DD/YY (for example 03/15/94)";
}

}  // namespace

std::string stored_ticker(const std::string& given) {
  std::string ticker = given;
  std::replace(ticker.begin(), ticker.end(), '.', '-');
  return ticker;
}

std::string without_suffix(const std::string& ticker, const std::string& suffix) {
  // A ticker that is nothing but the suffix stays whole, as cutting it would leave an empty one.
  // BRK.B.US without .US gives start 5 and so BRK.B.
  if (suffix.empty() || ticker.size() <= suffix.size()) return ticker;
  size_t start = ticker.size() - suffix.size();
  for (size_t i = 0; i < suffix.size(); ++i) {
    if (std::toupper(static_cast<unsigned char>(ticker[start + i])) !=
        std::toupper(static_cast<unsigned char>(suffix[i])))
      return ticker;
  }
  return ticker.substr(0, start);
}

std::string stored_ticker_note(const std::string& given) {
  std::string stored = stored_ticker(given);
  if (stored == given) return "";
  return given + " is stored as " + stored +
         " (a price file's name holds no dot); either form names it in zeldata's commands";
}

std::string ticker_problem(const std::string& ticker) {
  if (ticker.empty()) return std::string("the ticker is empty: ") + ticker_rule;
  if (ticker.size() > max_ticker_length) {
    return "ticker " + quoted_text(ticker) + " has " + std::to_string(ticker.size()) + " characters: " + ticker_rule;
  }
  if (!ticker_is_safe(ticker.c_str())) return "ticker " + quoted_text(ticker) + " is not allowed: " + ticker_rule;
  std::string reserved = reserved_price_file_text(ticker);
  return reserved.empty() ? "" : reserved + "; choose another ticker";
}

std::string given_ticker_problem(const std::string& given) {
  std::string stored = stored_ticker(given);
  std::string problem = ticker_problem(stored);
  // With a dot replaced, the problem speaks of a ticker the user did not type, so the given form
  // is put in front.
  if (problem.empty() || stored == given) return problem;
  return quoted_text(given) + " is stored as " + shown_text(stored) + ": " + problem;
}

bool make_security_record(const std::string& ticker, const SecurityFields& fields, SecurityRecord& record,
                          std::string& error) {
  record = SecurityRecord{};
  error = ticker_problem(ticker);
  if (error.empty()) error = first_date_problem(fields.first_date);
  if (!error.empty()) return false;
  // The chain stops at the first field that does not fit. The fields before it are already filled
  // by then, so record must not be used after false.
  return set_field(record.symbol, 8, ticker, "symbol", error) &&
         set_field(record.name, 35, fields.name, "name", error) &&
         set_field(record.security_type, 1, fields.type, "type", error) &&
         set_field(record.market, 2, fields.market, "market", error) &&
         set_field(record.group, 2, fields.group, "group", error) &&
         set_field(record.op, 1, fields.op, "op", error) &&
         set_field(record.status, 1, fields.status, "status", error) &&
         set_field(record.first_date, 8, fields.first_date, "first date", error);
}
