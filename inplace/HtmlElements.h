#pragma once

// What the walk of an HTML page does with each kind of element (HtmlInPlace.h says it for the
// user): whether words run on through it, whether its text is left alone, and whether its own
// attributes switch hyphenation on or off.
//
//   IsInline(GUMBO_TAG_B) and IsInline(GUMBO_TAG_UNKNOWN) (a custom element) are true,
//   IsInline(GUMBO_TAG_P) is false; IsLeftAlone(GUMBO_TAG_CODE) is true
//   <span lang="ru-RU"> -> true   <p lang="en"> -> false   <p translate="no" lang="ru"> -> false
//   <div class="x"> -> nullopt: the nearest element above that says either decides

#include <gumbo.h>

#include <optional>

namespace softhyph::html {

// Words run on across the element, as a browser shows them: b, i, span, a and the other phrasing
// elements, and elements gumbo does not know. Any other element ends the words before it.
bool IsInline(GumboTag tag);

// The element's text is no running prose (script, style, pre, code, title, …, and a form's
// lists, whose text a form may send as the value): neither it nor anything inside is touched.
bool IsLeftAlone(GumboTag tag);

// Whether the element's own attributes switch hyphenation on (lang or xml:lang Russian: "ru",
// "ru-…", "ru_…", in any case) or off (another lang, translate="no"); nullopt when they say
// nothing. translate="no" wins over lang; lang over xml:lang.
std::optional<bool> HyphenationAttribute(const GumboElement& element);

}  // namespace softhyph::html
