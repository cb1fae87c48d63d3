/*
 * Turns a password into a salted, self-describing text and checks a password against such a text.
 * Hash draws a salt, derives the key and joins the parts; Verify takes them apart, derives again
 * with the stored salt and count, and compares. Both obey the same lower and upper iteration
 * limits, so a text from Hash passes Verify's range check as long as the minimum is not raised in
 * between.
 */
#include "common/password_hash.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <charconv>
#include <cstdint>
#include <vector>

namespace password_hash {
namespace {

int g_minimumIterations = kDefaultIterations;

std::string ToHex(const unsigned char* bytes, std::size_t n) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(n * 2);
  for (std::size_t i = 0; i < n; ++i) {
    out += kDigits[bytes[i] >> 4];
    out += kDigits[bytes[i] & 0x0F];
  }
  return out;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// An empty or odd-length text leaves out untouched, while a bad digit leaves the pairs before it
// in out, so use out only after a true result.
bool FromHex(const std::string& hex, std::vector<unsigned char>& out) {
  if (hex.empty() || hex.size() % 2 != 0) return false;
  out.clear();
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    int hi = HexValue(hex[i]);
    int lo = HexValue(hex[i + 1]);
    if (hi < 0 || lo < 0) return false;
    out.push_back(static_cast<unsigned char>(hi * 16 + lo));
  }
  return true;
}

bool Derive(const std::string& password, const std::vector<unsigned char>& salt, int iterations,
            std::vector<unsigned char>& out, std::size_t length) {
  // The buffer must have its full length first, because OpenSSL writes straight into it.
  out.assign(length, 0);
  return PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt.data(),
                           static_cast<int>(salt.size()), iterations, EVP_sha256(), static_cast<int>(length),
                           out.data()) == 1;
}

// RAND_bytes can report failure as 0 or as a negative number, so only 1 counts as success.
bool SystemRandom(unsigned char* out, std::size_t n) { return RAND_bytes(out, static_cast<int>(n)) == 1; }

RandomSource g_random = SystemRandom;

}  // namespace

int SetMinimumIterations(int minimum) {
  const int previous = g_minimumIterations;
  // The minimum can be lowered but not raised past the default: 0 becomes 1 and 700000 becomes
  // 600000. This keeps kDefaultIterations acceptable to Verify at any setting.
  g_minimumIterations = minimum < 1 ? 1 : (minimum > kDefaultIterations ? kDefaultIterations : minimum);
  return previous;
}

int MinimumIterations() { return g_minimumIterations; }

RandomSource SetRandomSource(RandomSource source) {
  RandomSource previous = g_random;
  // g_random is never null, so Hash calls it without a check.
  g_random = source != nullptr ? source : SystemRandom;
  return previous;
}

std::string Hash(const std::string& password, int iterations) {
  // Verify would refuse a count outside the limits, so it is replaced before use; with the usual
  // minimum, 1000 becomes 600000.
  if (iterations < g_minimumIterations || iterations > kMaximumIterations) iterations = kDefaultIterations;
  std::vector<unsigned char> salt(kSaltBytes);
  // Without a random salt nothing is derived; callers must treat the empty result as a failure and
  // not store it.
  if (!g_random(salt.data(), salt.size())) return {};
  std::vector<unsigned char> hash;
  if (!Derive(password, salt, iterations, hash, kHashBytes)) return {};
  return std::string(kPrefix) + std::to_string(iterations) + "$" + ToHex(salt.data(), salt.size()) + "$" +
         ToHex(hash.data(), hash.size());
}

// Searching backwards from position 0 can match only at the start, so this is a prefix test; the
// fields after it are not checked.
bool IsStoredForm(const std::string& text) { return text.rfind(kPrefix, 0) == 0; }

bool Verify(const std::string& password, const std::string& stored) {
  if (!IsStoredForm(stored)) return false;
  const std::string rest = stored.substr(std::string(kPrefix).size());
  // a and b are the two separators within rest. For a count of 600000, a is 6 and b is 39, after
  // 32 salt digits.
  const std::size_t a = rest.find('$');
  if (a == std::string::npos) return false;
  const std::size_t b = rest.find('$', a + 1);
  if (b == std::string::npos) return false;
  int iterations = 0;
  const char* first = rest.data();
  auto [ptr, ec] = std::from_chars(first, first + a, iterations);
  // The number must fill its whole field: "600x" parses as 600 but stops short of a and is
  // refused.
  if (ec != std::errc() || ptr != first + a) return false;
  // Checked before Derive, whose running time grows with the count.
  if (iterations < g_minimumIterations || iterations > kMaximumIterations) return false;
  std::vector<unsigned char> salt, expected;
  if (!FromHex(rest.substr(a + 1, b - a - 1), salt) || salt.size() != kSaltBytes) return false;
  // Takes everything to the end of the text, so trailing characters or a further "$" make the hash
  // field invalid.
  if (!FromHex(rest.substr(b + 1), expected) || expected.size() != kHashBytes) return false;
  std::vector<unsigned char> actual;
  if (!Derive(password, salt, iterations, actual, expected.size())) return false;
  return CRYPTO_memcmp(actual.data(), expected.data(), expected.size()) == 0;
}

bool ConstantTimeEquals(const std::string& a, const std::string& b) {
  // CRYPTO_memcmp takes one length for both texts, so the sizes must agree before it reads them.
  if (a.size() != b.size()) return false;
  if (a.empty()) return true;
  return CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace password_hash
