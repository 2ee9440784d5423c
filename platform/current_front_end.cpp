/*
 * Keeps one front end in a static slot, made by the first front_end call and dropped by
 * shut_down_front_end, which leaves the maker in place.
 */
#include "platform/current_front_end.h"

#include "platform/headless_front_end.h"

namespace {

struct FrontEndSlot {
  FrontEndMaker maker;
  std::unique_ptr<FrontEnd> made;
};

FrontEndSlot& slot() {
  // Never destroyed: exit handlers shut the front end down late.
  static FrontEndSlot& the_slot = *new FrontEndSlot;
  return the_slot;
}

}  // namespace

FrontEnd& front_end() {
  FrontEndSlot& s = slot();
  if (!s.made) {
    s.made = s.maker ? s.maker() : std::make_unique<HeadlessFrontEnd>(KeyScript{});
  }
  return *s.made;
}

void use_front_end(FrontEndMaker maker) {
  // Otherwise front_end would go on returning the old one and never call the new maker.
  shut_down_front_end();
  slot().maker = std::move(maker);
}

void shut_down_front_end() {
  FrontEndSlot& s = slot();
  if (s.made) {
    s.made->shut_down();
    s.made.reset();
  }
}
