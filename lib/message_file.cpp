#include "lib/message_file.h"

#include <cstring>

#include "files/blocks.h"
#include "platform/dos_files.h"

namespace {

uint16_t block_number_at(const uint8_t* block, int offset) {
  return static_cast<uint16_t>(get_u16(block, offset));
}

// Reads block n of the file into `buffer` (zeros past a short end). False
// when n lies outside the file or nothing could be read.
bool load_block(int16_t handle, int16_t blocks, uint16_t n, uint8_t* buffer) {
  if (n < 1 || n > blocks) return false;
  std::memset(buffer, 0, block_size);
  return read_block(handle, static_cast<int16_t>(n), buffer) > 0;
}

// The record stream of one message, byte by byte across its block chain. It
// ends at the end of the chain, at a block outside the file, or once it has
// visited as many blocks as the file has.
struct RecordStream {
  int16_t handle;
  int16_t blocks;
  uint8_t buffer[block_size];
  int position = block_size;
  int visited = 0;
  bool ended = false;

  bool enter(uint16_t n) {
    if (visited >= blocks || !load_block(handle, blocks, n, buffer)) return false;
    ++visited;
    position = text_stream_start;
    return true;
  }

  // The next byte, or -1 once the stream has ended.
  int next() {
    if (ended) return -1;
    if (position == block_size && !enter(block_number_at(buffer, 0))) {
      ended = true;
      return -1;
    }
    return buffer[position++];
  }
};

bool is_line_marker(int marker) {
  return marker == more_lines_marker || marker == last_line_marker || marker == only_line_marker;
}

// Reads the text of one record into `line`, cut at 84 characters. False when
// the stream ended before the length byte.
bool read_record_text(RecordStream& stream, HelpLine& line) {
  int length = stream.next();
  if (length < 0) return false;
  int kept = 0;
  for (int i = 0; i < length; ++i) {
    int c = stream.next();
    if (c < 0) break;
    if (kept < max_help_line_length) line.text[kept++] = static_cast<char>(c);
  }
  line.text[kept] = '\0';
  return true;
}

void take_title(const HelpLine& header, char* title) {
  size_t length = std::strlen(header.text);
  size_t count = 0;
  if (length > header_hidden_length) {
    count = length - header_hidden_length;
    if (count > max_title_length) count = max_title_length;
    std::memcpy(title, header.text + header_hidden_length, count);
  }
  title[count] = '\0';
}

}  // namespace

int16_t message_file_blocks(int16_t handle) {
  int32_t size = dos_seek(handle, 0, DosSeek::from_end);
  if (size <= 0) return 0;
  int32_t blocks = (size + block_size - 1) / block_size;
  return static_cast<int16_t>(blocks > 32767 ? 32767 : blocks);
}

void read_message_lines(int16_t handle, int16_t first_block, HelpLines& lines) {
  lines.clear();
  RecordStream stream{handle, message_file_blocks(handle), {}};
  if (!stream.enter(static_cast<uint16_t>(first_block))) return;
  for (;;) {
    int marker = stream.next();
    if (!is_line_marker(marker)) return;  // '~', the end of the blocks, or damage
    HelpLine line;
    if (!read_record_text(stream, line)) return;
    bool last = marker != more_lines_marker;
    line.kind = last ? '>' : lines.empty() ? '<' : '=';
    lines.push_back(line);
    if (last) return;
  }
}

int16_t find_message(int16_t handle, int16_t message, HelpLines& lines, MessageIndexEntry& entry,
                     char* title) {
  entry = MessageIndexEntry{};
  lines.clear();
  title[0] = '\0';
  if (message < 1) return 1;
  int16_t blocks = message_file_blocks(handle);
  uint8_t index[block_size];
  uint16_t n = 1;
  for (int step = (message - 1) / messages_per_index_block;; --step) {
    if (!load_block(handle, blocks, n, index)) return 1;
    if (step == 0) break;
    n = block_number_at(index, index_next_block_offset);
  }
  const uint8_t* e = index + index_entry_size * ((message - 1) % messages_per_index_block);
  uint16_t first = block_number_at(e, 0);
  if (first == 0) return 1;
  read_message_lines(handle, static_cast<int16_t>(first), lines);
  if (lines.empty()) return 1;
  entry = {static_cast<int16_t>(first), e[2], e[3], e[4], e[5], e[6], e[7]};
  take_title(lines.front(), title);
  return 0;
}
