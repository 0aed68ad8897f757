/*
 * Serves the word list and its index image as views of the data file's sections, and joins the two
 * into one shared dictionary on first use.
 */
#include "dictionary/BuiltInWordList.h"

#include <bit>

#include "base/BuiltInData.h"
#include "base/Error.h"
#include "dictionary/IndexImage.h"

namespace softhyph {

std::string_view BuiltInWordList() {
    return BuiltInData().Section(DataSection::WordList);
}

std::string_view BuiltInIndexImage() {
    if constexpr (std::endian::native == std::endian::little) {
        return BuiltInData().Section(DataSection::IndexImage);
    } else {
        // The file's image is little-endian: this machine reads a copy in its own order.
        static const std::string image =
            ReversedByteOrder(BuiltInData().Section(DataSection::IndexImage), false);
        return image;
    }
}

const Dictionary& BuiltInDictionary() {
    // Initialised once even when threads race here; if the lambda throws, the next call tries
    // again.
    static const Dictionary dictionary = [] {
        try {
            // The dictionary keeps views of both arguments, so their bytes must outlive it.
            return Dictionary::InPlace(BuiltInWordList(), BuiltInIndexImage());
        } catch (const Error& e) {
            // Refuse's messages carry no full stop, so one is added here: "... does not fit its
            // word list (too short)."
            throw Error("The data file \"" + BuiltInData().Name() + "\" is damaged: " + e.what() +
                        ".");
        }
    }();
    return dictionary;
}

}  // namespace softhyph
