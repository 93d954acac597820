#include "server/reply_cache.h"

#include <algorithm>

namespace heduo::server {
namespace {

// glibc's malloc: a chunk holds the size asked for plus an 8-byte header,
// rounded up to 16 bytes, and is at least 32 bytes.
constexpr std::size_t kChunkHeader = 8, kChunkAlign = 16, kMinChunk = 32;

// The heap allocation behind a string of this capacity (none when it fits
// the string's own buffer).
std::size_t StringHeapBytes(const std::string& s) {
  return s.capacity() < sizeof(std::string) / 2 ? 0 : ReplyCache::HeapBytes(s.capacity() + 1);
}

// A node of std::list: two links and the entry; of the hash table: a link,
// the key and the iterator, and the cached hash.
constexpr std::size_t kListNode = 2 * sizeof(void*) + sizeof(std::string) * 2 + sizeof(std::size_t);
constexpr std::size_t kHashNode = sizeof(void*) + sizeof(std::string_view) + sizeof(void*) + sizeof(std::size_t);

}  // namespace

std::size_t ReplyCache::HeapBytes(std::size_t size) {
  if (size == 0) return 0;
  return std::max(kMinChunk, (size + kChunkHeader + kChunkAlign - 1) / kChunkAlign * kChunkAlign);
}

ReplyCache::ReplyCache(std::size_t limitBytes) : limit_(limitBytes) {}

std::size_t ReplyCache::BucketBytes() const {
  // A table of one bucket uses the table's own single bucket, no heap.
  return index_.bucket_count() > 1 ? HeapBytes(index_.bucket_count() * sizeof(void*)) : 0;
}

bool ReplyCache::Find(std::string_view key, std::string& value) {
  std::lock_guard lock(mutex_);
  const auto found = index_.find(key);
  if (found == index_.end()) return false;
  order_.splice(order_.begin(), order_, found->second);
  value = found->second->value;
  return true;
}

void ReplyCache::Keep(std::string_view key, std::string_view value) {
  std::lock_guard lock(mutex_);
  if (limit_ == 0 || index_.count(key)) return;
  Entry entry{std::string(key), std::string(value), 0};
  entry.value.shrink_to_fit();
  entry.bytes = StringHeapBytes(entry.key) + StringHeapBytes(entry.value) + HeapBytes(kListNode) + HeapBytes(kHashNode);
  if (entry.bytes > limit_ / 8) return;
  EvictTo(limit_ - std::min(limit_, entry.bytes + BucketBytes()));
  order_.push_front(std::move(entry));
  index_.emplace(order_.front().key, order_.begin());
  entryBytes_ += order_.front().bytes;
  // The table may have grown its bucket array.
  EvictTo(limit_ - std::min(limit_, BucketBytes()));
}

void ReplyCache::EvictTo(std::size_t limit) {
  while (!order_.empty() && entryBytes_ > limit) {
    entryBytes_ -= order_.back().bytes;
    index_.erase(order_.back().key);
    order_.pop_back();
  }
}

void ReplyCache::SetLimit(std::size_t bytes) {
  std::lock_guard lock(mutex_);
  limit_ = bytes;
  if (limit_ == 0) {
    order_.clear();
    decltype(index_)().swap(index_);  // its bucket array too
    entryBytes_ = 0;
    return;
  }
  EvictTo(limit_ - std::min(limit_, BucketBytes()));
}

std::size_t ReplyCache::Limit() const {
  std::lock_guard lock(mutex_);
  return limit_;
}

std::size_t ReplyCache::Bytes() const {
  std::lock_guard lock(mutex_);
  return entryBytes_ + BucketBytes();
}

std::size_t ReplyCache::Entries() const {
  std::lock_guard lock(mutex_);
  return order_.size();
}

}  // namespace heduo::server
