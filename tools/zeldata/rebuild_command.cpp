// rebuild: a new index of the security list, made from its records.
#include <string>

#include "engine/security.h"
#include "files/pair_rebuild.h"
#include "lib/shown_text.h"
#include "tools/zeldata/commands.h"
#include "tools/zeldata/data_folder.h"

namespace {

std::string record_key(const uint8_t* record, int16_t length) {
  return security_record_key(record, length);
}

int run_rebuild(const Arguments& arguments, std::ostream&, std::ostream& err) {
  std::string error;
  const std::string& folder = arguments.positional[0];
  if (!use_data_folder(folder, error)) {
    err << "zeldata rebuild: " << error << "\n";
    return exit_failed;
  }
  if (!data_file_exists("SECLIST.DAT")) {
    err << "zeldata rebuild: no SECLIST.DAT in " << folder << ": there are no records to index\n";
    return exit_failed;
  }
  RebuildReport report;
  if (!rebuild_pair(security_list_base_name().c_str(), data_file("REBUILD").c_str(),
                    data_file("OLDLIST").c_str(), security_record_length, record_key, report)) {
    err << "zeldata rebuild: " << report.error << "; nothing changed\n";
    return exit_failed;
  }
  for (const LeftOutRecord& record : report.left_out) {
    err << "left out record " << record.record << ": "
        << (record.key.empty() ? "it holds no ticker" : "a second record of " + shown_text(record.key)) << "\n";
  }
  for (const IndexedRecord& entry : report.dropped) {
    err << "dropped " << shown_text(entry.key) << ": the old index named its record " << entry.record
        << ", which SECLIST.DAT does not hold\n";
  }
  err << "rebuilt the index of the security list: " << report.kept
      << (report.kept == 1 ? " security" : " securities") << "; the old files are kept as "
      << shown_path(data_file("OLDLIST.DAT")) << " and " << shown_path(data_file("OLDLIST.IDX"))
      << "\n";
  return exit_done;
}

}  // namespace

const Command rebuild_command{
    "rebuild",
    "rebuild DIR",
    "Makes a new index (SECLIST.IDX) for the security list of DIR from the records\n"
    "of SECLIST.DAT, for an index that zeldata check finds lost or damaged. Each\n"
    "record that holds a security is indexed under the ticker in its symbol field\n"
    "and keeps its place; freed records are left out, and so is a second record of\n"
    "one ticker (the one the old index names is kept) and a record without a\n"
    "ticker, each named in a line. The new pair is written beside the old one\n"
    "(REBUILD.DAT and REBUILD.IDX), checked, and renamed into place only when it\n"
    "checks clean; the old files stay as OLDLIST.DAT and OLDLIST.IDX. The list is\n"
    "locked meanwhile, and a change of it that was cut short is rolled back first.\n",
    {},
    {},
    1,
    run_rebuild};
