// The front end that shows the virtual PC and feeds it keys.
//
// The front end is created at its first use, from the maker chosen at start
// (so a terminal is only set up when the program first touches the screen or
// the keyboard). Without a maker, a headless front end with no keys is used.
#pragma once

#include <functional>
#include <memory>

#include "platform/front_end.h"

using FrontEndMaker = std::function<std::unique_ptr<FrontEnd>()>;

// The front end, created now when this is its first use.
FrontEnd& front_end();

// Replaces the front end (the old one is shut down first) with one that will
// be made by `maker` at its first use.
void use_front_end(FrontEndMaker maker);

// Shuts the front end down when one was created; the next use makes a new
// one with the same maker.
void shut_down_front_end();
