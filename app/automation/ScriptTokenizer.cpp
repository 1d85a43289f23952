/*
 * Cuts a scenario line into words and quoted texts in one pass from left to right, throwing
 * ScenarioError at the first misplaced or unclosed quote.
 */
#include "app/automation/ScriptTokenizer.h"

namespace app {

namespace {
// Carriage return counts as blank, so a line read from a CRLF script leaves none on its last word.
bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}
} // namespace

std::vector<ScriptToken> tokenize_script_line(const std::string& line) {
    std::vector<ScriptToken> tokens;
    std::size_t i = 0;
    while (i < line.size()) {
        if (is_blank(line[i])) {
            ++i;
            continue;
        }
        ScriptToken token;
        if (line[i] == '"') {
            const std::size_t close = line.find('"', i + 1);
            if (close == std::string::npos)
                throw ScenarioError("a quoted text is not closed: " + line.substr(i));
            // The count leaves out both quotes: with quotes at offsets 0 and 3, the 2 characters
            // from 1 are taken. Two adjacent quotes still give a token, with empty text.
            token.text = line.substr(i + 1, close - i - 1);
            token.quoted = true;
            i = close + 1;
            if (i < line.size() && !is_blank(line[i]))
                throw ScenarioError("a quoted text must be followed by a blank: " + line.substr(i));
        } else {
            const std::size_t start = i;
            while (i < line.size() && !is_blank(line[i])) {
                if (line[i] == '"')
                    throw ScenarioError("a quote inside a word: " + line.substr(start, i - start + 1));
                ++i;
            }
            token.text = line.substr(start, i - start);
        }
        token.end = i;
        tokens.push_back(std::move(token));
    }
    return tokens;
}

} // namespace app
