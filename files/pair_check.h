// What the records of a keyed pair's .DAT file say about its index, beyond
// the index's own structure (index_check.h): every record that holds data
// must be reached by the index or lie on the free record chain, and every
// record the index names must lie within the .DAT file.
//
// A record holds data when a byte after its first word is not zero: a freed
// record is zero but for its first word (the next free record), a record
// never used is all zero.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "files/keyed_file.h"

struct IndexedRecord {
  std::string key;
  int16_t record = 0;
};

struct RecordFindings {
  bool signed_header = false;  // block 1 of the .IDX carries the signature
  int data_records = 0;        // whole records in the .DAT file
  int holding_data = 0;        // of them, those that hold data
  int indexed = 0;             // keys the walk of index 0 gives
  std::vector<int16_t> lost;   // hold data, reached by neither the index nor the free chain
  std::vector<IndexedRecord> past_end;  // keys whose record lies past the end of the .DAT
};

// Holds the record data beyond its first word.
bool record_holds_data(const uint8_t* record, int16_t length);

// All the bytes of the file open at `handle`; of the pair's .DAT file.
std::vector<uint8_t> read_whole_file(int16_t handle);
std::vector<uint8_t> read_data_file(const KeyedFile& file);

// The records the free chain of block 1 reaches (the chain ends where it
// leaves the file, meets a record that is not free, or comes back).
std::vector<bool> free_records(const KeyedFile& file, const std::vector<uint8_t>& data,
                               int16_t length);

// Checks the open pair `file` (opened for reading) with records of `length`
// bytes; walks its index, so a walk in progress ends.
RecordFindings check_records(KeyedFile& file, int16_t length);
