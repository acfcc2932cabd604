#include "platform/core/Charconv.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string_view>

namespace wf {
namespace {

// The fallback stands in for the library on the web: on the desktop both exist, so every input
// must give the same value, the same end and the same error from each.
template <class T> void expectSameAsLibrary(std::string_view text)
{
    T ours = T(-7), theirs = T(-7);
    const auto a = fromCharsFallback(text.data(), text.data() + text.size(), ours);
    const auto b = std::from_chars(text.data(), text.data() + text.size(), theirs);
    EXPECT_EQ(a.ec, b.ec) << text;
    EXPECT_EQ(a.ptr - text.data(), b.ptr - text.data()) << text;
    if (std::isnan(theirs)) {
        EXPECT_TRUE(std::isnan(ours)) << text;
    } else {
        EXPECT_EQ(ours, theirs) << text;
    }
}

TEST(Charconv, FallbackReadsWhatTheLibraryReads)
{
    constexpr std::string_view cases[] = {
        "0", "-0", "1.5", "-2.25", ".5", "5.", "1e3", "1E-3", "2.5e+2", "0.1", "3.4028235e38",
        "123456789.123456789", "1e", "1e+", "12abc", "1.2.3", "inf", "-INF", "infinity", "nan",
        // What strtod takes and from_chars refuses.
        "+1", " 1", "\t2", "0x10", "-0x1p3", "",  "-", ".", "-.", "e5", "abc",
        // Out of range.
        "1e400", "-1e400",
    };
    for (std::string_view text : cases) {
        expectSameAsLibrary<double>(text);
        expectSameAsLibrary<float>(text);
    }
    expectSameAsLibrary<float>("1e39");
}

} // namespace
} // namespace wf
