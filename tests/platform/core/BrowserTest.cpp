/*
 * Checks which addresses may be opened, what gets logged or observed on the way, and how the
 * desktop launcher starts its program. The first tests swap the launcher for one that merely
 * records, so a table of addresses can be run without starting anything. The desktop tests launch
 * a small shell script that notes its arguments and waits for a release file. Script and test talk
 * only through files next to the script, which shows that opening returns while the child is still
 * running.
 */
#include "platform/core/Browser.h"

#include "platform/core/Log.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace wf {
namespace {

namespace fs = std::filesystem;

// Collects log lines, launched addresses and observed addresses in separate lists. The callbacks
// capture this object by pointer, so it must stay in place and outlive any Browser that uses it.
struct Recorder {
    Log log;
    std::vector<std::string> lines;
    std::vector<std::string> launched;
    std::vector<std::string> observed;

    Recorder()
    {
        log.setSink([this](std::string_view line) { lines.emplace_back(line); });
    }

    Browser browser(bool launcherSucceeds = true)
    {
        Browser b(log, [this, launcherSucceeds](const std::string& address) {
            // Noted before the result is returned, so a launch that is told to fail still counts
            // as attempted.
            launched.push_back(address);
            return launcherSucceeds;
        });
        b.setOpenObserver([this](const std::string& address) { observed.push_back(address); });
        return b;
    }
};

// The address is a std::string and not a C string, so that a case can carry a NUL in the middle.
struct AddressCase {
    const char* name;
    std::string address;
    const char* refusal; // nullptr when accepted
};

// These texts are compared as part of a whole log line, so a changed wording in the browser has to
// be changed here too.
const char* const kWhitespace = "the address contains spaces, control or non-ASCII characters";
const char* const kScheme = "only http and https addresses are opened";
const char* const kNoHost = "the address has no host";
const char* const kBadHost = "the host is not valid";
const char* const kBadPort = "the port is not valid";

const std::vector<AddressCase>& addressCases()
{
    // Several cases pin which refusal wins: a leading space is reported as a bad character, not as
    // a bad scheme, and so is a space inside the host. The NUL case passes its length, 20
    // characters of address plus the NUL and the x, because the literal would otherwise end at the
    // NUL. Port 65536 is one past the largest valid port.
    static const std::vector<AddressCase> cases = {
        {"plain https", "https://example.com", nullptr},
        {"path query fragment", "http://example.com/a/b?x=1&y=two%20words#top", nullptr},
        {"store page", "https://store.example/details?id=com.maker.game", nullptr},
        {"upper-case scheme and port", "HTTPS://Example.COM:8443/", nullptr},
        {"ipv6 literal", "http://[::1]:8080/x", nullptr},
        // Shell syntax is only text here: the launcher gets it as one argument, no shell.
        {"shell metacharacters", "https://a.b/$(touch${IFS}/tmp/x);`id`|&>", nullptr},
        {"empty", "", "the address is empty"},
        {"javascript", "javascript:alert(1)", kScheme},
        {"file", "file:///etc/passwd", kScheme},
        {"ftp", "ftp://x", kScheme},
        {"single slash", "http:/example.com", kScheme},
        {"scheme prefix only", "httpsx://example.com", kScheme},
        {"option-looking", "-x", kScheme},
        {"long option", "--new-window=https://example.com", kScheme},
        {"bare http", "http://", kNoHost},
        {"no host before path", "https:///etc/passwd", kNoHost},
        {"no host before query", "https://?q=1", kNoHost},
        {"port without host", "https://:443/", kNoHost},
        {"space in host", "http://exa mple.com", kWhitespace},
        {"space payload", "https://a.b/$(touch /tmp/x)", kWhitespace},
        {"newline", "https://example.com/\nsecond line", kWhitespace},
        {"tab at end", "https://example.com\t", kWhitespace},
        {"leading space", " https://example.com", kWhitespace},
        {"delete character", "https://example.com/\x7f", kWhitespace},
        {"non-ASCII host", "https://ex\xc3\xa4mple.com", kWhitespace},
        {"embedded NUL", std::string("https://example.com/\0x", 22), kWhitespace},
        {"user information", "https://trusted.example@evil.example/", "the address carries user information"},
        {"host starting with dash", "https://-x/", kBadHost},
        {"host with underscore", "https://a_b.example/", kBadHost},
        {"unclosed ipv6", "http://[::1/", kBadHost},
        {"empty port", "https://example.com:/", kBadPort},
        {"port too large", "https://example.com:65536/", kBadPort},
        {"port with letters", "https://example.com:8o/", kBadPort},
    };
    return cases;
}

TEST(BrowserTest, AcceptsOnlyPlainWebAddresses)
{
    for (const AddressCase& c : addressCases()) {
        SCOPED_TRACE(c.name);
        // A new recorder for each case, so the lists below hold the traces of one address only.
        Recorder r;
        Browser browser = r.browser();
        const bool accepted = c.refusal == nullptr;

        EXPECT_EQ(browser.open(c.address), accepted);
        if (accepted) {
            EXPECT_EQ(r.launched, std::vector<std::string>{c.address});
            EXPECT_EQ(r.observed, std::vector<std::string>{c.address});
            EXPECT_TRUE(r.lines.empty());
        } else {
            // A refused address reaches neither the launcher nor the observer; its only trace is
            // one log line with the reason.
            EXPECT_TRUE(r.launched.empty());
            EXPECT_TRUE(r.observed.empty());
            EXPECT_EQ(r.lines, std::vector<std::string>{std::string("Refused to open address: ") + c.refusal});
        }
    }
}

TEST(BrowserTest, LauncherFailureIsReturnedAfterTheObserverHeardTheAddress)
{
    Recorder r;
    Browser browser = r.browser(false);
    EXPECT_FALSE(browser.open("https://example.com"));
    EXPECT_EQ(r.observed.size(), 1U);
    EXPECT_EQ(r.launched.size(), 1U);
}

TEST(BrowserTest, WithoutLauncherNothingOpensAndTheLogSaysSo)
{
    Recorder r;
    // Built directly, because the recorder's helper would supply a launcher.
    Browser browser(r.log, nullptr);
    EXPECT_FALSE(browser.open("https://example.com"));
    EXPECT_EQ(r.lines.size(), 1U);
}

TEST(BrowserTest, HeadlessLauncherReportsSuccessThroughTheObserver)
{
    Recorder r;
    // The headless launcher has no list of its own to inspect, so the observer is how a test
    // learns what would have been opened.
    Browser browser(r.log, Browser::headlessLauncher());
    browser.setOpenObserver([&r](const std::string& address) { r.observed.push_back(address); });
    EXPECT_TRUE(browser.open("https://example.com/privacy"));
    EXPECT_EQ(r.observed, std::vector<std::string>{"https://example.com/privacy"});
}

// The desktop launcher is exercised with a stand-in program instead of a browser.
class DesktopLauncherTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Process id and test name together keep runs and tests that overlap from sharing a
        // folder.
        dir_ = fs::temp_directory_path() / ("wf-browser-" + std::to_string(getpid()) + "-" +
                                            testing::UnitTest::GetInstance()->current_test_info()->name());
        // A folder left by an earlier process with the same id could hold old .go or .done files,
        // which would release the script too early or end the wait at once.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        script_ = dir_ / "fake-open";
        // Records its arguments, then waits until the test releases it (or gives up), so
        // a launcher that waited for its child would be caught.
        std::ofstream(script_) << "#!/bin/sh\n"
                                  "printf '%s\\n' \"$#\" \"$1\" > \"$0.args\"\n"
                                  "i=0\n"
                                  "while [ ! -e \"$0.go\" ] && [ $i -lt 500 ]; do sleep 0.01; i=$((i+1)); done\n"
                                  "if [ -e \"$0.go\" ]; then echo released; else echo timeout; fi > \"$0.tmp\"\n"
                                  "mv \"$0.tmp\" \"$0.done\"\n";
        // The script needs the execute bit to be started directly. The temporary stream above has
        // closed the file by now, which matters because Linux refuses to run a file that is still
        // open for writing.
        fs::permissions(script_, fs::perms::owner_all);
        log_.setSink([this](std::string_view line) { lines_.emplace_back(line); });
    }

    void TearDown() override
    {
        // With an error code the removal does not throw, so a cleanup problem cannot turn into a
        // test failure.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    // Gives an empty string for a file that cannot be opened, so the comparison in the test fails
    // with a readable difference.
    static std::string readAll(const fs::path& file)
    {
        std::ifstream in(file);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Waits up to 1000 * 10 ms = 10 s, longer than the script's own limit, so a script that was
    // not released still gets to report "timeout".
    static bool waitFor(const fs::path& file)
    {
        for (int i = 0; i < 1000 && !fs::exists(file); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return fs::exists(file);
    }

    // Children of this process that have exited but were never reaped.
    static int zombieChildren()
    {
        int zombies = 0;
        const std::string self = std::to_string(getpid());
        for (const auto& entry : fs::directory_iterator("/proc")) {
            std::ifstream stat(entry.path() / "stat");
            std::string text;
            // Entries without a readable stat file are skipped: those that are not processes, and
            // processes that ended during the scan.
            if (!std::getline(stat, text)) {
                continue;
            }
            // The program name stands in parentheses and may itself contain spaces or parentheses,
            // so reading starts after the last one. From "812 (fake-open) Z 640 ..." this gives
            // state "Z" and parent "640".
            std::istringstream fields(text.substr(text.rfind(')') + 1));
            std::string state;
            std::string parent;
            fields >> state >> parent;
            zombies += (state == "Z" && parent == self) ? 1 : 0;
        }
        return zombies;
    }

    fs::path dir_;
    fs::path script_;
    Log log_;
    std::vector<std::string> lines_;
};

TEST_F(DesktopLauncherTest, PassesTheAddressAsOneArgumentWithoutAShellAndDoesNotWait)
{
    const fs::path marker = dir_ / "shell-ran";
    // If a shell ever read this text, ${IFS} would become a blank and touch would create the
    // marker. A literal space would not do, since such an address is refused before the launcher
    // sees it.
    const std::string address =
        "https://a.b/$(touch${IFS}" + marker.string() + ");`touch${IFS}" + marker.string() + "`";
    Browser browser(log_, Browser::desktopLauncher(log_, script_.string()));

    ASSERT_TRUE(browser.open(address));
    // Released only after open has returned. A launcher that waited for its child would have sat
    // through the script's time limit, and the result would read "timeout".
    std::ofstream(fs::path(script_.string() + ".go")) << "go\n";

    ASSERT_TRUE(waitFor(script_.string() + ".done"));
    EXPECT_EQ(readAll(script_.string() + ".done"), "released\n");
    // The first line is the argument count, so the address must have arrived whole and alone.
    EXPECT_EQ(readAll(script_.string() + ".args"), "1\n" + address + "\n");
    EXPECT_FALSE(fs::exists(marker));
    EXPECT_TRUE(lines_.empty());

    // The script writes .done shortly before it exits, so the child may be reaped a little later;
    // polling allows about five seconds for that.
    int zombies = zombieChildren();
    for (int i = 0; i < 500 && zombies > 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        zombies = zombieChildren();
    }
    EXPECT_EQ(zombies, 0);
}

TEST_F(DesktopLauncherTest, MissingProgramIsLoggedAndReported)
{
    // SetUp has just emptied the folder, so this path is sure not to exist.
    Browser browser(log_, Browser::desktopLauncher(log_, (dir_ / "no-such-program").string()));
    EXPECT_FALSE(browser.open("https://example.com"));
    ASSERT_EQ(lines_.size(), 1U);
    EXPECT_NE(lines_[0].find("Could not start"), std::string::npos) << lines_[0];
}

} // namespace
} // namespace wf
