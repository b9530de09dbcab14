// The saved-settings store's values: a sequence of writes, deletes and reopenings decoded from the
// input. After each step the store reads back exactly what a plain map of the same steps holds, and
// so does the file after reopening.

#include <unistd.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>

#include "fuzz/fuzz_support.hpp"
#include "platform/prefs/prefs_store.hpp"

namespace {

// Decodes the fuzz bytes into operations. Reads past the end give zero, so a truncated input still
// decodes to a valid sequence.
class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool empty() const { return at_ >= size_; }
  std::uint8_t Byte() { return empty() ? 0 : data_[at_++]; }
  std::uint32_t Word() {
    std::uint32_t w = 0;
    // Most significant byte first: 00 00 01 02 gives 258.
    for (int i = 0; i < 4; ++i) w = (w << 8) | Byte();
    return w;
  }
  std::string Text() {
    // Lengths run from 0 to 23, so a length byte of 25 asks for one character; the text is shorter
    // when the input ends first.
    std::size_t n = Byte() % 24;
    std::string s;
    while (n-- > 0 && !empty()) s.push_back(static_cast<char>(Byte()));
    return s;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

bool Same(const platform::PrefValue& a, const platform::PrefValue& b) {
  if (a.index() != b.index()) return false;
  // Floats are compared by their bits, because == would take -0.0 and 0.0 as the same value and
  // miss a lost sign.
  if (const float* f = std::get_if<float>(&a))
    return std::bit_cast<std::uint32_t>(*f) == std::bit_cast<std::uint32_t>(std::get<float>(b));
  return a == b;
}

// Walks both sides in step, so the store must list its entries in the map's ascending key order as
// well as hold the same values.
void Check(const platform::PrefsStore& store, const std::map<std::string, platform::PrefValue>& model) {
  const auto entries = store.Entries();
  if (entries.size() != model.size()) __builtin_trap();
  auto it = model.begin();
  for (const auto& entry : entries) {
    if (entry.key != it->first || !Same(entry.value, it->second)) __builtin_trap();
    ++it;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzing::Prepare();
  const std::string path = fuzzing::ScratchFolder() + "/prefs.sqlite";
  std::error_code ec;
  // The path is the same for each input of the process, so the database and its side files must go
  // or old entries would break the match with the empty model.
  for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path + suffix, ec);

  Input in(data, size);
  std::map<std::string, platform::PrefValue> model;
  auto store = std::make_unique<platform::PrefsStore>();
  if (!store->Open(path)) __builtin_trap();
  for (int step = 0; step < 64 && !in.empty(); ++step) {
    // Each step reads an operation, then a key, even when the operation ignores the key. Bytes 00
    // 01 61 00 00 00 05 set "a" to the integer 5.
    const std::uint8_t op = in.Byte() % 6;
    std::string key = in.Text();
    switch (op) {
      case 0: {
        const auto v = static_cast<std::int32_t>(in.Word());
        store->SetInt(key, v);
        model.insert_or_assign(key, v);
        break;
      }
      case 1: {
        const float v = std::bit_cast<float>(in.Word());
        store->SetFloat(key, v);
        if (!std::isnan(v)) model.insert_or_assign(key, v);  // NaN is refused, the key keeps its value
        break;
      }
      case 2: {
        std::string v = in.Text();
        store->SetString(key, v);
        model.insert_or_assign(key, v);
        break;
      }
      case 3:
        store->DeleteKey(key);
        model.erase(key);
        break;
      case 4:
        // Clears only when the byte is a multiple of 8; otherwise the step changes nothing.
        if (in.Byte() % 8 == 0) {
          store->DeleteAll();
          model.clear();
        }
        break;
      case 5:
        // The assignment destroys the old store before Open runs, so the file is reopened with no
        // earlier store still holding it.
        store = std::make_unique<platform::PrefsStore>();
        if (!store->Open(path)) __builtin_trap();
        break;
    }
    Check(*store, model);
  }
  store = std::make_unique<platform::PrefsStore>();
  if (!store->Open(path)) __builtin_trap();
  Check(*store, model);
  return 0;
}
