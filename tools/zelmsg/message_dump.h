// Reads every message of a message file back, through the viewer's own
// reader, as the source of the same messages.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/zelmsg/message_source.h"

// Why the open file cannot be a whole message file, or the empty text: it
// is empty, its last block is short, or its index blocks name blocks the
// file does not have (a truncated or a foreign file).
std::string message_file_fault(int16_t handle);

// The messages of the open file in number order. A message whose index line
// count differs from its stored text lines, or that has only its header
// line, gets a note in `notes`.
std::vector<MessageSource> read_message_file(int16_t handle, std::vector<std::string>& notes);

// Opens a message file by host path through the DOS file layer (its folder
// becomes drive Z). Returns the handle, or a negative DOS error.
[[nodiscard]] int16_t open_message_file(const std::string& host_path);
