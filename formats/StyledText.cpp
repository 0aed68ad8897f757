/*
 * Builds a line in one style, counting the style entries before the text is moved away.
 */
#include "formats/StyledText.h"

namespace softhyph {

StyledLine StyledLine::Plain(std::string text, ForeignCharacters foreign, TFontStyles style) {
    StyledLine line;
    line.styles.assign(text.size(), style);
    line.text = std::move(text);
    line.breakStyle = style;
    line.foreign = std::move(foreign);
    return line;
}

}  // namespace softhyph
