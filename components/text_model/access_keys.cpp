#include "components/text_model/access_keys.h"

#include <set>
#include <string_view>

#include "listing/utf8.h"

namespace text_model {
namespace {

// The code point at the start of bytes, and how many bytes it takes.
char32_t Decode(std::string_view bytes, std::size_t& length) {
  const auto lead = static_cast<unsigned char>(bytes[0]);
  length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  if (length > bytes.size()) length = bytes.size();
  if (length == 1) return lead;
  char32_t c = lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    c = (c << 6) | (static_cast<unsigned char>(bytes[i]) & 0x3F);
  }
  return c;
}

// Letters of the scripts the program's menus are in, one case standing for
// both.
char32_t Folded(char32_t c) {
  if (c >= U'A' && c <= U'Z') return c + 0x20;
  if (c >= U'\u0410' && c <= U'\u042F') return c + 0x20;  // А to Я
  if (c >= U'\u0400' && c <= U'\u040F') return c + 0x50;  // Ѐ to Џ
  if (c >= U'\u00C0' && c <= U'\u00DE' && c != U'\u00D7') return c + 0x20;
  return c;
}

bool IsLetter(char32_t c) {
  const char32_t folded = Folded(c);
  return (folded >= U'a' && folded <= U'z') || (folded >= U'\u00E0' && folded <= U'\u00FE') ||
         (folded >= U'\u0430' && folded <= U'\u045F');
}

// The label before a shortcut's name.
std::string_view Label(std::string_view entry) { return entry.substr(0, entry.find('\t')); }

// The access key an entry names, if any; 0 for none.
char32_t AccessKey(std::string_view entry) {
  const std::string_view label = Label(entry);
  for (std::size_t at = 0; at + 1 < label.size(); ++at) {
    if (label[at] != '&') continue;
    if (label[at + 1] == '&') {
      ++at;  // a shown "&"
      continue;
    }
    std::size_t length = 0;
    return Folded(Decode(label.substr(at + 1), length));
  }
  return 0;
}

}  // namespace

std::vector<std::string> WithAccessKeys(std::vector<std::string> entries) {
  std::set<char32_t> taken;
  for (const std::string& entry : entries) {
    if (const char32_t key = AccessKey(entry)) taken.insert(key);
  }
  for (std::string& entry : entries) {
    if (AccessKey(entry) != 0) continue;
    const std::string_view label = Label(entry);
    for (std::size_t at = 0, length = 0; at < label.size(); at += length) {
      const char32_t c = Decode(label.substr(at), length);
      if (c == U'&') {
        length = 2;  // "&&"
        continue;
      }
      if (!IsLetter(c) || taken.count(Folded(c)) != 0) continue;
      taken.insert(Folded(c));
      std::string marked(label.substr(0, at));
      marked += '&';
      marked.append(std::string_view(entry).substr(at));
      entry = std::move(marked);
      break;
    }
  }
  return entries;
}

}  // namespace text_model
