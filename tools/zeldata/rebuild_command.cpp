// rebuild: a new index of the security list, made from its records.
#include <string>

#include "engine/security.h"
#include "files/pair_rebuild.h"
#include "lib/shown_text.h"
#include "tools/zeldata/commands.h"
#include "tools/zeldata/data_folder.h"
#include "tools/zeldata/reserved_files.h"

namespace {

// The ticker of a record, or why it is left out: a symbol field no
// ticker holds, or a ticker whose price file is one of the system's own.
// A record whose other fields are damaged is kept (check names it).
std::string record_key(const uint8_t* record, int16_t length, std::string& why) {
  // An empty result leaves the record out, with the reason in `why`. If the key itself was empty
  // and neither check objects, `why` stays empty too, and run_rebuild prints "it holds no ticker".
  std::string key = security_record_key(record, length);
  // The symbol field is examined only in a record of full length; at another length `why` starts
  // empty and just the reserved names are checked.
  why = length == security_record_length ? security_symbol_damage(record) : "";
  // Symbol damage takes precedence: the reserved names are looked up only for a key whose symbol
  // passed.
  if (why.empty()) why = reserved_price_file_text(key);
  return why.empty() ? key : "";
}

std::string drop_reason(const DroppedKey& entry) {
  switch (entry.reason) {
    case DropReason::past_end:
      return "which SECLIST.DAT does not hold";
    case DropReason::empty:
      return "which is empty or free";
    case DropReason::left_out:
      return "which is left out (above)";
    case DropReason::other_key:
      // other_key leaves the switch for the return below it. With no default case, a compiler can
      // warn when a new DropReason is not handled here.
      break;
  }
  return "which holds another ticker, indexed under it now";
}

int run_rebuild(const Arguments& arguments, std::ostream&, std::ostream& err) {
  std::string error;
  // Read without a check, so the caller must have made sure that a folder was given.
  const std::string& folder = arguments.positional[0];
  // Must come before the calls below, which name files without a folder.
  if (!use_data_folder(folder, error)) {
    err << "zeldata rebuild: " << error << "\n";
    return exit_failed;
  }
  if (!data_file_exists("SECLIST.DAT")) {
    err << "zeldata rebuild: no SECLIST.DAT in " << folder << ": there are no records to index\n";
    return exit_failed;
  }
  RebuildReport report;
  // record_key is handed over as the callback that decides which records are indexed and under
  // which ticker; what was left out or dropped comes back in `report`, as does the error text.
  if (!rebuild_pair(security_list_base_name().c_str(), data_file(rebuild_base_name).c_str(),
                    data_file(old_list_base_name).c_str(), security_record_length, record_key, report)) {
    err << "zeldata rebuild: " << report.error << "; nothing changed\n";
    return exit_failed;
  }
  // These lines come before the dropped ones, because drop_reason refers back to them with
  // "(above)".
  for (const LeftOutRecord& record : report.left_out) {
    // A key that is present marks a duplicate: the record had a usable ticker, but another record
    // holds it. Without a key, `why` from record_key is shown if there is one.
    err << "left out record " << record.record << ": "
        << (!record.key.empty() ? "a second record of " + shown_text(record.key)
            : record.why.empty() ? std::string("it holds no ticker")
                                 : record.why)
        << "\n";
  }
  for (const DroppedKey& entry : report.dropped) {
    err << "dropped " << shown_text(entry.key) << ": the old index named its record " << entry.record << ", "
        << drop_reason(entry) << "\n";
  }
  std::string old_list = data_file(old_list_base_name);
  // The summary goes to standard error like the lines before it; this command writes nothing to
  // standard output.
  err << "rebuilt the index of the security list: " << report.kept
      << (report.kept == 1 ? " security" : " securities") << "; the old files are kept as "
      << shown_path(old_list + ".DAT") << " and " << shown_path(old_list + ".IDX")
      << "\n";
  return exit_done;
}

}  // namespace

// The help text describes the rules of record_key and the lines run_rebuild prints, so a change to
// either needs a change here.
const Command rebuild_command{
    "rebuild",
    "rebuild DIR",
    "Makes a new index (SECLIST.IDX) for the security list of DIR from the records\n"
    "of SECLIST.DAT, for an index that zeldata check finds lost or damaged. Each\n"
    "record that holds a security is indexed under the ticker in its symbol field\n"
    "and keeps its place; freed records are left out, and so is a second record of\n"
    "one ticker (the one the old index names is kept), a record whose symbol\n"
    "field holds no ticker (empty, or bytes no ticker holds: a damaged block) and\n"
    "one whose ticker's price file would be a file of the system's own (SECLIST),\n"
    "each named in a line with the reason, as is every security the old index\n"
    "named that is not kept. The new pair is written beside the old one\n"
    "(REBUILD.DAT and REBUILD.IDX), checked, and renamed into place only when it\n"
    "checks clean; the old files stay as OLDLIST.DAT and OLDLIST.IDX. The list is\n"
    "locked meanwhile, and a change of it that was cut short is rolled back first.\n",
    {},
    {},
    1,
    run_rebuild};
