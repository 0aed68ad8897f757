#ifndef SOFTHYPH_H
#define SOFTHYPH_H

/* libsofthyph: soft hyphens for Russian text from softhyph's word list, for C and for anything
 * that calls C. The library is the program's own layers behind a small C face: every answer is
 * the one softhyph-cli gives for the same text with the same options.
 *
 *   #include <softhyph.h>
 *
 *   softhyph_hyphenator* words;
 *   if (softhyph_open_builtin(&words) != SOFTHYPH_OK) {
 *       fprintf(stderr, "%s\n", softhyph_last_error());
 *       return 1;
 *   }
 *   size_t breaks[16], count;
 *   softhyph_positions(words, "компьютер", SOFTHYPH_NUL_TERMINATED, breaks, 16, &count);
 *       // count 2, breaks {6, 12}: the byte offsets of "пью" and "тер" (ком·пью·тер)
 *   char* marked;
 *   softhyph_inserted(words, "компьютер", SOFTHYPH_NUL_TERMINATED, "-", &marked, NULL);
 *       // "ком-пью-тер"
 *   softhyph_free(marked);
 *   softhyph_close(words);
 *
 * Build with `pkg-config --cflags --libs softhyph`, or in CMake with
 * `find_package(softhyph)` and `target_link_libraries(app PRIVATE softhyph::softhyph)`.
 *
 * Text is UTF-8 in and out. A byte that is no part of a well-formed UTF-8 character is kept as it
 * was, and is no letter, as any character that is not Russian: "\xFFабажур" is broken as
 * абажур is, but "абажур\xFFкнигами" is one word that the list does not hold. The soft hyphen put
 * into a text is U+00AD (the bytes C2 AD); an HTML page gets "&shy;" (or U+00AD in its own
 * encoding, see SOFTHYPH_OPTION_SOFT_HYPHEN).
 *
 * Errors: every function but softhyph_close, softhyph_free, softhyph_version and
 * softhyph_last_error returns a softhyph_status; on anything but SOFTHYPH_OK the calling thread's
 * softhyph_last_error() says why in English, as softhyph-cli would say it ("cannot read
 * \"a.html\": No such file or directory"), and every output parameter is left as it was, but for
 * an output string pointer, which is set to NULL. No C++ exception ever leaves the library; a
 * failure to get memory is SOFTHYPH_ERROR_NO_MEMORY.
 *
 * Threads: a handle answers from many threads at once. Every function that takes a
 * `const softhyph_hyphenator*` may be called on one handle from any number of threads together;
 * each thread keeps its own cache of recent answers (a few hundred KiB). softhyph_set_option and
 * softhyph_close must not run while another thread uses the same handle: set the options before
 * the handle is shared, or give each set of options a handle of its own. Opening the built-in
 * dictionary twice costs nothing: its data is one mapping for the whole process.
 *
 * Degenerate input: a NULL handle, a NULL output pointer, or a NULL text with a length other
 * than 0 is SOFTHYPH_ERROR_INVALID_ARGUMENT (a NULL text of length 0, like "", is the empty text:
 * no positions, and "" back). Text functions give back exactly their input when it holds no
 * Russian word the list (or, by the options, the patterns) can break. Lengths are in bytes; pass
 * SOFTHYPH_NUL_TERMINATED to have the library take strlen().
 */

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(__GNUC__)
#define SOFTHYPH_API __attribute__((visibility("default")))
#else
#define SOFTHYPH_API
#endif

#define SOFTHYPH_VERSION_MAJOR 0
#define SOFTHYPH_VERSION_MINOR 1
#define SOFTHYPH_VERSION_PATCH 0

/* A length that says "up to the terminating NUL". */
#define SOFTHYPH_NUL_TERMINATED ((size_t)-1)

typedef enum softhyph_status {
    SOFTHYPH_OK = 0,
    /* A NULL where a value is needed, an unknown option, a value out of its range. */
    SOFTHYPH_ERROR_INVALID_ARGUMENT = 1,
    /* The work was refused or failed: a file that cannot be read or written, a word list that
     * breaks the list's rules, a document that is not one the function takes. The message says
     * which. */
    SOFTHYPH_ERROR_FAILED = 2,
    SOFTHYPH_ERROR_NO_MEMORY = 3,
    /* Anything else: a fault of the library's own; the message names it. */
    SOFTHYPH_ERROR_INTERNAL = 4
} softhyph_status;

/* The settings a typesetter expects, as softhyph-cli's options of the same names. Each is an int;
 * a new handle has the defaults. The functions take an option as an int, so that a number this
 * version does not know is a defined refusal (SOFTHYPH_ERROR_INVALID_ARGUMENT). */
typedef enum softhyph_option {
    /* --unknown-words: SOFTHYPH_UNKNOWN_WORDS_LEAVE (default) or SOFTHYPH_UNKNOWN_WORDS_PATTERNS,
     * the words the list does not hold broken by the Russian patterns and rules (Шекс·пир). */
    SOFTHYPH_OPTION_UNKNOWN_WORDS = 0,
    /* --min-before, --min-after: the fewest letters before and after a break in its part of the
     * word, 0 to 20; 0 (default): as the list allows. */
    SOFTHYPH_OPTION_MIN_BEFORE = 1,
    SOFTHYPH_OPTION_MIN_AFTER = 2,
    /* --capitals: words in capitals (ЗАКОН). SOFTHYPH_CAPITALS_AS_UNKNOWN_WORDS (default: left,
     * but broken with the patterns), SOFTHYPH_LEAVE or SOFTHYPH_HYPHENATE. */
    SOFTHYPH_OPTION_CAPITALS = 3,
    /* --capitalized: words that begin with a capital. SOFTHYPH_HYPHENATE (default) or
     * SOFTHYPH_LEAVE. */
    SOFTHYPH_OPTION_CAPITALIZED = 4,
    /* --shy, for HTML pages and HTML files: SOFTHYPH_SOFT_HYPHEN_ENTITY ("&shy;", default) or
     * SOFTHYPH_SOFT_HYPHEN_CHARACTER (U+00AD in the page's encoding). */
    SOFTHYPH_OPTION_SOFT_HYPHEN = 5,
    /* --jobs, for texts, pages and files: how many threads one call may use; 1 (default): the
     * calling thread alone; 0: one per core the process may use. The output is the same at
     * every number. */
    SOFTHYPH_OPTION_JOBS = 6
} softhyph_option;

enum {
    SOFTHYPH_UNKNOWN_WORDS_LEAVE = 0,
    SOFTHYPH_UNKNOWN_WORDS_PATTERNS = 1,
    SOFTHYPH_CAPITALS_AS_UNKNOWN_WORDS = 0,
    SOFTHYPH_LEAVE = 1,
    SOFTHYPH_HYPHENATE = 2,
    SOFTHYPH_SOFT_HYPHEN_ENTITY = 0,
    SOFTHYPH_SOFT_HYPHEN_CHARACTER = 1
};

typedef struct softhyph_hyphenator softhyph_hyphenator;

/* "0.1.0": the library's version. */
SOFTHYPH_API const char* softhyph_version(void);

/* Why the calling thread's last failed call failed, in English: valid until the thread's next
 * call into the library; "" when none has failed. */
SOFTHYPH_API const char* softhyph_last_error(void);

/* A handle on the built-in word list, with the default options. */
SOFTHYPH_API softhyph_status softhyph_open_builtin(softhyph_hyphenator** handle);

/* A handle on the word list in the file `path`, as softhyph-cli's --dictionary takes it
 * (Windows-1251 or UTF-8, one form a line, a soft hyphen at each break), checked in full:
 * a list that breaks a rule is refused with the line and the rule
 * ("terms.txt: line 12: the entry begins with a soft hyphen"). */
SOFTHYPH_API softhyph_status softhyph_open_file(const char* path, softhyph_hyphenator** handle);

/* Ends the handle; NULL is ignored. */
SOFTHYPH_API void softhyph_close(softhyph_hyphenator* handle);

/* Frees a string the library gave; NULL is ignored. */
SOFTHYPH_API void softhyph_free(void* string);

SOFTHYPH_API softhyph_status softhyph_set_option(softhyph_hyphenator* handle, int option,
                                                 int value);
SOFTHYPH_API softhyph_status softhyph_get_option(const softhyph_hyphenator* handle, int option,
                                                 int* value);

/* Where the soft hyphens go in `word`: `positions` gets the byte offsets, in increasing order,
 * before which a break goes (at most `capacity` of them), and `count` how many there are in all
 * (more than `capacity` says that the array was too short). Found as a text's words are found:
 * "«Компьютер»," gives the breaks of its core, {8, 14}; a string with spaces gives those of each
 * of its words. A soft hyphen already in the word stays, and no break is given beside it. */
SOFTHYPH_API softhyph_status softhyph_positions(const softhyph_hyphenator* handle, const char* word,
                                                size_t length, size_t* positions, size_t capacity,
                                                size_t* count);

/* `word` with `hyphen` (any UTF-8 string, "" included; NULL: U+00AD) put in at each of its
 * positions, in a new NUL-terminated string for softhyph_free; `out_length`, when not NULL,
 * gets its length. */
SOFTHYPH_API softhyph_status softhyph_inserted(const softhyph_hyphenator* handle, const char* word,
                                               size_t length, const char* hyphen, char** out,
                                               size_t* out_length);

/* A UTF-8 text hyphenated as softhyph-cli hyphenates a text file: U+00AD at each break, and
 * nothing else changed (line ends, a byte-order mark, invalid bytes all kept), in a new string.
 * A text that begins as RTF does ("{\rtf") is refused: softhyph-cli would read it as RTF. Like
 * softhyph-cli's text route, the call sets the process's malloc to map buffers of 256 KiB or more
 * apart (mallopt M_MMAP_THRESHOLD), so that a long text's buffers go back to the system. */
SOFTHYPH_API softhyph_status softhyph_hyphenate_text(const softhyph_hyphenator* handle,
                                                     const char* text, size_t length, char** out,
                                                     size_t* out_length);

/* An HTML page hyphenated in place, as softhyph-cli does a page: the same bytes but for a soft
 * hyphen at each break of its Russian words (none in markup, scripts, code, nor text marked as
 * another language); the page keeps its encoding (UTF-8, UTF-16 with a mark, Windows-1251). A
 * page that names another encoding and is not all ASCII is refused. */
SOFTHYPH_API softhyph_status softhyph_hyphenate_html(const softhyph_hyphenator* handle,
                                                     const char* html, size_t length, char** out,
                                                     size_t* out_length);

/* A document hyphenated in place, as softhyph-cli --output (or --in-place, for a NULL `output`)
 * does it: an HTML page (by its content or a .html, .htm or .xhtml name), a .docx or an .odt (by
 * its content, under any name, into an output named as the same format: report.docx to
 * copy.docx).
 * The output is written whole or not at all, through a link to it, its mode kept. Refused: a
 * .doc and a change of format (LibreOffice's work: softhyph-cli does it), any other file, an
 * office document's output named as the input (NULL writes in place), and whatever softhyph-cli
 * refuses of such a document. */
SOFTHYPH_API softhyph_status softhyph_hyphenate_file(const softhyph_hyphenator* handle,
                                                     const char* input, const char* output);

#ifdef __cplusplus
}
#endif

#endif /* SOFTHYPH_H */
