// The Python module softhyph: libsofthyph's C API as pyphen's interface, so that a pyphen user
// switches by changing the import. Everything here goes through include/softhyph.h.

#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "softhyph.h"

namespace py = pybind11;

namespace {

// softhyph.Error: what the library refused or failed to do, with its message.
PyObject* errorType = nullptr;

// Raises the Python exception of a failed call, with the library's message.
void Check(softhyph_status status) {
    // Call this with the GIL held, since it makes Python exceptions, and on the thread that made
    // the failed call, since the library keeps its message per thread.
    if (status == SOFTHYPH_OK)
        return;
    // Copied at once, because the library's pointer is good only until this thread's next call
    // into it.
    const std::string message = softhyph_last_error();
    switch (status) {
        case SOFTHYPH_ERROR_INVALID_ARGUMENT:
            throw py::value_error(message);
        case SOFTHYPH_ERROR_NO_MEMORY:
            throw std::bad_alloc();
        case SOFTHYPH_ERROR_FAILED:
            // softhyph.Error is a Python type with no C++ class thrown for it, so the error is set
            // in the interpreter first, and error_already_set then carries it through the C++
            // frames.
            PyErr_SetString(errorType, message.c_str());
            throw py::error_already_set();
        default:
            // pybind11 and Raw both turn this into Python's RuntimeError, which keeps a fault of
            // the library apart from softhyph.Error.
            throw std::runtime_error(message);
    }
}

// A string the library gave, freed when it goes.
struct Given {
    // Starts as NULL, so that the destructor has nothing to free if the call fails. A Given is
    // used as a local and must not be copied, as both copies would free the same bytes.
    char* bytes = nullptr;
    std::size_t length = 0;
    ~Given() { softhyph_free(bytes); }
};

// How many characters (code points) the first `bytes` bytes of UTF-8 `text` hold.
std::size_t CharactersIn(std::string_view text, std::size_t from, std::size_t to) {
    // Counts the bytes that are not continuation bytes (10xxxxxx), so each character counts once,
    // at its first byte. The six bytes of "ком" give 3. `from` and `to` are byte offsets within
    // `text`, and the count covers only what lies between them.
    std::size_t characters = 0;
    for (std::size_t i = from; i < to; ++i)
        characters += (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80;
    return characters;
}

// Gives the library's number for a setting's Python name. The list of names grows as the choices
// are passed over, so it is complete just when none has matched: "capitals must be one of 'auto',
// 'leave', 'hyphenate', not 'x'".
int ChoiceOf(const std::string& value, const char* option,
             std::initializer_list<std::pair<const char*, int>> choices) {
    std::string names;
    for (const auto& [name, code] : choices) {
        if (value == name)
            return code;
        names += names.empty() ? "" : ", ";
        names += std::string("'") + name + "'";
    }
    throw py::value_error(std::string(option) + " must be one of " + names + ", not '" + value +
                          "'");
}

// Owns one handle, whose options are set in the constructor and never after. The library demands
// that no option change while other threads use the handle, and the methods that release the GIL
// rely on this; a setter added here would break it.
class Hyphenator {
  public:
    Hyphenator(const std::optional<std::string>& dictionary, const std::string& unknownWords,
               int minBefore, int minAfter, const std::string& capitals,
               const std::string& capitalized, const std::optional<int>& left,
               const std::optional<int>& right, const std::string& softHyphen, int jobs) {
        softhyph_hyphenator* opened = nullptr;
        if (dictionary)
            Check(softhyph_open_file(dictionary->c_str(), &opened));
        else
            Check(softhyph_open_builtin(&opened));
        // Taken over before anything below can throw, so that a bad setting still closes the
        // handle. If opening failed, Check has already thrown and there is nothing to close.
        handle_.reset(opened);
        // A min_before of 0 counts as not given, being the default. So left=2 alone is accepted,
        // while left=0 together with min_before=3 is refused.
        if (left && minBefore != 0)
            throw py::value_error("left and min_before are one setting: give one of them");
        if (right && minAfter != 0)
            throw py::value_error("right and min_after are one setting: give one of them");
        Set(SOFTHYPH_OPTION_UNKNOWN_WORDS,
            ChoiceOf(unknownWords, "unknown_words",
                     {{"leave", SOFTHYPH_UNKNOWN_WORDS_LEAVE},
                      {"patterns", SOFTHYPH_UNKNOWN_WORDS_PATTERNS}}));
        // The range is not checked here: the library refuses anything outside 0 to 20, and Check
        // makes a ValueError of that.
        Set(SOFTHYPH_OPTION_MIN_BEFORE, left.value_or(minBefore));
        Set(SOFTHYPH_OPTION_MIN_AFTER, right.value_or(minAfter));
        Set(SOFTHYPH_OPTION_CAPITALS, ChoiceOf(capitals, "capitals",
                                               {{"auto", SOFTHYPH_CAPITALS_AS_UNKNOWN_WORDS},
                                                {"leave", SOFTHYPH_LEAVE},
                                                {"hyphenate", SOFTHYPH_HYPHENATE}}));
        Set(SOFTHYPH_OPTION_CAPITALIZED,
            ChoiceOf(capitalized, "capitalized",
                     {{"hyphenate", SOFTHYPH_HYPHENATE}, {"leave", SOFTHYPH_LEAVE}}));
        Set(SOFTHYPH_OPTION_SOFT_HYPHEN, ChoiceOf(softHyphen, "soft_hyphen",
                                                  {{"entity", SOFTHYPH_SOFT_HYPHEN_ENTITY},
                                                   {"char", SOFTHYPH_SOFT_HYPHEN_CHARACTER}}));
        Set(SOFTHYPH_OPTION_JOBS, jobs);
        // The names are kept as they were given, for the read-only properties. The numbers are not
        // kept, since Option reads them back from the handle.
        dictionary_ = dictionary;
        unknownWords_ = unknownWords;
        capitals_ = capitals;
        capitalized_ = capitalized;
        softHyphen_ = softHyphen;
    }

    std::vector<std::size_t> Positions(std::string_view word) const {
        // The buffer has at least 16 places and keeps the largest size it ever needed, so most
        // words take one call and no allocation here. It is shared by all calls on this object, so
        // the GIL must be held throughout.
        positions_.resize(std::max<std::size_t>(positions_.size(), 16));
        std::size_t count = 0;
        Check(softhyph_positions(handle_.get(), word.data(), word.size(), positions_.data(),
                                 positions_.size(), &count));
        // The count tells of breaks that did not fit. With 20 breaks and 16 places the first call
        // stores 16 and says 20; the second, with the buffer grown to 20, stores them all.
        if (count > positions_.size()) {
            positions_.resize(count);
            Check(softhyph_positions(handle_.get(), word.data(), word.size(), positions_.data(),
                                     positions_.size(), &count));
        }
        std::vector<std::size_t> characters(count);
        // Turns byte offsets into the character offsets that Python strings use, counting only
        // from the last break on. For "«Компьютер»" the bytes 8 and 14 become 4 and 7, as the
        // opening quotation mark takes two bytes but is one character.
        std::size_t byte = 0, character = 0;
        for (std::size_t i = 0; i < count; ++i) {
            character += CharactersIn(word, byte, positions_[i]);
            byte = positions_[i];
            characters[i] = character;
        }
        return characters;
    }

    // The same as a list.
    py::list PositionsList(std::string_view word) const {
        const std::vector<std::size_t> positions = Positions(word);
        // Made with its full length and empty slots, which the loop must all fill before Python
        // code sees the list. PyList_SET_ITEM takes over the reference it is given, hence the
        // release() in the loop.
        py::list list(positions.size());
        for (std::size_t i = 0; i < positions.size(); ++i)
            PyList_SET_ITEM(list.ptr(), static_cast<Py_ssize_t>(i),
                            py::int_(positions[i]).release().ptr());
        return list;
    }

    py::str Inserted(std::string_view word, const char* hyphen) const {
        // Declared before the call, so that the library's string is freed even when making the
        // Python str throws. The library reads `hyphen` up to its NUL, so it must be terminated.
        Given out;
        Check(softhyph_inserted(handle_.get(), word.data(), word.size(), hyphen, &out.bytes,
                                &out.length));
        return py::str(out.bytes, out.length);
    }

    // pyphen's iterate: each (start, rest) cut, the longest start first.
    std::vector<std::pair<py::str, py::str>> Iterate(const py::str& word) const {
        // The cast makes a temporary copy that lives until Positions returns, which is long enough
        // because the result holds numbers only.
        const std::vector<std::size_t> positions = Positions(word.cast<std::string>());
        std::vector<std::pair<py::str, py::str>> cuts;
        // Walked backwards, so that the longest start comes first, which Wrap depends on.
        // "компьютер" with [3, 6] gives ("компью", "тер") and then ("ком", "пьютер"); a word
        // without breaks gives an empty list.
        for (auto at = positions.rbegin(); at != positions.rend(); ++at) {
            const py::int_ cut(*at);
            cuts.emplace_back(word[py::slice(py::none(), cut, py::none())],
                              word[py::slice(cut, py::none(), py::none())]);
        }
        return cuts;
    }

    // pyphen's wrap: the longest start that, with the hyphen, is no wider than `width`.
    py::object Wrap(const py::str& word, std::size_t width, const py::str& hyphen) const {
        const std::size_t hyphenWidth = py::len(hyphen);
        // The first start that fits is the longest, as Iterate gives them in falling length. With
        // "-", a width of 7 gives ("компью-", "тер"), widths 4 to 6 give ("ком-", "пьютер"), and 3
        // gives None. The width is in characters, the hyphen's included.
        for (const auto& [start, rest] : Iterate(word)) {
            if (py::len(start) + hyphenWidth <= width)
                return py::make_tuple(start + hyphen, rest);
        }
        return py::none();
    }

    // The str's own UTF-8 goes in, which the str keeps while the call holds it.
    py::str Hyphenate(const py::str& text) const {
        Py_ssize_t size = 0;
        const char* const bytes = PyUnicode_AsUTF8AndSize(text.ptr(), &size);
        // A str with a lone surrogate has no UTF-8 form; Python has then set its own error, which
        // is passed on as it is.
        if (bytes == nullptr)
            throw py::error_already_set();
        Given out;
        softhyph_status status;
        {
            // Other Python threads run during the call, so nothing in this block may touch a
            // Python object. The bytes stay valid because the caller's reference keeps `text`
            // alive and a str does not change.
            const py::gil_scoped_release release;
            status = softhyph_hyphenate_text(handle_.get(), bytes, static_cast<std::size_t>(size),
                                             &out.bytes, &out.length);
        }
        // After the block, when the GIL is held again: Check may have to raise. It is still the
        // same thread, so the library's message is there.
        Check(status);
        // The decoder returns a new reference, which is taken over without another increment. With
        // "surrogateescape" a byte that is not valid UTF-8 would become a lone surrogate instead
        // of raising an error.
        return py::reinterpret_steal<py::str>(PyUnicode_DecodeUTF8(
            out.bytes, static_cast<Py_ssize_t>(out.length), "surrogateescape"));
    }

    // A page as str comes back as str, one as bytes (in its own encoding) as bytes.
    py::object HyphenateHtml(const py::object& page) const {
        // Remembered for the end, where it decides the type of the result. Anything but str and
        // bytes, a bytearray for instance, is refused with a TypeError.
        const bool text = py::isinstance<py::str>(page);
        if (!text && !py::isinstance<py::bytes>(page))
            throw py::type_error("hyphenate_html takes a str or bytes");
        // Copied while the GIL is held, so that the library reads memory that belongs to this call
        // and to no Python object.
        const std::string bytes =
            text ? page.cast<std::string>() : std::string(page.cast<py::bytes>());
        Given out;
        softhyph_status status;
        {
            const py::gil_scoped_release release;
            status = softhyph_hyphenate_html(handle_.get(), bytes.data(), bytes.size(), &out.bytes,
                                             &out.length);
        }
        Check(status);
        if (text)
            return py::str(out.bytes, out.length);
        // Not decoded, since the page may be in UTF-16 or Windows-1251; the caller gets the bytes
        // in the encoding they came in.
        return py::bytes(out.bytes, out.length);
    }

    void HyphenateFile(const py::object& path, const py::object& output) const {
        // os.fspath lets a pathlib.Path be given as well as a str, and raises TypeError for an
        // object that is no path. It runs Python code, so both paths are turned into C++ strings
        // before the GIL is released.
        const py::object fspath = py::module_::import("os").attr("fspath");
        const std::string input = py::str(fspath(path)).cast<std::string>();
        std::optional<std::string> target;
        // None leaves `target` empty, which becomes the NULL that tells the library to write in
        // place.
        if (!output.is_none())
            target = py::str(fspath(output)).cast<std::string>();
        softhyph_status status;
        {
            const py::gil_scoped_release release;
            status = softhyph_hyphenate_file(handle_.get(), input.c_str(),
                                             target ? target->c_str() : nullptr);
        }
        Check(status);
    }

    // Reads the number from the handle, so the property shows what the library uses. jobs=0
    // therefore reads back as 0, not as a number of cores.
    int Option(softhyph_option option) const {
        int value = 0;
        Check(softhyph_get_option(handle_.get(), option, &value));
        return value;
    }

    // These give references to members that are not changed after the constructor. `dictionary` is
    // empty for the built-in list, which Python sees as None.
    const std::optional<std::string>& Dictionary() const { return dictionary_; }
    const std::string& UnknownWords() const { return unknownWords_; }
    const std::string& Capitals() const { return capitals_; }
    const std::string& Capitalized() const { return capitalized_; }
    const std::string& SoftHyphen() const { return softHyphen_; }

  private:
    // Lets unique_ptr end the handle through the C API, the type being incomplete on this side.
    struct Close {
        void operator()(softhyph_hyphenator* handle) const { softhyph_close(handle); }
    };

    // Used by the constructor alone. When the library refuses a value, the exception leaves the
    // constructor, and handle_, being a finished member by then, closes the handle.
    void Set(softhyph_option option, int value) {
        Check(softhyph_set_option(handle_.get(), option, value));
    }

    std::unique_ptr<softhyph_hyphenator, Close> handle_;
    std::optional<std::string> dictionary_;
    std::string unknownWords_, capitals_, capitalized_, softHyphen_;
    // The positions' buffer of the calls made under the GIL, which serialises them.
    mutable std::vector<std::size_t> positions_;
};

// The per-word calls, made without pybind11's dispatch, which costs twice the lookup itself: a
// loop over the words of a text makes millions of them.

// The word and the hyphen of a call, positional or by name; false with the TypeError set.
struct WordArguments {
    // Both fields point into the UTF-8 that the argument objects hold, so they are good only
    // during the call, while the interpreter keeps the arguments alive. The default hyphen is a
    // literal and has no owner.
    std::string_view word;
    const char* hyphen = "\u00AD";
};

bool Utf8Of(PyObject* object, const char* name, std::string_view& out) {
    // The type is tested first to give a TypeError that names the argument: "word must be a str,
    // not int".
    if (!PyUnicode_Check(object)) {
        PyErr_Format(PyExc_TypeError, "%s must be a str, not %.100s", name,
                     Py_TYPE(object)->tp_name);
        return false;
    }
    Py_ssize_t size = 0;
    // Python keeps this UTF-8 form inside the str, so nothing is to be freed, and the view lasts
    // as long as the object does.
    const char* const bytes = PyUnicode_AsUTF8AndSize(object, &size);
    if (bytes == nullptr)
        return false;
    out = std::string_view(bytes, static_cast<std::size_t>(size));
    return true;
}

bool ReadArguments(const char* function, bool takesHyphen, PyObject* const* args, Py_ssize_t given,
                   PyObject* names, WordArguments& arguments) {
    // Python passes the `given` positional values first and the named ones after them, in the
    // order of `names`. For inserted("слово", hyphen="-") `given` is 1, `names` holds "hyphen",
    // and its value is args[1].
    const Py_ssize_t most = takesHyphen ? 2 : 1;
    if (given > most) {
        PyErr_Format(PyExc_TypeError, "%s() takes at most %zd arguments (%zd given)", function,
                     most, given);
        return false;
    }
    PyObject* word = given > 0 ? args[0] : nullptr;
    PyObject* hyphen = given > 1 ? args[1] : nullptr;
    const Py_ssize_t named = names != nullptr ? PyTuple_GET_SIZE(names) : 0;
    for (Py_ssize_t i = 0; i < named; ++i) {
        PyObject* const name = PyTuple_GET_ITEM(names, i);
        // An argument is taken by name only while it has no value yet. One given twice, by
        // position and by name, so falls through to the error branch, as does an unknown name or
        // `hyphen` for positions.
        if (word == nullptr && PyUnicode_CompareWithASCIIString(name, "word") == 0) {
            word = args[given + i];
        } else if (takesHyphen && hyphen == nullptr &&
                   PyUnicode_CompareWithASCIIString(name, "hyphen") == 0) {
            hyphen = args[given + i];
        } else {
            PyErr_Format(PyExc_TypeError, "%s() got an unexpected or repeated argument '%U'",
                         function, name);
            return false;
        }
    }
    if (word == nullptr) {
        PyErr_Format(PyExc_TypeError, "%s() needs the argument 'word'", function);
        return false;
    }
    std::string_view mark;
    if (!Utf8Of(word, "word", arguments.word) ||
        (hyphen != nullptr && !Utf8Of(hyphen, "hyphen", mark)))
        return false;
    // Without a hyphen the default in WordArguments stands. An empty str is a given hyphen and
    // replaces it, so the word comes back with nothing put in.
    if (hyphen != nullptr)
        arguments.hyphen = mark.data();  // the str's own UTF-8, NUL-terminated
    return true;
}

// Runs `work`, which gives a new reference; whatever it throws becomes the Python exception.
template <typename Work>
PyObject* Raw(Work work) noexcept {
    // These functions are called by Python directly, with no pybind11 layer around them to
    // translate exceptions, so none may get out. The particular types come first because each of
    // them is a std::exception too, and the last handler would turn it into a plain RuntimeError.
    try {
        // release() gives the reference to the interpreter; without it, the object would be let go
        // before Python received it.
        return work().release().ptr();
    } catch (py::error_already_set& e) {
        e.restore();
    } catch (const py::builtin_exception& e) {
        e.set_error();
    } catch (const std::bad_alloc&) {
        PyErr_NoMemory();
    } catch (const std::exception& e) {
        PyErr_SetString(PyExc_RuntimeError, e.what());
    }
    // A null result tells Python that an exception is set, which each handler has seen to.
    return nullptr;
}

// Declared ahead because Of needs it, while its definition stands below the method table.
const Hyphenator& Default();

// `self`'s Hyphenator, or the module's for a function of the module.
const Hyphenator& Of(PyObject* self) {
    // The same two functions serve the class and the module: a method gets the instance as `self`,
    // a module function the module object it was made with. The cast gives a reference to the
    // instance's own Hyphenator and may throw, so Of is called inside Raw.
    if (self == nullptr || PyModule_Check(self))
        return Default();
    return py::handle(self).cast<const Hyphenator&>();
}

PyObject* FastPositions(PyObject* self, PyObject* const* args, Py_ssize_t given, PyObject* names) {
    WordArguments arguments;
    // Outside Raw, since ReadArguments throws nothing and has set the Python error itself when it
    // gives false.
    if (!ReadArguments("positions", false, args, given, names, arguments))
        return nullptr;
    return Raw([&] { return Of(self).PositionsList(arguments.word); });
}

PyObject* FastInserted(PyObject* self, PyObject* const* args, Py_ssize_t given, PyObject* names) {
    WordArguments arguments;
    if (!ReadArguments("inserted", true, args, given, names, arguments))
        return nullptr;
    return Raw([&] { return Of(self).Inserted(arguments.word, arguments.hyphen); });
}

// The first line and the "--" after it are the form from which Python takes a builtin's signature
// for help() and inspect; without them that line would be plain text in the documentation.
constexpr const char* kPositionsDoc =
    "positions($self, /, word)\n--\n\n"
    "The character offsets in `word` before which it may be broken, in increasing\n"
    "order: positions('компьютер') == [3, 6]. A word with punctuation gives those of its\n"
    "letters ('«компьютер»' gives [4, 7]); a string with spaces, those of each word.";
constexpr const char* kInsertedDoc =
    "inserted($self, /, word, hyphen='\\u00ad')\n--\n\n"
    "`word` with `hyphen` at each of its positions: inserted('компьютер', '-') ==\n"
    "'ком-пью-тер'. The default hyphen is the soft hyphen, U+00AD.";

// The cast passes through void (*)() because these functions take four parameters and PyCFunction
// two; the METH_ flags make Python call them with the right four. The table must outlive the
// module, since the objects made from it keep pointers to its entries. It has no terminating
// entry, as only the loop at the end walks it.
PyMethodDef methods[] = {
    {"positions", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(FastPositions)),
     METH_FASTCALL | METH_KEYWORDS, kPositionsDoc},
    {"inserted", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(FastInserted)),
     METH_FASTCALL | METH_KEYWORDS, kInsertedDoc},
};

// The module's functions use one Hyphenator of the built-in list with the default settings.
const Hyphenator& Default() {
    // Made at the first use, so importing the module opens no word list. The language makes this
    // initialisation once even with several threads, and tries again at the next call if it threw.
    // The object is never deleted, so no destructor runs when the process ends.
    static const Hyphenator* const hyphenator = new Hyphenator(
        std::nullopt, "leave", 0, 0, "auto", "hyphenate", std::nullopt, std::nullopt, "entity", 1);
    return *hyphenator;
}

}  // namespace

PYBIND11_MODULE(softhyph, module) {
    module.doc() =
        "Soft hyphens for Russian text from softhyph's word list of 1.5 million word forms.\n\n"
        "The interface is pyphen's where the meaning is pyphen's: Hyphenator.positions,\n"
        "Hyphenator.inserted, Hyphenator.iterate, Hyphenator.wrap, left and right; the module's\n"
        "functions use the built-in list with the default settings.\n\n"
        "    >>> import softhyph\n"
        "    >>> softhyph.inserted('компьютер', hyphen='-')\n"
        "    'ком-пью-тер'\n"
        "    >>> softhyph.positions('компьютер')\n"
        "    [3, 6]\n";
    module.attr("__version__") = softhyph_version();
    // Static, so that the reference it holds lasts as long as the process: errorType is only a
    // borrowed pointer to the same type, and Check uses it in every later call.
    static py::exception<std::runtime_error> error(module, "Error", PyExc_Exception);
    errorType = error.ptr();
    error.doc() =
        "What the library refused or failed to do: a file that cannot be read or written, a\n"
        "word list or a document refused. The message is the library's.";

    py::class_<Hyphenator> hyphenator(
        module, "Hyphenator",
        "Hyphenation with a word list and the settings a typesetter expects.\n\n"
        "dictionary: a word list file in softhyph-cli's --dictionary format, or\n"
        "None for the built-in list. unknown_words: 'leave' or 'patterns' (the\n"
        "words the list lacks broken by the Russian patterns). min_before,\n"
        "min_after (or pyphen's left, right): the fewest letters before and after\n"
        "a break, 0 to 20, 0 as the list allows. capitals: words in capitals,\n"
        "'auto' (left, but broken with the patterns), 'leave' or 'hyphenate'.\n"
        "capitalized: words that begin with a capital, 'hyphenate' or 'leave'.\n"
        "soft_hyphen: 'entity' (&shy;) or 'char' (U+00AD) in HTML. jobs: threads\n"
        "for one text, page or file (0: one per core).\n\n"
        "One Hyphenator may be used from many threads at once.");
    // kw_only stands before the first argument, so all the settings must be given by name. The
    // defaults here are the same values that Default() passes, so the module's functions behave as
    // Hyphenator() does.
    hyphenator
        .def(py::init<const std::optional<std::string>&, const std::string&, int, int,
                      const std::string&, const std::string&, const std::optional<int>&,
                      const std::optional<int>&, const std::string&, int>(),
             py::kw_only(), py::arg("dictionary") = py::none(), py::arg("unknown_words") = "leave",
             py::arg("min_before") = 0, py::arg("min_after") = 0, py::arg("capitals") = "auto",
             py::arg("capitalized") = "hyphenate", py::arg("left") = py::none(),
             py::arg("right") = py::none(), py::arg("soft_hyphen") = "entity", py::arg("jobs") = 1)
        .def("iterate", &Hyphenator::Iterate, py::arg("word"),
             "Every cut of `word` as (start, rest), the longest start first, as pyphen's.")
        .def("__call__", &Hyphenator::Iterate, py::arg("word"), "The same as iterate.")
        .def("wrap", &Hyphenator::Wrap, py::arg("word"), py::arg("width"), py::arg("hyphen") = "-",
             "The longest start of `word` that, with `hyphen`, is at most `width` characters,\n"
             "as (start + hyphen, rest); None when there is none, as pyphen's.")
        .def("hyphenate", &Hyphenator::Hyphenate, py::arg("text"),
             "A text with U+00AD at each break and nothing else changed, as softhyph-cli\n"
             "hyphenates a text file. Releases the GIL while it works.")
        .def("hyphenate_html", &Hyphenator::HyphenateHtml, py::arg("html"),
             "An HTML page with &shy; at each break of its Russian words, everything else as it\n"
             "was, as softhyph-cli hyphenates a page. A str gives a str; bytes (a page in its\n"
             "own encoding: UTF-8, UTF-16 with a mark, Windows-1251) give bytes. A str goes in\n"
             "as UTF-8, so a page whose <meta charset> names another encoding is to be given\n"
             "as its bytes. Releases the GIL while it works.")
        .def("hyphenate_file", &Hyphenator::HyphenateFile, py::arg("path"),
             py::arg("output") = py::none(),
             "An HTML page, a .docx or an .odt hyphenated into `output`, or in place when it is\n"
             "None, as softhyph-cli --output and --in-place do it; the output is written whole\n"
             "or not at all. Raises softhyph.Error for a file it refuses. Releases the GIL.")
        .def_property_readonly("dictionary", &Hyphenator::Dictionary)
        .def_property_readonly("unknown_words", &Hyphenator::UnknownWords)
        .def_property_readonly(
            "min_before", [](const Hyphenator& h) { return h.Option(SOFTHYPH_OPTION_MIN_BEFORE); })
        .def_property_readonly(
            "min_after", [](const Hyphenator& h) { return h.Option(SOFTHYPH_OPTION_MIN_AFTER); })
        .def_property_readonly(
            "left", [](const Hyphenator& h) { return h.Option(SOFTHYPH_OPTION_MIN_BEFORE); })
        .def_property_readonly(
            "right", [](const Hyphenator& h) { return h.Option(SOFTHYPH_OPTION_MIN_AFTER); })
        .def_property_readonly("capitals", &Hyphenator::Capitals)
        .def_property_readonly("capitalized", &Hyphenator::Capitalized)
        .def_property_readonly("soft_hyphen", &Hyphenator::SoftHyphen)
        .def_property_readonly("jobs",
                               [](const Hyphenator& h) { return h.Option(SOFTHYPH_OPTION_JOBS); });

    // positions and inserted, of the class and of the module.
    for (PyMethodDef& method : methods) {
        // A method descriptor checks that `self` is a Hyphenator before it calls the function, so
        // Of gets a fitting instance. The loop variable must be a reference: the descriptor keeps
        // the address, and that of a copy would be dead after the turn.
        hyphenator.attr(method.ml_name) = py::reinterpret_steal<py::object>(
            PyDescr_NewMethod(reinterpret_cast<PyTypeObject*>(hyphenator.ptr()), &method));
        // The module is given as the function's `self`, by which Of knows to use Default(). The
        // last argument becomes the function's __module__.
        module.attr(method.ml_name) = py::reinterpret_steal<py::object>(
            PyCFunction_NewEx(&method, module.ptr(), module.attr("__name__").ptr()));
    }
    // The lambda asks for Default() at each call and not here, which keeps the import from opening
    // the dictionary.
    module.def(
        "hyphenate", [](const py::str& text) { return Default().Hyphenate(text); }, py::arg("text"),
        "Hyphenator().hyphenate(text).");
    module.def(
        "hyphenate_html", [](const py::object& html) { return Default().HyphenateHtml(html); },
        py::arg("html"), "Hyphenator().hyphenate_html(html).");
    module.def(
        "hyphenate_file",
        [](const py::object& path, const py::object& output) {
            // Nothing is returned, so Python gets None; a failure comes as the exception that
            // Check raises.
            Default().HyphenateFile(path, output);
        },
        py::arg("path"), py::arg("output") = py::none(),
        "Hyphenator().hyphenate_file(path, output).");
}
