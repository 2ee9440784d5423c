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
  for (uint16_t n = 1; n >= 1 && n <= blocks && seen.insert(n).second;) {
    std::memset(block, 0, block_size);
    if (read_block(handle, static_cast<int16_t>(n), block) <= 0) break;
    n = static_cast<uint16_t>(get_u16(block, index_next_block_offset));
  }
  return static_cast<int>(seen.size());
}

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

std::vector<MessageSource> read_message_file(int16_t handle, std::vector<std::string>& notes) {
  std::vector<MessageSource> messages;
  int last = index_chain_length(handle) * messages_per_index_block;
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
  std::filesystem::path path = std::filesystem::absolute(host_path);
  set_drive_folder('Z', path.parent_path().string());
  std::string dos_name = "Z:\\" + path.filename().string();
  return dos_open(dos_name.c_str(), DosAccess::read_only);
}
