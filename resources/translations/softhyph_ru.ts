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
        <source>LibreOffice</source>
        <translation>LibreOffice</translation>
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
        <source>&quot;Word.Application&quot; cannot be created: LibreOffice&apos;s soffice was not found. Install LibreOffice Writer (on Debian and Ubuntu: sudo apt install libreoffice-writer-nogui) and try again.</source>
        <translation>Не удаётся создать «Word.Application»: программа soffice из LibreOffice не найдена. Установите LibreOffice Writer (в Debian и Ubuntu: sudo apt install libreoffice-writer-nogui) и попробуйте снова.</translation>
    </message>
    <message>
        <source>&quot;Word.Application&quot; cannot be created: LibreOffice&apos;s soffice (%1) was not found. Install LibreOffice Writer (on Debian and Ubuntu: sudo apt install libreoffice-writer-nogui) and try again.</source>
        <translation>Не удаётся создать «Word.Application»: программа soffice из LibreOffice (%1) не найдена. Установите LibreOffice Writer (в Debian и Ubuntu: sudo apt install libreoffice-writer-nogui) и попробуйте снова.</translation>
    </message>
    <message>
        <source>LibreOffice did not finish converting %1 within %2 and was stopped.</source>
        <translation>LibreOffice не закончил преобразование %1 за отведённое время (%2) и был остановлен.</translation>
    </message>
    <message>
        <source>LibreOffice cannot open %1: %2</source>
        <translation>LibreOffice не может открыть %1: %2</translation>
    </message>
    <message>
        <source>LibreOffice failed to convert %1 (it was ended by a signal).</source>
        <translation>LibreOffice не смог преобразовать %1 (его завершил сигнал).</translation>
    </message>
    <message>
        <source>LibreOffice failed to convert %1 (exit status %2).</source>
        <translation>LibreOffice не смог преобразовать %1 (код завершения %2).</translation>
    </message>
    <message>
        <source>LibreOffice wrote nothing for %1.</source>
        <translation>LibreOffice ничего не записал для %1.</translation>
    </message>
    <message>
        <source>What LibreOffice wrote for %1 is not RTF.</source>
        <translation>То, что LibreOffice записал для %1, — не RTF.</translation>
    </message>
    <message>
        <source>Cannot read LibreOffice&apos;s conversion of %1. %2.</source>
        <translation>Не удаётся прочитать результат преобразования %1 в LibreOffice. %2.</translation>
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
</context>
</TS>
