/*
 * Turns the texts of an .aff and a .dic into the flat list of word forms an Expansion holds. The
 * encoding is looked up in the raw .aff first, then both texts are recoded to Windows-1251; from
 * there one byte is one letter, which the flags, conditions and strip lengths rely on. ReadAffixes
 * builds a map from flag to suffix rules, and ExpandDictionary walks the .dic and tries the rules
 * of each word's flags on that word. Input outside the understood subset ends in an exception, so
 * no partial expansion is returned.
 */
#include "Affixes.h"

#include <array>
#include <bitset>
#include <map>
#include <optional>
#include <stdexcept>
#include <string_view>

#include "Recoder.h"
#include "Sources.h"

namespace softhyph::wordlist {

namespace {

// Being noreturn, it lets a caller use an iterator or optional right after the check that guards
// it.
[[noreturn]] void Fail(const std::string& name, std::size_t line, const std::string& what) {
    throw std::runtime_error(name + ":" + std::to_string(line) + ": " + what);
}

// The fields are views into the text of `line` and last no longer than it does. A carriage return
// counts as a blank, so CR LF and LF line ends give the same fields.
std::vector<std::string_view> Fields(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r'))
            ++i;
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
            ++i;
        if (i > start)
            fields.push_back(line.substr(start, i - start));
    }
    return fields;
}

// One position of a condition: the bytes it accepts.
using ByteSet = std::bitset<256>;

// nullopt means a condition that cannot be read; an empty vector is a valid condition that accepts
// any word.
std::optional<std::vector<ByteSet>> ParseCondition(std::string_view text) {
    std::vector<ByteSet> condition;
    if (text == ".")
        return condition;
    for (std::size_t i = 0; i < text.size(); ++i) {
        ByteSet accepted;
        if (text[i] == '.') {
            accepted.set();
        } else if (text[i] == '[') {
            const std::size_t close = text.find(']', i);
            if (close == std::string_view::npos)
                return std::nullopt;
            const bool negated = i + 1 < close && text[i + 1] == '^';
            // For "[^аб]" at i = 0, close is 4 and negated counts as 1, so the members are the 2
            // bytes from index 2. Both "[]" and "[^]" leave no members and are refused.
            const std::string_view members = text.substr(i + 1 + negated, close - i - 1 - negated);
            if (members.empty())
                return std::nullopt;
            // Where char is signed, a Cyrillic byte is negative, and without the cast it would
            // become an index far beyond 255.
            for (const char c : members)
                accepted.set(static_cast<unsigned char>(c));
            if (negated)
                accepted.flip();
            i = close;
        } else if (text[i] == ']' || text[i] == '^') {
            return std::nullopt;
        } else {
            accepted.set(static_cast<unsigned char>(text[i]));
        }
        condition.push_back(accepted);
    }
    return condition;
}

struct SuffixRule {
    std::string strip;
    std::string append;
    // Tested on the word before the strip is taken off, so its last positions look at the very
    // letters that the strip removes.
    std::vector<ByteSet> condition;

    bool AppliesTo(std::string_view word) const {
        // Both sizes are compared first because the subtractions below would wrap round on a word
        // shorter than the strip or the condition.
        if (word.size() <= strip.size() || word.size() < condition.size())
            return false;
        if (word.substr(word.size() - strip.size()) != strip)
            return false;
        // The condition is aligned with the end of the word: 5 letters and 3 positions give start
        // 2, so letters 2 to 4 are tested.
        const std::size_t start = word.size() - condition.size();
        for (std::size_t k = 0; k < condition.size(); ++k)
            if (!condition[k].test(static_cast<unsigned char>(word[start + k])))
                return false;
        return true;
    }
};

struct SuffixClass {
    std::size_t declared = 0;
    std::vector<SuffixRule> rules;
};

// The encoding the .aff names in its SET line; hunspell's default is ISO 8859-1.
std::string EncodingOf(const std::string& aff_text) {
    // This reads the bytes before any recoding, as the encoding is not known yet. The first SET
    // line with exactly two fields wins.
    for (const std::string_view line : SplitLines(aff_text)) {
        const std::vector<std::string_view> fields = Fields(line);
        if (fields.size() == 2 && fields[0] == "SET")
            return std::string(fields[1]);
    }
    return "ISO-8859-1";
}

std::string ToCp1251(const std::string& name, const std::string& text, const std::string& from) {
    Recoder recoder(from, "CP1251");
    std::optional<std::string> converted = recoder.Convert(text);
    if (!converted)
        throw std::runtime_error(name + ": holds text that Windows-1251 cannot hold");
    return *std::move(converted);
}

std::map<char, SuffixClass> ReadAffixes(const std::string& name, const std::string& text) {
    std::map<char, SuffixClass> classes;
    std::size_t number = 0;
    for (const std::string_view line : SplitLines(text)) {
        ++number;
        const std::vector<std::string_view> fields = Fields(line);
        if (fields.empty() || fields[0].front() == '#')
            continue;
        const std::string_view directive = fields[0];
        // SET was read already; TRY only orders the letters tried for spelling suggestions.
        if (directive == "SET" || directive == "TRY")
            continue;
        if (directive != "SFX")
            Fail(name, number, "the directive " + std::string(directive) + " is not understood");
        if (fields[1].size() != 1)
            Fail(name, number, "a flag of more than one character");
        const char flag = fields[1][0];
        // Four fields open a class the first time a flag is seen. A second class line for the same
        // flag falls through to the five-field check and is refused there.
        if (fields.size() == 4 && !classes.contains(flag)) {
            if (fields[2] != "Y" && fields[2] != "N")
                Fail(name, number, "a suffix class neither Y nor N");
            classes[flag].declared = std::stoul(std::string(fields[3]));
            continue;
        }
        if (fields.size() != 5)
            Fail(name, number, "a suffix rule that is not: SFX flag strip append condition");
        const auto known = classes.find(flag);
        if (known == classes.end())
            Fail(name, number, "a suffix rule before its class line");
        // Checked before the rule is added, so a class that declares 2 rules fails at its third,
        // with the line at fault still known.
        if (known->second.rules.size() == known->second.declared)
            Fail(name, number, "more suffix rules than the class line declares");
        if (fields[3].find('/') != std::string_view::npos)
            Fail(name, number, "a continuation class");
        std::optional<std::vector<ByteSet>> condition = ParseCondition(fields[4]);
        if (!condition)
            Fail(name, number, "a condition that is not understood");
        SuffixRule rule;
        // The rule keeps copies, not views: the recoded .aff text is a temporary in
        // ExpandDictionary and is gone before the rules are used. A lone "0" in the file stands
        // for an empty strip or append.
        rule.strip = fields[2] == "0" ? "" : std::string(fields[2]);
        rule.append = fields[3] == "0" ? "" : std::string(fields[3]);
        rule.condition = *std::move(condition);
        known->second.rules.push_back(std::move(rule));
    }
    // A class that is too short shows only once the whole text is read, so this error names the
    // class and not a line.
    for (const auto& [flag, suffixes] : classes)
        if (suffixes.rules.size() != suffixes.declared)
            throw std::runtime_error(name + ": the class " + std::string(1, flag) +
                                     " has fewer rules than it declares");
    return classes;
}

}  // namespace

Expansion ExpandDictionary(const std::string& aff_name, const std::string& aff_text,
                           const std::string& dic_name, const std::string& dic_text) {
    const std::string encoding = EncodingOf(aff_text);
    const std::map<char, SuffixClass> classes =
        ReadAffixes(aff_name, ToCp1251(aff_name, aff_text, encoding));
    const std::string dic = ToCp1251(dic_name, dic_text, encoding);

    Expansion expansion;
    std::size_t number = 0;
    std::string form;
    for (const std::string_view line : SplitLines(dic)) {
        ++number;
        const std::vector<std::string_view> fields = Fields(line);
        if (number == 1) {
            if (fields.size() != 1 ||
                fields[0].find_first_not_of("0123456789") != std::string_view::npos)
                Fail(dic_name, number, "the first line is not the number of words");
            continue;
        }
        if (fields.empty())
            continue;
        if (fields.size() != 1)
            Fail(dic_name, number, "a word with morphological fields");
        const std::string_view entry = fields[0];
        const std::size_t slash = entry.find('/');
        const std::string_view word = entry.substr(0, slash);
        const std::string_view flags =
            slash == std::string_view::npos ? std::string_view() : entry.substr(slash + 1);
        // An escaped slash has been cut at its '/' above, which leaves the backslash at the end of
        // the word, where this check catches it.
        if (word.empty() || word.find('\\') != std::string_view::npos)
            Fail(dic_name, number, "an empty or escaped word");

        // Taken before the word is added, so it is the index of the word itself. If the first word
        // yields 3 forms in all, the starts are 0 and 3.
        expansion.word_starts.push_back(static_cast<std::uint32_t>(expansion.forms.Size()));
        expansion.forms.Add(word);
        for (const char flag : flags) {
            const auto suffixes = classes.find(flag);
            if (suffixes == classes.end())
                Fail(dic_name, number, "the flag " + std::string(1, flag) + " has no rules");
            // Each rule is tried on the word as the .dic has it, never on a form made by another
            // rule, so suffixes do not pile up.
            for (const SuffixRule& rule : suffixes->second.rules) {
                if (!rule.AppliesTo(word))
                    continue;
                // For синий with strip ий and append его, 5 - 2 = 3 letters are kept: син + его =
                // синего.
                form.assign(word.substr(0, word.size() - rule.strip.size())).append(rule.append);
                expansion.forms.Add(form);
            }
        }
    }
    return expansion;
}

}  // namespace softhyph::wordlist
