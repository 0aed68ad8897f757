// softhyph-wordlist-gen: builds the soft-hyphen word list from Debian's Russian dictionary and
// two sets of Russian hyphenation patterns. tools/make-wordlist names its inputs and runs it; the
// same inputs always give the same bytes.
//
//   softhyph-wordlist-gen --aff FILE --dic FILE --hyphen-ru FILE --tex-patterns FILE
//                         --tex-exceptions FILE --output FILE
//
// --aff and --dic: hunspell-ru's ru_RU.aff and ru_RU.dic, expanded here into all their forms.
// The figures of the run go to stderr.

#include <algorithm>
#include <cstdio>
#include <exception>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Affixes.h"
#include "Compounds.h"
#include "Forms.h"
#include "Recoder.h"
#include "Sources.h"
#include "Strings.h"
#include "WordList.h"
#include "hyphenation/LiangPatterns.h"
#include "hyphenation/RussianHyphenation.h"

namespace softhyph::wordlist {
namespace {

constexpr char kUsage[] =
    "usage: softhyph-wordlist-gen --aff FILE --dic FILE --hyphen-ru FILE --tex-patterns FILE\n"
    "                             --tex-exceptions FILE --output FILE\n";

struct Options {
    std::string aff;
    std::string dic;
    std::string hyphen_ru;
    std::string tex_patterns;
    std::string tex_exceptions;
    std::string output;
};

std::optional<Options> ParseOptions(int argc, char** argv) {
    Options options;
    const std::map<std::string_view, std::string*> slots = {
        {"--aff", &options.aff},
        {"--dic", &options.dic},
        {"--hyphen-ru", &options.hyphen_ru},
        {"--tex-patterns", &options.tex_patterns},
        {"--tex-exceptions", &options.tex_exceptions},
        {"--output", &options.output},
    };
    for (int i = 1; i < argc; i += 2) {
        const auto slot = slots.find(argv[i]);
        if (slot == slots.end() || i + 1 == argc)
            return std::nullopt;
        *slot->second = argv[i + 1];
    }
    for (const auto& [name, value] : slots)
        if (value->empty())
            return std::nullopt;
    return options;
}

struct FormFigures {
    std::size_t dictionary_words = 0;
    std::size_t read = 0;
    std::size_t distinct = 0;
    CompoundFigures compounds;
    std::size_t compounds_made = 0;
    std::size_t compounds_distinct = 0;
    std::map<Verdict, std::size_t> dropped;
};

// The distinct forms, hunspell-ru's and the compounds made from them, that pass the filters; in
// Windows-1251.
Strings ReadForms(const Options& options, FormFigures& figures) {
    const Expansion expansion =
        ExpandDictionary(options.aff, ReadFile(options.aff), options.dic, ReadFile(options.dic));
    const Strings compounds = MakeCompounds(expansion, figures.compounds);
    figures.dictionary_words = expansion.Words();
    figures.read = expansion.forms.Size();
    figures.compounds_made = compounds.Size();

    const auto distinct = [](const Strings& strings) {
        std::vector<std::string_view> views;
        views.reserve(strings.Size());
        for (std::size_t i = 0; i < strings.Size(); ++i)
            views.push_back(strings[i]);
        std::sort(views.begin(), views.end());
        views.erase(std::unique(views.begin(), views.end()), views.end());
        return views;
    };
    std::vector<std::string_view> forms = distinct(expansion.forms);
    figures.distinct = forms.size();
    const std::vector<std::string_view> made = distinct(compounds);
    figures.compounds_distinct = made.size();
    // hunspell-ru holds no hyphenated form, but should a later version hold one that is also made
    // here, it counts once.
    forms.insert(forms.end(), made.begin(), made.end());
    std::sort(forms.begin(), forms.end());
    forms.erase(std::unique(forms.begin(), forms.end()), forms.end());

    Strings kept;
    for (const std::string_view form : forms) {
        const Verdict verdict = Classify(form);
        if (verdict == Verdict::kKept)
            kept.Add(form);
        else
            ++figures.dropped[verdict];
    }
    return kept;
}

void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    file.close();
    if (!file)
        throw std::runtime_error(path + ": cannot be written");
}

// One figure a line, the values in one column; the labels hold UTF-8, so they are padded by
// characters rather than bytes.
void Print(const std::string& label, std::size_t value) {
    constexpr std::size_t kLabelWidth = 58;
    const auto characters =
        static_cast<std::size_t>(std::count_if(label.begin(), label.end(), [](char c) {
            return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
        }));
    const std::string padding(characters < kLabelWidth ? kLabelWidth - characters : 0, ' ');
    std::fprintf(stderr, "  %s%s %9zu\n", label.c_str(), padding.c_str(), value);
}

int Run(const Options& options) {
    const HyphenDicPatterns hyphen_ru =
        ReadHyphenDic(options.hyphen_ru, ReadFile(options.hyphen_ru));
    const LiangPatterns hyphen_ru_set(hyphen_ru.patterns);
    const LiangPatterns tex_set(
        ReadTexPatterns(options.tex_patterns, ReadFile(options.tex_patterns)));
    const HyphenationExceptions exceptions =
        ReadTexExceptions(options.tex_exceptions, ReadFile(options.tex_exceptions));

    FormFigures forms;
    RussianHyphenator hyphenator(hyphen_ru_set, tex_set, exceptions);
    Strings entries;
    std::size_t groups_dropped = 0;
    std::size_t forms_dropped = 0;
    {
        const Strings filtered = ReadForms(options, forms);
        const IndexLimit limit(filtered);
        for (std::size_t i = 0; i < filtered.Size(); ++i)
            if (!limit.Drops(filtered[i]))
                entries.Add(hyphenator.Hyphenate(filtered[i]));
        groups_dropped = limit.GroupsDropped();
        forms_dropped = limit.FormsDropped();
    }

    WordListFigures list;
    const std::string text = BuildWordList(entries, list);
    WriteFile(options.output, text);

    const RussianHyphenator::Counts& counts = hyphenator.GetCounts();
    Recoder to_utf8("CP1251", "UTF-8");
    const std::string largest = to_utf8.Convert(GroupName(list.largest_group)).value_or("?");

    std::fprintf(stderr, "softhyph-wordlist-gen: %s\n", options.output.c_str());
    Print("hyphen-ru patterns", hyphen_ru_set.Size());
    Print("hyphen-ru \\hyphenation words passed over", hyphen_ru.skipped_exceptions);
    Print("hyph-ru patterns", tex_set.Size());
    Print("hyph-ru exception words", exceptions.size());
    Print("hunspell-ru words", forms.dictionary_words);
    Print("forms read (the words and their affixed forms)", forms.read);
    Print("distinct forms", forms.distinct);
    Print("compounds made", forms.compounds_made);
    Print("  with -то, -либо, -нибудь", forms.compounds.with_particles);
    Print("  with кое-", forms.compounds.with_koe);
    Print("  по- and a dative in -ому, -ему", forms.compounds.po_dative);
    Print("  по- and an adverb in -ски, -цки, -ьи", forms.compounds.po_adverb);
    Print("  в-, во- and an ordinal", forms.compounds.ordinals);
    Print("  listed forms hunspell-ru lacks", forms.compounds.listed_forms_missing);
    Print("distinct compounds", forms.compounds_distinct);
    Print("kept", entries.Size());
    Print("dropped (a) not Cyrillic letters with inner hyphens",
          forms.dropped[Verdict::kNotCyrillic]);
    Print("dropped (b) first or last character not in А..я",
          forms.dropped[Verdict::kEdgeNotPlainLetter]);
    Print("dropped (c) second character not a letter", forms.dropped[Verdict::kSecondNotLetter]);
    Print("dropped (d) abbreviations", forms.dropped[Verdict::kAbbreviation]);
    Print("dropped by the index limit: letter groups", groups_dropped);
    Print("dropped by the index limit: entries", forms_dropped);
    Print("duplicate lines dropped", list.duplicates_dropped);
    Print("breaks where the pattern sets disagreed", counts.hyphen_ru_only + counts.tex_only);
    Print("  of them, hyphen-ru only", counts.hyphen_ru_only);
    Print("  of them, hyph-ru only", counts.tex_only);
    Print("entries taken from the exceptions", counts.from_exceptions);
    Print("  of them, matched with ё written е", counts.from_exceptions_by_yo);
    Print("exception breaks the rules took away", counts.exception_breaks_ruled_out);
    Print("output lines (headings, entries, empty last line)", list.lines);
    Print("  headings", list.headings);
    Print("  entries", list.entries);
    Print("entries without any break", list.entries_without_break);
    Print("letter groups", list.letter_groups);
    Print("largest letter group: " + largest, list.largest_group_size);
    return 0;
}

}  // namespace
}  // namespace softhyph::wordlist

int main(int argc, char** argv) {
    const std::optional<softhyph::wordlist::Options> options =
        softhyph::wordlist::ParseOptions(argc, argv);
    if (!options) {
        std::fputs(softhyph::wordlist::kUsage, stderr);
        return 2;
    }
    try {
        return softhyph::wordlist::Run(*options);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "softhyph-wordlist-gen: %s\n", error.what());
        return 1;
    }
}
