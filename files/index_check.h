// The invariant checker of an .IDX file: reads the whole file and lists every
// problem it finds, one text each ("block 7: keys out of order"); an empty
// list means the file is sound.
//
// Checked: the signature and the counters of the header; for every index
// with a root: node limits (kind, 81 keys, 228 key bytes, boundary bytes,
// no zero byte in a key), keys ascending within each node and within the
// bounds the parents give, one leaf depth and at most 10 levels, no empty
// node but an empty root leaf, each separator equal to the first key below
// its pointer, parent links, the left and right links of each level in key
// order, a leaf's pointer 0 equal to its right link, record numbers below the
// next never-used one and used once per index; no block used twice (in a
// tree or on the free chain) and the free chain well formed (free blocks
// zero but their first word, within the counter, no cycle).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Checks the .IDX file open at `handle`.
std::vector<std::string> check_index(int16_t handle);
// Opens the .IDX file of that DOS name for reading and checks it under a
// shared lock, so that no change is under way meanwhile.
std::vector<std::string> check_index_file(const char* dos_name);
