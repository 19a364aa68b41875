#pragma once

// True for the ten decimal digits only.
constexpr bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
