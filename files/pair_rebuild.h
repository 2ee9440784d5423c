// A new index for a keyed pair, made from the records of its .DAT file: for
// a pair whose index is lost (empty, without its header, its root gone) or
// damaged.
//
// Each record that holds data (pair_check.h) and whose key `key_of` gives
// keeps its number; records on the free chain are left out, and so are
// records without a key and second records of a key (the one the old index
// names is kept, else the first). The new pair is written beside the old
// one: its .DAT holds the kept records at their places and frees every other
// record up to the last kept one; its .IDX indexes the kept records. The old
// pair is locked for the whole rebuild (waiting as long as keyed_file's
// openings do; a change cut short is rolled back first), the
// new one is checked, a copy of the old pair is kept under `backup_base`,
// and only then is the new pair renamed over the old one, the .IDX first.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "files/pair_check.h"

// The key of a record; empty when the record is not to be indexed, with
// `why` saying what stands in the way (left empty: it holds no key).
using RecordKey = std::string (*)(const uint8_t* record, int16_t length, std::string& why);

struct LeftOutRecord {
  int16_t record = 0;
  std::string key;  // empty: the record has none to index, for `why`
  std::string why;  // what key_of said of a record without a key
};

// Why a key of the old index is not in the new one: its record lies past
// the end of the .DAT, holds no data (or is free), is left out (above), or
// is indexed under the key it holds.
enum class DropReason { past_end, empty, left_out, other_key };

struct DroppedKey {
  std::string key;
  int16_t record = 0;
  DropReason reason = DropReason::past_end;
};

struct RebuildReport {
  int kept = 0;
  std::vector<LeftOutRecord> left_out;  // records that hold data and are not indexed
  std::vector<DroppedKey> dropped;      // keys of the old index without their record now
  std::string error;                    // why nothing was done
};

// false, with report.error, when nothing was changed (the pair locked or
// read-only, the new pair not written or not clean).
[[nodiscard]] bool rebuild_pair(const char* base_name, const char* new_base_name,
                                const char* backup_base_name, int16_t length, RecordKey key_of,
                                RebuildReport& report);
