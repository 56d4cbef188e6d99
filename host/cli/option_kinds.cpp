/*
 * Turns an option's text into a field of Options, or into an error that says what was expected.
 * ParseValue visits the kind, which selects the Take overload that checks and stores the value;
 * when that returns false, Expected selects the matching ExpectedOf for the message. A new kind
 * needs an overload of both, or the visits don't compile. A Take that refuses a value leaves
 * options as they were.
 */
#include "host/cli/option_kinds.h"

#include "host/cli/option_values.h"

namespace host {

namespace {

using namespace kinds;

// Each kind's parser: whether the value was good, and then put in options.
bool Take(const Flag& flag, const std::string&, Options& options) {
  options.*flag.field = true;
  return true;
}

bool Take(const Choice& choice, const std::string& value, Options& options) {
  for (size_t i = 0; i < choice.words.size(); ++i) {
    // The whole word must match, case included. Its index is passed on, so words and the values
    // behind take must keep the same order.
    if (choice.words[i] == value) {
      choice.take(options, i);
      return true;
    }
  }
  return false;
}

bool Take(const Number& number, const std::string& value, Options& options) {
  std::optional<double> read;
  if (number.decimal) {
    read = ParseSeconds(value);
  } else if (std::optional<uint64_t> whole = ParseNumber<uint64_t>(value)) {
    // Past the bounds of every option by far when it does not fit a double.
    read = static_cast<double>(*whole);
  }
  // Both bounds are good values: with 1 to 16, 16 is taken and 17 refused. Text that couldn't be
  // read ends here too.
  if (!read || *read < static_cast<double>(number.least) || *read > static_cast<double>(number.most)) {
    return false;
  }
  number.take(options, *read);
  return true;
}

bool Take(const Path& path, const std::string& value, Options& options) {
  if (value.empty()) return false;
  options.*path.field = value;
  return true;
}

bool Take(const Image& image, const std::string& value, Options& options) {
  std::optional<uint32_t> number = ParseNumber<uint32_t>(value);
  if (!number || *number == 0) return false;
  options.*image.field = *number;
  return true;
}

bool Take(const ImageFile& shot, const std::string& value, Options& options) {
  size_t colon = value.find(':');
  std::optional<uint32_t> image;
  if (colon != std::string::npos) image = ParseNumber<uint32_t>(value.substr(0, colon));
  // The first colon splits the value, so a file name may hold others: "12:a:b.png" is image 12 and
  // "a:b.png". Without a colon, image is empty and the test stops before colon + 1 is used; "12:"
  // fails because no name follows.
  if (!image || *image == 0 || colon + 1 >= value.size()) return false;
  (options.*shot.field).push_back({*image, value.substr(colon + 1)});
  return true;
}

bool Take(const Clock& clock, const std::string& value, Options& options) {
  std::optional<vpc::ClockTime> time = vpc::ParseClockTime(value);
  if (!time) return false;
  options.*clock.field = time;
  return true;
}

bool Take(const Keys& keys, const std::string& value, Options& options) {
  std::optional<std::vector<ScriptedKey>> list = ParseKeyList(value);
  if (!list) return false;
  std::vector<ScriptedKey>& given = options.*keys.field;
  // Appended, so a repeated option adds its keys after the earlier ones.
  given.insert(given.end(), list->begin(), list->end());
  return true;
}

// What each kind expects, as its errors have always said it.
std::string ExpectedOf(const Flag&) { return "no value"; }
std::string ExpectedOf(const Choice& choice) { return Listed(choice.words, "or"); }
std::string ExpectedOf(const Number& number) {
  std::string bounds = std::to_string(number.least) + " to " + std::to_string(number.most);
  if (number.unit.empty()) return bounds;
  // Seconds from 0 to 60 read "seconds from 0 to 60"; a whole number in KB reads "0 to 60 (KB)".
  return number.decimal ? number.unit + " from " + bounds : bounds + " (" + number.unit + ")";
}
std::string ExpectedOf(const Path& path) { return path.of == Path::Of::Folder ? "a folder" : "a file name"; }
std::string ExpectedOf(const Image&) { return "an image number of 1 or more"; }
std::string ExpectedOf(const ImageFile&) { return "N:FILE with an image number N of 1 or more"; }
std::string ExpectedOf(const Clock&) { return "HH:MM:SS.hh (24 h)"; }
std::string ExpectedOf(const Keys&) { return "N:KEY,... with KEY 0xSSCC, a key name or break"; }

}  // namespace

std::string Expected(const OptionKind& kind) {
  return std::visit([](const auto& of) { return ExpectedOf(of); }, kind);
}

std::string ParseValue(const std::string& name, const OptionKind& kind, const std::string& value,
                       Options& options) {
  bool good = std::visit([&](const auto& of) { return Take(of, value, options); }, kind);
  return good ? "" : "bad " + name + " value " + Quoted(value) + ": expected " + Expected(kind);
}

std::string Listed(const std::vector<std::string>& items, const std::string& last) {
  std::string text;
  for (size_t i = 0; i < items.size(); ++i) {
    // The test for the first item comes before that for the last, so a single item gets no
    // separator. With three items, the second gets ", " and the third " or ".
    text += (i == 0 ? "" : i + 1 == items.size() ? " " + last + " " : ", ") + items[i];
  }
  return text;
}

}  // namespace host
