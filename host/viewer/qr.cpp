#include "viewer/qr.h"

#include <qrencode.h>

#include <cerrno>
#include <memory>
#include <stdexcept>
#include <string>
#include <system_error>

namespace vantor::viewer {

namespace {

constexpr int kQuiet = 4;  // modules of light border a reader needs around the code

struct Code {
  std::unique_ptr<QRcode, decltype(&QRcode_free)> code;
  int width() const { return code->width; }
  // Dark module at (x, y); the quiet zone and beyond are light.
  bool dark(int x, int y) const {
    if (x < 0 || y < 0 || x >= code->width || y >= code->width) return false;
    return code->data[y * code->width + x] & 1;
  }
};

Code Encode(std::string_view text) {
  const std::string zero_ended(text);
  // Medium error correction: a photographed screen is clean, and a lower
  // level keeps the code small enough to read from across a desk.
  errno = 0;
  QRcode* code = QRcode_encodeString8bit(zero_ended.c_str(), 0, QR_ECLEVEL_M);
  if (code == nullptr && errno == ERANGE)
    throw TooLongForQr("a link of " + std::to_string(text.size()) + " characters is too long for a QR code");
  if (code == nullptr) throw std::runtime_error("cannot make a QR code: " + std::error_code(errno, std::generic_category()).message());
  return Code{{code, &QRcode_free}};
}

}  // namespace

std::string QrSvg(std::string_view text) {
  const Code c = Encode(text);
  const int size = c.width() + 2 * kQuiet;
  std::string path;
  for (int y = 0; y < c.width(); ++y)
    for (int x = 0; x < c.width(); ++x)
      if (c.dark(x, y)) path += "M" + std::to_string(x + kQuiet) + " " + std::to_string(y + kQuiet) + "h1v1h-1z";
  const std::string box = std::to_string(size);
  return "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " + box + " " + box +
         "\" shape-rendering=\"crispEdges\"><rect width=\"" + box + "\" height=\"" + box +
         "\" fill=\"#fff\"/><path fill=\"#000\" d=\"" + path + "\"/></svg>\n";
}

std::string QrTerminal(std::string_view text) {
  const Code c = Encode(text);
  // Light is drawn (full, upper or lower block) and dark left as a space
  // would depend on the terminal's background: colours fix both.
  static constexpr const char* kBlocks[] = {"\u2588", "\u2580", "\u2584", " "};  // by (top dark, bottom dark)
  std::string out;
  for (int y = -kQuiet; y < c.width() + kQuiet; y += 2) {
    out += "\x1b[97;40m";  // white on black: the blocks are the light modules
    for (int x = -kQuiet; x < c.width() + kQuiet; ++x)
      out += kBlocks[(c.dark(x, y) ? 2 : 0) + (c.dark(x, y + 1) ? 1 : 0)];
    out += "\x1b[0m\n";
  }
  return out;
}

}  // namespace vantor::viewer
