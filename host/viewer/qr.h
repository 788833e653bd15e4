// QR codes of the links that let a tablet in (libqrencode makes the code):
// as an SVG picture for the page, and as text for the terminal.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace vantor::viewer {

// The text holds more than the largest QR code can: the caller can say
// which text, since the link is made of what a browser sent.
struct TooLongForQr : std::length_error {
  using std::length_error::length_error;
};

// Both throw TooLongForQr for a text that does not fit, and
// std::runtime_error when the encoder fails for another reason.
std::string QrSvg(std::string_view text);
// Two rows of modules per line of half-block characters, dark on light
// whatever the terminal's colours, with the quiet zone a reader needs.
std::string QrTerminal(std::string_view text);

}  // namespace vantor::viewer
