"""The Python module softhyph: pyphen's names and meanings, the settings, texts, pages and files,
the errors, and the breaks of every word of Debian's Russian documentation against softhyph-cli's.
"""

import concurrent.futures
import gzip
import inspect
import os
import pathlib
import re
import subprocess
import zipfile

import pytest

import softhyph

SHY = "\u00ad"
CLI = os.environ.get("SOFTHYPH_CLI", "softhyph-cli")
FIXTURES = pathlib.Path(os.environ.get("SOFTHYPH_FIXTURES", "tests/fixtures"))
GUIDE = pathlib.Path("/usr/share/doc/maint-guide-ru/maint-guide.ru.txt.gz")
FAQ = sorted(pathlib.Path("/usr/share/doc/debian/FAQ/ru").glob("*.html"))


@pytest.mark.parametrize(
    "word, positions, inserted",
    [
        pytest.param("компьютер", [3, 6], "ком-пью-тер", id="known"),
        pytest.param("Компьютерная", [3, 6, 9], "Ком-пью-тер-ная", id="capitalised"),
        pytest.param("«компьютер»,", [4, 7], "«ком-пью-тер»,", id="punctuation"),
        pytest.param("книгами", [3, 5], "кни-га-ми", id="ending test"),
        pytest.param("жизнь", [], "жизнь", id="known without a break"),
        pytest.param("Шекспир", [], "Шекспир", id="unknown"),
        pytest.param("hello", [], "hello", id="not Russian"),
        pytest.param("", [], "", id="empty"),
        pytest.param("абажу\u0301р", [3], "аба-жу\u0301р", id="stress mark"),
        pytest.param("компьютер программа", [3, 6, 13, 17], "ком-пью-тер про-грам-ма", id="words"),
    ],
)
def test_positions_and_inserted_as_pyphen_names_them(word, positions, inserted):
    assert softhyph.positions(word) == positions
    assert softhyph.inserted(word, hyphen="-") == inserted
    assert softhyph.inserted(word) == inserted.replace("-", SHY)
    hyphenator = softhyph.Hyphenator()
    assert hyphenator.positions(word) == positions
    assert hyphenator.inserted(word, "-") == inserted


def test_the_per_word_calls_take_their_arguments_as_python_functions_do():
    hyphenator = softhyph.Hyphenator()
    assert hyphenator.inserted(word="компьютер", hyphen="=") == "ком=пью=тер"
    assert softhyph.inserted("компьютер", hyphen="") == "компьютер"
    assert softhyph.positions(word="компьютер") == [3, 6]
    assert str(inspect.signature(softhyph.inserted)) == "(word, hyphen='\\xad')"


@pytest.mark.parametrize(
    "call, message",
    [
        pytest.param(lambda: softhyph.inserted(), "needs the argument 'word'", id="no word"),
        pytest.param(lambda: softhyph.positions(b"x"), "word must be a str, not bytes", id="bytes"),
        pytest.param(lambda: softhyph.inserted("x", 1), "hyphen must be a str, not int", id="hyphen"),
        pytest.param(lambda: softhyph.positions("x", "-"), "at most 1 arguments", id="too many"),
        pytest.param(lambda: softhyph.inserted("x", hyph="-"), "unexpected or repeated argument 'hyph'",
                     id="unknown name"),
        pytest.param(lambda: softhyph.inserted("x", word="y"), "unexpected or repeated argument 'word'",
                     id="word twice"),
    ],
)
def test_a_wrong_argument_is_a_type_error(call, message):
    with pytest.raises(TypeError, match=message):
        call()


def test_iterate_and_wrap_cut_as_pyphen_does():
    hyphenator = softhyph.Hyphenator()
    cuts = [("компью", "тер"), ("ком", "пьютер")]
    assert hyphenator.iterate("компьютер") == cuts
    assert hyphenator("компьютер") == cuts
    assert hyphenator.wrap("компьютер", 7) == ("компью-", "тер")
    assert hyphenator.wrap("компьютер", 4) == ("ком-", "пьютер")
    assert hyphenator.wrap("компьютер", 3) is None
    assert hyphenator.iterate("жизнь") == []


@pytest.mark.parametrize(
    "settings, word, inserted",
    [
        pytest.param({}, "ЗАКОН", "ЗАКОН", id="capitals left by default"),
        pytest.param({"unknown_words": "patterns"}, "Шекспир", "Шекс-пир", id="patterns"),
        pytest.param({"unknown_words": "patterns"}, "ЗАКОН", "ЗА-КОН", id="patterns break capitals"),
        pytest.param({"unknown_words": "patterns", "capitals": "leave"}, "ЗАКОН", "ЗАКОН",
                     id="capitals left"),
        pytest.param({"capitals": "hyphenate"}, "ЗАКОН", "ЗА-КОН", id="capitals broken"),
        pytest.param({"min_before": 3}, "научно", "науч-но", id="min_before"),
        pytest.param({"left": 3}, "научно", "науч-но", id="pyphen's left"),
        pytest.param({"min_after": 4}, "компьютер", "ком-пьютер", id="min_after"),
        pytest.param({"right": 4}, "компьютер", "ком-пьютер", id="pyphen's right"),
        pytest.param({"capitalized": "leave"}, "Компьютер", "Компьютер", id="capitalized left"),
    ],
)
def test_settings_as_softhyph_cli_takes_them(settings, word, inserted):
    assert softhyph.Hyphenator(**settings).inserted(word, "-") == inserted


def test_settings_are_read_back():
    hyphenator = softhyph.Hyphenator(unknown_words="patterns", left=2, right=3, jobs=0)
    assert (hyphenator.unknown_words, hyphenator.min_before, hyphenator.min_after) == ("patterns", 2, 3)
    assert (hyphenator.left, hyphenator.right, hyphenator.jobs) == (2, 3, 0)
    assert hyphenator.dictionary is None
    assert (hyphenator.capitals, hyphenator.capitalized, hyphenator.soft_hyphen) == (
        "auto", "hyphenate", "entity")


@pytest.mark.parametrize(
    "settings, message",
    [
        pytest.param({"unknown_words": "guess"}, "unknown_words must be one of", id="unknown_words"),
        pytest.param({"capitals": "yes"}, "capitals must be one of", id="capitals"),
        pytest.param({"min_before": 21}, "does not take the value 21", id="too many letters"),
        pytest.param({"min_after": -1}, "does not take the value -1", id="negative"),
        pytest.param({"left": 2, "min_before": 3}, "give one of them", id="left and min_before"),
        pytest.param({"jobs": -2}, "does not take the value -2", id="jobs"),
    ],
)
def test_a_wrong_setting_is_a_value_error(settings, message):
    with pytest.raises(ValueError, match=message):
        softhyph.Hyphenator(**settings)


def test_a_word_list_of_ones_own_and_a_refused_one(tmp_path):
    own = softhyph.Hyphenator(dictionary=str(FIXTURES / "cli" / "small-list.txt"))
    assert own.inserted("абажур", "-") == "аба-жур"
    assert own.inserted("компьютер", "-") == "компьютер"
    with pytest.raises(softhyph.Error, match="No such file or directory"):
        softhyph.Hyphenator(dictionary=str(tmp_path / "missing.txt"))
    bad = tmp_path / "bad.txt"
    bad.write_bytes(b"\xad\xe0\xe1\r\n")
    with pytest.raises(softhyph.Error, match="line 1"):
        softhyph.Hyphenator(dictionary=str(bad))


def test_a_text_keeps_everything_but_gains_soft_hyphens():
    text = "\ufeffАбажур\r\nи книгами.\rКомпьютерная\tпрограмма  \n\nlast"
    hyphenated = softhyph.hyphenate(text)
    assert hyphenated == ("\ufeffАба\u00adжур\r\nи кни\u00adга\u00adми.\rКом\u00adпью\u00adтер\u00adная"
                          "\tпро\u00adграм\u00adма  \n\nlast")
    assert softhyph.hyphenate("") == ""
    with pytest.raises(softhyph.Error, match="RTF"):
        softhyph.hyphenate("{\\rtf1 кот}")


def test_a_page_str_and_bytes():
    assert softhyph.hyphenate_html("<p>Ком<b>пью</b>тер <code>программа</code></p>") == (
        "<p>Ком&shy;<b>пью&shy;</b>тер <code>программа</code></p>")
    page = '<meta charset="windows-1251"><p>абажур</p>'.encode("cp1251")
    assert softhyph.hyphenate_html(page) == '<meta charset="windows-1251"><p>аба&shy;жур</p>'.encode(
        "cp1251")
    character = softhyph.Hyphenator(soft_hyphen="char")
    assert character.hyphenate_html("<p>абажур</p>") == "<p>аба\u00adжур</p>"
    with pytest.raises(TypeError):
        softhyph.hyphenate_html(12)


def write_docx(path, paragraphs):
    body = "".join(f'<w:p><w:r><w:t xml:space="preserve">{p}</w:t></w:r></w:p>' for p in paragraphs)
    w = "http://schemas.openxmlformats.org/wordprocessingml/2006/main"
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as archive:
        archive.writestr(
            "[Content_Types].xml",
            '<?xml version="1.0" encoding="UTF-8"?>'
            '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
            '<Default Extension="xml" ContentType="application/xml"/>'
            '<Override PartName="/word/document.xml" ContentType="application/'
            'vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/></Types>')
        archive.writestr(
            "word/document.xml",
            f'<?xml version="1.0" encoding="UTF-8"?><w:document xmlns:w="{w}"><w:body>{body}'
            "</w:body></w:document>")


def document_text(path):
    """The text of a Word document's body, "-" for each soft hyphen."""
    with zipfile.ZipFile(path) as archive:
        xml = archive.read("word/document.xml").decode("utf-8")
    return re.sub(r"<[^>]*>", "", xml.replace("<w:softHyphen/>", "-"))


def test_files_into_an_output_and_in_place(tmp_path):
    page = tmp_path / "page.html"
    page.write_text("<p>абажур</p>", encoding="utf-8")
    softhyph.hyphenate_file(page, tmp_path / "out.html")
    assert (tmp_path / "out.html").read_text(encoding="utf-8") == "<p>аба&shy;жур</p>"
    softhyph.hyphenate_file(str(page))
    assert page.read_text(encoding="utf-8") == "<p>аба&shy;жур</p>"

    document = tmp_path / "report.docx"
    write_docx(document, ["Компьютерная программа"])
    softhyph.hyphenate_file(document, tmp_path / "copy.docx")
    softhyph.Hyphenator().hyphenate_file(document)
    for hyphenated in (tmp_path / "copy.docx", document):
        assert document_text(hyphenated) == "Ком-пью-тер-ная про-грам-ма"

    notes = tmp_path / "notes.txt"
    notes.write_text("абажур\n", encoding="utf-8")
    with pytest.raises(softhyph.Error, match="is not an HTML page, a .docx or an .odt"):
        softhyph.hyphenate_file(notes)
    with pytest.raises(softhyph.Error, match="No such file or directory"):
        softhyph.hyphenate_file(tmp_path / "missing.html")
    for output in ("copy.odt", "copy.html", "copy"):
        with pytest.raises(softhyph.Error, match="LibreOffice"):
            softhyph.hyphenate_file(document, tmp_path / output)
    with pytest.raises(softhyph.Error, match="an office output needs one to come in"):
        softhyph.hyphenate_file(page, tmp_path / "page.docx")
    with pytest.raises(softhyph.Error, match="would overwrite the document"):
        softhyph.hyphenate_file(document, document)


def test_many_threads_on_one_hyphenator_get_one_thread_s_answers():
    hyphenator = softhyph.Hyphenator()
    text = "Компьютерная программа и абажур с книгами.\n" * 2000
    expected = hyphenator.hyphenate(text)
    with concurrent.futures.ThreadPoolExecutor(max_workers=8) as pool:
        texts = list(pool.map(hyphenator.hyphenate, [text] * 16))
        words = list(pool.map(hyphenator.inserted, ["компьютер"] * 1000))
    assert texts == [expected] * 16
    assert words == ["ком\u00adпью\u00adтер"] * 1000


def test_the_module_is_documented_and_typed():
    assert "pyphen" in softhyph.__doc__
    for name in ("positions", "inserted", "hyphenate", "hyphenate_html", "hyphenate_file"):
        assert getattr(softhyph, name).__doc__
        assert getattr(softhyph.Hyphenator, name).__doc__
    stub = pathlib.Path(softhyph.__file__).with_name("softhyph.pyi")
    assert "class Hyphenator" in stub.read_text(encoding="utf-8")
    assert re.fullmatch(r"\d+\.\d+\.\d+", softhyph.__version__)


def cli(*arguments, data=None):
    return subprocess.run([CLI, *arguments], input=data, capture_output=True, check=True).stdout


@pytest.mark.skipif(not GUIDE.exists(), reason="maint-guide-ru is not installed")
def test_every_word_of_the_guide_breaks_as_the_cli_breaks_it():
    text = gzip.decompress(GUIDE.read_bytes()).decode("utf-8")
    by_cli = cli(data=text.encode("utf-8")).decode("utf-8")
    words = text.split()
    expected = by_cli.split()
    assert len(words) == len(expected) > 20000
    hyphenator = softhyph.Hyphenator()
    differ = [(w, e) for w, e in zip(words, expected) if hyphenator.inserted(w) != e]
    assert differ == []
    assert sum(SHY in e for e in expected) > 5000
    assert softhyph.hyphenate(text) == by_cli


@pytest.mark.skipif(not FAQ, reason="debian-faq-ru is not installed")
def test_every_page_of_the_faq_as_the_cli_makes_it(tmp_path):
    hyphenator = softhyph.Hyphenator(unknown_words="patterns")
    for page in FAQ:
        by_cli = cli("--unknown-words", "patterns", str(page))
        assert hyphenator.hyphenate_html(page.read_bytes()) == by_cli, page.name
        hyphenator.hyphenate_file(page, tmp_path / page.name)
        assert (tmp_path / page.name).read_bytes() == by_cli, page.name
