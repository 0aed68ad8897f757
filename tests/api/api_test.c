/* libsofthyph from C, built as a user builds it: `cc api_test.c $(pkg-config --cflags --libs
 * softhyph)` against the staged install (staged-test).
 *
 *   api_test FIXTURES WORKDIR   the contract of softhyph.h, case by case
 *   api_test text IN OUT        IN hyphenated by softhyph_hyphenate_text, into OUT
 *   api_test words IN OUT       each run of IN between white space by softhyph_inserted (U+00AD)
 *   api_test file IN OUT        IN, a page or an office document, by softhyph_hyphenate_file
 *                               (OUT "-": in place)
 */

#include <pthread.h>
#include <softhyph.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* Raised by the main thread alone; the lookup threads count in their own ThreadCase, and main
   turns the total into the exit status. */
static int failures = 0;

/* A failed check is printed and counted, and the run goes on. The condition is evaluated exactly
   once, which matters because many conditions make the very call under test. */
#define EXPECT(condition)                                                           \
    do {                                                                            \
        if (!(condition)) {                                                         \
            fprintf(stderr, "%s:%d: failed: %s\n", __FILE__, __LINE__, #condition); \
            ++failures;                                                             \
        }                                                                           \
    } while (0)

/* The whole file in a malloc'd buffer that the caller frees. No NUL is added, so the bytes are
   good only together with `length`. A file that cannot be opened ends the program with status 2. */
static char* ReadAll(const char* path, size_t* length) {
    FILE* file = fopen(path, "rb");
    if (file == NULL) {
        perror(path);
        exit(2);
    }
    size_t capacity = 1 << 16, used = 0;
    char* bytes = malloc(capacity);
    size_t n;
    while ((n = fread(bytes + used, 1, capacity - used, file)) > 0) {
        used += n;
        /* The buffer must grow as soon as it is full: fread asked for 0 bytes returns 0, which the
           loop would take for the end of the file. */
        if (used == capacity)
            bytes = realloc(bytes, capacity *= 2);
    }
    fclose(file);
    *length = used;
    return bytes;
}

/* Replaces whatever the file held. fclose is part of the condition because buffered bytes may
   reach the disk only there, so a full disk can show as late as that. */
static void WriteAll(const char* path, const char* bytes, size_t length) {
    FILE* file = fopen(path, "wb");
    if (file == NULL || fwrite(bytes, 1, length, file) != length || fclose(file) != 0) {
        perror(path);
        exit(2);
    }
}

/* `word` with "-" at its breaks, for comparing with a literal; "" when the call failed. */
static char text[4096];
/* Every call shares the one static buffer, so a result is good only until the next call: two of
   them cannot be compared with each other, and no second thread may call this. */
static const char* Marked(const softhyph_hyphenator* words, const char* word) {
    char* out = NULL;
    /* Cleared first, so that a failed call cannot show the previous word's answer. */
    text[0] = '\0';
    if (softhyph_inserted(words, word, SOFTHYPH_NUL_TERMINATED, "-", &out, NULL) == SOFTHYPH_OK)
        snprintf(text, sizeof text, "%s", out);
    softhyph_free(out);
    return text;
}

/* In text mode the whole input goes through one library call; otherwise the loop below looks up
   each run between white space by itself and copies the white space as it is. Returns main's exit
   status. */
static int Hyphenate(int text_mode, const char* in, const char* out) {
    softhyph_hyphenator* words;
    if (softhyph_open_builtin(&words) != SOFTHYPH_OK) {
        fprintf(stderr, "%s\n", softhyph_last_error());
        return 1;
    }
    size_t length;
    char* input = ReadAll(in, &length);
    char* result = NULL;
    size_t result_length = 0;
    if (text_mode) {
        if (softhyph_hyphenate_text(words, input, length, &result, &result_length) != SOFTHYPH_OK) {
            fprintf(stderr, "%s\n", softhyph_last_error());
            return 1;
        }
    } else {
        /* Room for three times the input: a soft hyphen is two bytes in UTF-8, so абажур grows
           from 12 bytes to 14. The check before the memcpy enlarges the buffer should a word still
           not fit. */
        size_t capacity = length * 3 + 1;
        result = malloc(capacity);
        size_t at = 0;
        while (at < length) {
            size_t end = at;
            /* A zero byte ends a run too. strchr would find it as the terminator of its own
               string, so both tests agree on it. */
            while (end < length && strchr(" \t\r\n", input[end]) == NULL && input[end] != '\0')
                ++end;
            /* An empty run means that `at` stands on a separator. It is copied and stepped over
               here; without the step the loop would never move on. */
            if (end == at) {
                result[result_length++] = input[at++];
                continue;
            }
            char* word = NULL;
            size_t word_length = 0;
            /* The run lies in the middle of the input with no NUL after it, so its length is
               passed. NULL for the hyphen asks for U+00AD. */
            if (softhyph_inserted(words, input + at, end - at, NULL, &word, &word_length) !=
                SOFTHYPH_OK) {
                fprintf(stderr, "%s\n", softhyph_last_error());
                return 1;
            }
            if (result_length + word_length >= capacity)
                result = realloc(result, capacity = 2 * (result_length + word_length));
            memcpy(result + result_length, word, word_length);
            result_length += word_length;
            softhyph_free(word);
            at = end;
        }
    }
    WriteAll(out, result, result_length);
    softhyph_free(result);
    free(input);
    softhyph_close(words);
    return 0;
}

/* Lookups from many threads on one handle give each thread the answers of one. */
struct ThreadCase {
    /* One handle shared by all the threads, through a const pointer: they only look up. */
    const softhyph_hyphenator* words;
    /* Written by its own thread alone and read after the join, so it needs no lock. */
    int failures;
};

/* Goes round the five words, 4000 times each. `counts` runs parallel to `forms`: ком-пью-тер has 2
   breaks, аба-жур 1, жизнь none. */
static void* LookUpMany(void* argument) {
    struct ThreadCase* work = argument;
    static const char* const forms[] = {"компьютер", "программа", "книгами", "абажур", "жизнь"};
    static const size_t counts[] = {2, 2, 2, 1, 0};
    for (int i = 0; i < 20000; ++i) {
        /* 99 is no word's answer, so a call that reports success without setting the count is
           caught. */
        size_t positions[8], count = 99;
        const int k = i % 5;
        if (softhyph_positions(work->words, forms[k], SOFTHYPH_NUL_TERMINATED, positions, 8,
                               &count) != SOFTHYPH_OK ||
            count != counts[k])
            ++work->failures;
    }
    return NULL;
}

/* Runs the cases in order on one handle, `words`, that keeps its default options to the end; cases
   that need other options or another list open a handle of their own. `workdir` must exist, as
   files are written into it. */
static void Contract(const char* fixtures, const char* workdir) {
    softhyph_hyphenator* words = NULL;
    EXPECT(softhyph_open_builtin(&words) == SOFTHYPH_OK && words != NULL);
    char version[32];
    snprintf(version, sizeof version, "%d.%d.%d", SOFTHYPH_VERSION_MAJOR, SOFTHYPH_VERSION_MINOR,
             SOFTHYPH_VERSION_PATCH);
    /* The macros come from the header at compile time, the string from the library at run time: a
       header and a library of different versions fail here. */
    EXPECT(strcmp(softhyph_version(), version) == 0);

    /* Positions are byte offsets of the UTF-8 word; punctuation is no part of the core. */
    size_t positions[4] = {0}, count = 0;
    EXPECT(softhyph_positions(words, "компьютер", SOFTHYPH_NUL_TERMINATED, positions, 4, &count) ==
           SOFTHYPH_OK);
    /* A Cyrillic letter is two bytes: ком ends at 3 * 2 = 6, компью at 6 * 2 = 12. */
    EXPECT(count == 2 && positions[0] == 6 && positions[1] == 12);
    EXPECT(softhyph_positions(words, "«Компьютер»,", SOFTHYPH_NUL_TERMINATED, positions, 4,
                              &count) == SOFTHYPH_OK);
    /* The opening « is two bytes in UTF-8 and moves both offsets by 2: 6 to 8, 12 to 14. */
    EXPECT(count == 2 && positions[0] == 8 && positions[1] == 14);
    /* Too short an array: the count says how many there are. */
    positions[0] = 77;
    /* The 77 put there beforehand proves that this call wrote the one slot it was offered, and
       that the 6 is not left from an earlier call. */
    EXPECT(softhyph_positions(words, "компьютер", SOFTHYPH_NUL_TERMINATED, positions, 1, &count) ==
           SOFTHYPH_OK);
    EXPECT(count == 2 && positions[0] == 6);
    /* No array with room for 0 is the way to ask for the count alone; no array with room for 4 is
       refused further down. */
    EXPECT(softhyph_positions(words, "компьютер", SOFTHYPH_NUL_TERMINATED, NULL, 0, &count) ==
           SOFTHYPH_OK);
    EXPECT(count == 2);
    /* A length, not a NUL, ends the word. */
    EXPECT(softhyph_positions(words, "компьютерXYZ", 18, positions, 4, &count) == SOFTHYPH_OK &&
           count == 2);

    EXPECT(strcmp(Marked(words, "компьютер"), "ком-пью-тер") == 0);
    EXPECT(strcmp(Marked(words, "Компьютерная программа"), "Ком-пью-тер-ная про-грам-ма") == 0);
    EXPECT(strcmp(Marked(words, "жизнь"), "жизнь") == 0);
    /* Unknown words stay whole by default; the same name gives Шекс-пир below, once the patterns
       are switched on. */
    EXPECT(strcmp(Marked(words, "Шекспир"), "Шекспир") == 0);
    EXPECT(strcmp(Marked(words, "hello"), "hello") == 0);
    EXPECT(strcmp(Marked(words, ""), "") == 0);
    /* A byte that is no UTF-8 is kept, and is no letter: inside a word, it leaves it whole. */
    EXPECT(strcmp(Marked(words, "абажур\xFFкнигами"), "абажур\xFFкнигами") == 0);
    /* At the edge of a word the same byte falls outside the core, so абажур still takes its break. */
    EXPECT(strcmp(Marked(words,
                         "\xFF"
                         "абажур"),
                  "\xFF"
                  "аба-жур") == 0);
    /* A stress mark stays with its vowel. */
    EXPECT(strcmp(Marked(words, "абажу\xCC\x81р"), "аба-жу\xCC\x81р") == 0);
    char* out = NULL;
    size_t out_length = 0;
    EXPECT(softhyph_inserted(words, "абажур", SOFTHYPH_NUL_TERMINATED, NULL, &out, &out_length) ==
           SOFTHYPH_OK);
    /* 14 is the 12 bytes of абажур and 2 for the soft hyphen; the closing NUL is not counted. */
    EXPECT(out != NULL && strcmp(out, "аба\xC2\xADжур") == 0 && out_length == 14);
    softhyph_free(out);

    /* Degenerate arguments: a status and a message, never a crash. */
    struct {
        const char* name;
        /* Each call runs while the array is being filled, so the loop finds finished results, and
           rows can call different functions with different arguments. */
        softhyph_status status;
    } refusals[] = {
        {"no handle", softhyph_positions(NULL, "кот", 6, positions, 4, &count)},
        {"no count", softhyph_positions(words, "кот", 6, positions, 4, NULL)},
        {"no array", softhyph_positions(words, "кот", 6, NULL, 4, &count)},
        {"a NULL text with a length", softhyph_positions(words, NULL, 3, positions, 4, &count)},
        {"no output", softhyph_inserted(words, "кот", 6, "-", NULL, NULL)},
        {"no handle's pointer", softhyph_open_builtin(NULL)},
        {"no path", softhyph_open_file(NULL, &words)},
        {"an unknown option", softhyph_set_option(words, 99, 0)},
        {"min_before out of range", softhyph_set_option(words, SOFTHYPH_OPTION_MIN_BEFORE, 21)},
        {"a capitals value", softhyph_set_option(words, SOFTHYPH_OPTION_CAPITALS, 7)},
        {"negative jobs", softhyph_set_option(words, SOFTHYPH_OPTION_JOBS, -1)},
    };
    for (size_t i = 0; i < sizeof refusals / sizeof refusals[0]; ++i) {
        if (refusals[i].status != SOFTHYPH_ERROR_INVALID_ARGUMENT ||
            softhyph_last_error()[0] == '\0') {
            fprintf(stderr, "refusal \"%s\": status %d\n", refusals[i].name, refusals[i].status);
            ++failures;
        }
    }
    /* NULL with length 0 is an empty word and succeeds, while NULL with length 3 was refused
       above. */
    EXPECT(softhyph_positions(words, NULL, 0, positions, 4, &count) == SOFTHYPH_OK && count == 0);
    /* A pointer that is not NULL, so that the check after the call shows the refusal itself
       clearing it. A caller can thus free the output whatever the status, as Marked does. */
    out = (char*)"untouched";
    EXPECT(softhyph_inserted(NULL, "кот", 6, "-", &out, NULL) == SOFTHYPH_ERROR_INVALID_ARGUMENT);
    EXPECT(out == NULL);
    softhyph_close(NULL);
    softhyph_free(NULL);

    /* The options, each as softhyph-cli's of the same name. */
    softhyph_hyphenator* set = NULL;
    /* Options belong to a handle. They are changed on this second one, and the check of Компьютер
       on `words` below shows that the first is untouched. */
    EXPECT(softhyph_open_builtin(&set) == SOFTHYPH_OK);
    int value = -1;
    EXPECT(softhyph_get_option(set, SOFTHYPH_OPTION_JOBS, &value) == SOFTHYPH_OK && value == 1);
    EXPECT(softhyph_set_option(set, SOFTHYPH_OPTION_UNKNOWN_WORDS,
                               SOFTHYPH_UNKNOWN_WORDS_PATTERNS) == SOFTHYPH_OK);
    EXPECT(strcmp(Marked(set, "Шекспир"), "Шекс-пир") == 0);
    EXPECT(strcmp(Marked(set, "ЗАКОН"), "ЗА-КОН") == 0);
    /* The patterns are still on, and broke this word one line earlier: leaving capitals alone
       takes precedence over them. */
    EXPECT(softhyph_set_option(set, SOFTHYPH_OPTION_CAPITALS, SOFTHYPH_LEAVE) == SOFTHYPH_OK);
    EXPECT(strcmp(Marked(set, "ЗАКОН"), "ЗАКОН") == 0);
    EXPECT(softhyph_set_option(set, SOFTHYPH_OPTION_MIN_BEFORE, 3) == SOFTHYPH_OK);
    /* The limit counts letters, not bytes. Of на-уч-но the first break has 2 letters before it and
       goes, though they are 4 bytes; the second has 4 and stays. */
    EXPECT(strcmp(Marked(set, "научно"), "науч-но") == 0);
    EXPECT(softhyph_get_option(set, SOFTHYPH_OPTION_MIN_BEFORE, &value) == SOFTHYPH_OK &&
           value == 3);
    EXPECT(softhyph_set_option(set, SOFTHYPH_OPTION_CAPITALIZED, SOFTHYPH_LEAVE) == SOFTHYPH_OK);
    EXPECT(strcmp(Marked(set, "Компьютер"), "Компьютер") == 0);
    EXPECT(strcmp(Marked(words, "Компьютер"), "Ком-пью-тер") == 0);
    softhyph_close(set);

    /* A text as the cli's text output: line ends, the mark and the last line kept. */
    EXPECT(softhyph_hyphenate_text(words,
                                   "\xEF\xBB\xBF"
                                   "Абажур\r\nкнигами",
                                   SOFTHYPH_NUL_TERMINATED, &out, &out_length) == SOFTHYPH_OK);
    /* The last word has neither a space nor a line end after it, and still gets both its breaks. */
    EXPECT(out != NULL && strcmp(out,
                                 "\xEF\xBB\xBF"
                                 "Аба\xC2\xADжур\r\nкни\xC2\xADга\xC2\xADми") == 0);
    softhyph_free(out);
    /* An empty text gives an empty string and not NULL, so success always comes with something to
       free. */
    EXPECT(softhyph_hyphenate_text(words, NULL, 0, &out, &out_length) == SOFTHYPH_OK &&
           out != NULL && out_length == 0);
    softhyph_free(out);
    /* The arguments are in order and only the content is not accepted, hence FAILED and not
       INVALID_ARGUMENT. */
    EXPECT(softhyph_hyphenate_text(words, "{\\rtf1 кот}", SOFTHYPH_NUL_TERMINATED, &out, NULL) ==
           SOFTHYPH_ERROR_FAILED);

    /* A page in place: only soft hyphens go in, a word split by markup looked up whole. */
    EXPECT(softhyph_hyphenate_html(words, "<p>Ком<b>пью</b>тер <code>программа</code></p>",
                                   SOFTHYPH_NUL_TERMINATED, &out, NULL) == SOFTHYPH_OK);
    /* The second break falls on the edge of the bold run, and its mark goes in before the closing
       tag, right after the letter. The word inside the code element keeps its form. */
    EXPECT(out != NULL &&
           strcmp(out, "<p>Ком&shy;<b>пью&shy;</b>тер <code>программа</code></p>") == 0);
    softhyph_free(out);

    /* Files: a page to another file and in place; what it does not take refused with a message. */
    char page[1024], copy[1024], list[1024];
    snprintf(page, sizeof page, "%s/page.html", workdir);
    snprintf(copy, sizeof copy, "%s/page-hyphenated.html", workdir);
    WriteAll(page, "<p>абажур</p>", strlen("<p>абажур</p>"));
    EXPECT(softhyph_hyphenate_file(words, page, copy) == SOFTHYPH_OK);
    size_t length;
    char* bytes = ReadAll(copy, &length);
    /* The bytes from ReadAll have no NUL, so they are compared with memcmp, and only once the
       length has matched. */
    EXPECT(length == strlen("<p>аба&shy;жур</p>") &&
           memcmp(bytes, "<p>аба&shy;жур</p>", length) == 0);
    free(bytes);
    /* The first call wrote to the copy, so the page still holds the plain word; NULL for the
       output now replaces the page itself. */
    EXPECT(softhyph_hyphenate_file(words, page, NULL) == SOFTHYPH_OK);
    bytes = ReadAll(page, &length);
    EXPECT(length == strlen("<p>аба&shy;жур</p>") &&
           memcmp(bytes, "<p>аба&shy;жур</p>", length) == 0);
    free(bytes);
    snprintf(copy, sizeof copy, "%s/missing.html", workdir);
    EXPECT(softhyph_hyphenate_file(words, copy, NULL) == SOFTHYPH_ERROR_FAILED);
    EXPECT(strstr(softhyph_last_error(), "No such file or directory") != NULL);
    snprintf(copy, sizeof copy, "%s/notes.txt", workdir);
    WriteAll(copy, "абажур\n", strlen("абажур\n"));
    /* Plain text goes through softhyph_hyphenate_text; the file call refuses it by name of what it
       does take. */
    EXPECT(softhyph_hyphenate_file(words, copy, NULL) == SOFTHYPH_ERROR_FAILED);
    EXPECT(strstr(softhyph_last_error(), "is not an HTML page, a .docx or an .odt") != NULL);

    /* A list of one's own, and one that breaks the list's rules. */
    snprintf(list, sizeof list, "%s/cli/small-list.txt", fixtures);
    softhyph_hyphenator* own = NULL;
    EXPECT(softhyph_open_file(list, &own) == SOFTHYPH_OK);
    EXPECT(strcmp(Marked(own, "абажур"), "аба-жур") == 0);
    /* The built-in list breaks this word, so finding it whole shows that a list of one's own
       replaces the built-in one and is not added to it. */
    EXPECT(strcmp(Marked(own, "компьютер"), "компьютер") == 0);
    softhyph_close(own);
    snprintf(list, sizeof list, "%s/bad-list.txt", workdir);
    /* The line begins with a soft hyphen, 0xAD, ahead of its two letter bytes. The 5 counts the
       line end too. */
    WriteAll(list, "\xAD\xE0\xE1\r\n", 5);
    /* A marker address, never used as a handle. A failed open must leave the caller's pointer as
       it was, unlike softhyph_inserted, which sets its output to NULL. */
    own = (softhyph_hyphenator*)&failures;
    EXPECT(softhyph_open_file(list, &own) == SOFTHYPH_ERROR_FAILED);
    EXPECT(own == (softhyph_hyphenator*)&failures);
    EXPECT(strstr(softhyph_last_error(), "line 1") != NULL);

    /* Many threads on one handle. */
    pthread_t threads[8];
    struct ThreadCase work[8];
    for (int i = 0; i < 8; ++i) {
        work[i].words = words;
        work[i].failures = 0;
        pthread_create(&threads[i], NULL, LookUpMany, &work[i]);
    }
    for (int i = 0; i < 8; ++i) {
        /* The join comes before the counter is read: it makes sure that the thread has ended and
           its last write is visible. */
        pthread_join(threads[i], NULL);
        EXPECT(work[i].failures == 0);
    }
    /* The threads used this handle, so it may be closed only after all of them have been joined. */
    softhyph_close(words);
}

/* The || keeps the file call from running on a handle that was never opened, and one message
   serves both failures. "-" becomes NULL, which means in place. */
static int HyphenateFile(const char* in, const char* out) {
    softhyph_hyphenator* words;
    if (softhyph_open_builtin(&words) != SOFTHYPH_OK ||
        softhyph_hyphenate_file(words, in, strcmp(out, "-") == 0 ? NULL : out) != SOFTHYPH_OK) {
        fprintf(stderr, "%s\n", softhyph_last_error());
        return 1;
    }
    softhyph_close(words);
    return 0;
}

/* The number of arguments tells the modes apart: three after the program's name for text, words
   and file, two for the contract. Status 1 is a failure, 2 a wrong command line or a file ReadAll
   or WriteAll could not handle. */
int main(int argc, char** argv) {
    if (argc == 4 && strcmp(argv[1], "file") == 0)
        return HyphenateFile(argv[2], argv[3]);
    if (argc == 4 && (strcmp(argv[1], "text") == 0 || strcmp(argv[1], "words") == 0))
        return Hyphenate(strcmp(argv[1], "text") == 0, argv[2], argv[3]);
    if (argc != 3) {
        fprintf(stderr, "usage: api_test FIXTURES WORKDIR | text|words|file IN OUT\n");
        return 2;
    }
    Contract(argv[1], argv[2]);
    if (failures > 0)
        fprintf(stderr, "%d failed\n", failures);
    /* The count itself would not do as a status: the system keeps only its low 8 bits, and 256
       failures would read as 0. */
    return failures > 0 ? 1 : 0;
}
