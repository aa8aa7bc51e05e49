// Lengths of time as a user types them on the command line: 90, 1.5, 1:30 or 1:30.5.
#pragma once

#include <string>

// Seconds of text, above 0 (or from 0 with fromZero) and at most limit; false with the
// reason in plain words.
bool ParseSeconds(const std::string& text, double limit, double* seconds, std::string* error, bool fromZero = false);
