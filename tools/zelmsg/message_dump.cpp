/*
 * Turns a message file back into MessageSource records and checks its block structure.
 * message_file_fault walks the index chain and tests the block numbers in it; read_message_file
 * uses the chain only for its length, then asks find_message for each number that length allows.
 * Neither calls the other, and both leave the handle open for the caller to close.
 */
#include "tools/zelmsg/message_dump.h"

#include <cstring>
#include <filesystem>
#include <set>

#include "files/blocks.h"
#include "lib/message_file.h"
#include "platform/dos_files.h"

namespace {

// How many index blocks the chain from block 1 has: a chain that leaves the
// file or comes back to a block it has passed ends there.
int index_chain_length(int16_t handle) {
  int16_t blocks = message_file_blocks(handle);
  std::set<uint16_t> seen;
  uint8_t block[block_size];
  // The set holds the blocks passed: a chain 1, 2, 1 stops at the failed insert and counts 2. A
  // block is counted before it is read, so one that cannot be read still adds its message numbers.
  for (uint16_t n = 1; n >= 1 && n <= blocks && seen.insert(n).second;) {
    // Cleared first, so a short read leaves a zero link and ends the chain instead of following
    // the previous block's link.
    std::memset(block, 0, block_size);
    if (read_block(handle, static_cast<int16_t>(n), block) <= 0) break;
    n = static_cast<uint16_t>(get_u16(block, index_next_block_offset));
  }
  return static_cast<int>(seen.size());
}

// The fault of one word of an index block that names a block: 0 where
// `zero_allowed`, else a block from 2 to the last.
std::string block_word_fault(const uint8_t* block, int offset, int blocks, bool zero_allowed,
                             const std::string& what) {
  // Taken as unsigned, so a word of 0x8000 or more is reported as a large block number, not a
  // negative one.
  int value = static_cast<uint16_t>(get_u16(block, offset));
  if ((value == 0 && zero_allowed) || (value >= 2 && value <= blocks)) return "";
  return what + " names block " + std::to_string(value) + " of a file of " +
         std::to_string(blocks) + (blocks == 1 ? " block" : " blocks");
}

// For an all-blank string the search gives npos, and npos + 1 wraps to 0, so the result is empty.
std::string trimmed_right(const std::string& s) {
  return s.substr(0, s.find_last_not_of(' ') + 1);
}

MessageSource source_of(int number, const MessageIndexEntry& e, const HelpLines& lines,
                        const char* title) {
  MessageSource m;
  m.number = number;
  m.top = e.top, m.bottom = e.bottom, m.left = e.left, m.right = e.right;
  m.frame_style = e.frame_style;
  m.label = trimmed_right(std::string(lines.front().text).substr(0, header_hidden_length));
  m.title = title;
  for (size_t i = 1; i < lines.size(); ++i) m.lines.emplace_back(lines[i].text);
  return m;
}

}  // namespace

std::string message_file_fault(int16_t handle) {
  int32_t size = dos_seek(handle, 0, DosSeek::from_end);
  if (size <= 0) return "the file is empty";
  if (size % block_size != 0) {
    return "it ends " + std::to_string(size % block_size) + " bytes into block " +
           std::to_string(size / block_size + 1) + " (a message file is whole 512-byte blocks)";
  }
  int blocks = message_file_blocks(handle);
  uint8_t block[block_size];
  if (read_block(handle, 1, block) != block_size) return "block 1 cannot be read";
  int next_free = static_cast<uint16_t>(get_u16(block, index_next_never_used_offset));
  if (next_free < 2) {
    return "its block 1 says no block is in use (the next-block counter is " +
           std::to_string(next_free) + ")";
  }
  // The counter names the block after the last used one, so a full file of 3 blocks may say 4, but
  // not 5.
  if (next_free > blocks + 1) {
    return "its block 1 says " + std::to_string(next_free - 1) + " blocks are in use, the file has " +
           std::to_string(blocks);
  }
  // `block` still holds block 1 here, which is why the loop below does not read it again.
  std::string fault = block_word_fault(block, index_free_chain_offset, blocks, true, "the free chain");
  std::set<int> seen;
  // `index` counts positions in the chain, not block numbers: entry 0 of the second index block is
  // message 1 * 63 + 0 + 1 = 64, wherever that block lies. A link back to a passed block ends the
  // walk without a fault.
  for (int n = 1, index = 0; fault.empty() && n != 0 && seen.insert(n).second; ++index) {
    if (n != 1 && read_block(handle, static_cast<int16_t>(n), block) != block_size) {
      return "index block " + std::to_string(n) + " cannot be read";
    }
    for (int e = 0; fault.empty() && e < messages_per_index_block; ++e) {
      fault = block_word_fault(block, e * index_entry_size, blocks, true,
                               "the index entry of message " +
                                   std::to_string(index * messages_per_index_block + e + 1));
    }
    if (fault.empty()) {
      fault = block_word_fault(block, index_next_block_offset, blocks, true,
                               "the link of index block " + std::to_string(n));
    }
    n = static_cast<uint16_t>(get_u16(block, index_next_block_offset));
  }
  return fault;
}

std::vector<MessageSource> read_message_file(int16_t handle, std::vector<std::string>& notes) {
  std::vector<MessageSource> messages;
  int last = index_chain_length(handle) * messages_per_index_block;
  // The number is passed on as 16 bits: 521 index blocks would allow 32823, so the loop stops at
  // 32767.
  for (int number = 1; number <= last && number <= 32767; ++number) {
    HelpLines lines;
    MessageIndexEntry entry;
    char title[max_title_length + 1];
    if (find_message(handle, static_cast<int16_t>(number), lines, entry, title) != 0) continue;
    MessageSource m = source_of(number, entry, lines, title);
    std::string name = "message " + std::to_string(number);
    if (lines.size() == 1) notes.push_back(name + " has only its header line, which is also its text");
    else if (entry.line_count != m.lines.size())
      notes.push_back(name + ": the index counts " + std::to_string(entry.line_count) +
                      " lines, the text has " + std::to_string(m.lines.size()));
    messages.push_back(m);
  }
  return messages;
}

int16_t open_message_file(const std::string& host_path) {
  // Made absolute first, so that a bare file name also has a parent folder to map.
  std::filesystem::path path = std::filesystem::absolute(host_path);
  set_drive_folder('Z', path.parent_path().string());
  std::string dos_name = "Z:\\" + path.filename().string();
  return dos_open(dos_name.c_str(), DosAccess::read_only);
}
