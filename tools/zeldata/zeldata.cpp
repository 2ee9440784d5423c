/*
 * Picks the command named by the first word and runs it with the parsed rest of the words. The
 * table of commands drives both the dispatch and the usage text, so a command added there appears
 * in both. Help and version are answered before the look-up, and a command runs only after its
 * options and its number of arguments have passed.
 */
#include "tools/zeldata/zeldata.h"

#include "tools/zeldata/commands.h"
#include "zel_version.h"

namespace {

const Command* const commands[] = {&init_command,     &add_command,     &remove_command,
                                   &import_command,   &list_command,    &show_command,
                                   &explain_command,  &demo_command,    &check_command,
                                   &rebuild_command,  &holidays_command, &chart_command,
                                   &report_command,   &calibrate_command};

void write_overview(std::ostream& out) {
  out << "usage: zeldata COMMAND ARGUMENTS (zeldata COMMAND --help tells more)\n\n";
  for (const Command* command : commands) out << "  zeldata " << command->usage << "\n";
  out << "  zeldata --version\n"
         "\nDIR is the host folder of the data files (SECLIST.DAT, SECLIST.IDX and one\n"
         "price file per security). Exit status: 0 done, 1 failed, 2 usage.\n";
}

void write_help(const Command& command, std::ostream& out) {
  out << "usage: zeldata " << command.usage << "\n\n" << command.help;
}

}  // namespace

int run_zeldata(const std::vector<std::string>& words, std::ostream& out, std::ostream& err,
                bool terminal) {
  if (words.empty()) {
    // A call without words is a usage error, so the text goes to `err`; the same text asked for
    // with --help goes to `out` with status 0.
    write_overview(err);
    return exit_usage;
  }
  if (words[0] == "--help" || words[0] == "-h" || words[0] == "help") {
    write_overview(out);
    return exit_done;
  }
  if (words[0] == "--version") {
    out << "zeldata " << zel_version << "\n";
    return exit_done;
  }
  for (const Command* command : commands) {
    if (words[0] != command->name) continue;
    Arguments arguments = parse_arguments({words.begin() + 1, words.end()},
                                          command->value_options, command->flags);
    // Help comes before the count of arguments, so "import --help" works without a folder.
    if (arguments.help) {
      write_help(*command, out);
      return exit_done;
    }
    size_t given = arguments.positional.size();
    // An error from parse_arguments is kept, as the count means little after it. "import DIR"
    // alone gives "expected at least 2 arguments, found 1".
    if (arguments.error.empty() &&
        (command->more_positional ? given < command->positional : given != command->positional)) {
      arguments.error = "expected " + std::string(command->more_positional ? "at least " : "") +
                        std::to_string(command->positional) + " arguments, found " + std::to_string(given);
    }
    arguments.terminal = terminal;
    if (!arguments.error.empty()) {
      err << "zeldata " << command->name << ": " << arguments.error << "\nusage: zeldata "
          << command->usage << "\n";
      return exit_usage;
    }
    return command->run(arguments, out, err);
  }
  err << "zeldata: unknown command \"" << words[0] << "\"\n";
  write_overview(err);
  return exit_usage;
}
