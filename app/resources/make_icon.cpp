// make_icon SOURCE.xpm OUT.ico OUT.png
//
// Turns the program's icon, kept as a 32 x 32 XPM picture with a palette of
// exactly 16 colours, into the two forms the platforms load: a Windows .ico
// (one 4-bit image with its AND mask) and an indexed 4-bit PNG. The outputs
// are committed next to the source so that no build, native or cross, has to
// run a tool of its own; a test checks that they still match the source.
//
// Only standard C++: the PNG uses stored (uncompressed) deflate blocks, which
// every decoder reads, so no zlib is needed for a 600-byte picture.

#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr int kSize = 32;
constexpr int kColours = 16;

struct Colour {
  std::uint8_t red = 0, green = 0, blue = 0;
  bool transparent = false;
};

struct Picture {
  std::array<Colour, kColours> palette;
  // kSize rows of kSize palette indices, top row first.
  std::array<std::array<std::uint8_t, kSize>, kSize> pixels{};
};

using Bytes = std::vector<std::uint8_t>;

[[noreturn]] void Fail(const std::string& what) { throw std::runtime_error(what); }

// The XPM's C string literals in order, with comments skipped.
std::vector<std::string> StringLiterals(const std::string& text) {
  std::vector<std::string> literals;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text.compare(i, 2, "/*") == 0) {
      const std::size_t end = text.find("*/", i + 2);
      if (end == std::string::npos) Fail("unterminated comment");
      i = end + 1;
    } else if (text[i] == '"') {
      const std::size_t end = text.find('"', i + 1);
      if (end == std::string::npos) Fail("unterminated string");
      std::string literal = text.substr(i + 1, end - i - 1);
      if (literal.find('\\') != std::string::npos)
        Fail("escapes are not used in the icon: " + literal);
      literals.push_back(std::move(literal));
      i = end;
    }
  }
  return literals;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  Fail(std::string("not a hex digit: ") + c);
}

Colour ParseColour(std::string_view value) {
  if (value == "None" || value == "none") return Colour{0, 0, 0, true};
  if (value.size() != 7 || value[0] != '#') Fail("colours are written #RRGGBB or None");
  auto byte = [&](std::size_t at) {
    return static_cast<std::uint8_t>(HexDigit(value[at]) * 16 + HexDigit(value[at + 1]));
  };
  return Colour{byte(1), byte(3), byte(5), false};
}

Picture ParseXpm(const std::string& text) {
  const std::vector<std::string> lines = StringLiterals(text);
  if (lines.empty()) Fail("no XPM values line");
  std::istringstream values(lines[0]);
  int width = 0, height = 0, colours = 0, chars_per_pixel = 0;
  values >> width >> height >> colours >> chars_per_pixel;
  if (!values || width != kSize || height != kSize || colours != kColours || chars_per_pixel != 1)
    Fail("the icon must be \"32 32 16 1\": 32 x 32, 16 colours, one character a pixel");
  if (lines.size() != 1 + kColours + kSize) Fail("expected 16 colour lines and 32 pixel rows");

  Picture picture;
  std::array<int, 256> index_of;
  index_of.fill(-1);
  for (int i = 0; i < kColours; ++i) {
    const std::string& line = lines[1 + i];
    std::istringstream fields(line.substr(1));
    std::string key, value;
    fields >> key >> value;
    if (line.empty() || key != "c" || value.empty())
      Fail("colour lines are \"X c #RRGGBB\": " + line);
    const auto symbol = static_cast<unsigned char>(line[0]);
    if (index_of[symbol] != -1) Fail("colour symbol used twice: " + line);
    index_of[symbol] = i;
    picture.palette[i] = ParseColour(value);
  }
  for (int y = 0; y < kSize; ++y) {
    const std::string& row = lines[1 + kColours + y];
    if (row.size() != kSize) Fail("row " + std::to_string(y) + " is not 32 pixels wide");
    for (int x = 0; x < kSize; ++x) {
      const int index = index_of[static_cast<unsigned char>(row[x])];
      if (index < 0) Fail("row " + std::to_string(y) + " uses a colour not in the palette");
      picture.pixels[y][x] = static_cast<std::uint8_t>(index);
    }
  }
  return picture;
}

void PutLe(Bytes& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

void PutBe32(Bytes& out, std::uint32_t value) {
  for (int i = 3; i >= 0; --i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

Bytes Ico(const Picture& picture) {
  constexpr std::uint32_t kXorBytes = kSize * kSize / 2;  // 4 bits a pixel
  constexpr std::uint32_t kAndBytes = kSize * 4;          // 1 bit a pixel, rows of 4 bytes
  constexpr std::uint32_t kImageBytes = 40 + kColours * 4 + kXorBytes + kAndBytes;
  static_assert(kImageBytes == 744);
  Bytes out;
  // ICONDIR and its one ICONDIRENTRY.
  PutLe(out, 0, 2);
  PutLe(out, 1, 2);  // an icon, not a cursor
  PutLe(out, 1, 2);  // one image
  out.push_back(kSize);
  out.push_back(kSize);
  out.push_back(kColours);
  out.push_back(0);
  PutLe(out, 1, 2);  // planes
  PutLe(out, 4, 2);  // bits a pixel
  PutLe(out, kImageBytes, 4);
  PutLe(out, 6 + 16, 4);  // the image follows the directory
  // BITMAPINFOHEADER; the height counts the XOR and the AND mask together.
  PutLe(out, 40, 4);
  PutLe(out, kSize, 4);
  PutLe(out, 2 * kSize, 4);
  PutLe(out, 1, 2);
  PutLe(out, 4, 2);
  PutLe(out, 0, 4);  // BI_RGB
  PutLe(out, kXorBytes + kAndBytes, 4);
  PutLe(out, 0, 4);
  PutLe(out, 0, 4);
  PutLe(out, 0, 4);  // all 16 palette entries are used
  PutLe(out, 0, 4);
  for (const Colour& c : picture.palette) {
    // A transparent pixel must be black in the XOR image so that the masked
    // background shows through unchanged.
    out.push_back(c.transparent ? 0 : c.blue);
    out.push_back(c.transparent ? 0 : c.green);
    out.push_back(c.transparent ? 0 : c.red);
    out.push_back(0);
  }
  // Bitmaps are stored bottom row first.
  for (int y = kSize - 1; y >= 0; --y)
    for (int x = 0; x < kSize; x += 2)
      out.push_back(
          static_cast<std::uint8_t>(picture.pixels[y][x] << 4 | picture.pixels[y][x + 1]));
  for (int y = kSize - 1; y >= 0; --y) {
    std::uint32_t bits = 0;
    for (int x = 0; x < kSize; ++x)
      if (picture.palette[picture.pixels[y][x]].transparent) bits |= 0x80000000u >> x;
    PutBe32(out, bits);  // the leftmost pixel is the highest bit of the first byte
  }
  if (out.size() != 22 + kImageBytes) Fail("internal: wrong .ico size");
  return out;
}

std::uint32_t Crc32(const Bytes& data, std::size_t from) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (std::size_t i = from; i < data.size(); ++i) {
    crc ^= data[i];
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

void PutChunk(Bytes& out, const char* type, const Bytes& data) {
  PutBe32(out, static_cast<std::uint32_t>(data.size()));
  const std::size_t typed_from = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  PutBe32(out, Crc32(out, typed_from));
}

Bytes Png(const Picture& picture) {
  Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  Bytes header;
  PutBe32(header, kSize);
  PutBe32(header, kSize);
  header.insert(header.end(), {4, 3, 0, 0, 0});  // 4-bit indexed, no interlace
  PutChunk(out, "IHDR", header);

  Bytes palette, alpha;
  int last_transparent = -1;
  for (int i = 0; i < kColours; ++i) {
    const Colour& c = picture.palette[i];
    palette.insert(palette.end(), {c.red, c.green, c.blue});
    alpha.push_back(c.transparent ? 0 : 255);
    if (c.transparent) last_transparent = i;
  }
  PutChunk(out, "PLTE", palette);
  if (last_transparent >= 0) {
    alpha.resize(last_transparent + 1);  // entries past the last one are opaque
    PutChunk(out, "tRNS", alpha);
  }

  Bytes raw;  // each row: filter type 0, then two pixels a byte
  for (const auto& row : picture.pixels) {
    raw.push_back(0);
    for (int x = 0; x < kSize; x += 2)
      raw.push_back(static_cast<std::uint8_t>(row[x] << 4 | row[x + 1]));
  }
  Bytes zlib = {0x78, 0x01, 0x01};  // zlib header, then one final stored block
  PutLe(zlib, static_cast<std::uint32_t>(raw.size()), 2);
  PutLe(zlib, static_cast<std::uint32_t>(~raw.size() & 0xFFFFu), 2);
  zlib.insert(zlib.end(), raw.begin(), raw.end());
  std::uint32_t a = 1, b = 0;  // Adler-32
  for (std::uint8_t byte : raw) {
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  PutBe32(zlib, b << 16 | a);
  PutChunk(out, "IDAT", zlib);
  PutChunk(out, "IEND", {});
  return out;
}

std::string ReadFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) Fail(std::string("cannot read ") + path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const char* path, const Bytes& data) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
  if (!out) Fail(std::string("cannot write ") + path);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: make_icon SOURCE.xpm OUT.ico OUT.png\n");
    return 2;
  }
  try {
    const Picture picture = ParseXpm(ReadFile(argv[1]));
    WriteFile(argv[2], Ico(picture));
    WriteFile(argv[3], Png(picture));
  } catch (const std::exception& error) {
    std::fprintf(stderr, "make_icon: %s: %s\n", argv[1], error.what());
    return 1;
  }
  return 0;
}
