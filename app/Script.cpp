/*
 * Turns the text of a headless script into commands ordered by time. The text is cut into rows,
 * each row into words, and the words after the time are read into one of the command types;
 * nothing is looked up in a scene yet. A malformed row does not stop the parse but becomes a line
 * carrying its own error, so the load as a whole fails only when the file cannot be read within
 * its size limit.
 */
#include "app/Script.h"

#include "platform/core/Charconv.h"
#include "platform/data/JsonFile.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace wf {
namespace {

// The carriage return counts as blank, so a file with CRLF line ends parses like one with LF
// alone. The newline is absent because parseScript has already cut the rows there.
bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

// Accepts a word only if the number uses it up to the last character, so "1.5s" is refused, as are
// "inf" and "nan". A leading plus is dropped first because std::from_chars does not take one; a
// lone "+" then leaves nothing and is refused.
template <class T> std::optional<T> parseReal(std::string_view text)
{
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    T value{};
    auto [end, ec] = fromChars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc{} || end != text.data() + text.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

/// Builds the command from the words after the time; an empty string means success.
class CommandReader {
public:
    // Keeps a reference, so the words must outlive the reader. The time is words[0] and the
    // command name words[1]; read() uses the name and subtracts two from the size unchecked, so
    // the caller must pass at least two words.
    explicit CommandReader(const std::vector<std::string>& words) : words_(words) {}

    // The word count is checked before any argument is touched, and out is assigned only once the
    // whole command has been read, so a failed read leaves it unchanged.
    std::string read(ScriptCommand& out)
    {
        const std::string& name = words_[1];
        // "5 axis Horizontal 1" has four words and so two arguments, found at words_[2] and
        // words_[3].
        const std::size_t args = words_.size() - 2;
        if (name == "call") {
            if (args < 2 || args > 3) return "call wants <target> <operation> [argument]";
            CallCommand c;
            // A target with fields is checked when it runs: a reference field leads to a
            // component, any other field to a value.
            if (!target(2, c.target)) return error_;
            c.operation = words_[3];
            if (args == 3) c.argument = words_[4];
            out = std::move(c);
        } else if (name == "click") {
            if (args != 1) return "click wants <node-path>";
            ClickCommand c;
            if (!node(2, c.node, "click")) return error_;
            out = std::move(c);
        } else if (name == "axis") {
            if (args != 2) return "axis wants <Horizontal|Vertical> <value>";
            const auto axis = Input::axisFromName(words_[2]);
            if (!axis) return fmt::format("unknown axis \"{}\" (Horizontal or Vertical)", words_[2]);
            const auto value = parseReal<float>(words_[3]);
            if (!value) return fmt::format("axis value \"{}\" is not a number", words_[3]);
            out = AxisCommand{*axis, *value};
        } else if (name == "key") {
            if (args != 1) return "key wants <name>";
            const auto key = keyFromName(words_[2]);
            if (!key) return fmt::format("unknown key \"{}\"", words_[2]);
            out = KeyCommand{*key};
        } else if (name == "place") {
            if (args < 4 || args > 5) return "place wants <node-path> <x> <y> <z> [yaw]";
            PlaceCommand c;
            if (!node(2, c.node, "place")) return error_;
            float xyz[3]{};
            for (std::size_t i = 0; i < 3; ++i) {
                const auto v = parseReal<float>(words_[3 + i]);
                if (!v) return fmt::format("place coordinate \"{}\" is not a number", words_[3 + i]);
                xyz[i] = *v;
            }
            c.position = Vec3{xyz[0], xyz[1], xyz[2]};
            if (args == 5) {
                // Index 6 exists only when there are five arguments. A yaw that does not parse
                // comes back empty and is reported, so it cannot pass for one left out.
                c.yaw = parseReal<float>(words_[6]);
                if (!c.yaw) return fmt::format("place yaw \"{}\" is not a number", words_[6]);
            }
            out = std::move(c);
        } else if (name == "get") {
            if (args != 1) return "get wants <target>";
            GetCommand c;
            if (!target(2, c.target)) return error_;
            out = std::move(c);
        } else if (name == "quit") {
            if (args != 0) return "quit takes no arguments";
            out = QuitCommand{};
        } else {
            return fmt::format("unknown command \"{}\"", name);
        }
        return {};
    }

private:
    bool target(std::size_t index, ScriptTarget& out)
    {
        auto t = parseScriptTarget(words_[index], error_);
        if (!t) return false;
        out = std::move(*t);
        return true;
    }

    // Adds to target() the demand for a whole node, so a click or place aimed at a component or a
    // field is refused while parsing, not when its time comes.
    bool node(std::size_t index, ScriptTarget& out, std::string_view command)
    {
        if (!target(index, out)) return false;
        if (!out.isNode()) {
            error_ = fmt::format("{} wants a node, not \"{}\"", command, out.text);
            return false;
        }
        return true;
    }

    const std::vector<std::string>& words_;
    std::string error_;
};

} // namespace

// Quotes may open in the middle of a word and join with what surrounds them: a"b c"d is the one
// word ab cd. An empty pair of quotes still gives a word, an empty one.
std::optional<std::vector<std::string>> splitScriptWords(std::string_view line, std::string& error)
{
    std::vector<std::string> words;
    std::size_t i = 0;
    while (true) {
        while (i < line.size() && isBlank(line[i]))
            ++i;
        // Tested only between words, so the '#' in a#b or inside quotes is an ordinary character.
        if (i == line.size() || line[i] == '#') return words;
        std::string word;
        while (i < line.size() && !isBlank(line[i])) {
            if (line[i] != '"') {
                word += line[i++];
                continue;
            }
            const std::size_t open = i++;
            while (i < line.size() && line[i] != '"') {
                // Steps over the backslash so that the character after it is added as it stands
                // and cannot close the quote. Before any other character the backslash itself is
                // kept.
                if (line[i] == '\\' && i + 1 < line.size() && (line[i + 1] == '"' || line[i + 1] == '\\')) ++i;
                word += line[i++];
            }
            if (i == line.size()) {
                error = fmt::format("unterminated quote at column {}", open + 1);
                return std::nullopt;
            }
            ++i; // the closing quote
        }
        words.push_back(std::move(word));
    }
}

std::optional<ScriptLine> parseScriptLine(std::string_view text, int lineNumber)
{
    ScriptLine line;
    line.lineNumber = lineNumber;
    line.command = QuitCommand{}; // replaced below; never run while `error` is set
    std::string error;
    const auto words = splitScriptWords(text, error);
    if (!words) {
        line.error = std::move(error);
        return line;
    }
    if (words->empty()) return std::nullopt;
    const auto time = parseReal<double>(words->front());
    // Returning here leaves the time at 0, so the error sorts to the start of the script.
    if (!time || *time < 0.0) {
        line.error =
            fmt::format("\"{}\" is not a time in seconds (a line is <seconds> <command> [args])", words->front());
        return line;
    }
    // Has to precede the command checks, or a line they refuse would sort to time 0.
    line.time = *time;
    if (words->size() < 2) {
        line.error = "no command after the time";
        return line;
    }
    line.error = CommandReader(*words).read(line.command);
    return line;
}

std::vector<ScriptLine> parseScript(std::string_view text)
{
    std::vector<ScriptLine> lines;
    int number = 0;
    std::size_t start = 0;
    // Equality is allowed so that the empty row after a final newline is visited too; it is
    // counted but yields no line.
    while (start <= text.size()) {
        const auto end = text.find('\n', start);
        const auto row = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        ++number;
        if (auto line = parseScriptLine(row, number)) lines.push_back(std::move(*line));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    // Line numbers were given before this reordering, so an error still points at the row in the
    // file.
    std::stable_sort(lines.begin(), lines.end(),
                     [](const ScriptLine& a, const ScriptLine& b) { return a.time < b.time; });
    return lines;
}

std::optional<std::vector<ScriptLine>> loadScript(const std::filesystem::path& file, std::string& error)
{
    std::string text;
    std::string why;
    if (!readBoundedFile(file, kMaxScriptBytes, text, why)) {
        error = fmt::format("cannot read script {}: {}", file.string(), why);
        return std::nullopt;
    }
    return parseScript(text);
}

} // namespace wf
