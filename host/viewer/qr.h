// QR codes of the links that let a tablet in (libqrencode makes the code):
// as an SVG picture for the page, and as text for the terminal.
#pragma once

#include <string>
#include <string_view>

namespace vantor::viewer {

// Throws std::runtime_error when the text does not fit a QR code.
std::string QrSvg(std::string_view text);
// Two rows of modules per line of half-block characters, dark on light
// whatever the terminal's colours, with the quiet zone a reader needs.
std::string QrTerminal(std::string_view text);

}  // namespace vantor::viewer
