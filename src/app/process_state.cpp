#include "app/process_state.h"

namespace heduo::app {

bool SeenNames::Add(std::string_view text) {
  std::lock_guard lock(mutex_);
  return names_.emplace(text).second;
}

bool SeenNames::Contains(std::string_view text) const {
  std::lock_guard lock(mutex_);
  return names_.count(GbkText(text)) != 0;
}

std::size_t SeenNames::Size() const {
  std::lock_guard lock(mutex_);
  return names_.size();
}

GbkText SharedText::Get() const {
  std::lock_guard lock(mutex_);
  return text_;
}

void SharedText::Set(std::string_view text) {
  std::lock_guard lock(mutex_);
  text_.assign(text);
}

const GbkText& ElementName(Element e) {
  static const std::array<GbkText, kElementCount> names = {gbk::lit("金"), gbk::lit("木"), gbk::lit("水"),
                                                            gbk::lit("火"), gbk::lit("土")};
  return names[static_cast<std::size_t>(e)];
}

bool ElementFromName(std::string_view name, Element& out) {
  for (std::size_t i = 0; i < kElementCount; ++i) {
    if (ElementName(static_cast<Element>(i)) == name) {
      out = static_cast<Element>(i);
      return true;
    }
  }
  return false;
}

void ElementPools::Append(Element e, std::string_view chars) {
  std::lock_guard lock(mutex_);
  pools_[static_cast<std::size_t>(e)].append(chars);
}

GbkText ElementPools::Text(Element e) const {
  std::lock_guard lock(mutex_);
  return pools_[static_cast<std::size_t>(e)];
}

bool ElementPools::Empty(Element e) const {
  std::lock_guard lock(mutex_);
  return pools_[static_cast<std::size_t>(e)].empty();
}

ProcessState& TheProcessState() {
  static ProcessState state;
  return state;
}

}  // namespace heduo::app
