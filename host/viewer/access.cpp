/*
 * Makes and checks the viewer's access keys and recognises loopback hosts. NewAccessKeys draws two
 * distinct hex keys, AccessFor turns the key a request carries into an Access level by comparing
 * it against both with SameSecret, and Allows says which HTTP methods that level may use.
 * IsLoopbackHost splits a Host header into address and port and leaves the address to
 * IsLoopbackAddress.
 */
#include "viewer/access.h"

#include <arpa/inet.h>
#include <strings.h>
#include <sys/random.h>

#include <cstdint>
#include <stdexcept>
#include <string>

namespace vantor::viewer {

namespace {

// 24 random bytes: 192 bits, far beyond guessing over a network, and a
// link short enough for a small QR code.
std::string NewKey() {
  uint8_t bytes[24];
  size_t got = 0;
  // getrandom may return fewer bytes than asked, so it is called until all 24 are filled; each
  // byte then becomes two hex digits, 48 characters in all.
  while (got < sizeof bytes) {
    const ssize_t n = getrandom(bytes + got, sizeof bytes - got, 0);
    if (n < 0) throw std::runtime_error("cannot draw a random access key from the system");
    got += static_cast<size_t>(n);
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string key;
  for (uint8_t b : bytes) {
    key += kHex[b >> 4];
    key += kHex[b & 15];
  }
  return key;
}

}  // namespace

AccessKeys NewAccessKeys() {
  AccessKeys keys{NewKey(), NewKey()};
  while (keys.watch == keys.control) keys.watch = NewKey();
  return keys;
}

bool SameSecret(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  // Every byte is looked at whatever the earlier ones held; volatile keeps
  // the compiler from stopping at the first difference.
  volatile uint8_t differ = 0;
  for (size_t i = 0; i < a.size(); ++i) differ = differ | (static_cast<uint8_t>(a[i]) ^ static_cast<uint8_t>(b[i]));
  return differ == 0;
}

Access AccessFor(const AccessKeys& keys, std::string_view key) {
  if (key.empty()) return Access::Refused;
  const bool control = SameSecret(key, keys.control);
  const bool watch = SameSecret(key, keys.watch);
  // Control wins when a key matches both; both comparisons have already run before either result
  // is used.
  if (control) return Access::Control;
  return watch ? Access::Watch : Access::Refused;
}

bool Allows(Access access, std::string_view method) {
  if (access == Access::Control) return true;
  return access == Access::Watch && (method == "GET" || method == "HEAD");
}

bool IsLoopbackAddress(std::string_view address) {
  const std::string text(address);
  if (strcasecmp(text.c_str(), "localhost") == 0) return true;
  in_addr v4{};
  // s_addr is in network order; after ntohl its top byte is the first octet, so any 127.x.y.z has
  // 127 there.
  if (inet_pton(AF_INET, text.c_str(), &v4) == 1) return ntohl(v4.s_addr) >> 24 == 127;
  in6_addr v6{};
  return inet_pton(AF_INET6, text.c_str(), &v6) == 1 && IN6_IS_ADDR_LOOPBACK(&v6);
}

bool IsLoopbackHost(std::string_view host) {
  std::string_view address = host, port;
  const bool bracketed = host.starts_with('[');
  if (bracketed) {
    const size_t close = host.find(']');
    if (close == std::string_view::npos) return false;
    address = host.substr(1, close - 1);
    port = host.substr(close + 1);
    if (!port.empty() && !port.starts_with(':')) return false;
  } else {
    // Without brackets the first colon starts the port: "localhost:8080" splits into "localhost"
    // and ":8080".
    const size_t colon = host.find(':');
    address = host.substr(0, colon);
    if (colon != std::string_view::npos) port = host.substr(colon);
  }
  if (!port.empty()) {
    port.remove_prefix(1);
    // After its colon the port must be one to five digits; a bare "::1" already fails here, its
    // second colon not being a digit.
    if (port.empty() || port.size() > 5 || port.find_first_not_of("0123456789") != std::string_view::npos) return false;
  }
  // Brackets hold an IPv6 address, and an IPv6 address needs them.
  const bool v6 = address.find(':') != std::string_view::npos;
  return bracketed == v6 && IsLoopbackAddress(address);
}

}  // namespace vantor::viewer
