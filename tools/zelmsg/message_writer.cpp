/*
 * Builds the bytes of a message file in memory. build_message_file lays out the index blocks
 * first, then for each message in number order encodes its records, appends them as a chain of
 * text blocks and fills in the index entry. The counter in block 1 is written after the last
 * message, when the final size is known.
 */
#include "tools/zelmsg/message_writer.h"

#include <algorithm>

#include "files/blocks.h"
#include "lib/message_file.h"

namespace {

constexpr int stream_bytes_per_block = block_size - text_stream_start;

// The length is one byte, so the text must not exceed 255 characters; the parser's limits keep a
// header to 16 + 38 = 54 and lines far below that.
void add_record(std::vector<uint8_t>& stream, uint8_t marker, const std::string& text) {
  stream.push_back(marker);
  stream.push_back(static_cast<uint8_t>(text.size()));
  stream.insert(stream.end(), text.begin(), text.end());
}

std::vector<uint8_t> record_stream(const MessageSource& m) {
  std::string header = m.label;
  header.resize(header_hidden_length, ' ');
  std::vector<uint8_t> stream;
  add_record(stream, more_lines_marker, header + m.title);
  for (size_t i = 0; i < m.lines.size(); ++i)
    add_record(stream, i + 1 < m.lines.size() ? more_lines_marker : last_line_marker, m.lines[i]);
  stream.push_back(end_of_stream_marker);
  return stream;
}

// Blocks count from 1. The pointer goes stale when `file` grows.
uint8_t* block_at(std::vector<uint8_t>& file, int n) {
  return file.data() + static_cast<size_t>(n - 1) * block_size;
}

// Appends the stream in new blocks; returns the first of them.
int add_text_blocks(std::vector<uint8_t>& file, const std::vector<uint8_t>& stream) {
  int first = static_cast<int>(file.size() / block_size) + 1;
  // Rounds up: 510 bytes fill one block, 511 take two.
  int count = static_cast<int>((stream.size() + stream_bytes_per_block - 1) / stream_bytes_per_block);
  file.resize(file.size() + static_cast<size_t>(count) * block_size, 0);
  for (int i = 0; i < count; ++i) {
    uint8_t* block = block_at(file, first + i);
    // A zero link marks the last block of the chain.
    put_s16(block, 0, static_cast<int16_t>(i + 1 < count ? first + i + 1 : 0));
    size_t from = static_cast<size_t>(i) * stream_bytes_per_block;
    size_t length = std::min<size_t>(stream_bytes_per_block, stream.size() - from);
    std::copy_n(stream.begin() + static_cast<long>(from), length, block + text_stream_start);
  }
  return first;
}

void put_entry(uint8_t* entry, int first_block, const MessageSource& m) {
  put_s16(entry, 0, static_cast<int16_t>(first_block));
  entry[2] = static_cast<uint8_t>(m.lines.size());
  entry[3] = static_cast<uint8_t>(m.top);
  entry[4] = static_cast<uint8_t>(m.bottom);
  entry[5] = static_cast<uint8_t>(m.left);
  entry[6] = static_cast<uint8_t>(m.right);
  entry[7] = static_cast<uint8_t>(m.frame_style);
}

}  // namespace

std::vector<uint8_t> build_message_file(const std::vector<MessageSource>& messages) {
  // Starting at 1 gives even an empty list one index block.
  int highest = 1;
  for (const MessageSource& m : messages) highest = std::max(highest, m.number);
  // Highest number 63 gives 1 block, 64 gives 2 and 127 gives 3.
  int index_blocks = (highest - 1) / messages_per_index_block + 1;
  std::vector<uint8_t> file(static_cast<size_t>(index_blocks) * block_size, 0);
  for (int i = 1; i < index_blocks; ++i)
    put_s16(block_at(file, i), index_next_block_offset, static_cast<int16_t>(i + 1));

  // Sorted through pointers, so the caller's list keeps its order and no message is copied.
  std::vector<const MessageSource*> ordered;
  for (const MessageSource& m : messages) ordered.push_back(&m);
  std::sort(ordered.begin(), ordered.end(),
            [](const MessageSource* a, const MessageSource* b) { return a->number < b->number; });
  for (const MessageSource* m : ordered) {
    int first = add_text_blocks(file, record_stream(*m));
    int slot = m->number - 1;
    // Taken only after add_text_blocks, whose resize may move the buffer. Message 64 has slot 63,
    // thus entry 0 of block 2.
    uint8_t* index = block_at(file, slot / messages_per_index_block + 1);
    put_entry(index + index_entry_size * (slot % messages_per_index_block), first, *m);
  }
  int blocks = static_cast<int>(file.size() / block_size);
  put_s16(block_at(file, 1), index_next_never_used_offset, static_cast<int16_t>(blocks + 1));
  put_s16(block_at(file, 1), index_free_chain_offset, 0);
  return file;
}
