/*
 * Sorts a command's words in one pass from left to right. A fault does not stop the pass: the
 * first one is kept as the error, and a --help behind it is still seen.
 */
#include "tools/zeldata/arguments.h"

#include "lib/shown_text.h"

Arguments parse_arguments(const std::vector<std::string>& words,
                          const std::set<std::string>& value_options,
                          const std::set<std::string>& flag_names) {
  Arguments arguments;
  for (size_t i = 0; i < words.size(); ++i) {
    const std::string& word = words[i];
    if (word == "--help" || word == "-h") {
      arguments.help = true;
      continue;
    }
    // A value option of one letter may also be written "-o value".
    if (word.size() == 2 && word[0] == '-' && value_options.count(word.substr(1))) {
      if (i + 1 < words.size()) {
        // The next word is taken as the value whatever it looks like, even "--help".
        arguments.options[word.substr(1)] = words[++i];
      } else if (arguments.error.empty()) {
        arguments.error = "option " + shown_text(word) + " needs a value";
      }
      continue;
    }
    // A lone "-", a bare "--" and an unknown "-x" all count as positional.
    if (word.size() < 3 || word.compare(0, 2, "--") != 0) {
      arguments.positional.push_back(word);
      continue;
    }
    size_t equals = word.find('=');
    // Only the first "=" splits: "--type=a=b" gives type the value "a=b".
    std::string name = word.substr(2, equals == std::string::npos ? std::string::npos : equals - 2);
    // A flag with a value, such as "--csv=1", falls through to the unknown option.
    if (flag_names.count(name) && equals == std::string::npos) {
      arguments.flags.insert(name);
    } else if (!value_options.count(name)) {
      if (arguments.error.empty()) arguments.error = "unknown option " + shown_text(word);
    } else if (equals != std::string::npos) {
      arguments.options[name] = word.substr(equals + 1);
    } else if (i + 1 < words.size()) {
      arguments.options[name] = words[++i];
    } else if (arguments.error.empty()) {
      arguments.error = "option " + shown_text(word) + " needs a value";
    }
  }
  return arguments;
}

std::string option_or(const Arguments& arguments, const char* name, const std::string& fallback) {
  auto found = arguments.options.find(name);
  return found == arguments.options.end() ? fallback : found->second;
}
