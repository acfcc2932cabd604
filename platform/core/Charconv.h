#pragma once

// Number parsing with std::from_chars's grammar on every toolchain we build with: the web
// toolchain's library has no floating-point from_chars.

#include <charconv>
#include <type_traits>

namespace wf {

/// std::from_chars for float and double (general format) written over strtof/strtod: no
/// leading blanks or '+', no hexadecimal, "inf"/"nan" accepted; on ERANGE the value is left
/// as it was and `ec` is result_out_of_range.
std::from_chars_result fromCharsFallback(const char* first, const char* last, float& value);
std::from_chars_result fromCharsFallback(const char* first, const char* last, double& value);

/// std::from_chars where the library has it, the fallback where it does not.
template <class T> std::from_chars_result fromChars(const char* first, const char* last, T& value)
{
#if defined(__cpp_lib_to_chars)
    return std::from_chars(first, last, value);
#else
    if constexpr (std::is_floating_point_v<T>) {
        return fromCharsFallback(first, last, value);
    } else {
        return std::from_chars(first, last, value);
    }
#endif
}

} // namespace wf
