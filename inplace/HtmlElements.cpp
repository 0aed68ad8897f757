/*
 * Answers what HtmlWalk asks of an element on its way in: IsInline, then IsLeftAlone, and
 * HyphenationAttribute only for an element it goes down into. Each answer rests on that one
 * element, with no state kept; what an ancestor said is carried by the walk. A tag in neither
 * list, such as p, ends the words around it, yet its content is walked.
 */
#include "inplace/HtmlElements.h"

#include <string_view>

#include "base/Ascii.h"

namespace softhyph::html {

// A block tag added here would glue the last word of one block to the first of the next; an inline
// tag left out would cut a word such as "Ком<b>пью</b>тер" into parts that are looked up apart.
bool IsInline(GumboTag tag) {
    switch (tag) {
        case GUMBO_TAG_A:
        case GUMBO_TAG_ABBR:
        case GUMBO_TAG_ACRONYM:
        case GUMBO_TAG_B:
        case GUMBO_TAG_BDI:
        case GUMBO_TAG_BDO:
        case GUMBO_TAG_BIG:
        case GUMBO_TAG_CITE:
        case GUMBO_TAG_DATA:
        case GUMBO_TAG_DEL:
        case GUMBO_TAG_DFN:
        case GUMBO_TAG_EM:
        case GUMBO_TAG_FONT:
        case GUMBO_TAG_I:
        case GUMBO_TAG_INS:
        case GUMBO_TAG_LABEL:
        case GUMBO_TAG_MARK:
        case GUMBO_TAG_NOBR:
        case GUMBO_TAG_Q:
        case GUMBO_TAG_RB:
        case GUMBO_TAG_RP:
        case GUMBO_TAG_RT:
        case GUMBO_TAG_RTC:
        case GUMBO_TAG_RUBY:
        case GUMBO_TAG_S:
        case GUMBO_TAG_SMALL:
        case GUMBO_TAG_SPAN:
        case GUMBO_TAG_STRIKE:
        case GUMBO_TAG_STRONG:
        case GUMBO_TAG_SUB:
        case GUMBO_TAG_SUP:
        case GUMBO_TAG_TIME:
        case GUMBO_TAG_TT:
        case GUMBO_TAG_U:
        case GUMBO_TAG_VAR:
        case GUMBO_TAG_WBR:
        case GUMBO_TAG_UNKNOWN:  // custom elements are inline unless styled otherwise
            return true;
        default:
            return false;
    }
}

// The walk never goes down into these, so a lang="ru" inside a pre cannot switch hyphenation on
// again.
bool IsLeftAlone(GumboTag tag) {
    switch (tag) {
        case GUMBO_TAG_SCRIPT:
        case GUMBO_TAG_STYLE:
        case GUMBO_TAG_PRE:
        case GUMBO_TAG_CODE:
        case GUMBO_TAG_KBD:
        case GUMBO_TAG_SAMP:
        case GUMBO_TAG_TEXTAREA:
        case GUMBO_TAG_TITLE:
        case GUMBO_TAG_NOSCRIPT:
        case GUMBO_TAG_XMP:
        case GUMBO_TAG_LISTING:
        case GUMBO_TAG_PLAINTEXT:
        case GUMBO_TAG_IFRAME:
        case GUMBO_TAG_NOEMBED:
        case GUMBO_TAG_NOFRAMES:
        case GUMBO_TAG_TEMPLATE:
        case GUMBO_TAG_SVG:
        case GUMBO_TAG_MATH:
        // A form sends an option's text as its value when it has no value attribute.
        case GUMBO_TAG_SELECT:
        case GUMBO_TAG_OPTION:
        case GUMBO_TAG_OPTGROUP:
        case GUMBO_TAG_DATALIST:
            return true;
        default:
            return false;
    }
}

std::optional<bool> HyphenationAttribute(const GumboElement& element) {
    std::optional<bool> say;
    const GumboAttribute* lang = gumbo_get_attribute(&element.attributes, "lang");
    if (lang == nullptr)
        lang = gumbo_get_attribute(&element.attributes, "xml:lang");
    if (lang != nullptr) {
        const std::string_view value = lang->value;
        // The size test comes first so that value[2] is read only when a third character exists.
        // "ru" and "RU-ru" give true, "rue" and an empty lang give false, which is an answer and
        // not nullopt.
        say = AsciiStartsWithNoCase(value, "ru") &&
              (value.size() == 2 || value[2] == '-' || value[2] == '_');
    }
    if (const GumboAttribute* translate = gumbo_get_attribute(&element.attributes, "translate")) {
        // Runs after lang so that it can override it; any value other than "no" leaves the answer
        // as it was.
        if (AsciiStartsWithNoCase(translate->value, "no") &&
            std::string_view(translate->value).size() == 2)
            say = false;
    }
    return say;
}

}  // namespace softhyph::html
