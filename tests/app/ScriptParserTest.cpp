/*
 * Checks the script reader from the bottom up: a line is split into words, the words become a
 * timed command with a target, and the lines of a whole script are put in time order. The tests
 * are mostly tables of input beside the expected result. They also pin how failures travel: the
 * splitter and the target parser return nothing and fill an error string, while a bad script line
 * is still returned, carrying its own error and a time to report it.
 */
#include "app/Script.h"

#include <gtest/gtest.h>

namespace wf {
namespace {

struct WordsCase {
    const char* line;
    std::vector<std::string> words;
};

TEST(ScriptWords, SplitsQuotesAndComments)
{
    // A # opens a comment only at the start of a word, so Menu/Item#2 keeps its # and a quoted one
    // is plain text. Quotes may cover part of a word: "Main Menu"/Play comes out as the single
    // word Main Menu/Play. An empty pair of quotes still counts as a word, and a carriage return
    // at the end of the line is dropped.
    const WordsCase cases[] = {
        {"", {}},
        {"   \t ", {}},
        {"# only a comment", {}},
        {"1 quit", {"1", "quit"}},
        {"  2.5\tget   GameManager  ", {"2.5", "get", "GameManager"}},
        {"1 call UI/Label SetText \"Level 3 done\"", {"1", "call", "UI/Label", "SetText", "Level 3 done"}},
        {"1 get a # trailing comment", {"1", "get", "a"}},
        {"1 click Menu/Item#2", {"1", "click", "Menu/Item#2"}},
        {"1 call A Say \"# not a comment\"", {"1", "call", "A", "Say", "# not a comment"}},
        {"1 call A Say \"\"", {"1", "call", "A", "Say", ""}},
        {"1 call A Say \"a \\\"quoted\\\" word\"", {"1", "call", "A", "Say", "a \"quoted\" word"}},
        {"1 call A Say \"back\\\\slash\"", {"1", "call", "A", "Say", "back\\slash"}},
        {"1 call \"Main Menu\"/Play press", {"1", "call", "Main Menu/Play", "press"}},
        {"1 quit\r", {"1", "quit"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        std::string error;
        const auto words = splitScriptWords(c.line, error);
        ASSERT_TRUE(words.has_value()) << error;
        EXPECT_EQ(*words, c.words);
    }
}

TEST(ScriptWords, RefusesAnUnterminatedQuote)
{
    std::string error;
    EXPECT_FALSE(splitScriptWords("1 call A Say \"open", error).has_value());
    // The column is that of the opening quote, counted from 1: the 13 characters of `1 call A Say
    // ` come before it.
    EXPECT_NE(error.find("column 14"), std::string::npos) << error;
}

// Builds the expected targets in the command table through the real target parser. GoogleTest's
// ASSERT macros need a void function, so a bad text is recorded with EXPECT and an empty target
// stands in for it. The text goes into the message because the table is built before any
// SCOPED_TRACE is set.
ScriptTarget target(const char* text)
{
    std::string error;
    auto t = parseScriptTarget(text, error);
    EXPECT_TRUE(t.has_value()) << text << ": " << error;
    return t.value_or(ScriptTarget{});
}

TEST(ScriptParser, ReadsEveryCommand)
{
    struct Case {
        const char* line;
        double time;
        ScriptCommand command;
    };
    // The argument of a call stays text, so 3 is expected as "3", and is nullopt when left out.
    // The yaw of place is optional in the same way. Times may carry a sign and an exponent: +1e1
    // is 10 seconds.
    const Case cases[] = {
        {"0 call GameManager GameStart", 0.0, CallCommand{target("GameManager"), "GameStart", std::nullopt}},
        {"1.5 call @GameController:GameController SetLevel 3", 1.5,
         CallCommand{target("@GameController:GameController"), "SetLevel", "3"}},
        {"2 call Canvas/Brief \"Set Text\" \"two words\"", 2.0,
         CallCommand{target("Canvas/Brief"), "Set Text", "two words"}},
        {"0.25 click Canvas/Pause", 0.25, ClickCommand{target("Canvas/Pause")}},
        {"3 axis Vertical 1", 3.0, AxisCommand{Input::Axis::Vertical, 1.0f}},
        {"3 axis Horizontal -0.5", 3.0, AxisCommand{Input::Axis::Horizontal, -0.5f}},
        {"4 key Escape", 4.0, KeyCommand{Key::Escape}},
        {"5 place Player 1 2.5 -3", 5.0, PlaceCommand{target("Player"), Vec3{1.0f, 2.5f, -3.0f}, std::nullopt}},
        {"5 place Player 1 2 3 90", 5.0, PlaceCommand{target("Player"), Vec3{1.0f, 2.0f, 3.0f}, 90.0f}},
        {"6 get @LevelManager.LevelNo", 6.0, GetCommand{target("@LevelManager.LevelNo")}},
        {"7 quit # done", 7.0, QuitCommand{}},
        {"+1e1 quit", 10.0, QuitCommand{}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const auto line = parseScriptLine(c.line, 9);
        ASSERT_TRUE(line.has_value());
        EXPECT_TRUE(line->ok()) << line->error;
        // The number passed in must come back unchanged, since a single line cannot know its place
        // in the script.
        EXPECT_EQ(line->lineNumber, 9);
        EXPECT_DOUBLE_EQ(line->time, c.time);
        EXPECT_TRUE(line->command == c.command);
    }
}

TEST(ScriptParser, SkipsBlankAndCommentLines)
{
    // No value means there is nothing to run, which callers must tell apart from a bad line: that
    // one has a value whose ok() is false.
    for (const char* text : {"", "   ", "# 1 quit", "\t# note"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(parseScriptLine(text, 1).has_value());
    }
}

TEST(ScriptParser, ExplainsBadLines)
{
    struct Case {
        const char* line;
        double time;         ///< when the error is to be reported
        const char* mention; ///< a piece of the message
    };
    // An error is timed by the line's own time when that can be read, and otherwise at 0. The last
    // case is timed at 0 although it starts with 2, because an unclosed quote spoils the whole
    // line. Negative, nan and inf times are refused, command names are case-sensitive, and click
    // takes a node but not a component on it.
    const Case cases[] = {
        {"quit", 0.0, "not a time"},
        {"-1 quit", 0.0, "not a time"},
        {"nan quit", 0.0, "not a time"},
        {"inf quit", 0.0, "not a time"},
        {"1s quit", 0.0, "not a time"},
        {"2", 2.0, "no command"},
        {"2 jump", 2.0, "unknown command \"jump\""},
        {"2 Quit", 2.0, "unknown command \"Quit\""},
        {"2 quit now", 2.0, "quit takes no arguments"},
        {"2 call GameManager", 2.0, "call wants"},
        {"2 call GameManager Op a b", 2.0, "call wants"},
        {"2 click", 2.0, "click wants"},
        {"2 click Canvas:ButtonWidget", 2.0, "click wants a node"},
        {"2 axis Sideways 1", 2.0, "unknown axis \"Sideways\""},
        {"2 axis Vertical full", 2.0, "not a number"},
        {"2 axis Vertical", 2.0, "axis wants"},
        {"2 key Esc", 2.0, "unknown key \"Esc\""},
        {"2 place Player 1 2", 2.0, "place wants"},
        {"2 place Player 1 2 z", 2.0, "\"z\" is not a number"},
        {"2 place Player 1 2 3 north", 2.0, "yaw \"north\""},
        {"2 get", 2.0, "get wants"},
        {"2 get a//b", 2.0, "empty name"},
        {"2 get \"\"", 2.0, "empty target"},
        {"2 call A Say \"open", 0.0, "unterminated quote"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const auto line = parseScriptLine(c.line, 4);
        ASSERT_TRUE(line.has_value());
        EXPECT_FALSE(line->ok());
        EXPECT_NE(line->error.find(c.mention), std::string::npos) << line->error;
        EXPECT_DOUBLE_EQ(line->time, c.time);
    }
}

TEST(ScriptParser, OrdersLinesByTimeKeepingFileOrderForTies)
{
    const auto lines = parseScript("2 get B\n"
                                   "# comment\n"
                                   "\n"
                                   "1 get A1\n"
                                   "bogus\n"
                                   "1 get A2\n"
                                   "0.5 quit");
    ASSERT_EQ(lines.size(), 5u);
    const int expectedOrder[] = {5, 7, 4, 6, 1};
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].lineNumber, expectedOrder[i]) << "position " << i;
    }
    EXPECT_FALSE(lines[0].ok()); // the unreadable line reports at the start
}

TEST(ScriptTarget, ReadsNodesComponentsAndFields)
{
    struct Case {
        const char* text;
        ScriptTarget expected;
    };
    // A dot separates fields only after a component or in an @ target, so Cube.001 is a plain node
    // name. In an @ target with fields but no component, the name serves as the component too:
    // @GameController.LevelNo reads LevelNo from the component GameController. Without fields, as
    // in @GameController, the component stays empty. The last member keeps the text as written.
    const Case cases[] = {
        {"GameManager", {"GameManager", false, "", {}, "GameManager"}},
        {"Canvas/Panels/Brief", {"Canvas/Panels/Brief", false, "", {}, "Canvas/Panels/Brief"}},
        {"Cube.001", {"Cube.001", false, "", {}, "Cube.001"}},
        {"Canvas/Coins:TextLabel", {"Canvas/Coins", false, "TextLabel", {}, "Canvas/Coins:TextLabel"}},
        {"Player:RigidBody.velocity.y",
         {"Player", false, "RigidBody", {"velocity", "y"}, "Player:RigidBody.velocity.y"}},
        {"@GameController", {"GameController", true, "", {}, "@GameController"}},
        {"@GameController:LevelManager", {"GameController", true, "LevelManager", {}, "@GameController:LevelManager"}},
        {"@GameController.LevelNo", {"GameController", true, "GameController", {"LevelNo"}, "@GameController.LevelNo"}},
        {"@A:B.c.d", {"A", true, "B", {"c", "d"}, "@A:B.c.d"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(target(c.text), c.expected);
    }
}

TEST(ScriptTarget, RefusesMalformedTargets)
{
    // Each text leaves some piece empty: the whole target, a name between slashes, the name after
    // @, the component after the colon, or a field after a dot.
    for (const char* text : {"", "/Root", "Root/", "Root//Child", "Root:", "Root:.field", "Root:Comp.", "Root:Comp..f",
                             "@", "@:Comp", "@.field", "@A:", "@A."}) {
        SCOPED_TRACE(text);
        std::string error;
        EXPECT_FALSE(parseScriptTarget(text, error).has_value());
        EXPECT_FALSE(error.empty());
    }
}

} // namespace
} // namespace wf
