/*
 * Walks through the bytes of one read and appends a BIOS key word for each key it recognises. A
 * single byte goes through Plain, which works out the key and modifiers that would have typed it;
 * an escape sequence is cut out whole, stripped of its modifiers and looked up by Named. Both ways
 * end in BiosKeyWord, so the scan codes are kept in one place.
 */
#include "host/keys/terminal_keys.h"

#include <cctype>
#include <map>

#include "host/keys/bios_keys.h"

namespace host {

namespace {

std::optional<uint16_t> Plain(unsigned char c) {
  KeyPress p{Key::Space};
  // Enter, Backspace and Tab must be tested before the control letters, because their bytes also
  // lie in 1 to 26: 09h would otherwise become Ctrl+I.
  if (c == '\r' || c == '\n') {
    p.key = Key::Enter;
  } else if (c == 0x7F || c == 0x08) {
    p.key = Key::Backspace;
  } else if (c == '\t') {
    p.key = Key::Tab;
  } else if (c == ' ') {
    p.key = Key::Space;
  } else if (std::islower(c)) {
    p.key = Key::Letter, p.character = static_cast<char>(c);
  } else if (std::isupper(c)) {
    // BiosKeyWord takes lower-case letters only, so 'A' becomes 'a' with shift, and the word
    // 1E41h.
    p.key = Key::Letter, p.character = static_cast<char>(std::tolower(c)), p.shift = true;
  } else if (c >= 1 && c <= 26) {
    p.key = Key::Letter, p.character = static_cast<char>('a' + c - 1), p.control = true;
  } else if (std::isdigit(c)) {
    p.key = Key::Digit, p.character = static_cast<char>(c);
  } else {
    static const std::string shiftedDigits = ")!@#$%^&*(";
    // This string and the next run in parallel: a shifted symbol's position gives the key it is
    // on. '?' is at 10, where the plain string has '/', so the word is 353Fh.
    static const std::string plainSymbols = "-=[];'`\\,./";
    static const std::string shiftedSymbols = "_+{}:\"~|<>?";
    if (size_t at = shiftedDigits.find(static_cast<char>(c)); at != std::string::npos) {
      // The position in the string is the digit itself: '#' is at 3, so it is Shift+3, word 0423h.
      p.key = Key::Digit, p.character = static_cast<char>('0' + at), p.shift = true;
    } else if (size_t plain = plainSymbols.find(static_cast<char>(c)); plain != std::string::npos) {
      p.key = Key::Symbol, p.character = static_cast<char>(c);
    } else if (size_t shifted = shiftedSymbols.find(static_cast<char>(c)); shifted != std::string::npos) {
      p.key = Key::Symbol, p.character = plainSymbols[shifted], p.shift = true;
    } else {
      return std::nullopt;
    }
  }
  return BiosKeyWord(p);
}

// The final byte (and number) of an escape sequence to the key it names.
std::optional<Key> Named(const std::string& body, int& function) {
  // Terminals differ in what they send for the same key, so several sequences lead to one key.
  static const std::map<std::string, Key> keys = {
      {"[A", Key::Up},      {"[B", Key::Down},    {"[C", Key::Right},   {"[D", Key::Left},
      {"OA", Key::Up},      {"OB", Key::Down},    {"OC", Key::Right},   {"OD", Key::Left},
      {"[H", Key::Home},    {"[F", Key::End},     {"OH", Key::Home},    {"OF", Key::End},
      {"[1~", Key::Home},   {"[4~", Key::End},    {"[7~", Key::Home},   {"[8~", Key::End},
      {"[2~", Key::Insert}, {"[3~", Key::Delete}, {"[5~", Key::PageUp}, {"[6~", Key::PageDown},
  };
  static const std::map<std::string, int> functions = {
      {"OP", 1},   {"OQ", 2},   {"OR", 3},   {"OS", 4},   {"[11~", 1}, {"[12~", 2}, {"[13~", 3},
      {"[14~", 4}, {"[15~", 5}, {"[17~", 6}, {"[18~", 7}, {"[19~", 8}, {"[20~", 9}, {"[21~", 10},
      {"[[A", 1},  {"[[B", 2},  {"[[C", 3},  {"[[D", 4},  {"[[E", 5},
  };
  if (auto k = keys.find(body); k != keys.end()) return k->second;
  if (auto f = functions.find(body); f != functions.end()) {
    // Set for function keys only; for other keys the caller's value stays.
    function = f->second;
    return Key::Function;
  }
  return std::nullopt;
}

}  // namespace

DecodedKeys DecodeTerminalKeys(const std::string& bytes) {
  DecodedKeys out;
  for (size_t i = 0; i < bytes.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(bytes[i]);
    if (c == 0x03) {
      // The break is a flag and adds no word; the bytes after it are still decoded.
      out.breakPressed = true;
      continue;
    }
    if (c != 0x1B) {
      if (auto word = Plain(c)) out.words.push_back(*word);
      continue;
    }
    // Only the escape byte is used up here, so a byte that follows it is decoded as a key of its
    // own: ESC x gives Escape, then x.
    if (i + 1 >= bytes.size() || (bytes[i + 1] != '[' && bytes[i + 1] != 'O')) {
      out.words.push_back(0x011B);  // Escape on its own
      continue;
    }
    // ESC [ or ESC O, parameters, then a final byte.
    size_t end = i + 2;
    if (end < bytes.size() && bytes[i + 1] == '[' && bytes[end] == '[')
      ++end;  // the Linux console's F1 to F5
    while (end < bytes.size() && (std::isdigit(static_cast<unsigned char>(bytes[end])) || bytes[end] == ';'))
      ++end;
    // The read ended before the final byte, so the sequence gives no word.
    if (end >= bytes.size()) break;
    std::string body = bytes.substr(i + 1, end - i);
    // Modifiers (ESC [ 1 ; 5 A) are dropped: the key itself counts.
    if (size_t semicolon = body.find(';'); semicolon != std::string::npos) {
      std::string number = body.substr(1, semicolon - 1);
      // Leaves the introducer, the first number and the final byte. A number of 1 is dropped, as
      // it only holds the place before the modifier: "[1;5A" becomes "[A", while "[3;5~" becomes
      // "[3~".
      body = body.substr(0, 1) + (number == "1" ? "" : number) + body.back();
    }
    int function = 0;
    if (auto key = Named(body, function)) {
      KeyPress p{*key};
      p.number = function;
      if (auto word = BiosKeyWord(p)) out.words.push_back(*word);
    }
    // Moves to the final byte, and the loop steps past it. This is done for unknown sequences too,
    // so that their bytes are not taken for typed keys.
    i = end;
  }
  return out;
}

}  // namespace host
