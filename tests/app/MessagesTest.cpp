// The window's messages in Russian: every kind of failure the window can show, provoked for real
// (through the window, or through the core routine the window calls), must come out with no
// English left in it but names. A message reworded in the core no longer matches its template
// and comes out in English, which fails its row here; so does a template with no translation.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QRegularExpression>
#include <chrono>
#include <functional>

#include "app/FilenameEdit.h"
#include "app/MainWindow.h"
#include "app/Messages.h"
#include "app/Translations.h"
#include "base/DataFile.h"
#include "base/Error.h"
#include "base/TextCodec.h"
#include "dictionary/Dictionary.h"
#include "inplace/HtmlInPlace.h"
#include "inplace/InPlaceRoute.h"
#include "intake/FileIntake.h"
#include "intake/WordListFile.h"
#include "intake/office/LibreOfficeServer.h"
#include "tests/support/Documents.h"
#include "tests/support/OfficeDocuments.h"
#include "tests/support/RecordingWordServer.h"
#include "tests/support/TempFolder.h"
#include "tests/support/VisibleText.h"

namespace {

using softhyph::support::RecordingWordServer;
using softhyph::support::ReplaceableServer;
using softhyph::support::WordListText;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// The Latin words of `message` once the names it may carry are taken out: the paths that begin
// with one of `folders`, and the names of the programs, formats and encodings that stay as they
// are in Russian.
std::vector<std::string> EnglishLeftIn(QString message, const std::vector<std::string>& folders) {
    // Folders go first, before the kept names: a folder whose path holds a kept word such as
    // "softhyph" would no longer match once that word was cut out of it.
    for (const std::string& folder : folders) {
        // The folder is matched literally and the rest of the path goes with it, up to a space, a
        // quotation mark or a colon. What follows "path: " therefore stays in the message and is
        // still checked for English.
        message.remove(QRegularExpression(
            QRegularExpression::escape(QString::fromStdString(folder)) + "[^\\s«»\":]*"));
    }
    // Alternatives are tried from left to right, so a longer name has to stand before its own
    // beginning. With "softhyph" ahead of "softhyph-ru\.dict", the tail "-ru.dict" would stay
    // behind and be reported as "ru" and "dict". There are no word boundaries and case counts:
    // "HTMLpage" leaves "page", and "libreoffice" goes only as part of the apt command.
    static const QRegularExpression kept(QStringLiteral(
        "sudo apt install libreoffice-writer-nogui|LibreOffice|OpenDocument|Writer|"
        "Word|soffice|Debian|Ubuntu|RTF|HTML|ZIP|XML|UTF-8|UTF-16|U\\+FFFD|"
        "Windows-1251|\\.docx|\\.odt|\\.doc|softhyph-ru\\.dict|SOFTHYPH_DATA|softhyph|"
        "hyphen-ru|TeX|META-INF/container\\.xml|META-INF/encryption\\.xml|FictionBook|"
        "mimetype|EPUB|DRM|\\.fb2"));
    message.remove(kept);
    std::vector<std::string> left;
    // Two letters at least, so a lone Latin letter passes. The rows on doubled archive parts rely
    // on this: their messages quote the part names x and ./X.
    static const QRegularExpression word(QStringLiteral("[A-Za-z]{2,}"));
    for (auto found = word.globalMatch(message); found.hasNext();)
        left.push_back(found.next().captured().toStdString());
    return left;
}

// Works on the templates alone, with no window: each one is filled in, translated as a finished
// message would be, and must come out changed and without English.
TEST(Messages, EveryTemplateHasItsTranslation) {
    ASSERT_TRUE(InstallTranslations(QLocale(QLocale::Russian, QLocale::Russia)));
    static const QRegularExpression placeholder(QStringLiteral("%[1-9]"));
    for (QString message : MessageTemplates()) {
        SCOPED_TRACE(message.toStdString());
        static const QRegularExpression punctuation(QStringLiteral("[\\s:]"));
        // A template such as "%1: %2" has no words of its own, so its translation may equal the
        // original and only the check for English applies. The removal is done on a copy, because
        // remove() changes the string it is called on.
        const bool placeholdersAlone =
            QString(message).remove(placeholder).remove(punctuation).isEmpty();
        // TranslatedMessage takes a finished message, not a template, so the placeholders need
        // values. A digit can stand for a number or a name and is never counted as English: "%1:
        // %2" becomes "7: 7".
        message.replace(placeholder, QStringLiteral("7"));
        const QString translated = TranslatedMessage(message);
        if (!placeholdersAlone) {
            EXPECT_NE(translated, message);
        }
        EXPECT_THAT(EnglishLeftIn(translated, {}), IsEmpty()) << translated.toStdString();
    }
    // Leaves the C locale behind, as the fixture's destructor does, so that tests run later in
    // this process do not start in Russian.
    InstallTranslations(QLocale::c());
}

// The error `work` throws, as the window shows it.
QString RefusalOf(const std::function<void()>& work) {
    // Only softhyph::Error is caught; any other exception goes on to the test framework and fails
    // the test.
    try {
        work();
    } catch (const softhyph::Error& e) {
        return WithFullStop(TranslatedMessage(QString::fromUtf8(e.what())));
    }
    // Nothing was thrown. The empty string holds none of the expected Russian, so the row fails
    // instead of passing unnoticed.
    return {};
}

// A data file of small sections, the last of them last in the file.
std::string SmallDataFile() {
    // The order matters: DataFileSectionDamaged changes the last byte of the file and expects the
    // refusal to name the section of TeX exceptions, so "exceptions" has to stay last.
    const std::string_view sections[] = {"list", "image", "dic", "pat", "exceptions"};
    // The file must come out longer than 4096 bytes, since DataFileTruncated keeps just that many
    // and expects to be told that some are missing.
    return softhyph::MakeDataFile(sections);
}

// The window in Russian, with a folder of files to bring in; the rows below use its members.
class RussianMessages : public ::testing::Test {
  public:
    // The members are built before this body runs, so the window already exists when the
    // translation is installed. The result is kept in `loaded` for the test to assert, because
    // ASSERT_TRUE cannot be used in a constructor.
    RussianMessages() {
        loaded = InstallTranslations(QLocale(QLocale::Russian, QLocale::Russia));
        window.show();
    }
    ~RussianMessages() override { InstallTranslations(QLocale::c()); }

    // Called from the initializer of `window`, while the fixture is still being built. It may
    // touch only members declared above `window`. The services own what is made here; the fixture
    // keeps plain pointers, good for as long as the owner keeps the object.
    WindowServices Services() {
        WindowServices services;
        services.dictionary =
            std::make_unique<softhyph::Dictionary>(WordListText({"А", "аба·жур", "М", "мир", ""}));
        // Taken before the services are handed over; moving a unique_ptr leaves the object where
        // it is, so the pointer stays good. NoDictionary uses it to empty the window's own
        // dictionary.
        dictionary = services.dictionary.get();
        // Fills in `clipboard`, `office` and `server`, so it has to have run before a row follows
        // one of them. The window's clipboard is kept because a server put in later by ConvertWith
        // must work on the same one.
        services.officeServer = [this](softhyph::Clipboard& windowClipboard) {
            clipboard = &windowClipboard;
            auto recording = std::make_unique<RecordingWordServer>(windowClipboard);
            office = recording.get();
            // The same word in both forms: the RTF bytes ec, e8 and f0 are "мир" in Windows-1251.
            office->copied = {"{\\rtf1\\ansi \\'ec\\'e8\\'f0\\par}", "мир\n"};
            // The window gets this wrapper and keeps it throughout, while ConvertWith changes the
            // server inside it through `server`.
            auto replaceable = std::make_unique<ReplaceableServer>();
            replaceable->server = std::move(recording);
            server = replaceable.get();
            return replaceable;
        };
        // Errors are gathered here, where Choose reads them.
        services.reportError = [this](const QString& message) { errors.push_back(message); };
        return services;
    }

    // Writing a name again replaces the file's content, which lets rows share names. Scripts to be
    // run need mode 0755, since the system will not execute a file without an execute bit.
    std::string Write(const std::string& name, std::string_view bytes, mode_t mode = 0644) {
        return temp.WriteFile(name, bytes, mode).string();
    }

    // The file named in the chooser, and the error box it brought. The box is emptied first,
    // so that the same name comes in again.
    QString Choose(const std::string& path) {
        window.FilenameEdit1->SetText("");
        // Cleared after the box is emptied, so that an error brought by the emptying itself is not
        // taken for the one the file brings.
        errors.clear();
        window.FilenameEdit1->SetText(QString::fromStdString(path));
        // Read as soon as SetText returns, so the error must have been reported by then. Without
        // one the result is empty and the row fails on its Russian text.
        return errors.empty() ? QString() : errors.back();
    }

    // LibreOffice's server on `program` converts the next document.
    QString ConvertWith(const std::string& program,
                        std::chrono::milliseconds limit = std::chrono::seconds(20)) {
        // The assignment below destroys the recording server that `office` points to, and nothing
        // puts it back. From here on a row may not use `office`.
        office = nullptr;
        server->server = std::make_unique<softhyph::LibreOfficeServer>(
            *clipboard, softhyph::LibreOfficeOptions{program, limit});
        return Choose(Write("report.doc", softhyph::support::MinimalOfficeContent(".doc")));
    }

    // Plays LibreOffice with a shell script, so a row can choose the exit status, the output, the
    // files written or a hang. The default limit is far more than the scripts that end by
    // themselves need; the hanging rows pass a short one.
    QString StandIn(const std::string& script,
                    std::chrono::milliseconds limit = std::chrono::seconds(20)) {
        return ConvertWith(Write("bin/soffice", "#!/bin/sh\n" + script + "\n", 0755), limit);
    }

    // What the data file `name` holding `bytes` is refused with, when read and then checked in
    // full.
    QString DataRefusal(const std::string& name, std::string_view bytes) {
        const std::string path = Write(name, bytes);
        // Both steps run inside the callable, so a refusal by either of them is caught: by Map, or
        // by the full check after it.
        return RefusalOf([&path] { softhyph::DataFile::Map(path).CheckContents(); });
    }

    // What the word list in `bytes` is refused with.
    QString WordListRefusal(std::string_view bytes) {
        // Returns an empty string when the list is accepted, which fails the row that expected a
        // refusal.
        try {
            softhyph::LoadWordList(Write("list.txt", bytes));
        } catch (const softhyph::Error& e) {
            return WithFullStop(TranslatedMessage(QString::fromUtf8(e.what())));
        }
        return {};
    }

    // Declared first, so that `folder` can be taken from it and the files outlast the window,
    // which is destroyed before it.
    softhyph::support::TempFolder temp;
    const std::string folder = temp.Path().string();
    bool loaded = false;
    RecordingWordServer* office = nullptr;
    ReplaceableServer* server = nullptr;
    softhyph::Clipboard* clipboard = nullptr;
    softhyph::Dictionary* dictionary = nullptr;
    // Must stay above `window`: the window's reportError callback appends to it, so it has to
    // exist before the window and outlive it.
    std::vector<QString> errors;
    // Must stay the last member. Its initializer runs Services(), which sets `dictionary` at once;
    // were the pointers declared below, their own initializers would run afterwards and set them
    // back to null.
    TForm1 window{Services()};
};

struct FailureCase {
    const char* name;
    // Brings the failure about; gives the message the window shows.
    std::function<QString(RussianMessages&)> provoke;
    // A piece of its Russian, which says the failure meant is the one shown.
    const char* russian;
};

// The rows are written in UTF-8, while most of the lists they mean are in Windows-1251, where a
// soft hyphen is the single byte 0xAD. Rows about UTF-8 lists pass their text without this.
std::string Cp1251(std::string_view utf8) {
    return softhyph::EncodeCp1251(utf8).bytes;
}

// A word list of `groups` letter groups, a word in each.
std::string ListOfGroups(int groups) {
    // Counts through pairs of the 32 letters from 0xE0 to 0xFF, in rising order, so each pair
    // forms a single run. For i = 559, 559 / 32 = 17 and 559 % 32 = 15 give 0xF1 and 0xEF, the
    // word "спа". More than 1024 groups would run past 0xFF.
    std::string list;
    for (int i = 0; i < groups; ++i) {
        const auto first = static_cast<char>(0xE0 + i / 32);
        const auto second = static_cast<char>(0xE0 + i % 32);
        list += std::string{first, second, '\xE0'} + "\r\n";
    }
    // The empty line that has to close a list; without it the refusal would be the one
    // ListWithoutTheClosingLine expects.
    return list + "\r\n";
}

// The rows run in this order on one fixture, so what a row changes is there for the next.
// InvalidNameWrittenBack needs the recording server and must stay ahead of the conversion rows,
// the first of which replaces it for good.
const FailureCase kFailures[] = {
    // Files.
    {"MissingFile", [](RussianMessages& t) { return t.Choose(t.folder + "/missing.txt"); },
     "Не удаётся открыть файл"},
    {"Folder", [](RussianMessages& t) { return t.Choose(t.folder); }, "Это каталог"},
    {"Device", [](RussianMessages& t) { return t.Choose("/dev/null"); }, "Это не обычный файл"},
    {"NotText",
     [](RussianMessages& t) {
         // The length is given because the bytes hold NULs, at which a plain literal would end:
         // eight bytes of PNG signature and the four of the first chunk's length.
         return t.Choose(t.Write("photo.png", std::string_view("\x89PNG\r\n\x1A\n\0\0\0\r", 12)));
     },
     "не текстовый документ"},
    {"InvalidNameWrittenBack",
     [](RussianMessages& t) {
         // The file system on Linux would accept "|" in a name, so this refusal comes from the
         // program's own rule.
         t.office->renameTo = t.folder + "/a|b.doc";
         return t.Choose(t.Write("report.doc", softhyph::support::MinimalOfficeContent(".doc")));
     },
     "Недопустимое имя файла"},
    {"TooLargeForAnEditor",
     [](RussianMessages& t) {
         // Calls the core check with a limit of 3, which the six letters of "абажур" exceed; no
         // huge file has to be written to get the message.
         try {
             softhyph::CheckTextLimit(softhyph::support::PlainDocument({"абажур"}),
                                      t.folder + "/a.txt", 3);
         } catch (const softhyph::Error& e) {
             return TranslatedMessage(QString::fromUtf8(e.what()));
         }
         return QString();
     },
     "вмещает редактор"},
    {"NoDictionary",
     [](RussianMessages& t) {
         // The dictionary is emptied in place, since the window holds this very object, and put
         // back afterwards because later rows hyphenate with it.
         softhyph::Dictionary words = std::move(*t.dictionary);
         *t.dictionary = softhyph::Dictionary();
         const QString shown = t.Choose(t.Write("a.txt", "мир\n"));
         *t.dictionary = std::move(words);
         return shown;
     },
     "Индекс списка"},
    // Kept bytes, said in the strip.
    {"AnInvalidByte",
     [](RussianMessages& t) {
         // The bad byte does not stop the file from opening, so the message is read from the strip
         // and not from Choose. Its offset counts bytes from zero: 21 Cyrillic letters of two
         // bytes each and 5 spaces come before it, 42 + 5 = 47.
         t.Choose(t.Write("stray.txt", "Иван и Ирина читают книгу \xff\n"));
         return t.window.Status->toolTip();
     },
     "по смещению 47"},
    {"InvalidBytes",
     [](RussianMessages& t) {
         // With two bad bytes, 0xFE and 0xFF, the message gives their number in place of an
         // offset.
         t.Choose(t.Write("stray.txt", "Иван и Ирина \xfe читают книгу \xff\n"));
         return t.window.Status->toolTip();
     },
     "байтов: 2"},
    // Office documents, checked by their content.
    {"EmptyDocument", [](RussianMessages& t) { return t.Choose(t.Write("empty.docx", "")); },
     "пуст"},
    {"NotAWordDocument",
     [](RussianMessages& t) { return t.Choose(t.Write("fake.docx", "not a document")); },
     "не документ Word"},
    {"NotAnOpenDocumentText",
     [](RussianMessages& t) { return t.Choose(t.Write("fake.odt", "not a document")); },
     "не текстовый документ OpenDocument"},
    {"ProtectedByAPassword",
     [](RussianMessages& t) {
         return t.Choose(
             t.Write("secret.odt", softhyph::support::ZipArchive(
                                       {{"mimetype", "application/vnd.oasis.opendocument.text"},
                                        {"META-INF/manifest.xml", "<manifest:encryption-data/>"},
                                        {"content.xml", "x"}})));
     },
     "защищён паролем"},
    {"TwoEntriesOfOnePart",
     [](RussianMessages& t) {
         return t.Choose(
             t.Write("twice.docx", softhyph::support::ZipArchive({{"x", ""}, {"x", ""}})));
     },
     "в нём дважды есть x"},
    {"TwoNamesOfOnePart",
     [](RussianMessages& t) {
         // The names differ as strings but mean one part once "./" is dropped and case is ignored.
         return t.Choose(
             t.Write("twice.odt", softhyph::support::ZipArchive({{"x", ""}, {"./X", ""}})));
     },
     "записи x и ./X называют одну"},
    // The conversion.
    {"NoLibreOffice", [](RussianMessages& t) { return t.ConvertWith(t.folder + "/no/soffice"); },
     "не найдена"},
    {"NoLibreOfficeOnThePath",
     [](RussianMessages& t) {
         // "soffice" has no slash, so it is looked up in PATH, which here names a folder that does
         // not exist. The row above covers a full path.
         const softhyph::support::ScopedEnvironment path("PATH", (t.folder + "/none").c_str());
         return t.ConvertWith("soffice");
     },
     "не найдена"},
    {"CannotRun",
     [](RussianMessages& t) {
         // The script exists and may be executed, but its interpreter is missing. The system
         // reports that with the same ENOENT as a missing program, yet the message must not say
         // that LibreOffice was not found.
         return t.ConvertWith(t.Write("bin/soffice", "#!/no/such/interpreter\n", 0755));
     },
     "Не удаётся запустить"},
    {"NoTemporaryFolder",
     [](RussianMessages& t) {
         // The script itself would succeed; the failure has to come from making the temporary
         // folder, under a TMPDIR that does not exist.
         const softhyph::support::ScopedEnvironment tmpdir("TMPDIR", (t.folder + "/none").c_str());
         return t.StandIn("exit 0");
     },
     "временную папку"},
    {"Hangs",
     [](RussianMessages& t) { return t.StandIn("sleep 60", std::chrono::milliseconds(300)); },
     "(0.3 с)"},
    {"HangsASecond",
     [](RussianMessages& t) { return t.StandIn("sleep 60", std::chrono::seconds(1)); }, "(1 с)"},
    {"ExitStatus", [](RussianMessages& t) { return t.StandIn("exit 3"); }, "код завершения 3"},
    {"EndedByASignal", [](RussianMessages& t) { return t.StandIn("kill -KILL $$"); }, "сигнал"},
    {"WroteNothingTwice", [](RussianMessages& t) { return t.StandIn("exit 0"); },
     "ничего не записал"},
    {"CouldNotLoad",
     [](RussianMessages& t) { return t.StandIn("echo 'Error: source file could not be loaded'"); },
     "не удалось загрузить"},
    {"NotRtf",
     [](RussianMessages& t) {
         // Walks the arguments until $1 is --outdir and writes a file that is not RTF into the
         // folder named by $2. The loop stops with one argument left, so $2 is there whenever it
         // is read, and the closing shift leaves exit status 0, which keeps this from becoming the
         // ExitStatus failure.
         return t.StandIn(
             "while [ $# -gt 1 ]; do [ \"$1\" = --outdir ] && echo plain >\"$2/document.rtf\"; "
             "shift; done");
     },
     "не RTF"},
    // Documents hyphenated in place, as "Сохранить как…" writes them.
    {"NotAnOfficeArchive",
     [](RussianMessages& t) {
         const std::string name = t.Write("report.docx", "plain text");
         try {
             softhyph::HyphenateOfficeFile(*t.dictionary, name, softhyph::OfficeFormat::Docx,
                                           t.folder + "/out.docx", softhyph::OfficeFormat::Docx,
                                           {});
         } catch (const softhyph::Error& e) {
             return TranslatedMessage(QString::fromUtf8(e.what()));
         }
         return QString();
     },
     "не документ .docx или .odt"},
    {"PageInAnEncodingNotKept",
     [](RussianMessages& t) {
         try {
             // The byte 0xCB is outside ASCII, so its meaning depends on the encoding the page
             // declares. The message quotes the label as the page writes it.
             softhyph::HyphenateHtml(*t.dictionary, "<meta charset=866><p>\xCB</p>");
         } catch (const softhyph::Error& e) {
             return TranslatedMessage(QString::fromUtf8(e.what()));
         }
         return QString();
     },
     "страница в кодировке «866»"},
    // Word lists from outside, refused with the file, the line and the rule.
    {"ListMissing",
     [](RussianMessages& t) {
         // WordListRefusal would write the list first, so the loader is called here on a name that
         // was never written.
         try {
             softhyph::LoadWordList(t.folder + "/no-list.txt");
         } catch (const softhyph::Error& e) {
             return TranslatedMessage(QString::fromUtf8(e.what()));
         }
         return QString();
     },
     "Нет такого файла"},
    {"ListEmpty", [](RussianMessages& t) { return t.WordListRefusal(""); }, "список слов пуст"},
    {"ListWithANul", [](RussianMessages& t) { return t.WordListRefusal(std::string("\xE0\0", 2)); },
     "нулевой байт"},
    {"ListEntryBeginsWithASoftHyphen",
     [](RussianMessages& t) { return t.WordListRefusal(Cp1251("\u00ADабажур\r\n\r\n")); },
     "строка 1: слово начинается"},
    {"ListEntryEndsWithASoftHyphen",
     [](RussianMessages& t) { return t.WordListRefusal(Cp1251("абажур\u00AD\r\n\r\n")); },
     "кончается мягким"},
    {"ListEntryWithTwoSoftHyphens",
     [](RussianMessages& t) { return t.WordListRefusal(Cp1251("аба\u00AD\u00ADжур\r\n\r\n")); },
     "подряд"},
    {"ListEntryWithASoftHyphenByAHyphen",
     [](RussianMessages& t) { return t.WordListRefusal(Cp1251("аба-\u00ADжур\r\n\r\n")); },
     "рядом с дефисом"},
    {"ListGroupInTwoRuns",
     [](RussianMessages& t) { return t.WordListRefusal(Cp1251("абажур\r\nмир\r\nабак\r\n\r\n")); },
     "«аб» начинается здесь снова"},
    {"ListWithTooManyGroups",
     [](RussianMessages& t) { return t.WordListRefusal(ListOfGroups(560)); }, "первая лишняя"},
    {"ListWithoutTheClosingLine",
     [](RussianMessages& t) { return t.WordListRefusal(Cp1251("абажур")); }, "пустой строкой"},
    {"ListWithAVeryLongLine",
     [](RussianMessages& t) { return t.WordListRefusal(std::string(5000, '\xE0') + "\r\n\r\n"); },
     "строка длиннее"},
    {"ListInUtf8WithALetterTheCodePageLacks",
     [](RussianMessages& t) { return t.WordListRefusal("абажур\r\ncafé\r\n\r\n"); },
     "нет байта в Windows-1251"},
    {"ListOfLineBreaksAlone", [](RussianMessages& t) { return t.WordListRefusal("\r\n\r\n"); },
     "только переводы строк"},
    {"ListWithTheUndefinedByte",
     [](RussianMessages& t) { return t.WordListRefusal("\xE0\x98\xE1\r\n\r\n"); }, "байт 0x98"},
    {"ListEntryWithASpace",
     [](RussianMessages& t) { return t.WordListRefusal(Cp1251("аба жур\r\n\r\n")); },
     "есть пробел"},
    {"ListEntryWithAControlCharacter",
     [](RussianMessages& t) { return t.WordListRefusal(Cp1251("аба\tжур\r\n\r\n")); },
     "управляющий знак 0x09"},
    {"ListInWindows1251WithAUtf8Line",
     [](RussianMessages& t) { return t.WordListRefusal(Cp1251("абажур\r\n") + "мир\r\n\r\n"); },
     "строка 2: строка записана в UTF-8"},
    // The data file, which the window reads as it is made.
    {"DataFileForeign", [](RussianMessages& t) { return t.DataRefusal("a.dict", "PK\x03\x04"); },
     "— не файл данных softhyph"},
    {"DataFileTruncated",
     [](RussianMessages& t) { return t.DataRefusal("a.dict", SmallDataFile().substr(0, 4096)); },
     "обрезан: в нём 4096 байт из"},
    {"DataFileSectionDamaged",
     [](RussianMessages& t) {
         std::string file = SmallDataFile();
         // Flips one bit and keeps the length, so the file is not taken for a truncated one and
         // the fault lies in the last section, "exceptions".
         file.back() ^= 1;
         return t.DataRefusal("a.dict", file);
     },
     "повреждён: раздел «исключения TeX» не сходится"},
    {"DataFileMissing",
     [](RussianMessages& t) {
         // DataRefusal would create the file, so Map is called directly.
         return RefusalOf([&t] { softhyph::DataFile::Map(t.folder + "/none.dict"); });
     },
     "не открывается: Нет такого файла"},
    {"DataFileIndexImageDamaged",
     [](RussianMessages& t) {
         // As BuiltInDictionary words a refusal of the image it reads.
         return RefusalOf([&t] {
             // The core's refusal becomes the reason inside a longer sentence, and both have to
             // come out in Russian. The outer wording is a copy of BuiltInDictionary's and must be
             // changed along with it.
             try {
                 softhyph::Dictionary::InPlace("", "short");
             } catch (const softhyph::Error& e) {
                 throw softhyph::Error("The data file \"" + t.folder +
                                       "/a.dict\" is damaged: " + std::string(e.what()) + ".");
             }
         });
     },
     "повреждён: образ индекса не подходит к списку слов (слишком короткий)"},
    {"DataFileNotFound",
     [](RussianMessages& t) {
         // Nothing is provoked here: the sentence is written out by hand, so it tests the
         // translation of this wording only and must be kept equal to the one the program uses. It
         // lists two paths, to show that a list of places fits the template.
         return WithFullStop(TranslatedMessage(
             QString::fromStdString("The data file softhyph-ru.dict was not found (looked for " +
                                    t.folder + "/a.dict, /dev/null); SOFTHYPH_DATA may name it.")));
     },
     "не найден (искали: "},
};

TEST_F(RussianMessages, EveryFailureTheWindowCanShowIsInRussian) {
    // Stops here if the translation did not load; otherwise every row below would fail for that
    // one reason.
    ASSERT_TRUE(loaded);
    for (const FailureCase& c : kFailures) {
        SCOPED_TRACE(c.name);
        const QString shown = c.provoke(*this);
        EXPECT_THAT(shown.toStdString(), HasSubstr(c.russian));
        // The check above shows that the failure meant is the one shown; this one covers the rest
        // of the sentence, including a reason put into it. "/dev/null" is listed because it lies
        // outside the test folder and two rows name it.
        EXPECT_THAT(EnglishLeftIn(shown, {folder, "/dev/null"}), IsEmpty()) << shown.toStdString();
    }
}

}  // namespace
