/*
 * Defines the one shared window object, zero-filled before the first load.
 */
#include "engine/price_window.h"

PriceWindow price_window;
