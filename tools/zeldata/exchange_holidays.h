// The days the New York exchanges close for a holiday in one year: New
// Year's Day, Martin Luther King Day (from 1998), Washington's Birthday,
// Good Friday, Memorial Day, Juneteenth (from 2022), Independence Day, Labor
// Day, Thanksgiving and Christmas, a Sunday holiday moved to the Monday
// after, a Saturday one to the Friday before (New Year's Day is then not
// made up).
#pragma once

#include <cstdint>
#include <vector>

// The holidays of `year` that lie in the range of iso_date.h.
std::vector<int16_t> exchange_holidays(int year);
