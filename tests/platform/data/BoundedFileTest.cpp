// Every file the game reads is read with a size limit, also one that has no size to ask
// for (a device or a pipe), so a wrong path cannot grow the process without end.

#include "platform/data/JsonFile.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace wf {
namespace {

namespace fs = std::filesystem;

TEST(BoundedFile, ReadsUpToTheLimitAndRefusesPastIt)
{
    const fs::path folder = fs::temp_directory_path() / ("wf-bounded-" + std::to_string(getpid()));
    fs::create_directories(folder);
    std::ofstream(folder / "ten.txt", std::ios::binary) << "0123456789";

    struct Case {
        const char* what;
        fs::path file;
        std::uintmax_t limit;
        bool read;
        const char* errorPart; // when refused
    };
    const Case cases[] = {
        {"exactly the limit", folder / "ten.txt", 10, true, ""},
        {"one byte over", folder / "ten.txt", 9, false, "file too large (more than 9 bytes)"},
        {"a device without end", "/dev/zero", 1 << 20, false, "file too large"},
        {"an empty device", "/dev/null", 10, true, ""},
        {"a folder", folder, 10, false, "it is a folder"},
        {"missing", folder / "absent.txt", 10, false, "cannot open the file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string text = "left over";
        std::string error;
        EXPECT_EQ(readBoundedFile(c.file, c.limit, text, error), c.read) << error;
        if (c.read) {
            EXPECT_EQ(text, c.file == "/dev/null" ? "" : "0123456789");
        } else {
            EXPECT_NE(error.find(c.errorPart), std::string::npos) << error;
            EXPECT_LE(text.size(), c.limit) << "nothing past the limit is kept";
        }
    }
    fs::remove_all(folder);
}

} // namespace
} // namespace wf
