"""Soft hyphens in a Writer document, through UNO, with softhyph's breaks.

hyphenate(document) puts U+00AD at every break that softhyph gives the Russian words of the
selection, or of the whole document when nothing is selected: the body, its tables (cell by
cell, nested ones too), text frames, footnotes and endnotes. remove(document) takes every U+00AD
out of the same text. Both are one step of Writer's undo.

Only the characters are touched: a soft hyphen is inserted into the run of text it falls in,
where it takes the attributes of the letter before it, and nothing else of the document
changes; taking them out deletes those characters alone. Left alone, by hyphenate:
  - fields, footnote anchors, frames and everything else that is no plain text portion (each
    ends a word, as a space would);
  - text marked as another language that is written in Cyrillic (Ukrainian, Belarusian,
    Bulgarian, Serbian, Kazakh, …), whose words are no Russian words whatever they look like,
    and text marked as no language (Writer's "[None]", which is how code is often marked); text
    marked as English or any other language in Latin letters is not left alone for that, since
    a word in Cyrillic there is a Russian one under the document's default language, and a word
    in Latin letters gets no break from softhyph anyway;
  - code: paragraphs in the "Preformatted Text" style and text in the "Source Text",
    "Teletype" or "Example" character styles or in a fixed-pitch font;
  - a word that already has a soft hyphen keeps it, and gets no second one there.

For example, "<b>ком</b>пьютерный" becomes "<b>ком</b>­пью­тер­ный": the breaks after "ком" and
"пью" go into the runs that end there, so the first is bold and the second is not.
"""

SOFT_HYPHEN = "\u00ad"
PARAGRAPH_STYLES_OF_CODE = {"Preformatted Text"}
CHARACTER_STYLES_OF_CODE = {"Source Text", "Teletype", "Example"}
FIXED_PITCH = 1  # com.sun.star.awt.FontPitch.FIXED
# ISO 639 codes of the languages other than Russian that are written in Cyrillic, and "zxx", no
# language.
LANGUAGES_LEFT_ALONE = {
    "ab", "ady", "alt", "av", "ba", "be", "bg", "bua", "ce", "cu", "cv", "dar", "inh", "kaa",
    "kbd", "kk", "kjh", "koi", "kpy", "krc", "kum", "kv", "ky", "lbe", "lez", "mdf", "mhr", "mk",
    "mn", "mrj", "myv", "nog", "os", "rue", "sah", "sr", "tab", "tg", "tk", "tt", "tyv", "udm",
    "uk", "xal", "zxx",
}


def _default_hyphenation():
    try:
        import softhyph
    except ImportError as missing:
        raise RuntimeError(
            "softhyph's Python module is not installed (on Debian: sudo apt install "
            "python3-softhyph), so the soft hyphens cannot be put in."
        ) from missing
    return softhyph.hyphenate


def hyphenate(document, hyphenate_text=None):
    """Soft hyphens into the selection, or the whole document; returns how many were put in.

    hyphenate_text(text) -> text with U+00AD at its breaks and nothing else changed
    (softhyph.hyphenate by default)."""
    hyphenate_text = hyphenate_text or _default_hyphenation()
    with _one_undo_step(document, "Soft hyphens"):
        return sum(
            _hyphenate_paragraph(paragraph, hyphenate_text)
            for paragraph in _paragraphs_to_work_on(document)
        )


def remove(document):
    """Every soft hyphen out of the selection, or the whole document; returns how many."""
    with _one_undo_step(document, "Soft hyphens removed"):
        return sum(_remove_from_paragraph(paragraph) for paragraph in _paragraphs_to_work_on(document))


class _one_undo_step:
    def __init__(self, document, title):
        self.document = document
        self.title = title

    def __enter__(self):
        self.document.lockControllers()
        self.undo = self.document.getUndoManager()
        self.undo.enterUndoContext(self.title)

    def __exit__(self, *failure):
        self.undo.leaveUndoContext()
        self.document.unlockControllers()
        return False


def _elements(enumeration_access):
    enumeration = enumeration_access.createEnumeration()
    while enumeration.hasMoreElements():
        yield enumeration.nextElement()


def _paragraphs_of_text(text):
    """The paragraphs of a text, those in its tables' cells included."""
    for element in _elements(text):
        if element.supportsService("com.sun.star.text.TextTable"):
            for name in element.getCellNames():
                yield from _paragraphs_of_text(element.getCellByName(name))
        elif element.supportsService("com.sun.star.text.Paragraph"):
            yield element


def _selected_ranges(document):
    """The selected stretches of text, or [] when nothing is selected (a cursor alone)."""
    try:
        selection = document.getCurrentController().getSelection()
    except Exception:
        return []
    if selection is None or not selection.supportsService("com.sun.star.text.TextRanges"):
        return []
    ranges = [selection.getByIndex(i) for i in range(selection.getCount())]
    return [r for r in ranges if r.getString() != ""]


def _paragraphs_to_work_on(document):
    ranges = _selected_ranges(document)
    if ranges:
        # A cursor over a selected stretch enumerates its paragraphs, each cut to the stretch.
        paragraphs = []
        for selected in ranges:
            cursor = selected.getText().createTextCursorByRange(selected)
            paragraphs.extend(_paragraphs_of_text(cursor))
        return paragraphs
    texts = [document.getText()]
    for collection in (document.getTextFrames(), document.getFootnotes(), document.getEndnotes()):
        texts.extend(collection.getByIndex(i) for i in range(collection.getCount()))
    return [paragraph for text in texts for paragraph in _paragraphs_of_text(text)]


def _is_code(paragraph):
    return paragraph.getPropertyValue("ParaStyleName") in PARAGRAPH_STYLES_OF_CODE


def _left_alone(portion):
    if portion.getPropertyValue("CharLocale").Language in LANGUAGES_LEFT_ALONE:
        return True
    if portion.getPropertyValue("CharStyleName") in CHARACTER_STYLES_OF_CODE:
        return True
    return portion.getPropertyValue("CharFontPitch") == FIXED_PITCH


def _utf16_length(text):
    return len(text) + sum(1 for c in text if ord(c) > 0xFFFF)


def _hyphenate_paragraph(paragraph, hyphenate_text):
    if _is_code(paragraph):
        return 0
    # The paragraph's text as softhyph is to see it, without its soft hyphens, and where each of
    # its characters is: (portion, offset in UTF-16 units, whether a soft hyphen comes before it),
    # or None for a character of text left alone and for the line break that stands for what is
    # no text. Text left alone is seen as it is, so that a word is the same word whether a part
    # of it is code or not; no break goes next to it.
    seen = []
    places = []
    portions = []
    after_soft_hyphen = False  # a soft hyphen ends the run before, or the text so far
    for portion in _elements(paragraph):
        if portion.getPropertyValue("TextPortionType") != "Text":
            seen.append("\n")
            places.append(None)
            after_soft_hyphen = False
            continue
        text = portion.getString()
        alone = _left_alone(portion)
        portions.append(portion)
        offset = 0
        for character in text:
            if character == SOFT_HYPHEN:
                after_soft_hyphen = True
            else:
                seen.append(character)
                places.append(None if alone else (portion, offset, after_soft_hyphen))
                after_soft_hyphen = False
            offset += _utf16_length(character)
    if not portions:
        return 0
    text = "".join(seen)
    hyphenated = hyphenate_text(text)
    if hyphenated.replace(SOFT_HYPHEN, "") != text:
        raise RuntimeError("softhyph changed more than the soft hyphens of a paragraph; nothing was changed there.")
    breaks = []
    at = 0
    for character in hyphenated:
        if character == SOFT_HYPHEN:
            breaks.append(at)
        else:
            at += 1
    put_in = 0
    # From the last break to the first, so that each insertion leaves the places before it as
    # they were.
    for at in reversed(breaks):
        place = places[at] if at < len(places) else None
        if place is None or place[2] or (at > 0 and places[at - 1] is None):
            continue
        portion, offset, _ = place
        cursor = portion.getText().createTextCursorByRange(portion.getStart())
        cursor.goRight(offset, False)
        cursor.getText().insertString(cursor, SOFT_HYPHEN, False)
        put_in += 1
    return put_in


def _remove_from_paragraph(paragraph):
    removed = 0
    for portion in list(_elements(paragraph)):
        if portion.getPropertyValue("TextPortionType") != "Text":
            continue
        text = portion.getString()
        if SOFT_HYPHEN not in text:
            continue
        offsets = []
        offset = 0
        for character in text:
            if character == SOFT_HYPHEN:
                offsets.append(offset)
            offset += _utf16_length(character)
        for offset in reversed(offsets):
            cursor = portion.getText().createTextCursorByRange(portion.getStart())
            cursor.goRight(offset, False)
            cursor.goRight(1, True)
            cursor.setString("")
            removed += 1
    return removed
