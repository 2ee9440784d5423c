// Which security a price file belongs to. Two tickers lead to one price
// file when their file names agree but for the case of letters (the DOS
// file layer matches names case-blind: IBM and ibm) or through the
// device-name mapping (AUX is kept in AUXXX.DAT, as AUXXX is): one security
// would then read, and an import replace, the other's history.
#pragma once

#include <map>
#include <string>
#include <vector>

// The name of the ticker's price file in capitals, the same for every
// ticker that leads to that file; empty when the ticker names no file.
std::string price_file_key(const std::string& ticker);

class PriceFileOwners {
 public:
  // Takes in every security of the open security list.
  void read_list();
  void add(const std::string& ticker);
  // The listed security other than `ticker` whose price file `ticker`'s
  // would be, or the empty text.
  std::string other_owner(const std::string& ticker) const;
  // The groups of listed securities that share one price file.
  std::vector<std::vector<std::string>> shared_files() const;

 private:
  std::map<std::string, std::vector<std::string>> owners_;  // price_file_key -> tickers
};

// The message of a refused add or import: `ticker` would use `owner`'s file.
std::string shared_file_text(const std::string& ticker, const std::string& owner);
