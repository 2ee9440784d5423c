/*
 * Parses message source text line by line and writes parsed messages out again. parse_line
 * classifies a line, directive dispatches the @ words and add_text_line stores text, all working
 * on the last message in the Parser. A message is complete only when the next @message or the end
 * of the text comes, so check_message runs at those two points. A fault is recorded and parsing
 * goes on, so one run can report several.
 */
#include "tools/zelmsg/message_source.h"

#include <set>
#include <sstream>

namespace {

constexpr int last_window_row = 23;  // row 24 carries the viewer's prompt
constexpr int last_column = 79;
constexpr int frame_styles = 6;
constexpr int max_title_length = 38;
constexpr int max_message_number = 32767;

// State of one parse. The window flag and the starting line belong to the message being built, the
// last in `messages`, and start_message resets both. parse_message_source fills the first five
// fields by position, so their order matters.
struct Parser {
  std::string name;
  int line_number = 0;
  std::vector<MessageSource>& messages;
  std::vector<std::string>& errors;
  std::set<int> numbers;
  bool window_given = false;
  int message_line = 0;  // where the current message began

  void fault(const std::string& what, int at = 0) {
    errors.push_back(name + ":" + std::to_string(at ? at : line_number) + ": " + what);
  }
  MessageSource* current() { return messages.empty() ? nullptr : &messages.back(); }
};

bool printable(const std::string& s) {
  for (unsigned char c : s)
    if (c < 32 || c > 126) return false;
  return true;
}

// A title may be given in double quotes, so that its blanks show.
std::string unquoted(const std::string& s) {
  if (s.size() >= 2 && s.front() == '"' && s.back() == '"') return s.substr(1, s.size() - 2);
  return s;
}

// Reads exactly `count` integers from `args`.
bool read_numbers(const std::string& args, int count, int* out) {
  std::istringstream in(args);
  for (int i = 0; i < count; ++i)
    if (!(in >> out[i])) return false;
  // Anything left over is refused, so "5 9 10 20 x" does not pass as four numbers.
  std::string rest;
  return !(in >> rest);
}

// Trailing blank lines go before the text is counted, so blank lines between messages are not
// text, and a message of blank lines alone has none.
void check_message(Parser& p, MessageSource& m) {
  int at = p.message_line;
  if (!p.window_given) p.fault("message " + std::to_string(m.number) + " has no @window", at);
  while (!m.lines.empty() && m.lines.back().empty()) m.lines.pop_back();
  if (m.lines.empty()) p.fault("message " + std::to_string(m.number) + " has no text", at);
  if (static_cast<int>(m.lines.size()) > max_line_count)
    p.fault("message " + std::to_string(m.number) + " has more than 255 lines", at);
  // Without a window, left and right are both 0 and the room would be -1, which would fault even
  // an empty title.
  if (!p.window_given) return;
  if (static_cast<int>(m.title.size()) > m.right - m.left - 1)
    p.fault("message " + std::to_string(m.number) + ": title wider than the window", at);
}

// A text line must fit the window, which is known by then.
void add_text_line(Parser& p, MessageSource& m, const std::string& line) {
  int length = static_cast<int>(line.size());
  if (p.window_given && length > text_width(m))
    p.fault("the line has " + std::to_string(length) + " characters, the window of message " +
            std::to_string(m.number) + " holds " + std::to_string(text_width(m)));
  m.lines.push_back(line);
}

void start_message(Parser& p, const std::string& args) {
  // Must come first: the check reads the window flag and starting line of the old message, which
  // are overwritten below.
  if (MessageSource* m = p.current()) check_message(p, *m);
  int number = 0;
  if (!read_numbers(args, 1, &number) || number < 1 || number > max_message_number) {
    p.fault("@message needs a number from 1 to 32767");
    // The message is still started, with number 0, so that its lines are checked and not taken for
    // the message before.
    number = 0;
  } else if (!p.numbers.insert(number).second) {
    p.fault("message " + std::to_string(number) + " given twice");
  }
  MessageSource m;
  m.number = number;
  m.label = default_label(number);
  p.messages.push_back(m);
  p.window_given = false;
  p.message_line = p.line_number;
}

void set_window(Parser& p, MessageSource& m, const std::string& args) {
  int v[4];
  // At least one row and two columns remain inside the border: rows 5 to 7 leave row 6, columns 10
  // to 13 leave 11 and 12.
  if (!read_numbers(args, 4, v) || v[0] < 0 || v[1] > last_window_row || v[1] - v[0] < 2 ||
      v[2] < 0 || v[3] > last_column || v[3] - v[2] < 3) {
    p.fault("@window needs top bottom left right with 0 <= top, top + 2 <= bottom <= 23, "
            "0 <= left, left + 3 <= right <= 79");
    return;
  }
  m.top = v[0], m.bottom = v[1], m.left = v[2], m.right = v[3];
  p.window_given = true;
}

void set_frame(Parser& p, MessageSource& m, const std::string& args) {
  int style = 0;
  if (!read_numbers(args, 1, &style) || style < 0 || style >= frame_styles)
    p.fault("@frame needs a style from 0 to 5");
  else
    m.frame_style = style;
}

void fill_page(Parser& p, MessageSource& m) {
  if (!p.window_given) return p.fault("@page before @window");
  // set_window lets through only windows with at least 1 line, so the remainder is defined. With 3
  // lines a page, 1 line grows to 3, while 0 or 3 lines stay as they are.
  size_t page = static_cast<size_t>(lines_per_page(m));
  while (m.lines.size() % page != 0) m.lines.emplace_back();
}

void directive(Parser& p, const std::string& word, const std::string& args) {
  if (word == "message") return start_message(p, args);
  MessageSource* m = p.current();
  if (!m) return p.fault("@" + word + " before the first @message");
  bool header = word == "window" || word == "frame" || word == "label" || word == "title";
  // A blank line counts as text here, so one between @message and @window already causes this
  // fault.
  if (header && !m->lines.empty()) return p.fault("@" + word + " after the text has begun");
  if (word == "window") return set_window(p, *m, args);
  if (word == "frame") return set_frame(p, *m, args);
  if (word == "page") return fill_page(p, *m);
  if (word == "label") {
    std::string label = args.substr(0, args.find_last_not_of(' ') + 1);
    if (label.size() > max_label_length) return p.fault("@label longer than 16 characters");
    m->label = label;
    return;
  }
  if (word == "title") {
    std::string title = unquoted(args);
    if (title.size() > max_title_length) return p.fault("@title longer than 38 characters");
    m->title = title;
    return;
  }
  p.fault("unknown directive @" + word);
}

void parse_line(Parser& p, std::string line) {
  // Removed before the printable test, which would refuse it.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (!printable(line)) return p.fault("only printable ASCII characters are allowed");
  if (line.rfind("@#", 0) == 0) return;
  // The two-character prefixes are tested before the plain @, which would match them too. Here one
  // @ is dropped and the rest goes on as text.
  if (line.rfind("@@", 0) == 0) line.erase(0, 1);
  else if (line.rfind("@", 0) == 0) {
    size_t blank = line.find(' ');
    std::string word = line.substr(1, blank == std::string::npos ? std::string::npos : blank - 1);
    std::string args = blank == std::string::npos ? "" : line.substr(blank + 1);
    return directive(p, word, args);
  }
  MessageSource* m = p.current();
  if (m) add_text_line(p, *m, line);
  else if (!line.empty()) p.fault("text before the first @message");
}

}  // namespace

std::string default_label(int number) { return "MESSAGE " + std::to_string(number); }

int lines_per_page(const MessageSource& m) { return m.bottom - m.top - 1; }

// Columns 10 to 20 have 9 inside the border and 7 for text; with 2 or fewer inside, all are used.
int text_width(const MessageSource& m) {
  int inner = m.right - m.left - 1;
  return inner > 2 ? inner - 2 : inner;
}

bool parse_message_source(const std::string& text, const std::string& name,
                          std::vector<MessageSource>& messages, std::vector<std::string>& errors) {
  messages.clear();
  // `errors` may already hold faults of an earlier source; only new ones decide the result.
  size_t first_error = errors.size();
  Parser p{name, 0, messages, errors, {}};
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    ++p.line_number;
    parse_line(p, line);
  }
  if (MessageSource* m = p.current()) check_message(p, *m);
  if (messages.empty()) p.fault("no @message in the source");
  return errors.size() == first_error;
}

std::string format_message_source(const std::vector<MessageSource>& messages) {
  std::ostringstream out;
  for (const MessageSource& m : messages) {
    out << "@message " << m.number << "\n"
        << "@window " << m.top << ' ' << m.bottom << ' ' << m.left << ' ' << m.right << "\n"
        << "@frame " << m.frame_style << "\n"
        << "@label " << m.label << "\n"
        << "@title \"" << m.title << "\"\n";
    for (const std::string& line : m.lines) out << (line.rfind("@", 0) == 0 ? "@" : "") << line << "\n";
    // On parsing, this blank line joins the text and check_message drops it again.
    out << "\n";
  }
  return out.str();
}
