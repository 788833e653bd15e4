// Who may use a panel that is served beyond this machine. Bound to
// 127.0.0.1 everyone who can reach it is on this machine already; bound to
// another address, a browser needs one of two secret keys, handed over in
// the link the server prints: one to fly the panel, one only to watch it.
#pragma once

#include <string>
#include <string_view>

namespace vantor::viewer {

enum class Access { Refused, Watch, Control };

struct AccessKeys {
  std::string control;  // every endpoint
  std::string watch;    // what only reads: GET and HEAD
};

// Two fresh keys from the system's random source, different from each
// other. Throws std::runtime_error when the source fails.
AccessKeys NewAccessKeys();

// Whether two secrets are equal, in a time that depends on their lengths
// only, never on where they first differ.
bool SameSecret(std::string_view a, std::string_view b);

// What the key a request carries allows. Both keys are always compared,
// so the answer's timing does not tell which one was nearly right.
Access AccessFor(const AccessKeys& keys, std::string_view key);

// Whether a request of this method may go ahead with this access.
bool Allows(Access access, std::string_view method);

// Whether an address names this machine's loopback: an IPv4 address in
// 127.0.0.0/8, the IPv6 address ::1 or the name localhost. The address is
// parsed, not compared by its start: "127.attacker.example" is a name any
// DNS server may point here.
bool IsLoopbackAddress(std::string_view address);
// The same for a Host header: such an address with or without a port, an
// IPv6 address in brackets.
bool IsLoopbackHost(std::string_view host);

}  // namespace vantor::viewer
