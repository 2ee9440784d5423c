// zelmsg: compiles the plain-text source of a message file into the file the
// help viewer reads, and prints a message file back as source.
//
//   zelmsg compile SOURCE OUTPUT   exit 0 done, 1 faults in the source or
//   zelmsg dump FILE               the file, 2 wrong usage
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/dos_files.h"
#include "tools/zelmsg/message_dump.h"
#include "tools/zelmsg/message_source.h"
#include "tools/zelmsg/message_writer.h"

namespace {

const char usage[] =
    "usage: zelmsg compile SOURCE OUTPUT   write the message file of a source text\n"
    "       zelmsg dump FILE               print a message file as source text\n"
    "The source format is described in msg/README.md.\n";

bool read_text(const std::string& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream all;
  all << in.rdbuf();
  text = all.str();
  return true;
}

// Writes under a temporary name and renames, so a failed run leaves any old
// file whole.
bool write_file(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::string temporary = path + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush()) return false;
  }
  return std::rename(temporary.c_str(), path.c_str()) == 0;
}

int compile(const std::string& source, const std::string& output) {
  std::string text;
  if (!read_text(source, text)) {
    std::cerr << "zelmsg: cannot read " << source << "\n";
    return 1;
  }
  std::vector<MessageSource> messages;
  std::vector<std::string> errors;
  if (!parse_message_source(text, source, messages, errors)) {
    for (const std::string& e : errors) std::cerr << e << "\n";
    return 1;
  }
  if (!write_file(output, build_message_file(messages))) {
    std::cerr << "zelmsg: cannot write " << output << "\n";
    return 1;
  }
  return 0;
}

int dump(const std::string& file) {
  int16_t handle = open_message_file(file);
  if (handle < 0) {
    std::cerr << "zelmsg: cannot open " << file << "\n";
    return 1;
  }
  std::vector<std::string> notes;
  std::vector<MessageSource> messages = read_message_file(handle, notes);
  dos_close(handle);
  for (const std::string& note : notes) std::cerr << "zelmsg: " << file << ": " << note << "\n";
  std::cout << format_message_source(messages);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
    std::cout << usage;
    return 0;
  }
  if (args.size() == 3 && args[0] == "compile") return compile(args[1], args[2]);
  if (args.size() == 2 && args[0] == "dump") return dump(args[1]);
  std::cerr << usage;
  return 2;
}
