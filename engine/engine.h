// The analysis engine: the security list record and the price history
// files, the trading-day window of the security loaded last, its indicator
// series and the expert rules with their ratings.
#pragma once

#include "engine/indicators.h"
#include "engine/price_history.h"
#include "engine/price_window.h"
#include "engine/rules.h"
#include "engine/security.h"
#include "engine/security_rating.h"
#include "engine/trading_days.h"
#include "lib/truncate.h"
