// zolt-same-run OLD NEW: whether two run folders (what `zolt --script`
// leaves) hold the same files with the same contents. A PNG snapshot may
// differ in its bytes, as long as it shows the same picture: same size, and
// every pixel the same colour. Prints each difference; exit status 0 when
// there is none, 1 when there is, 2 when a folder cannot be read.
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

bool ReadAll(const fs::path& path, std::string* out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

struct Picture {
  png_uint_32 width = 0, height = 0;
  std::vector<png_byte> rgb;
};

bool Decode(const std::string& bytes, Picture* picture, std::string* error) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
    *error = image.message;
    return false;
  }
  image.format = PNG_FORMAT_RGB;
  picture->width = image.width;
  picture->height = image.height;
  picture->rgb.assign(PNG_IMAGE_SIZE(image), 0);
  if (!png_image_finish_read(&image, nullptr, picture->rgb.data(), 0, nullptr)) {
    *error = image.message;
    return false;
  }
  return true;
}

// "" when the two PNG files show the same picture, else what differs.
std::string PictureDifference(const std::string& a, const std::string& b) {
  Picture pa, pb;
  std::string error;
  if (!Decode(a, &pa, &error)) return "the old picture cannot be read: " + error;
  if (!Decode(b, &pb, &error)) return "the new picture cannot be read: " + error;
  if (pa.width != pb.width || pa.height != pb.height)
    return "sizes " + std::to_string(pa.width) + "x" + std::to_string(pa.height) + " and " + std::to_string(pb.width) +
           "x" + std::to_string(pb.height);
  const auto at = std::mismatch(pa.rgb.begin(), pa.rgb.end(), pb.rgb.begin());
  if (at.first == pa.rgb.end()) return "";
  const size_t pixel = static_cast<size_t>(at.first - pa.rgb.begin()) / 3;
  return "pixel (" + std::to_string(pixel % pa.width) + "," + std::to_string(pixel / pa.width) + ") differs";
}

bool Names(const fs::path& dir, std::set<std::string>* names) {
  std::error_code ec;
  for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
    if (it->is_regular_file()) names->insert(fs::relative(it->path(), dir).generic_string());
  return !ec;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: zolt-same-run OLD NEW\n");
    return 2;
  }
  const fs::path old_dir = argv[1], new_dir = argv[2];
  std::set<std::string> old_names, new_names;
  if (!Names(old_dir, &old_names) || !Names(new_dir, &new_names)) {
    std::fprintf(stderr, "zolt-same-run: cannot read %s or %s\n", argv[1], argv[2]);
    return 2;
  }
  int differences = 0;
  for (const std::string& name : old_names)
    if (!new_names.count(name)) {
      std::printf("only in %s: %s\n", argv[1], name.c_str());
      ++differences;
    }
  for (const std::string& name : new_names) {
    if (!old_names.count(name)) {
      std::printf("only in %s: %s\n", argv[2], name.c_str());
      ++differences;
      continue;
    }
    std::string a, b;
    if (!ReadAll(old_dir / name, &a) || !ReadAll(new_dir / name, &b)) {
      std::printf("%s: cannot be read\n", name.c_str());
      ++differences;
      continue;
    }
    if (a == b) continue;
    const bool png = name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0;
    const std::string why = png ? PictureDifference(a, b) : "contents differ";
    if (why.empty()) continue;
    std::printf("%s: %s\n", name.c_str(), why.c_str());
    ++differences;
  }
  return differences ? 1 : 0;
}
