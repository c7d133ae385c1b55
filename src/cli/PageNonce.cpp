/*
 * Takes the old nonce from the first quoted nonce entry in the page, draws a random one and swaps
 * it in wherever the old text stands, so policy and script elements still agree.
 */
#include "cli/PageNonce.h"

#include <random>
#include <string_view>

namespace quillon {

namespace {

constexpr std::string_view kNonceMark = "'nonce-";

// 128 random bits, as letters and digits (a nonce is base64 text; these are within it).
std::string FreshNonce() {
    static constexpr char kDigits[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device random;
    std::uniform_int_distribution<int> digit(0, 61);
    std::string nonce;
    // Each digit is one of 62, about 5.95 bits, so 22 give about 131 and 21 would fall short at
    // 125.
    for (int i = 0; i < 22; ++i) nonce += kDigits[digit(random)];
    return nonce;
}

}  // namespace

std::string RenewPageNonce(std::string& index) {
    const std::size_t at = index.find(kNonceMark);
    if (at == std::string::npos) return {};
    const std::size_t start = at + kNonceMark.size();
    const std::size_t end = index.find('\'', start);
    // An empty old nonce would match at every position, and the loop below would never end.
    if (end == std::string::npos || end == start) return {};
    const std::string old = index.substr(start, end - start);
    const std::string nonce = FreshNonce();
    for (std::size_t next = index.find(old); next != std::string::npos;
         next = index.find(old, next + nonce.size())) {
        index.replace(next, old.size(), nonce);
    }
    return nonce;
}

}  // namespace quillon
