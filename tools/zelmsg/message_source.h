// The plain-text source of a message file, as msg/README.md describes it: a
// message is "@message N", its "@window", "@frame", "@label" and "@title"
// lines, then its text lines; "@page" fills up to the next page, "@#" is a
// comment and "@@" stands for a line beginning with "@". A title may stand in
// double quotes so that its leading and trailing blanks are kept.
//
// The parser checks what the viewer needs to show a message whole: the
// window on the screen above the prompt row, the title within the top border,
// every line within the window's text width (at most 76 characters, within
// the 84 the viewer keeps).
#pragma once

#include <string>
#include <vector>

struct MessageSource {
  int number = 0;
  int top = 0, bottom = 0, left = 0, right = 0;
  int frame_style = 3;
  std::string label;  // the header's first 16 characters, not shown
  std::string title;
  std::vector<std::string> lines;
};

constexpr int max_label_length = 16;
constexpr int max_line_count = 255;

// The label a message has when its source gives none.
std::string default_label(int number);

// Lines per page and text width of the window the viewer opens.
int lines_per_page(const MessageSource& m);
int text_width(const MessageSource& m);

// Parses `text` into `messages` (in source order). Returns false, with one
// "NAME:LINE: what" text per fault in `errors`, when anything is wrong.
[[nodiscard]] bool parse_message_source(const std::string& text, const std::string& name,
                                        std::vector<MessageSource>& messages,
                                        std::vector<std::string>& errors);

// The source text of `messages`, which parses back to the same messages.
std::string format_message_source(const std::vector<MessageSource>& messages);
