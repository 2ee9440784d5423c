// The virtual PC's printer ports 0 to 2 and the BIOS printer service (17h).
//
// Each port sends its bytes to a destination: kept in memory (the default,
// read back with printed_bytes), appended to a host file (created when
// missing), piped to the standard input of a command run by /bin/sh -c, or
// made into a PDF file. A file is opened and a command started at the first
// byte; they get the bytes a block at a time, at each form feed and at close.
// A PDF port keeps its bytes and writes the PDF of their pages (see
// pdf_printout.h) when it is closed, replacing the file, and writes nothing
// when no page was printed. close_printers closes them all and reports on
// standard error a command that failed, a PDF that could not be written and
// a destination that could not take every byte (the printout was lost). The
// command's standard output is discarded and its error output shown in that
// report.
//
// Status byte: 90h ready; 08h (I/O error) when the destination cannot be
// opened or started or a write failed; a status set with set_printer_status
// (20h out of paper, for example) replaces it until reset_printers. A port
// that is not ready takes no byte.
//
// Service 17h, port in DX: function 0 prints AL, 1 initialises, 2 reads the
// status; each returns the status in AH. A port above 2 changes nothing.
#pragma once

#include <cstdint>
#include <string>

#include "platform/bios.h"

// `destination` as the printer setting gives it: "|command", "pdf:" and the
// PDF file's path, or a file path.
void set_printer_destination(int port, const std::string& destination);
// Every port back to memory, ready, with nothing printed.
void reset_printers();
void set_printer_status(int port, uint8_t status);

uint8_t printer_status_of(int port);
uint8_t print_byte(int port, uint8_t byte);
// The bytes a memory port kept, or a PDF port kept since it was last closed.
const std::string& printed_bytes(int port);

// Closes every destination and reports on standard error what failed: true
// when everything sent to the ports was delivered, false when a byte was not
// taken, a command failed or a PDF could not be written.
[[nodiscard]] bool close_printers();

// Never sets carry.
void printer_service(RegisterBlock& r);
