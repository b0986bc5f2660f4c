#include "platform/png.h"

#include <png.h>
#include <zlib.h>

#include <atomic>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <future>
#include <memory>

namespace zolt {

namespace {

void AppendBytes(png_structp png, png_bytep data, png_size_t size) {
  static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), size);
}

void NoFlush(png_structp) {}

// Whether the picture went into *out; libpng's errors come back through
// its jump, out of this one function that holds no object to clean up.
bool Encode(const PagePicture& picture, std::vector<png_byte>* row, std::string* out) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, out, AppendBytes, NoFlush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(picture.width), static_cast<png_uint_32>(picture.height), 4,
               PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // D-32: 4 bits a pixel through the 16 colours as shown.
  png_color palette[16];
  for (size_t i = 0; i < 16; ++i) {
    const uint32_t c = picture.palette[i];
    palette[i] = {static_cast<png_byte>(c >> 16), static_cast<png_byte>(c >> 8), static_cast<png_byte>(c)};
  }
  png_set_PLTE(png, info, palette, 16);
  // Rows of colour indices are alike from one to the next only where they
  // are the same; no filter is the smallest and the quickest.
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  // A page is long runs of one colour: runs alone are coded at less than
  // half the work of the usual search for earlier matches, for files a
  // tenth or a fifth larger.
  png_set_compression_strategy(png, Z_RLE);
  png_write_info(png, info);
  const size_t width = static_cast<size_t>(picture.width);
  for (int y = 0; y < picture.height; ++y) {
    const uint8_t* p = picture.pixels.data() + static_cast<size_t>(y) * width;
    for (size_t x = 0; x < width; x += 2) {
      const int right = x + 1 < width ? p[x + 1] & 15 : 0;
      (*row)[x / 2] = static_cast<png_byte>((p[x] & 15) << 4 | right);
    }
    png_write_row(png, row->data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

PagePicture PictureOf(const Screen& screen) {
  PagePicture picture;
  picture.width = screen.Width();
  picture.height = screen.Height();
  picture.palette = screen.ShownPalette();
  picture.pixels = screen.Pixels();
  return picture;
}

std::string PngBytes(const PagePicture& picture) {
  if (picture.width < 1 || picture.height < 1 ||
      picture.pixels.size() != static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height))
    return {};
  std::vector<png_byte> row((static_cast<size_t>(picture.width) + 1) / 2);
  std::string out;
  out.reserve(picture.pixels.size() / 8);
  if (!Encode(picture, &row, &out)) return {};
  return out;
}

std::function<std::string()> PngBytesAhead(PagePicture picture) {
  static std::atomic<int> under_way{0};
  auto shared = std::make_shared<const PagePicture>(std::move(picture));
  if (under_way.fetch_add(1) >= kMostEncodedAhead) {
    under_way.fetch_sub(1);
    return [shared] { return PngBytes(*shared); };
  }
  std::shared_future<std::string> bytes = std::async(std::launch::async, [shared] {
    std::string out = PngBytes(*shared);
    under_way.fetch_sub(1);
    return out;
  });
  return [bytes] { return bytes.get(); };
}

bool WritePng(const Screen& screen, const std::string& path, std::string* error) {
  const std::string bytes = PngBytes(PictureOf(screen));
  const std::string temp = path + ".tmp";
  if (bytes.empty()) {
    if (error) *error = temp + ": the picture cannot be made";
    return false;
  }
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (out) out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (out) out.close();
    if (!out) {
      const int code = errno;
      if (error) *error = temp + ": " + std::strerror(code);
      std::remove(temp.c_str());
      return false;
    }
  }
  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    if (error) *error = path + ": " + std::strerror(errno);
    std::remove(temp.c_str());
    return false;
  }
  return true;
}

}  // namespace zolt
