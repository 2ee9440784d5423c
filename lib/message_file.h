// Message files: numbered help messages in 512-byte blocks (block n at byte
// (n - 1) * 512, words low byte first).
//
// Index blocks: block 1 is the first, further ones are chained.
//   0..503  63 entries of 8 bytes; message m is entry (m - 1) mod 63 of index
//           block (m - 1) / 63 of the chain (block 1 being the 0th):
//             0 first text block (0: no such message)  2 line count
//             3 top row  4 bottom row  5 left column  6 right column
//             7 frame style
//   506     block 1 only: the next never-used block number
//   508     block 1 only: first block of the chain of freed blocks (0 none)
//   510     next index block, 0 for the last
// Text blocks: word 0 is the next block of the message (0 for the last),
// bytes 2..511 carry the record stream, which runs on from byte 511 of one
// block to byte 2 of the next. A record is a marker byte, a length byte L
// and L text bytes: '^' a line with more to follow, '\' the last line of a
// message of two or more lines, '|' the only line, '~' end of the stream.
// The first line is the header: its characters 16 onward (at most 38) are
// the window title.
//
// A damaged file reads as far as it can be read: a chain is followed at most
// as many blocks as the file has and never to a block past its end, a
// missing end marker ends the message where the blocks end, and lines are
// cut at 84 characters.
#pragma once

#include <cstdint>
#include <vector>

constexpr int messages_per_index_block = 63;
constexpr int index_entry_size = 8;
constexpr int index_next_never_used_offset = 506;
constexpr int index_free_chain_offset = 508;
constexpr int index_next_block_offset = 510;
constexpr int text_stream_start = 2;
constexpr int header_hidden_length = 16;
constexpr int max_title_length = 38;
constexpr int max_help_line_length = 84;

enum MessageMarker : uint8_t {
  more_lines_marker = '^',
  last_line_marker = '\\',
  only_line_marker = '|',
  end_of_stream_marker = '~',
};

struct MessageIndexEntry {
  int16_t first_block = 0;
  uint8_t line_count = 0;
  uint8_t top = 0, bottom = 0, left = 0, right = 0;
  uint8_t frame_style = 0;
};

// One line of a message: kind '<' the header, '=' a middle line, '>' the
// last line (a one-line message's header is its last line).
struct HelpLine {
  char kind = '<';
  char text[max_help_line_length + 1] = {};
};

// The lines of a message in order, the header first. The line after the last
// is the header again, as in a circular list.
using HelpLines = std::vector<HelpLine>;

// Reads message `message` (from 1): 0 when found, with its entry, lines and
// title (room for 39 characters); 1 when it does not exist or no line of it
// could be read, with the entry cleared.
int16_t find_message(int16_t handle, int16_t message, HelpLines& lines, MessageIndexEntry& entry,
                     char* title);

// The lines of the record stream from `first_block`, replacing `lines`.
void read_message_lines(int16_t handle, int16_t first_block, HelpLines& lines);

// The number of blocks the open file has (a short last block counts).
int16_t message_file_blocks(int16_t handle);
