/*
 * Turns comma-separated text into a lookup from key and language to text. SplitCsv cuts the raw
 * bytes into lines of cells in one pass, Parse finds the header among those lines and stores the
 * rows that fit it, and Find reads one cell back. Parse stores a row only when it has one text per
 * language, and Find relies on that when it uses the language's position as an index into the row.
 * PluralKeys reads no table and only builds key names to look up.
 */
#include "foundation/StringTable.h"

#include <algorithm>
#include <cstdlib>

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string Trim(std::string_view text) {
    std::size_t begin = 0, end = text.size();
    while (begin < end && IsBlank(text[begin]))
        ++begin;
    while (end > begin && IsBlank(text[end - 1]))
        --end;
    return std::string(text.substr(begin, end - begin));
}

// Turns the two characters \n into a line break.
std::string Unescape(std::string text) {
    std::string out;
    out.reserve(text.size());
    // Any other backslash is copied unchanged. The backslash itself has no escape: two backslashes
    // and an n give one backslash and a line break.
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
            out += '\n';
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

}  // namespace

std::vector<std::vector<std::string>> StringTable::SplitCsv(std::string_view csv) {
    if (csv.substr(0, 3) == "\xEF\xBB\xBF")
        csv.remove_prefix(3);  // byte-order mark

    std::vector<std::vector<std::string>> lines;
    std::vector<std::string> cells;
    std::string before, quoted, after;  // a cell: text before, inside and after its quotes
    // wasQuoted stays set after the closing quote until the cell ends. It sends later characters
    // to after, and makes any further quote in that cell an ordinary character.
    bool inQuotes = false, wasQuoted = false;

    auto endCell = [&] {
        // Blanks outside the quotes are dropped; the quoted text is kept as it is.
        cells.push_back(wasQuoted ? Trim(before) + quoted + Trim(after) : Trim(before));
        before.clear();
        quoted.clear();
        after.clear();
        wasQuoted = false;
    };
    auto endLine = [&] {
        endCell();
        lines.push_back(std::move(cells));
        cells.clear();
    };

    for (std::size_t i = 0; i < csv.size(); ++i) {
        char c = csv[i];
        if (inQuotes) {
            // Both quotes of a pair are consumed here, so the second one cannot close the cell.
            if (c == '"' && i + 1 < csv.size() && csv[i + 1] == '"') {
                quoted += '"';
                ++i;
            } else if (c == '"') {
                inQuotes = false;
            } else {
                quoted += c;
            }
        } else if (c == '"' && !wasQuoted) {
            inQuotes = wasQuoted = true;
        } else if (c == ',') {
            endCell();
        } else if (c == '\n' || c == '\r') {
            if (c == '\r' && i + 1 < csv.size() && csv[i + 1] == '\n')
                ++i;
            endLine();
        } else {
            (wasQuoted ? after : before) += c;
        }
    }
    // Flushes a last line without a line break. Input ending in a comma still gets its final empty
    // cell because cells is not empty, while input ending in a line break adds no extra line.
    if (!before.empty() || wasQuoted || !cells.empty())
        endLine();
    return lines;
}

StringTable StringTable::Parse(std::string_view csv) {
    StringTable table;
    auto lines = SplitCsv(csv);
    auto header = std::find_if(lines.begin(), lines.end(), [](const std::vector<std::string>& l) {
        return !l.empty() && l[0] == "KEY";
    });
    if (header == lines.end())
        return table;
    table._languages.assign(header->begin() + 1, header->end());
    for (auto line = header + 1; line != lines.end(); ++line) {
        // An empty line arrives as one empty cell and is dropped here too.
        if (line->size() != header->size() || (*line)[0].empty())
            continue;
        std::vector<std::string> texts;
        texts.reserve(line->size() - 1);
        for (auto cell = line->begin() + 1; cell != line->end(); ++cell)
            texts.push_back(Unescape(std::move(*cell)));
        // When a key occurs twice, the later line replaces the earlier one.
        table._texts[(*line)[0]] = std::move(texts);
    }
    return table;
}

bool StringTable::HasLanguage(std::string_view language) const {
    return std::find(_languages.begin(), _languages.end(), language) != _languages.end();
}

std::optional<std::string> StringTable::Find(std::string_view key,
                                             std::string_view language) const {
    auto column = std::find(_languages.begin(), _languages.end(), language);
    if (column == _languages.end())
        return std::nullopt;
    auto row = _texts.find(key);
    if (row == _texts.end())
        return std::nullopt;
    const std::string& text = row->second[static_cast<std::size_t>(column - _languages.begin())];
    if (text.empty())
        return std::nullopt;
    return text;
}

std::vector<std::string> StringTable::PluralKeys(long long count, const std::string& key) {
    // n = |count| mod 100; 11..19 prefer "many", then the last digit picks one, two or many.
    long long n = count % 100;
    // The remainder is taken before the sign is dropped, so even the smallest long long cannot
    // overflow.
    if (n < 0)
        n = -n;
    std::vector<std::string> keys;
    if (n >= 11 && n <= 19)
        keys.push_back(key + "-plural-many");
    long long last = n % 10;
    const char* form = last == 1                  ? "-plural-one"
                       : (last >= 2 && last <= 4) ? "-plural-two"
                                                  : "-plural-many";
    std::string chosen = key + form;
    // 12 gives many, then two; 15 gives many once, as both steps agree; 21 gives one alone.
    if (keys.empty() || keys.front() != chosen)
        keys.push_back(chosen);
    return keys;
}
