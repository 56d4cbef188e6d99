// The kinds of value an option takes. A row of the option table says its
// option's kind and the field of Options it fills; one parser per kind
// reads the value, and the same kind tells the error's "expected ...", the
// bash completion and the web page's checks what the option takes.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "host/cli/options.h"

namespace host {

namespace kinds {

// Given or not, with no value.
struct Flag {
  bool Options::*field = nullptr;
};

// One of a few words, in the order the help and the completion give them.
struct Choice {
  std::vector<std::string> words;
  std::function<void(Options&, size_t)> take;  // the index of the word given
};

// A whole number, or seconds with an optional fraction, from least to most.
struct Number {
  bool decimal = false;
  int64_t least = 0, most = 0;
  std::string unit;  // "KB", "seconds"; may be empty
  std::function<void(Options&, double)> take;
};

// A file the run writes or reads, or a folder: any name but the empty one.
struct Path {
  enum class Of { WrittenFile, ReadFile, Folder };
  Of of = Of::WrittenFile;
  std::string Options::*field = nullptr;
};

// An image of the show, from 1.
struct Image {
  uint32_t Options::*field = nullptr;
};

// N:FILE, an image and the file it is written to, added to those before.
struct ImageFile {
  std::vector<Shot> Options::*field = nullptr;
};

// A time of day, HH:MM:SS.hh.
struct Clock {
  std::optional<vpc::ClockTime> Options::*field = nullptr;
};

// N:KEY,...: key words by image, added to those before.
struct Keys {
  std::vector<ScriptedKey> Options::*field = nullptr;
};

}  // namespace kinds

using OptionKind = std::variant<kinds::Flag, kinds::Choice, kinds::Number, kinds::Path, kinds::Image,
                                kinds::ImageFile, kinds::Clock, kinds::Keys>;

// A choice of words, each standing for a value of the field.
template <typename T>
kinds::Choice ChoiceOf(T Options::*field, std::initializer_list<std::pair<const char*, T>> words) {
  kinds::Choice choice;
  std::vector<T> values;
  for (const auto& [word, value] : words) {
    choice.words.push_back(word);
    values.push_back(value);
  }
  choice.take = [field, values](Options& options, size_t index) { options.*field = values[index]; };
  return choice;
}

template <typename T>
kinds::Number WholeNumber(T Options::*field, int64_t least, int64_t most, std::string unit = "") {
  return {false, least, most, std::move(unit),
          [field](Options& options, double value) { options.*field = static_cast<T>(value); }};
}

inline kinds::Number Seconds(std::optional<double> Options::*field, int64_t least, int64_t most) {
  return {true, least, most, "seconds", [field](Options& options, double value) { options.*field = value; }};
}

// What a good value is, as an error says after "expected": "vga or host",
// "1 to 16", "a file name".
std::string Expected(const OptionKind& kind);

// The value read into options by the kind's parser: "" once options holds
// it, else the error, "bad --name value 'v': expected ...". A flag is set
// by its name alone (the command line refuses a value given to it).
std::string ParseValue(const std::string& name, const OptionKind& kind, const std::string& value,
                       Options& options);

// "a", "a or b", "a, b or c": items listed with `last` before the last one.
std::string Listed(const std::vector<std::string>& items, const std::string& last);

}  // namespace host
