// Fonts installed on the host, found through fontconfig by family name, for
// the pictures and printouts drawn with cairo.
//
// Only the family asked for will do: when fontconfig would fall back to
// another family, the font counts as missing, since the box-drawing and
// other code page 437 characters must be there.
#pragma once

#include <cairo.h>

#include <string>

// The family of the printer's characters and of the charts' labels
// (Debian package fonts-dejavu-core).
inline constexpr char monospaced_family[] = "DejaVu Sans Mono";
inline constexpr char sans_family[] = "DejaVu Sans";

// A new reference to the font face of `family`, or null with `error` saying
// what is missing and which package holds it.
cairo_font_face_t* host_font_face(const char* family, std::string& error);
