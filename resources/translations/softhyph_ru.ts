<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU" sourcelanguage="en">
<context>
    <name>ConversionProgress</name>
    <message>
        <source>Converting &quot;%1&quot;… %2 s</source>
        <translation>Преобразование «%1»… %2 с</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Hyphenating &quot;%1&quot;… %2 s</source>
        <translation>Расстановка переносов: «%1»… %2 с</translation>
    </message>
</context>
<context>
    <name>FilenameEdit</name>
    <message>
        <source>Browse</source>
        <translation>Обзор</translation>
    </message>
    <message>
        <source>All files (*.*)</source>
        <translation>Все файлы (*.*)</translation>
    </message>
    <message>
        <source>Documents (*.doc *.docx *.odt *.rtf *.txt *.html *.htm)</source>
        <translation>Документы (*.doc *.docx *.odt *.rtf *.txt *.html *.htm)</translation>
    </message>
</context>
<context>
    <name>HyphenationDialog</name>
    <message>
        <source>Hyphenation settings</source>
        <translation>Параметры переносов</translation>
    </message>
    <message>
        <source>as the list allows</source>
        <translation>как в словаре</translation>
    </message>
    <message>
        <source>Fewest letters before a break:</source>
        <translation>Не меньше букв до переноса:</translation>
    </message>
    <message>
        <source>Fewest letters after a break:</source>
        <translation>Не меньше букв после переноса:</translation>
    </message>
    <message>
        <source>Hyphenate with unknown words</source>
        <translation>Переносить вместе с незнакомыми словами</translation>
    </message>
    <message>
        <source>Leave</source>
        <translation>Не переносить</translation>
    </message>
    <message>
        <source>Hyphenate</source>
        <translation>Переносить</translation>
    </message>
    <message>
        <source>Words in capitals:</source>
        <translation>Слова прописными буквами:</translation>
    </message>
    <message>
        <source>Hyphenate words that begin with a capital</source>
        <translation>Переносить слова с прописной буквы</translation>
    </message>
</context>
<context>
    <name>Messages</name>
    <message>
        <source>Cannot open file &quot;%1&quot;. %2</source>
        <translation>Не удаётся открыть файл «%1». %2</translation>
    </message>
    <message>
        <source>It is not a regular file</source>
        <translation>Это не обычный файл</translation>
    </message>
    <message>
        <source>Invalid file name - %1</source>
        <translation>Недопустимое имя файла - %1</translation>
    </message>
    <message>
        <source>The document &quot;%1&quot; has %2 characters, more than the %3 that an editor holds.</source>
        <translation>В документе «%1» %2 знаков — больше, чем %3, которые вмещает редактор.</translation>
    </message>
    <message>
        <source>LibreOffice cannot open &quot;%1&quot;: %2</source>
        <translation>LibreOffice не может открыть «%1»: %2</translation>
    </message>
    <message>
        <source>LibreOffice failed to convert &quot;%1&quot; (it was ended by a signal).</source>
        <translation>LibreOffice не смог преобразовать «%1» (его завершил сигнал).</translation>
    </message>
    <message>
        <source>LibreOffice failed to convert &quot;%1&quot; (exit status %2).</source>
        <translation>LibreOffice не смог преобразовать «%1» (код завершения %2).</translation>
    </message>
    <message>
        <source>LibreOffice wrote nothing for &quot;%1&quot;.</source>
        <translation>LibreOffice ничего не записал для «%1».</translation>
    </message>
    <message>
        <source>What LibreOffice wrote for &quot;%1&quot; is not RTF.</source>
        <translation>То, что LibreOffice записал для «%1», — не RTF.</translation>
    </message>
    <message>
        <source>Cannot read LibreOffice&apos;s conversion of &quot;%1&quot;. %2.</source>
        <translation>Не удаётся прочитать результат преобразования «%1» в LibreOffice. %2.</translation>
    </message>
    <message>
        <source>Cannot run &quot;%1&quot;. %2.</source>
        <translation>Не удаётся запустить «%1». %2.</translation>
    </message>
    <message>
        <source>List index out of bounds (%1)</source>
        <translation>Индекс списка вне границ (%1)</translation>
    </message>
    <message>
        <source>Method &apos;%1&apos; not supported by automation object</source>
        <translation>Метод «%1» не поддерживается объектом автоматизации</translation>
    </message>
    <message>
        <source>The text is not an RTF document.</source>
        <translation>Текст не является документом RTF.</translation>
    </message>
    <message>
        <source>&quot;%1&quot;: %2 byte is not %3 (the first at offset %4); it is kept as in the file, and shown as U+FFFD in the view, RTF and HTML.</source>
        <translation>«%1»: %2 байт недопустим в кодировке %3 (по смещению %4); он сохранён как в файле и показан как U+FFFD в окне, RTF и HTML.</translation>
    </message>
    <message>
        <source>&quot;%1&quot;: %2 bytes are not %3 (the first at offset %4); they are kept as in the file, and shown as U+FFFD in the view, RTF and HTML.</source>
        <translation>«%1»: недопустимых в кодировке %3 байтов: %2 (первый — по смещению %4); они сохранены как в файле и показаны как U+FFFD в окне, RTF и HTML.</translation>
    </message>
    <message>
        <source>No such file or directory</source>
        <translation>Нет такого файла или каталога</translation>
    </message>
    <message>
        <source>Is a directory</source>
        <translation>Это каталог</translation>
    </message>
    <message>
        <source>Not a directory</source>
        <translation>Это не каталог</translation>
    </message>
    <message>
        <source>Permission denied</source>
        <translation>Отказано в доступе</translation>
    </message>
    <message>
        <source>Operation not permitted</source>
        <translation>Операция не позволена</translation>
    </message>
    <message>
        <source>File name too long</source>
        <translation>Слишком длинное имя файла</translation>
    </message>
    <message>
        <source>Too many levels of symbolic links</source>
        <translation>Слишком много уровней символьных ссылок</translation>
    </message>
    <message>
        <source>Input/output error</source>
        <translation>Ошибка ввода-вывода</translation>
    </message>
    <message>
        <source>No space left on device</source>
        <translation>На устройстве не осталось свободного места</translation>
    </message>
    <message>
        <source>Read-only file system</source>
        <translation>Файловая система доступна только для чтения</translation>
    </message>
    <message>
        <source>Disk quota exceeded</source>
        <translation>Превышена дисковая квота</translation>
    </message>
    <message>
        <source>Too many open files</source>
        <translation>Слишком много открытых файлов</translation>
    </message>
    <message>
        <source>Cannot allocate memory</source>
        <translation>Не удаётся выделить память</translation>
    </message>
    <message>
        <source>std::bad_alloc</source>
        <translation>Недостаточно памяти</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is empty</source>
        <translation>Файл «%1» пуст</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a Word document</source>
        <translation>«%1» — не документ Word</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not an OpenDocument text</source>
        <translation>«%1» — не текстовый документ OpenDocument</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is protected by a password</source>
        <translation>«%1» защищён паролем</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a text document</source>
        <translation>«%1» — не текстовый документ</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is a damaged ZIP archive: %2</source>
        <translation>«%1» — повреждённый ZIP-архив: %2</translation>
    </message>
    <message>
        <source>it holds %1 twice</source>
        <translation>в нём дважды есть %1</translation>
    </message>
    <message>
        <source>the entries %1 and %2 name one part</source>
        <translation>записи %1 и %2 называют одну и ту же часть</translation>
    </message>
    <message>
        <source>Word and OpenDocument files are converted by LibreOffice, and LibreOffice&apos;s soffice was not found. Install LibreOffice Writer (on Debian and Ubuntu: sudo apt install libreoffice-writer-nogui) and try again.</source>
        <translation>Файлы Word и OpenDocument преобразует LibreOffice, а программа soffice из LibreOffice не найдена. Установите LibreOffice Writer (в Debian и Ubuntu: sudo apt install libreoffice-writer-nogui) и попробуйте снова.</translation>
    </message>
    <message>
        <source>Word and OpenDocument files are converted by LibreOffice, and LibreOffice&apos;s soffice (&quot;%1&quot;) was not found. Install LibreOffice Writer (on Debian and Ubuntu: sudo apt install libreoffice-writer-nogui) and try again.</source>
        <translation>Файлы Word и OpenDocument преобразует LibreOffice, а программа soffice из LibreOffice («%1») не найдена. Установите LibreOffice Writer (в Debian и Ubuntu: sudo apt install libreoffice-writer-nogui) и попробуйте снова.</translation>
    </message>
    <message>
        <source>The office program cannot be started.</source>
        <translation>Не удаётся запустить офисную программу.</translation>
    </message>
    <message>
        <source>LibreOffice did not finish converting &quot;%1&quot; within 1 second and was stopped.</source>
        <translation>LibreOffice не закончил преобразование «%1» за отведённое время (1 с) и был остановлен.</translation>
    </message>
    <message>
        <source>LibreOffice did not finish converting &quot;%1&quot; within %2 seconds and was stopped.</source>
        <translation>LibreOffice не закончил преобразование «%1» за отведённое время (%2 с) и был остановлен.</translation>
    </message>
    <message>
        <source>source file could not be loaded.</source>
        <translation>исходный файл не удалось загрузить.</translation>
    </message>
    <message>
        <source>Cannot make a temporary folder in &quot;%1&quot;. %2.</source>
        <translation>Не удаётся создать временную папку в «%1». %2.</translation>
    </message>
    <message>
        <source>Cannot write a temporary file in &quot;%1&quot;. %2.</source>
        <translation>Не удаётся записать временный файл в «%1». %2.</translation>
    </message>
    <message>
        <source>Cannot write LibreOffice&apos;s conversion of &quot;%1&quot;. %2.</source>
        <translation>Не удаётся записать результат преобразования «%1» в LibreOffice. %2.</translation>
    </message>
    <message>
        <source>Stopped by signal %1.</source>
        <translation>Остановлено сигналом %1.</translation>
    </message>
    <message>
        <source>The word list has too many lines.</source>
        <translation>В списке слов слишком много строк.</translation>
    </message>
    <message>
        <source>The word list is too large to be indexed.</source>
        <translation>Список слов слишком велик для индекса.</translation>
    </message>
    <message>
        <source>The word list opens more than %1 prefix groups, more than the dictionary can index.</source>
        <translation>В списке слов больше %1 групп по первым буквам — больше, чем может проиндексировать словарь.</translation>
    </message>
    <message>
        <source>The text is too large to be held as a list of lines (more than 4 GiB).</source>
        <translation>Текст слишком велик, чтобы храниться списком строк (больше 4 ГиБ).</translation>
    </message>
    <message>
        <source>The data file softhyph-ru.dict was not found (looked for %1); SOFTHYPH_DATA may name it.</source>
        <translation>Файл данных softhyph-ru.dict не найден (искали: %1); его путь можно указать в SOFTHYPH_DATA.</translation>
    </message>
    <message>
        <source>The data file &quot;%1&quot; %2.</source>
        <translation>Файл данных «%1» %2.</translation>
    </message>
    <message>
        <source>is not a softhyph data file (it does not begin with &quot;softhyph&quot;)</source>
        <translation>— не файл данных softhyph (он не начинается с «softhyph»)</translation>
    </message>
    <message>
        <source>is truncated: it has %1 bytes, fewer than its header</source>
        <translation>обрезан: в нём %1 байт, меньше заголовка</translation>
    </message>
    <message>
        <source>is in big-endian byte order; data files are little-endian</source>
        <translation>записан с порядком байтов от старшего к младшему, а файлы данных — от младшего к старшему</translation>
    </message>
    <message>
        <source>has a damaged header (its byte order mark is wrong)</source>
        <translation>с повреждённым заголовком (неверная метка порядка байтов)</translation>
    </message>
    <message>
        <source>is of format version %1; this program reads version %2</source>
        <translation>формата версии %1, а программа читает версию %2</translation>
    </message>
    <message>
        <source>has a damaged header (its checksum does not match)</source>
        <translation>с повреждённым заголовком (не сходится его контрольная сумма)</translation>
    </message>
    <message>
        <source>has a header of another layout</source>
        <translation>с заголовком другого устройства</translation>
    </message>
    <message>
        <source>is truncated: it has %1 bytes of %2</source>
        <translation>обрезан: в нём %1 байт из %2</translation>
    </message>
    <message>
        <source>The module &quot;%1&quot;, which reads and writes .docx, .odt and EPUB archives, cannot be loaded: %2.</source>
        <translation>Не удаётся загрузить модуль «%1», который читает и записывает архивы .docx, .odt и EPUB: %2.</translation>
    </message>
    <message>
        <source>The module &quot;%1&quot;, which reads and writes .docx, .odt and EPUB archives, is of another build of the program.</source>
        <translation>Модуль «%1», который читает и записывает архивы .docx, .odt и EPUB, взят из другой сборки программы.</translation>
    </message>
    <message>
        <source>is too long: it has %1 bytes of %2</source>
        <translation>слишком длинный: в нём %1 байт из %2</translation>
    </message>
    <message>
        <source>has a damaged header (its %1 section is missing)</source>
        <translation>с повреждённым заголовком (нет раздела «%1»)</translation>
    </message>
    <message>
        <source>is damaged: its %1 section lies past the end of the file</source>
        <translation>повреждён: раздел «%1» выходит за конец файла</translation>
    </message>
    <message>
        <source>is damaged: its %1 section is out of place</source>
        <translation>повреждён: раздел «%1» не на своём месте</translation>
    </message>
    <message>
        <source>is damaged: its %1 section does not match its checksum</source>
        <translation>повреждён: раздел «%1» не сходится со своей контрольной суммой</translation>
    </message>
    <message>
        <source>is damaged: %1</source>
        <translation>повреждён: %1</translation>
    </message>
    <message>
        <source>cannot be opened: %1</source>
        <translation>не открывается: %1</translation>
    </message>
    <message>
        <source>cannot be mapped: %1</source>
        <translation>не отображается в память: %1</translation>
    </message>
    <message>
        <source>is not a file</source>
        <translation>— не файл</translation>
    </message>
    <message>
        <source>word list</source>
        <translation>список слов</translation>
    </message>
    <message>
        <source>index image</source>
        <translation>образ индекса</translation>
    </message>
    <message>
        <source>hyphen-ru patterns</source>
        <translation>шаблоны hyphen-ru</translation>
    </message>
    <message>
        <source>TeX patterns</source>
        <translation>шаблоны TeX</translation>
    </message>
    <message>
        <source>TeX exceptions</source>
        <translation>исключения TeX</translation>
    </message>
    <message>
        <source>the index image does not fit its word list (%1)</source>
        <translation>образ индекса не подходит к списку слов (%1)</translation>
    </message>
    <message>
        <source>too short</source>
        <translation>слишком короткий</translation>
    </message>
    <message>
        <source>misaligned</source>
        <translation>не выровнен</translation>
    </message>
    <message>
        <source>another layout</source>
        <translation>другое устройство</translation>
    </message>
    <message>
        <source>another word list</source>
        <translation>другой список слов</translation>
    </message>
    <message>
        <source>a damaged section</source>
        <translation>повреждённый раздел</translation>
    </message>
    <message>
        <source>a damaged header</source>
        <translation>повреждённый заголовок</translation>
    </message>
    <message>
        <source>the word list is empty</source>
        <translation>список слов пуст</translation>
    </message>
    <message>
        <source>a NUL byte at offset %1: this is no word list in Windows-1251 text</source>
        <translation>нулевой байт по смещению %1: это не список слов в кодировке Windows-1251</translation>
    </message>
    <message>
        <source>the word list does not end with an empty line, which closes its last letter group</source>
        <translation>список слов не кончается пустой строкой, которая закрывает его последнюю буквенную группу</translation>
    </message>
    <message>
        <source>line %1: %2</source>
        <translation>строка %1: %2</translation>
    </message>
    <message>
        <source>the entry begins with a soft hyphen</source>
        <translation>слово начинается с мягкого переноса</translation>
    </message>
    <message>
        <source>the entry ends with a soft hyphen</source>
        <translation>слово кончается мягким переносом</translation>
    </message>
    <message>
        <source>the entry holds two soft hyphens in a row</source>
        <translation>в слове два мягких переноса подряд</translation>
    </message>
    <message>
        <source>the entry has a soft hyphen beside a hyphen-minus</source>
        <translation>в слове мягкий перенос стоит рядом с дефисом</translation>
    </message>
    <message>
        <source>the line is longer than %1 bytes: this is no word list</source>
        <translation>строка длиннее %1 байт: это не список слов</translation>
    </message>
    <message>
        <source>the letter group &quot;%1&quot; begins again here (it began on line %2): the lookup finds only the lines of its first run</source>
        <translation>буквенная группа «%1» начинается здесь снова (она началась в строке %2): поиск находит только строки её первого отрезка</translation>
    </message>
    <message>
        <source>the word list opens %1 letter groups, more than the %2 that the lookup searches; the first one beyond begins here</source>
        <translation>в списке слов %1 буквенных групп, больше %2, которые просматривает поиск; здесь начинается первая лишняя</translation>
    </message>
    <message>
        <source>&quot;%1&quot; has no Windows-1251 byte, and the dictionary holds none</source>
        <translation>у знака «%1» нет байта в Windows-1251, а в словаре таких знаков нет</translation>
    </message>
    <message>
        <source>the word list holds no entry, only line breaks</source>
        <translation>в списке слов нет ни одного слова, только переводы строк</translation>
    </message>
    <message>
        <source>the byte 0x98 is no character in Windows-1251</source>
        <translation>байт 0x98 не обозначает в Windows-1251 никакого знака</translation>
    </message>
    <message>
        <source>the entry holds a space</source>
        <translation>в слове есть пробел</translation>
    </message>
    <message>
        <source>the entry holds the control character %1</source>
        <translation>в слове есть управляющий знак %1</translation>
    </message>
    <message>
        <source>the line is UTF-8, and the rest of the list Windows-1251</source>
        <translation>строка записана в UTF-8, а остальной список — в Windows-1251</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>unknown option %1</source>
        <translation>неизвестный параметр %1</translation>
    </message>
    <message>
        <source>option %1 needs a value</source>
        <translation>параметру %1 нужно значение</translation>
    </message>
    <message>
        <source>option %1 takes no value</source>
        <translation>параметр %1 не принимает значения</translation>
    </message>
    <message>
        <source>%1 needs a number of letters from 0 to 20, not &quot;%2&quot;</source>
        <translation>%1 требует число букв от 0 до 20, а не «%2»</translation>
    </message>
    <message>
        <source>unknown answer &quot;%1&quot; for %2 (leave or hyphenate)</source>
        <translation>неизвестный ответ «%1» для %2 (leave или hyphenate)</translation>
    </message>
    <message>
        <source>unknown answer &quot;%1&quot; for --unknown-words (leave or patterns)</source>
        <translation>неизвестный ответ «%1» для --unknown-words (leave или patterns)</translation>
    </message>
    <message>
        <source>unknown encoding &quot;%1&quot; (%2)</source>
        <translation>неизвестная кодировка «%1» (%2)</translation>
    </message>
    <message>
        <source>unknown output format &quot;%1&quot; (text, rtf or html)</source>
        <translation>неизвестный формат вывода «%1» (text, rtf или html)</translation>
    </message>
    <message>
        <source>unknown soft hyphen form &quot;%1&quot; (entity or char)</source>
        <translation>неизвестная запись мягкого переноса «%1» (entity или char)</translation>
    </message>
    <message>
        <source>--jobs needs a number of cores from 1 to 1024, not &quot;%1&quot;</source>
        <translation>--jobs требует число ядер от 1 до 1024, а не «%1»</translation>
    </message>
    <message>
        <source>--in-place and --output-dir do not go together</source>
        <translation>--in-place и --output-dir несовместимы</translation>
    </message>
    <message>
        <source>--output does not go with %1</source>
        <translation>--output несовместим с %1</translation>
    </message>
    <message>
        <source>--to does not go with %1: each file keeps its format</source>
        <translation>--to несовместим с %1: каждый файл сохраняет свой формат</translation>
    </message>
    <message>
        <source>%1 needs one FILE or more</source>
        <translation>%1 требует один FILE или больше</translation>
    </message>
    <message>
        <source>%1 takes files, not standard input</source>
        <translation>%1 принимает файлы, а не стандартный ввод</translation>
    </message>
    <message>
        <source>%1 does not go with --remove: soft hyphens are taken out as they are</source>
        <translation>%1 несовместим с --remove: мягкие переносы убираются такими, как есть</translation>
    </message>
    <message>
        <source>more than one INPUT (&quot;%1&quot; and &quot;%2&quot;)</source>
        <translation>больше одного входного файла («%1» и «%2»)</translation>
    </message>
    <message>
        <source>--to does not apply to an office output: its format comes from the extension of --output</source>
        <translation>--to не относится к выводу в офисный документ: его формат задаёт расширение --output</translation>
    </message>
    <message>
        <source>cannot read standard input: %1</source>
        <translation>не удаётся прочитать стандартный ввод: %1</translation>
    </message>
    <message>
        <source>cannot write to standard output: %1</source>
        <translation>не удаётся записать в стандартный вывод: %1</translation>
    </message>
    <message>
        <source>the page is too large to hyphenate in place (at most 1 GB)</source>
        <translation>страница слишком велика, чтобы расставить переносы на месте (не больше 1 ГБ)</translation>
    </message>
    <message>
        <source>the page could not be parsed</source>
        <translation>страницу не удалось разобрать</translation>
    </message>
    <message>
        <source>the page is in the encoding &quot;%1&quot;, which cannot be kept: only UTF-8, UTF-16 and Windows-1251 pages are hyphenated in place</source>
        <translation>страница в кодировке «%1», которую нельзя сохранить: на месте переносы расставляются только на страницах в UTF-8, UTF-16 и Windows-1251</translation>
    </message>
    <message>
        <source>its XML is in the encoding %1, not UTF-8</source>
        <translation>его XML в кодировке %1, а не в UTF-8</translation>
    </message>
    <message>
        <source>it is UTF-16 XML, which is not supported</source>
        <translation>его XML записан в UTF-16, который не поддерживается</translation>
    </message>
    <message>
        <source>it is too large to hyphenate in place</source>
        <translation>он слишком велик, чтобы расставить переносы на месте</translation>
    </message>
    <message>
        <source>its output came out another size than measured</source>
        <translation>его вывод вышел не того размера, что был измерен</translation>
    </message>
    <message>
        <source>cannot open &quot;%1&quot;: %2</source>
        <translation>не удаётся открыть «%1»: %2</translation>
    </message>
    <message>
        <source>cannot read &quot;%1&quot;: %2</source>
        <translation>не удаётся прочитать «%1»: %2</translation>
    </message>
    <message>
        <source>&quot;%1&quot; changed while it was read</source>
        <translation>«%1» изменился, пока его читали</translation>
    </message>
    <message>
        <source>standard input is not a text document</source>
        <translation>стандартный ввод — не текстовый документ</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a .doc, .docx or .odt document; an office output needs one to come in</source>
        <translation>«%1» — не документ .doc, .docx или .odt; для вывода в офисный документ нужен такой документ на входе</translation>
    </message>
    <message>
        <source>an office document under a name that does not end in its format&apos;s .docx, .odt or .doc</source>
        <translation>офисный документ под именем, которое не кончается расширением его формата: .docx, .odt или .doc</translation>
    </message>
    <message>
        <source>&quot;%1&quot;: %2 byte is not %3 (the first at offset %4); it is kept as in the file.</source>
        <translation>«%1»: %2 байт недопустим в кодировке %3 (по смещению %4); он сохранён как в файле.</translation>
    </message>
    <message>
        <source>&quot;%1&quot;: %2 bytes are not %3 (the first at offset %4); they are kept as in the file.</source>
        <translation>«%1»: недопустимых в кодировке %3 байтов: %2 (первый — по смещению %4); они сохранены как в файле.</translation>
    </message>
    <message>
        <source>cannot read the hyphenated copy of &quot;%1&quot;: %2</source>
        <translation>не удаётся прочитать копию «%1» с переносами: %2</translation>
    </message>
    <message>
        <source>the output folder &quot;%1&quot; cannot be used: %2 (make it first)</source>
        <translation>папку вывода «%1» нельзя использовать: %2 (сначала создайте её)</translation>
    </message>
    <message>
        <source>the output folder &quot;%1&quot; is not a folder</source>
        <translation>«%1», указанная папка вывода, — не папка</translation>
    </message>
    <message>
        <source>&quot;%1&quot; and &quot;%2&quot; would both be written to &quot;%3&quot;</source>
        <translation>«%1» и «%2» оба были бы записаны в «%3»</translation>
    </message>
    <message>
        <source>%1 is not a .docx or .odt document; soft hyphens are taken out of those, of text, HTML and RTF</source>
        <translation>%1 — не документ .docx или .odt; мягкие переносы убираются из них, из текста, HTML и RTF</translation>
    </message>
    <message>
        <source>the soft hyphens of an office document are taken out into a file: name it with --output, or use --in-place</source>
        <translation>мягкие переносы офисного документа убираются в файл: укажите его в --output или используйте --in-place</translation>
    </message>
    <message>
        <source>--remove keeps the document&apos;s format: &quot;%1&quot; names another</source>
        <translation>--remove сохраняет формат документа, а «%1» называет другой</translation>
    </message>
    <message>
        <source>standard input</source>
        <translation>стандартный ввод</translation>
    </message>
    <message>
        <source>&quot;%1&quot;: %2</source>
        <translation>«%1»: %2</translation>
    </message>
    <message>
        <source>cannot write &quot;%1&quot;: %2</source>
        <translation>не удаётся записать «%1»: %2</translation>
    </message>
    <message>
        <source>%1 is encrypted; remove its password in the word processor first</source>
        <translation>%1 зашифрован; сначала снимите пароль в текстовом редакторе</translation>
    </message>
    <message>
        <source>%1 is not a .docx or .odt document (not a valid ZIP archive)</source>
        <translation>%1 — не документ .docx или .odt (не ZIP-архив)</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a .doc, .docx or .odt document</source>
        <translation>«%1» — не документ .doc, .docx или .odt</translation>
    </message>
    <message>
        <source>%1 is not an EPUB book: its first entry is not the mimetype %2</source>
        <translation>%1 — не книга EPUB: её первая запись — не mimetype %2</translation>
    </message>
    <message>
        <source>%1 is not a valid EPUB book: %2</source>
        <translation>%1 — неправильная книга EPUB: %2</translation>
    </message>
    <message>
        <source>it has no META-INF/container.xml</source>
        <translation>в ней нет META-INF/container.xml</translation>
    </message>
    <message>
        <source>its META-INF/container.xml names no package document</source>
        <translation>её META-INF/container.xml не называет документа пакета</translation>
    </message>
    <message>
        <source>its package document %1 is missing</source>
        <translation>её документа пакета %1 нет</translation>
    </message>
    <message>
        <source>its package document %1 is not well-formed XML</source>
        <translation>её документ пакета %1 — неправильный XML</translation>
    </message>
    <message>
        <source>its package document names the page %1, which the book does not hold</source>
        <translation>её документ пакета называет страницу %1, которой в книге нет</translation>
    </message>
    <message>
        <source>%1 is protected by DRM: its META-INF/encryption.xml is damaged</source>
        <translation>%1 защищена DRM: её META-INF/encryption.xml повреждён</translation>
    </message>
    <message>
        <source>%1 is protected by DRM: META-INF/encryption.xml says that %2 is encrypted</source>
        <translation>%1 защищена DRM: в META-INF/encryption.xml сказано, что %2 зашифрован</translation>
    </message>
    <message>
        <source>the book is in UTF-16, which is not supported; save it as UTF-8</source>
        <translation>книга в UTF-16, а эта кодировка не поддерживается; сохраните её в UTF-8</translation>
    </message>
    <message>
        <source>the book declares no encoding, which means UTF-8, but is not UTF-8 (byte %1); correct its XML declaration</source>
        <translation>в книге не объявлена кодировка, а это значит UTF-8, но она не в UTF-8 (байт %1); исправьте её объявление XML</translation>
    </message>
    <message>
        <source>the book declares the encoding UTF-8 but is not UTF-8 (byte %1); correct its XML declaration</source>
        <translation>в книге объявлена кодировка UTF-8, но она не в UTF-8 (байт %1); исправьте её объявление XML</translation>
    </message>
    <message>
        <source>the book declares the encoding %1 but begins with UTF-8&apos;s byte-order mark</source>
        <translation>в книге объявлена кодировка %1, но она начинается меткой порядка байтов UTF-8</translation>
    </message>
    <message>
        <source>the book declares the encoding %1 but is in UTF-8; correct its XML declaration</source>
        <translation>в книге объявлена кодировка %1, но она в UTF-8; исправьте её объявление XML</translation>
    </message>
    <message>
        <source>the book is in the encoding &quot;%1&quot;; books in UTF-8 and Windows-1251 are hyphenated</source>
        <translation>книга в кодировке «%1»; переносы расставляются в книгах в UTF-8 и Windows-1251</translation>
    </message>
    <message>
        <source>the book is not well-formed XML (%1 at line %2, byte %3)</source>
        <translation>книга — неправильный XML (%1 в строке %2, байт %3)</translation>
    </message>
    <message>
        <source>the book is XML, but not a FictionBook: its root element is &lt;%1&gt;</source>
        <translation>книга — XML, но не FictionBook: её корневой элемент — &lt;%1&gt;</translation>
    </message>
    <message>
        <source>the book is too large to hyphenate in place (at most 1 GB)</source>
        <translation>книга слишком велика, чтобы расставить переносы на месте (не больше 1 ГБ)</translation>
    </message>
    <message>
        <source>%1 is a ZIP archive with no FictionBook (.fb2) in it</source>
        <translation>%1 — ZIP-архив, в котором нет FictionBook (.fb2)</translation>
    </message>
    <message>
        <source>%1 holds %2 FictionBooks (%3, %4…); an archive of one book is hyphenated</source>
        <translation>в %1 книг FictionBook: %2 (%3, %4…); переносы расставляются в архиве одной книги</translation>
    </message>
    <message>
        <source>a FictionBook archive is written into a file: name it with --output, or use --in-place</source>
        <translation>архив FictionBook записывается в файл: укажите его в --output или используйте --in-place</translation>
    </message>
    <message>
        <source>--to does not apply to an EPUB book: it comes out as one</source>
        <translation>--to не относится к книге EPUB: она выходит той же книгой</translation>
    </message>
    <message>
        <source>an EPUB book is hyphenated into a file: name it with --output, or use --in-place</source>
        <translation>книга EPUB с переносами записывается в файл: укажите его в --output или используйте --in-place</translation>
    </message>
    <message>
        <source>the soft hyphens of an EPUB book are taken out into a file: name it with --output, or use --in-place</source>
        <translation>мягкие переносы книги EPUB убираются в файл: укажите его в --output или используйте --in-place</translation>
    </message>
    <message>
        <source>%1: the book&apos;s language is &quot;%2&quot;, not Russian; it is left as it was</source>
        <translation>%1: язык книги — «%2», а не русский; она оставлена как была</translation>
    </message>
    <message>
        <source>cannot read the copy of %1: %2</source>
        <translation>не удаётся прочитать копию %1: %2</translation>
    </message>
</context>
<context>
    <name>TForm1</name>
    <message numerus="yes">
        <source>%Ln word(s)</source>
        <translation>
            <numerusform>%Ln слово</numerusform>
            <numerusform>%Ln слова</numerusform>
            <numerusform>%Ln слов</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln hyphenated</source>
        <translation>
            <numerusform>%Ln с переносами</numerusform>
            <numerusform>%Ln с переносами</numerusform>
            <numerusform>%Ln с переносами</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln unknown</source>
        <translation>
            <numerusform>%Ln незнакомое</numerusform>
            <numerusform>%Ln незнакомых</numerusform>
            <numerusform>%Ln незнакомых</numerusform>
        </translation>
    </message>
    <message>
        <source>Copied: the whole text</source>
        <translation>Скопировано: весь текст</translation>
    </message>
    <message>
        <source>File name, or drop a file here</source>
        <translation>Имя файла или перетащите файл сюда</translation>
    </message>
    <message>
        <source>Paste a text with Ctrl+V, or drop a file here</source>
        <translation>Вставьте текст (Ctrl+V) или перетащите сюда файл</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>Вставить</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Копировать</translation>
    </message>
    <message>
        <source>Select all</source>
        <translation>Выделить всё</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Отменить</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Повторить</translation>
    </message>
    <message>
        <source>Remove soft hyphens</source>
        <translation>Убрать мягкие переносы</translation>
    </message>
    <message>
        <source>Show soft hyphens</source>
        <translation>Показывать переносы</translation>
    </message>
    <message>
        <source>Hyphenate unknown words</source>
        <translation>Переносить незнакомые слова</translation>
    </message>
    <message>
        <source>Hyphenation settings…</source>
        <translation>Параметры переносов…</translation>
    </message>
    <message>
        <source>About</source>
        <translation>О программе</translation>
    </message>
    <message>
        <source>softhyph %1

Puts soft hyphens into Russian text, from a built-in word list.

The program&apos;s code is under the MIT licence, copyright The softhyph authors.
The word list is derived from the word forms of hunspell-ru&apos;s dictionary (Alexander I. Lebedev) and keeps its terms (a BSD-style licence of four clauses).
The hyphenation patterns (Alexander I. Lebedev) are under the LaTeX Project Public License (LPPL), version 1.2 or later.</source>
        <translation>softhyph %1

Расставляет мягкие переносы в русском тексте по встроенному словарю.

Код программы распространяется по лицензии MIT, © The softhyph authors.
Словарь получен из словоформ словаря hunspell-ru (Александр И. Лебедев) и распространяется на его условиях (лицензия типа BSD из четырёх пунктов).
Шаблоны переносов (Александр И. Лебедев) распространяются по лицензии LaTeX Project Public License (LPPL) версии 1.2 или более поздней.</translation>
    </message>
    <message>
        <source>Word document (*.docx)</source>
        <translation>Документ Word (*.docx)</translation>
    </message>
    <message>
        <source>OpenDocument text (*.odt)</source>
        <translation>Текст OpenDocument (*.odt)</translation>
    </message>
    <message>
        <source>Word 97-2003 document (*.doc)</source>
        <translation>Документ Word 97–2003 (*.doc)</translation>
    </message>
    <message>
        <source>HTML page, hyphenated in place (*.html *.htm)</source>
        <translation>Страница HTML, переносы на месте (*.html *.htm)</translation>
    </message>
    <message>
        <source>Rich text (*.rtf)</source>
        <translation>Текст RTF (*.rtf)</translation>
    </message>
    <message>
        <source>HTML page (*.html *.htm)</source>
        <translation>Страница HTML (*.html *.htm)</translation>
    </message>
    <message>
        <source>Text (*.txt)</source>
        <translation>Текст (*.txt)</translation>
    </message>
    <message>
        <source>Open…</source>
        <translation>Открыть…</translation>
    </message>
    <message>
        <source>Recent files</source>
        <translation>Недавние файлы</translation>
    </message>
    <message>
        <source>Save as…</source>
        <translation>Сохранить как…</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is no longer there, and has been taken off the recent files.</source>
        <translation>Файла «%1» больше нет, он убран из недавних файлов.</translation>
    </message>
    <message>
        <source>Save as</source>
        <translation>Сохранить как</translation>
    </message>
    <message>
        <source>Saved as %1</source>
        <translation>Сохранено как %1</translation>
    </message>
</context>
</TS>
