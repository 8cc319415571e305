#include "PictureNameScan.h"

#include <cctype>
#include <fstream>
#include <optional>
#include <sstream>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

// One source file twice over, position for position: `code` without its
// comments, `blank` also without the text inside string and character
// literals, so that words and brackets are read from `blank` alone.
struct ScannedFile {
    std::string code;
    std::string blank;
    std::string place; // the class's files share one: folder and stem
};

bool isWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

ScannedFile scanFile(const fs::path& path, const std::string& text)
{
    ScannedFile file { text, text, (path.parent_path() / path.stem()).string() };
    std::string& code = file.code;
    std::string& blank = file.blank;
    const size_t size = text.size();
    for (size_t i = 0; i < size;) {
        if (text.compare(i, 2, "//") == 0) {
            for (; i < size && text[i] != '\n'; ++i)
                code[i] = blank[i] = ' ';
        } else if (text.compare(i, 2, "/*") == 0) {
            const size_t end = std::min(size, text.find("*/", i + 2) == std::string::npos ? size : text.find("*/", i + 2) + 2);
            for (; i < end; ++i)
                if (text[i] != '\n')
                    code[i] = blank[i] = ' ';
        } else if (text[i] == '"' || text[i] == '\'') {
            const char quote = text[i++];
            for (; i < size && text[i] != quote && text[i] != '\n'; ++i) {
                if (text[i] == '\\' && i + 1 < size)
                    blank[i++] = ' ';
                blank[i] = ' ';
            }
            ++i;
        } else {
            ++i;
        }
    }
    return file;
}

size_t skipSpace(const std::string& text, size_t at)
{
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])))
        ++at;
    return at;
}

bool isOpen(char c) { return c == '(' || c == '[' || c == '{'; }
bool isClose(char c) { return c == ')' || c == ']' || c == '}'; }

// The index just past the bracket that closes the one at `open`.
size_t matchingClose(const std::string& blank, size_t open)
{
    int depth = 0;
    for (size_t i = open; i < blank.size(); ++i) {
        if (isOpen(blank[i]))
            ++depth;
        else if (isClose(blank[i]) && --depth == 0)
            return i + 1;
    }
    return blank.size();
}

// The ranges of the top-level arguments between the bracket at `open` and its match.
std::vector<std::pair<size_t, size_t>> argumentsAt(const std::string& blank, size_t open)
{
    std::vector<std::pair<size_t, size_t>> arguments;
    const size_t close = matchingClose(blank, open) - 1;
    size_t start = open + 1;
    int depth = 0;
    for (size_t i = open + 1; i < close; ++i) {
        if (isOpen(blank[i]))
            ++depth;
        else if (isClose(blank[i]))
            --depth;
        else if (blank[i] == ',' && depth == 0) {
            arguments.push_back({ start, i });
            start = i + 1;
        }
    }
    if (skipSpace(blank, start) < close)
        arguments.push_back({ start, close });
    return arguments;
}

// The end of an initialiser starting at `from`: the first ";" or "," at its
// own depth, or the bracket that closes around it.
size_t initialiserEnd(const std::string& blank, size_t from)
{
    int depth = 0;
    for (size_t i = from; i < blank.size(); ++i) {
        if (isOpen(blank[i]))
            ++depth;
        else if (isClose(blank[i]) && depth-- == 0)
            return i;
        else if ((blank[i] == ';' || blank[i] == ',') && depth == 0)
            return i;
    }
    return blank.size();
}

bool isKeyword(const std::string& word)
{
    static const std::set<std::string> words = { "auto", "bool", "char", "const", "double", "false", "float", "int",
        "nullptr", "nullopt", "return", "std", "string", "this", "true", "void", "kit", "optional", "size_t",
        "static_cast", "constexpr", "static", "inline", "unsigned", "long", "if", "else" };
    return words.count(word) > 0 || std::isdigit(static_cast<unsigned char>(word[0]));
}

} // namespace

PictureNameScan PictureNameScan::ofFolder(const fs::path& folder)
{
    PictureNameScan scan;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const auto extension = entry.path().extension();
        if (extension != ".cpp" && extension != ".h")
            continue;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        scan.sources[entry.path()] = text.str();
    }
    return scan;
}

std::set<std::string> PictureNameScan::askedNames() const
{
    std::vector<ScannedFile> files;
    for (const auto& [path, text] : sources)
        files.push_back(scanFile(path, text));
    // Every word's places, once: (file, start).
    std::map<std::string, std::vector<std::pair<size_t, size_t>>> words;
    for (size_t f = 0; f < files.size(); ++f) {
        const std::string& blank = files[f].blank;
        for (size_t i = 0; i < blank.size();) {
            if (!isWordChar(blank[i])) {
                ++i;
                continue;
            }
            size_t end = i;
            while (end < blank.size() && isWordChar(blank[end]))
                ++end;
            words[blank.substr(i, end - i)].push_back({ f, i });
            i = end;
        }
    }

    std::set<std::string> asked;
    // Calls whose argument at an index is a picture name, by callee.
    std::set<std::pair<std::string, size_t>> sinks = { { "namedImage", 0 }, { "namedImageExists", 0 } };
    // Followed names: members anywhere (place ""), plain names in their class's files.
    std::set<std::pair<std::string, std::string>> followed;

    // What a value reaching the lookup holds: the literals of its branches
    // (a literal joined to others with "+" is only a piece) and the names it reads.
    auto takeValue = [&](const ScannedFile& file, size_t from, size_t to) {
        const std::string& blank = file.blank;
        int depth = 0;
        for (size_t i = from; i < to; ++i) {
            if (isOpen(blank[i]))
                ++depth;
            else if (isClose(blank[i]))
                --depth;
            else if (blank[i] == '?' && depth == 0)
                from = i + 1; // the condition chooses, it is not the value
        }
        // A name put together from pieces is not one the scan can read.
        const bool built = blank.substr(from, to - from).find('+') != std::string::npos;
        int brackets = 0;
        for (size_t i = from; i < to; ++i) {
            const char c = blank[i];
            if (c == '[')
                ++brackets;
            else if (c == ']')
                --brackets;
            if (c == '"') {
                const size_t end = std::min(to, blank.find('"', i + 1));
                if (!built && brackets == 0)
                    asked.insert(file.code.substr(i + 1, end - i - 1));
                i = end;
                continue;
            }
            if (!isWordChar(c) || (i > from && isWordChar(blank[i - 1])) || brackets > 0)
                continue;
            size_t end = i;
            while (end < to && isWordChar(blank[end]))
                ++end;
            const std::string word = blank.substr(i, end - i);
            const size_t next = skipSpace(blank, end);
            const bool called = next < blank.size() && (blank[next] == '(' || blank[next] == '<');
            // What another function is given is not the value; what these hand back as it is, is.
            static const std::set<std::string> passing = { "value_or", "move", "string", "optional", "string_view" };
            if (called && blank[next] == '(' && !passing.count(word)) {
                i = matchingClose(blank, next) - 1;
                continue;
            }
            // A qualifier or the object of a member: what it names is further on.
            const bool qualifier = blank.compare(next, 2, "::") == 0 || blank.compare(next, 2, "->") == 0
                || (next < blank.size() && blank[next] == '.');
            // Types and enumerators are capitalised; values are not.
            const bool type = std::isupper(static_cast<unsigned char>(word[0]));
            if (!isKeyword(word) && !called && !qualifier && !type) {
                const bool member = (i >= 1 && blank[i - 1] == '.') || (i >= 2 && (blank.compare(i - 2, 2, "->") == 0 || blank.compare(i - 2, 2, "::") == 0));
                if (!member)
                    followed.insert({ file.place, word });
                else if (!notFollowed.count(word))
                    followed.insert({ "", word });
            }
            i = end - 1;
        }
    };

    size_t seen = 0;
    while (true) {
        const size_t before = asked.size() + sinks.size() + followed.size();
        if (before == seen)
            break;
        seen = before;
        // Each call of a sink hands on its argument.
        for (const auto& [callee, index] : std::set(sinks)) {
            for (const auto& [f, at] : words[callee]) {
                const ScannedFile& file = files[f];
                size_t next = skipSpace(file.blank, at + callee.size());
                if (next < file.blank.size() && file.blank[next] == '>') // make_shared<Row>(...)
                    next = skipSpace(file.blank, next + 1);
                if (next >= file.blank.size() || file.blank[next] != '(')
                    continue;
                const auto arguments = argumentsAt(file.blank, next);
                if (index < arguments.size())
                    takeValue(file, arguments[index].first, arguments[index].second);
            }
        }
        // Each followed name: what is assigned to it, and the functions that take it as a parameter.
        for (const auto& [place, name] : std::set(followed)) {
            for (const auto& [f, at] : words[name]) {
                const ScannedFile& file = files[f];
                const std::string& blank = file.blank;
                if (!place.empty() && file.place != place)
                    continue;
                size_t next = skipSpace(blank, at + name.size());
                if (next < blank.size() && blank[next] == '[')
                    next = skipSpace(blank, matchingClose(blank, next));
                if (next >= blank.size())
                    continue;
                // Declared here (a type before it) or set in a constructor's list (":" or "," before it).
                const size_t previous = at == 0 ? std::string::npos : blank.find_last_not_of(" \t\n", at - 1);
                const bool typed = previous != std::string::npos
                    && (isWordChar(blank[previous]) || blank[previous] == '&' || blank[previous] == '*' || blank[previous] == '>');
                const bool listed = previous != std::string::npos && (blank[previous] == ':' || blank[previous] == ',');
                if (blank[next] == '=' && blank[next + 1] != '=') {
                    takeValue(file, next + 1, initialiserEnd(blank, next + 1));
                } else if ((blank[next] == '{' || blank[next] == '(') && (typed || listed)) {
                    takeValue(file, next + 1, matchingClose(blank, next) - 1);
                }
                // A parameter: a type before it, "," ")" or "=" after it.
                if (!typed || (blank[next] != ',' && blank[next] != ')' && blank[next] != '='))
                    continue;
                int depth = 0;
                size_t index = 0;
                size_t open = at;
                for (; open > 0; --open) {
                    const char c = blank[open - 1];
                    if (isClose(c))
                        ++depth;
                    else if (isOpen(c) && depth-- == 0)
                        break;
                    else if (c == ',' && depth == 0)
                        ++index;
                }
                if (open < 2 || blank[open - 1] != '(')
                    continue;
                const size_t nameEnd = blank.find_last_not_of(" \t\n", open - 2);
                if (nameEnd == std::string::npos || !isWordChar(blank[nameEnd]))
                    continue;
                size_t nameStart = nameEnd;
                while (nameStart > 0 && isWordChar(blank[nameStart - 1]))
                    --nameStart;
                const std::string function = blank.substr(nameStart, nameEnd - nameStart + 1);
                if (!isKeyword(function) && function != "for" && function != "while" && function != "switch")
                    sinks.insert({ function, index });
            }
        }
    }
    asked.erase("");
    return asked;
}
