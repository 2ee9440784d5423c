// Whole files by host path, for the files the tool rewrites.
//
// replace_host_file is the platform's replace_file (platform/replaced_file.h):
// the new bytes go to a hidden temporary file in the same folder, renamed
// over the old file only when it is complete, so an interrupted or failed
// run leaves the old file as it was, or no file where there was none. The
// new file keeps the old one's permission bits; a file that is new gets
// `new_mode` less the umask.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The file's bytes, or its first `limit` bytes when that is not 0; false,
// with the reason in `error`, when the file cannot be read.
bool read_host_file(const std::string& path, std::vector<uint8_t>& bytes, std::string& error,
                    size_t limit = 0);

// Writes a file that does not exist yet in place (faster, for files made
// in bulk that nothing depends on yet). `exists` when there is a file of
// that name; a file that could not be written whole is removed again.
enum class NewFile { written, exists, failed };
NewFile write_new_host_file(const std::string& path, const std::vector<uint8_t>& bytes, unsigned mode,
                            std::string& error);

// false, with the reason in `error`, when the file could not be replaced;
// the old file is then unchanged and no temporary file is left.
bool replace_host_file(const std::string& path, const std::vector<uint8_t>& bytes, unsigned new_mode,
                       std::string& error);
