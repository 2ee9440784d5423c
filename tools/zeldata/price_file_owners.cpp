/*
 * Groups tickers under the capitalised name of their price file, so that tickers leading to one
 * file meet in one map entry. read_list and add fill the map; other_owner and shared_files only
 * look at it, so they know just the tickers added before the call.
 */
#include "tools/zeldata/price_file_owners.h"

#include <algorithm>

#include "engine/price_file.h"
#include "engine/security.h"

namespace {

// Changes a to z alone, independent of the locale.
std::string in_capitals(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  });
  return text;
}

}  // namespace

std::string price_file_key(const std::string& ticker) {
  char name[price_file_name_size];
  return price_file_name("", ticker.c_str(), name) ? in_capitals(name) : "";
}

void PriceFileOwners::read_list() {
  char key[security_key_size] = "";
  SecurityRecord record{};
  // "F" starts the walk and "N" goes on from the key left by the call before, so `key` must not be
  // changed inside the loop. A result of zero or less ends it.
  for (int16_t found = security_op("F", key, record); found > 0;
       found = security_op("N", key, record))
    add(key);
}

void PriceFileOwners::add(const std::string& ticker) {
  std::string file = price_file_key(ticker);
  // Otherwise all tickers without a file name would seem to share one.
  if (file.empty()) return;
  std::vector<std::string>& tickers = owners_[file];
  // A ticker added twice is kept once, or shared_files would report it as sharing with itself.
  if (std::find(tickers.begin(), tickers.end(), ticker) == tickers.end()) tickers.push_back(ticker);
}

std::string PriceFileOwners::other_owner(const std::string& ticker) const {
  auto found = owners_.find(price_file_key(ticker));
  if (found == owners_.end()) return "";
  for (const std::string& owner : found->second)
    if (owner != ticker) return owner;
  return "";
}

std::vector<std::vector<std::string>> PriceFileOwners::shared_files() const {
  std::vector<std::vector<std::string>> shared;
  for (const auto& [file, tickers] : owners_)
    if (tickers.size() > 1) shared.push_back(tickers);
  return shared;
}

std::string shared_file_text(const std::string& ticker, const std::string& owner) {
  const char* why =
      in_capitals(ticker) == in_capitals(owner)
          ? "file names do not tell capitals from small letters"
          : "the device names AUX, CON, PRN and NUL keep their prices under the name with XX added";
  return "the price file of " + ticker + " would be " + price_file_key(ticker) +
         ", the price file of the security " + owner + " (" + why + "); choose another ticker";
}
