#pragma once

// Hyphenated words that hunspell-ru does not hold, made from its forms by the rules of Russian
// spelling: кто-то, чего-нибудь, кое-какие, по-новому, по-русски, во-первых.
//
// Each compound joins a fixed first or last part to a form of hunspell-ru, and only to one that
// hunspell-ru holds, so every part of every compound is a word hunspell accepts:
//
//   particles   a form of an indefinite pronoun or adverb + -то, -либо, -нибудь; кое- before
//               a form of кто, что, какой, чей and the adverbs of place, time and manner
//   по- + dative  the dative in -ому/-ему of every adjective (по-новому, по-настоящему) and of
//               the possessive pronouns (по-моему, по-своему)
//   по- + adverb  the adverb in -ски/-цки of an adjective in -ский/-цкий (по-русски, по-детски),
//               the form in -ьи of a possessive adjective in -ий (по-волчьи)
//   ordinals    во-/в- + the genitive plural of the ordinals first to tenth (во-первых,
//               в-третьих; the word list's filters then drop those with a one-letter first part)
//
// The closed word lists live in Compounds.cpp, each with its source in Russian grammar.

#include <cstddef>

#include "Affixes.h"
#include "Strings.h"

namespace softhyph::wordlist {

struct CompoundFigures {
    std::size_t with_particles = 0;
    std::size_t with_koe = 0;
    std::size_t po_dative = 0;
    std::size_t po_adverb = 0;
    std::size_t ordinals = 0;
    // Forms of the closed lists that hunspell-ru does not hold, so made into no compound.
    std::size_t listed_forms_missing = 0;
};

// The compounds for the forms of `expansion` (Windows-1251), in a fixed order; a compound may
// stand more than once.
Strings MakeCompounds(const Expansion& expansion, CompoundFigures& figures);

}  // namespace softhyph::wordlist
