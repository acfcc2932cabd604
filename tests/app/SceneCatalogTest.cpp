/*
 * Runs the catalog loader against the game's own data and against throwaway folders, and checks
 * its two outcomes: a filled list of scenes, or an empty result with the reason in the error
 * string. Only the first test depends on the real data. Messages are matched by fragment, which
 * ties the tests to the JSON path of the faulty entry but not to the full wording.
 */
#include "AppTestSupport.h"

#include "app/SceneCatalog.h"

#include <gtest/gtest.h>

namespace wf {
namespace {

TEST(SceneCatalog, TheGameMapsFrontEndAndGameplay)
{
    std::string error;
    const auto scenes = loadSceneCatalog(WF_DATA_ROOT, error);
    ASSERT_TRUE(scenes.has_value()) << error;
    // The size is asserted, not just expected, because the lines below index entries 0 and 1.
    ASSERT_EQ(scenes->size(), 2u);
    EXPECT_EQ((*scenes)[0].index, 0);
    EXPECT_EQ((*scenes)[0].file, std::filesystem::path("scenes/frontend.json"));
    EXPECT_EQ((*scenes)[1].index, 1);
    EXPECT_EQ((*scenes)[1].file, std::filesystem::path("scenes/gameplay.json"));
    // Catalog paths are relative to the data root, so each is joined to it before the disk is
    // checked.
    for (const auto& s : *scenes) {
        EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::path(WF_DATA_ROOT) / s.file)) << s.file;
    }
}

TEST(SceneCatalog, RefusesMalformedCatalogsWithTheirJsonPath)
{
    struct Case {
        const char* text;
        const char* mention;
    };
    // A cut-off file is reported one past its end: the first text has 12 characters, so the error
    // is at column 13. A root that is not an object gives the same message as a wrong "scenes"
    // value, and a repeated index is blamed on the later entry, here /scenes/1.
    const Case cases[] = {
        {"{\"scenes\": [", "catalog.json: /: parse error at line 1, column 13"},
        {"[]", "/scenes: expected an array"},
        {R"({"scenes": {}})", "/scenes: expected an array"},
        {R"({"scenes": [3]})", "/scenes/0: expected an object"},
        {R"({"scenes": [{"name": "a", "file": "a.json"}]})", "/scenes/0/index: expected a build index"},
        {R"({"scenes": [{"index": -1, "name": "a", "file": "a.json"}]})", "/scenes/0/index"},
        {R"({"scenes": [{"index": 1.5, "name": "a", "file": "a.json"}]})", "/scenes/0/index"},
        {R"({"scenes": [{"index": 0, "file": "a.json"}]})", "/scenes/0/name: expected a non-empty string"},
        {R"({"scenes": [{"index": 0, "name": "a"}]})", "/scenes/0/file: expected a non-empty string"},
        {R"({"scenes": [{"index": 0, "name": "a", "file": "../secret.json"}]})", "/scenes/0/file: must stay inside"},
        {R"({"scenes": [{"index": 0, "name": "a", "file": "/etc/passwd"}]})", "/scenes/0/file: must stay inside"},
        {R"({"scenes": [{"index": 0, "name": "a", "file": "a.json"}, {"index": 0, "name": "b", "file": "b.json"}]})",
         "/scenes/1/index: index 0 is listed twice"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // A new folder for each case keeps one case's catalog from being read by the next.
        test::ScratchDir root;
        std::filesystem::create_directories(root.path() / "scenes");
        root.write(kSceneCatalogFile, c.text);
        std::string error;
        EXPECT_FALSE(loadSceneCatalog(root.path(), error).has_value());
        EXPECT_NE(error.find(c.mention), std::string::npos) << error;
        EXPECT_EQ(error.find("json.exception"), std::string::npos) << "the parser's own tag: " << error;
    }
}

TEST(SceneCatalog, AMissingCatalogSaysSo)
{
    test::ScratchDir root;
    std::string error;
    // The folder is empty, so the failure belongs to the whole file and the path in the message is
    // the bare root "/".
    EXPECT_FALSE(loadSceneCatalog(root.path(), error).has_value());
    EXPECT_NE(error.find("scenes/catalog.json: /: cannot open the file"), std::string::npos) << error;
}

} // namespace
} // namespace wf
