#pragma once
// Letter case as DOS and the sysop's files know it: only a-z and A-Z, never
// the locale (the module must not touch the C library's locale state).

namespace ringcheck {

// Upper-cases a-z; every other byte comes back unchanged.
constexpr char toUpperAscii(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// True when both terminated texts are equal once a-z are upper-cased.
bool equalIgnoringCase(const char* a, const char* b);

// True when the first `count` characters of both texts are equal once a-z are
// upper-cased; a text that ends earlier differs.
bool prefixEqualIgnoringCase(const char* a, const char* b, int count);

// Upper-cases a-z of a terminated text in place.
void upperCaseInPlace(char* text);

}  // namespace ringcheck
