// SHA-256 (FIPS 180-4), for the hash by which the report's Content-Security-Policy allows its
// own style sheet and nothing else.
#ifndef KORVALITH_CDD_SHA256_H
#define KORVALITH_CDD_SHA256_H

#include <string>

// The 32 bytes of the digest of `bytes`.
std::string Sha256(const std::string &bytes);

// Base64 with padding (RFC 4648), as a CSP source names a hash.
std::string Base64(const std::string &bytes);

#endif
