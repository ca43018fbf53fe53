/*
 * Lower-cases UTF-8 text, with a quick path for pure ASCII and ICU for the rest. lowercase wraps
 * lowercase_into and ignores its result, which tells whether byte offsets still match between
 * input and output.
 */
#include "core/text/case.hpp"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>

#include <unicode/bytestream.h>
#include <unicode/casemap.h>
#include <unicode/edits.h>
#include <unicode/stringpiece.h>

namespace tavelin::text {

namespace {

bool is_ascii(std::string_view text) noexcept {
    return std::ranges::all_of(text, [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Root-locale lowering of ASCII touches A-Z only; most response lines are ASCII.
void lowercase_ascii(std::string_view text, std::string& out) {
    out.assign(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
}

}  // namespace

std::string lowercase(std::string_view text) {
    std::string out;
    lowercase_into(text, out);
    return out;
}

bool lowercase_into(std::string_view text, std::string& out) {
    if (is_ascii(text)) {
        lowercase_ascii(text, out);
        return true;
    }
    // The ICU sink appends, so old content must go first. For the same reason `text` must not be a
    // view into `out`.
    out.clear();
    // ICU takes 32-bit lengths, so this has to come before the casts below.
    if (text.size() > static_cast<std::size_t>(INT32_MAX)) {
        out.assign(text);
        return false;
    }
    icu::StringByteSink<std::string> sink(&out, static_cast<std::int32_t>(text.size()));
    icu::Edits edits;
    UErrorCode status = U_ZERO_ERROR;
    // The empty locale is the root: no Turkish or Lithuanian rules.
    icu::CaseMap::utf8ToLower("", 0, icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())),
                              sink, &edits, status);
    if (U_FAILURE(status)) {
        out.assign(text);
        return false;
    }
    if (!edits.hasChanges()) return true;
    icu::Edits::Iterator change = edits.getFineChangesIterator();
    // Each change is compared by itself, because one that grows and one that shrinks could cancel
    // out in the total.
    while (change.next(status)) {
        if (change.oldLength() != change.newLength()) return false;
    }
    return true;
}

}  // namespace tavelin::text
