// Writes a message file from parsed messages, in the layout lib/message_file.h
// reads: the index blocks first (block 1, then one more for every further 63
// message numbers, chained through word 510), then each message's text in
// blocks of its own, chained through word 0. Block 1 word 506 holds the next
// never-used block, word 508 an empty free chain.
//
// Each message is its header record ("^": the label padded to 16 blanks,
// then the title), its text lines ("^", the last one "\"), and "~". The
// index line count is the number of text lines, the header not counted.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/zelmsg/message_source.h"

// The bytes of the message file, a whole number of 512-byte blocks.
std::vector<uint8_t> build_message_file(const std::vector<MessageSource>& messages);
