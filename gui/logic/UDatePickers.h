#pragma once
// The DATE/TIME page's pickers: the value "Write" sends for what they show.
// (The clock words themselves are built by BuildSetDateTime.)

#include <string>

#include "UDateTime.h"

// The date picker's value for its text: today (the whole day of now) when the
// text is empty or "0", the date a valid short date names, and day zero
// (1899-12-30) for anything else, such as the initial "0000-00-00".
TDateTime DatePickerValue(const std::string& text, TDateTime now);

// The whole-day part of date with the time of day of time ("Write").
TDateTime CombineDateAndTime(TDateTime date, TDateTime time);
