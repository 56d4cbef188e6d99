// make_font FONT.psf.gz OUT.cpp: turns a Linux console font (PSF 1 or 2,
// 8 x 16, gzip'd) into the 8 x 16 bitmaps of the 256 code page 437
// characters that the text screen shows, found through the font's Unicode
// table. Characters the font lacks are drawn as its replacement glyph.
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// Code page 437 in Unicode; 0 stands for a blank cell.
const uint16_t Cp437[256] = {
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640,
    0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8, 0x2191, 0x2193,
    0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC, 0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026,
    0x0027, 0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F, 0x0030, 0x0031, 0x0032, 0x0033,
    0x0034, 0x0035, 0x0036, 0x0037, 0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F, 0x0040,
    0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047, 0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D,
    0x004E, 0x004F, 0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057, 0x0058, 0x0059, 0x005A,
    0x005B, 0x005C, 0x005D, 0x005E, 0x005F, 0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F, 0x0070, 0x0071, 0x0072, 0x0073, 0x0074,
    0x0075, 0x0076, 0x0077, 0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302, 0x00C7, 0x00FC,
    0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4,
    0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00A2,
    0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF,
    0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561,
    0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C,
    0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584,
    0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398,
    0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7,
    0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// Each glyph is 16 bytes, one per row, and byCodePoint holds an index into glyphs; several code
// points may lead to the same glyph.
struct Font {
  std::vector<std::vector<uint8_t>> glyphs;
  std::map<uint32_t, size_t> byCodePoint;
};

// Reads four bytes, lowest first, so 72 B5 4A 86 gives 0x864AB572. The casts through uint8_t keep
// a signed char from spreading its sign bit into the higher bytes. The caller makes sure that at +
// 3 is inside d.
uint32_t Le32(const std::string& d, size_t at) {
  return uint32_t(uint8_t(d[at])) | uint32_t(uint8_t(d[at + 1])) << 8 | uint32_t(uint8_t(d[at + 2])) << 16 |
         uint32_t(uint8_t(d[at + 3])) << 24;
}

// Decodes one UTF-8 sequence at d[at], moving at past it.
uint32_t Utf8(const std::string& d, size_t& at) {
  uint8_t c = uint8_t(d[at++]);
  // The lead byte tells how many continuation bytes follow: E2 98 BA has two, so the mask 0x3F >>
  // 2 keeps 0x2, and adding six bits from each of the others gives 0x98 and then 0x263A. A
  // sequence cut short by the end of d ends early.
  int more = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
  uint32_t cp = more == 0 ? c : c & (0x3F >> more);
  while (more-- > 0 && at < d.size()) cp = cp << 6 | (uint8_t(d[at++]) & 0x3F);
  return cp;
}

bool Parse(const std::string& d, Font& font, std::string& error) {
  if (d.size() > 4 && uint8_t(d[0]) == 0x36 && uint8_t(d[1]) == 0x04) {  // PSF 1
    size_t count = (uint8_t(d[2]) & 1) ? 512 : 256;
    size_t height = uint8_t(d[3]);
    // In this format the width is 8 by definition, so the height is also the bytes per glyph. With
    // 256 glyphs the file must hold at least 4 + 4096 bytes, which keeps the copies below inside
    // d.
    if (height != 16 || d.size() < 4 + count * 16) return error = "not an 8 x 16 font", false;
    for (size_t g = 0; g < count; ++g)
      font.glyphs.emplace_back(d.begin() + 4 + g * 16, d.begin() + 4 + g * 16 + 16);
    size_t at = 4 + count * 16;
    if (uint8_t(d[2]) & 2) {
      // Each glyph has a list of 16-bit code points ended by 0xFFFF, in glyph order. Testing at +
      // 1 keeps half a pair at the end of the data from being read.
      for (size_t g = 0; g < count && at + 1 < d.size(); ++g) {
        while (at + 1 < d.size()) {
          uint16_t u = uint16_t(uint8_t(d[at]) | uint8_t(d[at + 1]) << 8);
          at += 2;
          if (u == 0xFFFF) break;
          // emplace leaves an existing entry alone, so a code point listed twice keeps its first
          // glyph.
          if (u != 0xFFFE) font.byCodePoint.emplace(u, g);
        }
      }
    }
    return true;
  }
  if (d.size() > 32 && Le32(d, 0) == 0x864AB572) {  // PSF 2
    size_t header = Le32(d, 8), flags = Le32(d, 12), count = Le32(d, 16), bytes = Le32(d, 20);
    size_t height = Le32(d, 24), width = Le32(d, 28);
    if (width != 8 || height != 16 || bytes != 16) return error = "not an 8 x 16 font", false;
    for (size_t g = 0; g < count; ++g) {
      font.glyphs.emplace_back(d.begin() + header + g * 16, d.begin() + header + g * 16 + 16);
    }
    size_t at = header + count * bytes;
    for (size_t g = 0; (flags & 1) && g < count && at < d.size(); ++g) {
      // 0xFF and 0xFE never occur in UTF-8, so they can end a glyph's list and start its
      // multi-character sequences, which stand for no single code point and so have no place in
      // the map.
      while (at < d.size() && uint8_t(d[at]) != 0xFF) {
        if (uint8_t(d[at]) == 0xFE) {  // a sequence follows: skip it
          while (at < d.size() && uint8_t(d[at]) != 0xFF) ++at;
          break;
        }
        font.byCodePoint.emplace(Utf8(d, at), g);
      }
      // Steps over the 0xFF, so that the next round starts at the next glyph's list.
      ++at;
    }
    return true;
  }
  error = "not a PSF font";
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_font FONT.psf.gz OUT.cpp\n");
    return 2;
  }
  // gzopen also reads a file that is not compressed, so a plain PSF font works too.
  gzFile in = gzopen(argv[1], "rb");
  if (in == nullptr) {
    std::fprintf(stderr, "make_font: cannot read %s\n", argv[1]);
    return 1;
  }
  std::string data;
  char buffer[4096];
  for (int n; (n = gzread(in, buffer, sizeof buffer)) > 0;) data.append(buffer, size_t(n));
  gzclose(in);
  Font font;
  std::string error;
  if (!Parse(data, font, error)) {
    std::fprintf(stderr, "make_font: %s: %s\n", argv[1], error.c_str());
    return 1;
  }
  // The pointer leads into font.glyphs, which no longer grows here, so it stays valid; nullptr
  // means the font does not map the code point.
  auto glyphOf = [&font](uint32_t cp) -> const std::vector<uint8_t>* {
    auto found = font.byCodePoint.find(cp);
    return found == font.byCodePoint.end() ? nullptr : &font.glyphs[found->second];
  };
  // U+FFFD is preferred, then the question mark; with neither, missing characters come out blank.
  const std::vector<uint8_t>* replacement = glyphOf(0xFFFD) ? glyphOf(0xFFFD) : glyphOf('?');
  static const std::vector<uint8_t> blank(16, 0);
  std::string out = "// Made at build time by tools/make_font from ";
  out += argv[1];
  out +=
      ".\n#include \"host/picture/vga_font.h\"\n\nnamespace host {\n\nconst uint8_t VgaFont[256][16] = {\n";
  for (int c = 0; c < 256; ++c) {
    const std::vector<uint8_t>* g = Cp437[c] == 0 ? &blank : glyphOf(Cp437[c]);
    if (g == nullptr) g = replacement ? replacement : &blank;
    out += "    {";
    for (int row = 0; row < 16; ++row) out += std::to_string((*g)[row]) + (row < 15 ? "," : "");
    out += "},\n";
  }
  out += "};\n\n}  // namespace host\n";
  std::string temporary = std::string(argv[2]) + ".tmp";
  std::FILE* file = std::fopen(temporary.c_str(), "wb");
  // The conditions run in order: fclose is checked because buffered bytes may fail to reach the
  // disk only then, and the rename comes last, so OUT.cpp is replaced only by a completely written
  // file.
  if (file == nullptr || std::fputs(out.c_str(), file) < 0 || std::fclose(file) != 0 ||
      std::rename(temporary.c_str(), argv[2]) != 0) {
    std::fprintf(stderr, "make_font: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
