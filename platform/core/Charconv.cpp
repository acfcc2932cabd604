#include "platform/core/Charconv.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <string>

namespace wf {
namespace {

/// Where strtod may read: from_chars takes no blanks or '+' and reads "0x1" as the 0 alone.
/// nullptr when the text cannot start a number.
const char* decimalEnd(const char* first, const char* last)
{
    const char* p = first;
    if (p != last && *p == '-') ++p;
    if (p == last) return nullptr;
    const auto c = static_cast<unsigned char>(*p);
    if (c == '0' && p + 1 != last && (p[1] == 'x' || p[1] == 'X')) return p + 1;
    if (std::isdigit(c) || c == '.' || c == 'i' || c == 'I' || c == 'n' || c == 'N') return last;
    return nullptr;
}

template <class T> std::from_chars_result parse(const char* first, const char* last, T& value)
{
    const char* readable = decimalEnd(first, last);
    if (!readable) return {first, std::errc::invalid_argument};
    // The range need not end in a terminator; strtod needs one.
    const std::string text(first, readable);
    char* end = nullptr;
    errno = 0;
    T parsed{};
    if constexpr (std::is_same_v<T, float>) {
        parsed = std::strtof(text.c_str(), &end);
    } else {
        parsed = std::strtod(text.c_str(), &end);
    }
    if (end == text.c_str()) return {first, std::errc::invalid_argument};
    const char* stop = first + (end - text.c_str());
    if (errno == ERANGE) return {stop, std::errc::result_out_of_range};
    value = parsed;
    return {stop, std::errc{}};
}

} // namespace

std::from_chars_result fromCharsFallback(const char* first, const char* last, float& value)
{
    return parse(first, last, value);
}

std::from_chars_result fromCharsFallback(const char* first, const char* last, double& value)
{
    return parse(first, last, value);
}

} // namespace wf
