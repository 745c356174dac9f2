// Date picker rules.

#include "UDatePickers.h"

#include <cmath>

TDateTime DatePickerValue(const std::string& text, TDateTime now) {
  if (text.empty() || text == "0") return std::trunc(now);
  TDateTime value = 0.0;
  if (TryStrToDate(text, value)) return value;
  return 0.0;
}

TDateTime CombineDateAndTime(TDateTime date, TDateTime time) {
  const double day = std::trunc(date);
  const double fraction = std::fabs(time - std::trunc(time));
  // Before the epoch the fraction counts away from zero, as values are stored.
  return day < 0 ? day - fraction : day + fraction;
}
