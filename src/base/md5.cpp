/*
 * Computes an MD5 digest with libcrypto and spells it in hexadecimal, high half of each byte
 * first.
 */
#include "base/md5.h"

#include "base/error.h"

#include <openssl/evp.h>

#include <array>

std::string Md5::hex(std::string_view bytes) {
    // Fetched once for the whole run; a failed fetch is kept as well, so each later call fails
    // too.
    static const EVP_MD* const algorithm = EVP_MD_fetch(nullptr, "MD5", nullptr); // looking it up costs more than it
    std::array<unsigned char, 16> digest{};
    if (!algorithm || !EVP_Digest(bytes.data(), bytes.size(), digest.data(), nullptr, algorithm, nullptr)) {
        fail("this system's libcrypto does not offer MD5");
    }

    constexpr std::string_view kDigits = "0123456789abcdef";
    std::string text;
    text.reserve(2 * digest.size());
    for (const unsigned char byte : digest) {
        text += kDigits[byte >> 4];
        text += kDigits[byte & 0xf];
    }
    return text;
}
