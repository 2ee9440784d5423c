// The B+-tree of an .IDX file: search, the walks in key order, insert and
// delete, on the open pair's state. Block 1 is the header (index_header.h),
// the other blocks in use are nodes (index_node.h) or free.
//
// The tree keeps these invariants: node limits (81 keys, 228 key bytes);
// keys ascend within a node; every leaf at the same depth, at most 10
// levels; each level one chain in key order through the left and right
// links; parent links; a leaf's pointer 0 equal to its right link; each key
// of an interior node a copy of the first key below its pointer; no empty
// node but an empty root leaf. The right half of an interior split repeats
// the separator as its key 1, and its pointer 0 is a copy of the left half's
// pointer 0 that searches never follow; where keys are too long for that
// (over about 114 bytes), a half with more than one child is written with
// its first child as pointer 0 instead.
//
// This header gathers the tree's operations.
#pragma once

#include "files/index_search.h"
#include "files/index_update.h"
