// The fields of a security record as the tool writes them, each checked
// before anything is stored: the ticker (1 to 8 characters that can name
// the price file), texts within their widths in code page 437 (converted
// from UTF-8), and the first date in the form MM/DD/YY of the short date
// text (lib/dates.h: 00 to 69 are the years 2000 to 2069).
#pragma once

#include <cstdint>
#include <string>

#include "engine/security.h"

constexpr size_t max_ticker_length = 8;

// Empty when `ticker` can be a security's symbol; else what is wrong with
// it and what a ticker may hold (or which of the system's own files its
// price file would be: reserved_files.h).
std::string ticker_problem(const std::string& ticker);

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
bool make_security_record(const std::string& ticker, const SecurityFields& fields, SecurityRecord& record,
                          std::string& error);
