// The state one run of the program shares between its windows, timers and
// worker threads: the names already shown, the family name the generators
// prepend, the subject of the name report and the five element pools.
#pragma once

#include <array>
#include <cstddef>
#include <mutex>
#include <string_view>
#include <unordered_set>

#include "engine/gbk_text.h"

namespace heduo::app {

// A set of texts that only grows. Safe to use from several threads.
class SeenNames {
 public:
  // True when the text was not yet in the set (it is now).
  bool Add(std::string_view text);
  bool Contains(std::string_view text) const;
  std::size_t Size() const;

 private:
  mutable std::mutex mutex_;
  std::unordered_set<GbkText> names_;
};

// One text behind a lock, read and replaced as a whole.
class SharedText {
 public:
  GbkText Get() const;
  void Set(std::string_view text);

 private:
  mutable std::mutex mutex_;
  GbkText text_;
};

// Element indexes of the pools, in the order the radio groups list them.
enum class Element { Metal = 0, Wood, Water, Fire, Earth };
constexpr std::size_t kElementCount = 5;

// The element's name (金, 木, 水, 火, 土) as GBK.
const GbkText& ElementName(Element e);
// The element named by a GBK text, or nothing for any other text.
bool ElementFromName(std::string_view name, Element& out);

// Five append-only texts of characters, one per element. Nothing clears
// them while the program runs. Safe to use from several threads.
class ElementPools {
 public:
  void Append(Element e, std::string_view chars);
  GbkText Text(Element e) const;
  bool Empty(Element e) const;

 private:
  mutable std::mutex mutex_;
  std::array<GbkText, kElementCount> pools_;
};

struct ProcessState {
  SeenNames seenNames;
  SharedText currentSurname;
  SharedText reportSubject;
  ElementPools elementPools;
};

// The state of this run of the program.
ProcessState& TheProcessState();

}  // namespace heduo::app
