// Finished replies of heduo-data-server kept for the next request that asks
// the same: the bytes as sent, so that a cached answer costs one copy.
//
// The room counts what the cache really holds: the key and the value as the
// allocator gives them out (each allocation rounded up to glibc's chunk and
// its header), the list and hash nodes, and the hash table's bucket array.
// The least recently asked replies go first when a new one needs room; one
// reply never takes more than an eighth of the room.
#pragma once

#include <cstddef>
#include <list>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

namespace heduo::server {

class ReplyCache {
 public:
  explicit ReplyCache(std::size_t limitBytes = 0);

  // The reply kept for the key, copied into `value`; false when none is.
  bool Find(std::string_view key, std::string& value);
  // Keeps the reply (unless one is kept for the key, or it is too large).
  void Keep(std::string_view key, std::string_view value);

  // The room, in bytes (0: nothing is kept). Replies beyond it go at once.
  void SetLimit(std::size_t bytes);
  std::size_t Limit() const;
  // What the cache holds now, counted as above, and how many replies.
  std::size_t Bytes() const;
  std::size_t Entries() const;

  // The heap bytes an allocation of `size` bytes takes (0 for none).
  static std::size_t HeapBytes(std::size_t size);

 private:
  struct Entry {
    std::string key, value;
    std::size_t bytes = 0;  // of the key, the value and both nodes
  };
  using Order = std::list<Entry>;

  std::size_t BucketBytes() const;
  void EvictTo(std::size_t limit);

  mutable std::mutex mutex_;
  std::size_t limit_ = 0, entryBytes_ = 0;
  Order order_;  // most recently asked first
  std::unordered_map<std::string_view, Order::iterator> index_;  // keys point into order_
};

}  // namespace heduo::server
