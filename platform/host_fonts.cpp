/*
 * Asks fontconfig for the closest match to a family name and makes a cairo font face of it when
 * the match really is that family. Failures come back as null with a message in error.
 */
#include "platform/host_fonts.h"

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>

#include <cstdlib>

namespace {

const char font_package[] = "fonts-dejavu-core";

// fontconfig's configuration, loaded by the first look-up, is given back at
// exit, so that a leak checker finds nothing held.
void release_fontconfig_at_exit() {
  // Every look-up comes through here, so the flag keeps FcFini from being registered more than
  // once.
  static bool registered = false;
  if (registered) return;
  registered = true;
  std::atexit(FcFini);
}

}  // namespace

cairo_font_face_t* host_font_face(const char* family, std::string& error) {
  release_fontconfig_at_exit();
  FcPattern* wanted = FcNameParse(reinterpret_cast<const FcChar8*>(family));
  if (!wanted) {
    error = "cannot ask fontconfig for the font \"" + std::string(family) + "\"";
    return nullptr;
  }
  // FcFontMatch expects a pattern that has been through both substitutions.
  FcConfigSubstitute(nullptr, wanted, FcMatchPattern);
  FcDefaultSubstitute(wanted);
  FcResult result = FcResultNoMatch;
  FcPattern* found = FcFontMatch(nullptr, wanted, &result);
  FcPatternDestroy(wanted);
  FcChar8* found_family = nullptr;
  // FcFontMatch gives a nearest font even for a family that is not installed, so the name decides.
  // found_family points into found and must be compared before found is destroyed.
  bool same = found && FcPatternGetString(found, FC_FAMILY, 0, &found_family) == FcResultMatch &&
              std::string(reinterpret_cast<const char*>(found_family)) == family;
  cairo_font_face_t* face = same ? cairo_ft_font_face_create_for_pattern(found) : nullptr;
  if (found) FcPatternDestroy(found);
  // cairo reports failure by a face in an error state, not by null.
  if (face && cairo_font_face_status(face) != CAIRO_STATUS_SUCCESS) {
    cairo_font_face_destroy(face);
    face = nullptr;
  }
  if (!face) {
    error = "the font \"" + std::string(family) + "\" is not installed (Debian package " +
            font_package + ")";
  }
  return face;
}
