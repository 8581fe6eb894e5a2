#pragma once
// The one cache type of the library: entries by key, the least recently used
// forgotten first once the cache holds more entries, or more cost (bytes,
// say), than its limits allow. The process-wide caches of the engine
// (decoded and resampled pictures, text layouts and fonts, parsed templates
// and expressions) are each one of these, keyed by content. Not safe for
// threads by itself: each owner keeps it under its own lock.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace tarvex::common {

struct LruLimits {
    std::size_t max_entries = SIZE_MAX;
    std::size_t max_cost = SIZE_MAX;  //!< the sum of the entries' costs
};

//! `Hash` and `Equal` may be transparent (`is_transparent`): find() and
//! erase() then take any key type they accept, so a key can be looked up
//! from a view of its bytes without a copy.
template <class Key, class Value, class Hash = std::hash<Key>, class Equal = std::equal_to<Key>>
class LruCache {
public:
    explicit LruCache(LruLimits limits) : limits_(limits) {}
    LruCache(const LruCache&) = delete;
    LruCache& operator=(const LruCache&) = delete;

    //! The value kept under `key`, now the most recently used; nullptr when
    //! none is. The pointer stays valid until that entry is forgotten.
    template <class K>
    Value* find(const K& key) {
        const auto it = index_.find(key);
        if (it == index_.end()) return nullptr;
        order_.splice(order_.begin(), order_, it->second);
        return &it->second->value;
    }

    //! Keeps `value` under `key` as the most recently used entry, in place
    //! of an entry of the same key, then forgets the least recently used
    //! entries while the cache is over a limit. The new entry itself stays,
    //! also when it alone is over the cost limit.
    Value& insert(Key key, Value value, std::size_t cost = 1) {
        erase(key);
        order_.push_front(Entry{std::move(key), std::move(value), cost});
        index_.emplace(&order_.front().key, order_.begin());
        cost_ += cost;
        while (order_.size() > 1 && (order_.size() > limits_.max_entries || cost_ > limits_.max_cost))
            forget(std::prev(order_.end()));
        return order_.front().value;
    }

    //! Forgets the entry of `key`; false when there is none.
    template <class K>
    bool erase(const K& key) {
        const auto it = index_.find(key);
        if (it == index_.end()) return false;
        forget(it->second);
        return true;
    }

    void clear() {
        index_.clear();
        order_.clear();
        cost_ = 0;
    }

    std::size_t size() const { return order_.size(); }
    //! The sum of the costs of the entries kept.
    std::size_t cost() const { return cost_; }

    //! Visits the entries from the most to the least recently used, without
    //! changing that order.
    template <class Visit>
    void for_each(Visit visit) const {
        for (const Entry& e : order_) visit(e.key, e.value);
    }

private:
    struct Entry {
        Key key;
        Value value;
        std::size_t cost;
    };
    using Order = std::list<Entry>;

    // The index holds pointers to the keys in the list: each key is stored
    // once (a key may be a whole text or a picture's bytes).
    struct PointerHash : Hash {
        using is_transparent = void;
        std::size_t operator()(const Key* key) const { return Hash::operator()(*key); }
        template <class K>
        std::size_t operator()(const K& key) const {
            return Hash::operator()(key);
        }
    };
    struct PointerEqual : Equal {
        using is_transparent = void;
        static const Key& deref(const Key* key) { return *key; }
        template <class K>
        static const K& deref(const K& key) {
            return key;
        }
        template <class A, class B>
        bool operator()(const A& a, const B& b) const {
            return Equal::operator()(deref(a), deref(b));
        }
    };

    void forget(typename Order::iterator it) {
        cost_ -= it->cost;
        index_.erase(&it->key);
        order_.erase(it);
    }

    LruLimits limits_;
    Order order_;  // most recently used first
    std::unordered_map<const Key*, typename Order::iterator, PointerHash, PointerEqual> index_;
    std::size_t cost_ = 0;
};

//! Hash of text keys (a whole text, a picture's or a template's bytes) that
//! also finds them from a std::string_view, with std::equal_to<>.
struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const noexcept { return std::hash<std::string_view>{}(text); }
};

//! A cache keyed by texts or bytes, found from a view of them without a copy.
template <class Value>
using TextKeyedLru = LruCache<std::string, Value, TextHash, std::equal_to<>>;

}  // namespace tarvex::common
