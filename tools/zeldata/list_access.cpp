/*
 * Opens the security list for a command and words the reasons when that, or a later change, fails.
 * The texts draw on the state that the shared keyed_file holds after the failed call.
 */
#include "tools/zeldata/list_access.h"

#include "engine/security.h"
#include "files/keyed_file.h"
#include "platform/dos_files.h"
#include "tools/zeldata/data_folder.h"

namespace {

std::string in_use_text() {
  return "the security list is in use by " + lock_holder_text(keyed_file.holder) +
         ", which is changing it; try again when it is done";
}

const char journal_left_text[] =
    "a change of the security list was cut short, and rolling it back needs write access to its "
    "files: run zeldata check on the folder as a user who may write it";

}  // namespace

std::string dos_error_text(int16_t error) {
  switch (error) {
    case dos_file_not_found:
      return "no such file";
    case dos_path_not_found:
      return "no such folder";
    case dos_too_many_open_files:
      return "too many open files";
    case dos_access_denied:
      return "access denied";
    default:
      // DOS errors arrive as negative numbers, so -13 is shown as error 13.
      return "the file cannot be read (error " + std::to_string(-error) + ")";
  }
}

bool open_list(ListUse use, std::string& error) {
  int16_t opened = use == ListUse::read ? open_security_list_for_reading() : open_security_list();
  // Both handles must be positive: the data file can open while its index does not.
  if (opened > 0 && keyed_file.index_handle > 0) return true;
  if (opened == keyed_locked) {
    error = keyed_file.trouble == KeyedTrouble::journal_left ? journal_left_text : in_use_text();
  } else {
    // A positive `opened` means the index failed, and its error code then stands in index_handle.
    bool index = opened > 0;
    std::string name = data_file(index ? "SECLIST.IDX" : "SECLIST.DAT");
    error = "cannot open " + shown_path(name) + ": " +
            dos_error_text(index ? keyed_file.index_handle : opened);
  }
  // The message is built from keyed_file before this close, which also releases a data file opened
  // without its index.
  close_security_list();
  return false;
}

std::string refused_change_text() {
  switch (keyed_file.trouble) {
    case KeyedTrouble::locked:
      return in_use_text();
    case KeyedTrouble::read_only:
      return "the security list cannot be written (its files or folder are read-only)";
    case KeyedTrouble::journal_left:
      return journal_left_text;
    case KeyedTrouble::change_failed:
      return "a write to the security list failed; the change was rolled back";
    case KeyedTrouble::none:
      break;
  }
  // Reached with KeyedTrouble::none, when the refusal has no recorded file trouble.
  return "the index of the security list is full or damaged, or new records would overwrite "
         "records "
         "it lost (zeldata check tells more)";
}
