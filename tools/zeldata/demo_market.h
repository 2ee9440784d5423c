// A deterministic synthetic market for trying the suite out: a security
// list of stocks and other types, the groups "DJ" and "SP", inactive records
// and a few short histories, with one price file per security. Trading
// follows the New York exchange calendar (no rows on its holidays); prices
// move in sixteenths. The securities take turns among eight kinds of
// behaviour (trending up and down, topping, basing, gapping, breaking out
// on heavy volume, and a sharp pullback in a strong trend and its mirror,
// which end in very strong ratings), so that every rule fires somewhere and
// every report has entries. Every name starts with "SYNTHETIC".
//
// A random-walk market instead gives every security the same plan: no
// drift, no gaps, the same noise every day, so that nothing in its past
// tells its future (for checking that a calibration finds no edge there).
#pragma once

#include <cstdint>
#include <string>

struct DemoSettings {
  int securities = 60;   // 1 ... 99999
  int years = 3;         // 1 ... 50
  int16_t end_day = 0;   // the last trading day (a weekday)
  uint64_t seed = 1;
  bool random_walk = false;
};

// Writes the market into the data folder in use, which must not hold a
// security list yet. false, with a message, when a file could not be written.
[[nodiscard]] bool write_demo_market(const DemoSettings& settings, std::string& error);
