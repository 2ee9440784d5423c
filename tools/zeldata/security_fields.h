// The fields of a security record as the tool writes them, each checked
// before anything is stored: the ticker (1 to 8 characters that can name
// the price file, a dot given as a dash), texts within their widths in code page 437 (converted
// from UTF-8), and the first date in the form MM/DD/YY of the short date
// text (lib/dates.h: 00 to 69 are the years 2000 to 2069).
#pragma once

#include <cstdint>
#include <string>

#include "engine/security.h"

constexpr size_t max_ticker_length = 8;

// The ticker a command line, a file's name or a CSV column gives, as the
// security list and the price file keep it: every dot a dash (BRK.B is
// BRK-B), since a price file's name holds no dot. Every command that takes
// a ticker goes through it, so either form names the security.
std::string stored_ticker(const std::string& given);

// `ticker` without `suffix` (an exchange suffix such as ".US", matched in
// any case) when it ends with it and holds more; else `ticker`.
std::string without_suffix(const std::string& ticker, const std::string& suffix);

// What a store of `given` tells when it keeps another form of it ("BRK.B is
// stored as BRK-B ..."); empty when `given` is stored as it is.
std::string stored_ticker_note(const std::string& given);

// Empty when `ticker` can be a security's symbol; else what is wrong with
// it and what a ticker may hold (or which of the system's own files its
// price file would be: reserved_files.h).
std::string ticker_problem(const std::string& ticker);
// The ticker_problem of the stored form of `given`, naming `given` too when
// the two differ.
std::string given_ticker_problem(const std::string& given);

// The record's texts as given on a command line (UTF-8).
struct SecurityFields {
  std::string name;
  std::string type = "S";
  std::string market;
  std::string group;
  std::string op;
  std::string status = "A";
  std::string first_date;  // empty or MM/DD/YY
};

// `record` from the ticker and the fields; false, with the field and the
// fault in `error`, when one does not fit.
[[nodiscard]] bool make_security_record(const std::string& ticker, const SecurityFields& fields,
                                        SecurityRecord& record, std::string& error);
