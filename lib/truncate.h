// Float to integer conversions of the engine, the reports and the number
// texts (slopes, likelihood codes, ER = rating x 100, whole prices):
// truncation toward zero, held to the range of the result type. NaN gives 0,
// +inf and values above the range the largest value, -inf and values below it
// the smallest, so no conversion is ever undefined.
#pragma once

#include <cstdint>

int16_t truncate_to_int16(double value);
int32_t truncate_to_int32(double value);
