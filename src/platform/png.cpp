#include "platform/png.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace zolt {

namespace {

std::vector<png_byte> RgbBytes(const std::vector<uint32_t>& rgb) {
  std::vector<png_byte> bytes;
  bytes.reserve(rgb.size() * 3);
  for (const uint32_t c : rgb) {
    bytes.push_back(static_cast<png_byte>(c >> 16));
    bytes.push_back(static_cast<png_byte>(c >> 8));
    bytes.push_back(static_cast<png_byte>(c));
  }
  return bytes;
}

png_image RgbImage(int width, int height) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGB;
  return image;
}

}  // namespace

std::string PngBytes(int width, int height, const std::vector<uint32_t>& rgb) {
  const std::vector<png_byte> bytes = RgbBytes(rgb);
  png_image image = RgbImage(width, height);
  // Room for the largest file the picture can make, so that it is encoded once.
  std::string out(PNG_IMAGE_PNG_SIZE_MAX(image), '\0');
  png_alloc_size_t size = out.size();
  if (!png_image_write_to_memory(&image, out.data(), &size, 0, bytes.data(), 0, nullptr)) return {};
  out.resize(size);
  return out;
}

bool WritePng(const Screen& screen, const std::string& path, std::string* error) {
  std::vector<uint32_t> rgb;
  screen.ToRgb(&rgb);
  const std::vector<png_byte> bytes = RgbBytes(rgb);
  png_image image = RgbImage(screen.Width(), screen.Height());
  const std::string temp = path + ".tmp";
  if (!png_image_write_to_file(&image, temp.c_str(), 0, bytes.data(), 0, nullptr)) {
    if (error) *error = temp + ": " + image.message;
    std::remove(temp.c_str());
    return false;
  }
  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    if (error) *error = path + ": " + std::strerror(errno);
    std::remove(temp.c_str());
    return false;
  }
  return true;
}

}  // namespace zolt
