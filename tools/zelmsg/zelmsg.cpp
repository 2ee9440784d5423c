/*
 * Turns the command words into one of two conversions: source text is read, parsed and built into
 * bytes that replace the output file, or a message file is opened, checked, read and formatted as
 * source text. Dumped text goes to `out` and complaints go to `err`, so a dump can be saved and
 * compiled again. The first step that fails ends the command with a non-zero status.
 */
#include "tools/zelmsg/zelmsg.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "platform/dos_files.h"
#include "platform/replaced_file.h"
#include "tools/zelmsg/message_dump.h"
#include "tools/zelmsg/message_source.h"
#include "tools/zelmsg/message_writer.h"
#include "zel_version.h"

namespace {

const char usage[] =
    "usage: zelmsg compile SOURCE OUTPUT   write the message file of a source text\n"
    "       zelmsg dump FILE               print a message file as source text\n"
    "       zelmsg --version               print the version\n"
    "The source format is described in share/doc/zel/message-source.md of the\n"
    "installation (../share/doc/zel/ from the folder of zelmsg); zelmsg dump of\n"
    "an installed message file (../share/zel/ZELLIB.MSG) gives an example.\n";

bool read_text(const std::string& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream all;
  // An empty file sets the fail bit of `all`, not of `in`, and leaves the text empty, so it still
  // counts as read.
  all << in.rdbuf();
  text = all.str();
  return true;
}

int compile(const std::string& source, const std::string& output, std::ostream& err) {
  // Checked before the source is read, so an unfit output gives status 2 even if the source is
  // faulty too.
  std::string special = special_file_problem(output);
  if (!special.empty()) {
    err << "zelmsg: " << output << " " << special << "\n";
    return 2;
  }
  std::string text;
  if (!read_text(source, text)) {
    err << "zelmsg: cannot read " << source << "\n";
    return 1;
  }
  std::vector<MessageSource> messages;
  std::vector<std::string> errors;
  if (!parse_message_source(text, source, messages, errors)) {
    // The parser's texts already begin with the source name and line, so they get no "zelmsg:"
    // prefix.
    for (const std::string& e : errors) err << e << "\n";
    return 1;
  }
  // Replaced whole, so a failed run leaves any old file as it was.
  std::vector<uint8_t> bytes = build_message_file(messages);
  std::string error;
  if (!replace_file(output, {reinterpret_cast<const char*>(bytes.data()), bytes.size()}, 0666,
                    error)) {
    err << "zelmsg: " << error << "\n";
    return 1;
  }
  return 0;
}

int dump(const std::string& file, std::ostream& out, std::ostream& err) {
  int16_t handle = open_message_file(file);
  if (handle < 0) {
    err << "zelmsg: cannot open " << file << "\n";
    return 1;
  }
  // This check must come before the reading, which relies on index blocks that name existing
  // blocks. From here on, both ways out have to close the handle.
  std::string fault = message_file_fault(handle);
  if (!fault.empty()) {
    dos_close(handle);
    err << "zelmsg: " << file << " is not a message file: " << fault << "\n";
    return 1;
  }
  std::vector<std::string> notes;
  std::vector<MessageSource> messages = read_message_file(handle, notes);
  dos_close(handle);
  // Notes are remarks, not failures: the messages are still printed and the status stays 0.
  for (const std::string& note : notes) err << "zelmsg: " << file << ": " << note << "\n";
  out << format_message_source(messages);
  return 0;
}

}  // namespace

int run_zelmsg(const std::vector<std::string>& words, std::ostream& out, std::ostream& err) {
  if (words.size() == 1 && (words[0] == "--help" || words[0] == "-h")) {
    out << usage;
    return 0;
  }
  if (words.size() == 1 && words[0] == "--version") {
    out << "zelmsg " << zel_version << "\n";
    return 0;
  }
  // The word counts must match exactly, so a missing or extra word falls through to the usage text
  // on `err`.
  if (words.size() == 3 && words[0] == "compile") return compile(words[1], words[2], err);
  if (words.size() == 2 && words[0] == "dump") return dump(words[1], out, err);
  err << usage;
  return 2;
}
