// Seconds or minutes and seconds, read by hand so that a refusal says what is wanted.
#include "common/time_text.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// A plain decimal number of digits and at most one point; no sign, exponent or spaces.
bool ParseDecimal(const std::string& text, double* value) {
  if (text.empty() || text.find_first_not_of("0123456789.") != std::string::npos) return false;
  if (text.find('.') != text.rfind('.') || text == ".") return false;
  *value = strtod(text.c_str(), nullptr);
  return std::isfinite(*value);
}

}  // namespace

bool ParseSeconds(const std::string& text, double limit, double* seconds, std::string* error, bool fromZero) {
  const size_t colon = text.find(':');
  double minutes = 0, rest = 0;
  bool valid = false;
  if (colon == std::string::npos) {
    valid = ParseDecimal(text, &rest);
  } else {
    // m:ss: the seconds part has two digits before any point and stays below 60.
    const std::string left = text.substr(0, colon), right = text.substr(colon + 1);
    const bool twoDigits = right.size() >= 2 && isdigit(static_cast<unsigned char>(right[0])) &&
                           isdigit(static_cast<unsigned char>(right[1])) && (right.size() == 2 || right[2] == '.');
    valid = !left.empty() && left.find_first_not_of("0123456789") == std::string::npos && twoDigits &&
            ParseDecimal(right, &rest) && rest < 60;
    if (valid) minutes = strtod(left.c_str(), nullptr);
  }
  if (!valid) {
    *error = "'" + text + "' is not a time; give seconds (90, 1.5) or minutes and seconds (1:30)";
    return false;
  }
  const double total = minutes * 60 + rest;
  if ((fromZero ? total < 0 : total <= 0) || total > limit) {
    char bound[32];
    snprintf(bound, sizeof bound, "%d:%02d", int(limit) / 60, int(limit) % 60);
    *error = "'" + text + "' is not " + (fromZero ? "a time from 0 to " : "a length above 0 and up to ") + bound;
    return false;
  }
  *seconds = total;
  return true;
}
