#pragma once
// Stored passwords: PBKDF2-HMAC-SHA-256 with a random salt, kept in a self-describing text
// "pbkdf2-sha256$<iterations>$<salt hex>$<hash hex>" and verified in constant time.

#include <cstddef>
#include <string>

namespace password_hash {

inline constexpr int kDefaultIterations = 600000;
inline constexpr int kMaximumIterations = 10000000;
inline constexpr int kSaltBytes = 16;
inline constexpr int kHashBytes = 32;

// The lowest iteration count Hash uses and Verify accepts: kDefaultIterations, unless a test lowers it to
// stay quick. Returns the value it replaces.
int SetMinimumIterations(int minimum);
int MinimumIterations();
inline constexpr const char* kPrefix = "pbkdf2-sha256$";

// Fills `out` with n cryptographically random bytes; false when the source fails. The system's source is
// the default; tests put a failing one in its place to see that nothing is then stored in the clear.
using RandomSource = bool (*)(unsigned char* out, std::size_t n);
// Installs `source` (nullptr = the system's) and returns the one it replaces.
RandomSource SetRandomSource(RandomSource source);

// The stored form of `password` with a fresh 16-byte random salt; a count outside the accepted range gives
// kDefaultIterations. Empty when the random source fails.
std::string Hash(const std::string& password, int iterations = kDefaultIterations);

// True when `stored` is exactly the form Hash writes (a 16-byte salt, a 32-byte hash, an iteration count in
// MinimumIterations()..kMaximumIterations) and `password` hashes to it. Any other stored text refuses every
// password without being worked on, so a crafted file can neither stall the program nor match many passwords.
bool Verify(const std::string& password, const std::string& stored);

// True when `text` has the shape of a stored form (its scheme prefix), so callers can tell a hash from a
// plain password kept by an older file.
bool IsStoredForm(const std::string& text);

// Constant-time comparison of two byte texts; texts of different length compare unequal.
bool ConstantTimeEquals(const std::string& a, const std::string& b);

}  // namespace password_hash
