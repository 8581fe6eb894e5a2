#include "common/lru_cache.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace tarvex::common {
namespace {

using Cache = TextKeyedLru<int>;

// The keys from the most to the least recently used.
std::vector<std::string> keys(const Cache& cache) {
    std::vector<std::string> out;
    cache.for_each([&](const std::string& key, int) { out.push_back(key); });
    return out;
}

using Keys = std::vector<std::string>;

TEST(LruCache, ForgetsTheLeastRecentlyUsedBeyondItsCount) {
    Cache cache({.max_entries = 3});
    cache.insert("a", 1);
    cache.insert("b", 2);
    cache.insert("c", 3);
    ASSERT_NE(cache.find("a"), nullptr);  // a is now the most recent
    cache.insert("d", 4);
    EXPECT_EQ(keys(cache), (Keys{"d", "a", "c"}));
    EXPECT_EQ(cache.find("b"), nullptr);
    EXPECT_EQ(*cache.find("c"), 3);
    cache.insert("e", 5);
    EXPECT_EQ(keys(cache), (Keys{"e", "c", "d"}));
    EXPECT_EQ(cache.size(), 3u);
}

TEST(LruCache, ForgetsByCostAndKeepsTheNewestEvenWhenItAloneIsOver) {
    Cache cache({.max_cost = 100});
    cache.insert("a", 1, 40);
    cache.insert("b", 2, 40);
    cache.insert("c", 3, 30);  // 110: a goes
    EXPECT_EQ(keys(cache), (Keys{"c", "b"}));
    EXPECT_EQ(cache.cost(), 70u);
    cache.insert("huge", 4, 500);
    EXPECT_EQ(keys(cache), (Keys{"huge"}));
    EXPECT_EQ(cache.cost(), 500u);
    cache.insert("d", 5, 10);  // the huge one goes for the next
    EXPECT_EQ(keys(cache), (Keys{"d"}));
    EXPECT_EQ(cache.cost(), 10u);
}

TEST(LruCache, AnUpdateReplacesTheEntryItsCostAndItsPlace) {
    Cache cache({.max_entries = 3, .max_cost = 100});
    cache.insert("a", 1, 10);
    cache.insert("b", 2, 20);
    cache.insert("a", 7, 50);
    EXPECT_EQ(keys(cache), (Keys{"a", "b"}));
    EXPECT_EQ(*cache.find("a"), 7);
    EXPECT_EQ(cache.cost(), 70u);
    EXPECT_TRUE(cache.erase("b"));
    EXPECT_FALSE(cache.erase("b"));
    EXPECT_EQ(cache.cost(), 50u);
    cache.clear();
    EXPECT_EQ(cache.size(), 0u);
    EXPECT_EQ(cache.cost(), 0u);
    EXPECT_EQ(cache.find("a"), nullptr);
}

TEST(LruCache, ValuesStayInPlaceUntilForgottenAndAreFreedThen) {
    auto counter = std::make_shared<int>(0);
    TextKeyedLru<std::shared_ptr<int>> cache({.max_entries = 2});
    cache.insert("a", counter);
    std::shared_ptr<int>* a = cache.find("a");
    cache.insert("b", counter);
    EXPECT_EQ(a, cache.find("a"));
    EXPECT_EQ(counter.use_count(), 3);
    cache.insert("c", counter);  // b goes: a was used after it
    EXPECT_EQ(counter.use_count(), 3);
    EXPECT_EQ(cache.find("b"), nullptr);
    cache.insert("a", nullptr);
    EXPECT_EQ(counter.use_count(), 2);
    cache.clear();
    EXPECT_EQ(counter.use_count(), 1);
}

// Keys found from a view of their bytes: a key of a megabyte is looked up
// without a copy, and bytes that differ anywhere are another key.
TEST(LruCache, TextKeysAreFoundFromViewsByTheirWholeContent) {
    Cache cache({.max_entries = 8});
    std::string big(1 << 20, 'x');
    cache.insert(big, 1);
    std::string other = big;
    other[big.size() / 2] = 'y';
    cache.insert(other, 2);
    EXPECT_EQ(*cache.find(std::string_view(big)), 1);
    EXPECT_EQ(*cache.find(std::string_view(other)), 2);
    EXPECT_EQ(cache.find(std::string_view(big).substr(1)), nullptr);
    const std::string with_nul("a\0b", 3);
    cache.insert(with_nul, 3);
    EXPECT_EQ(cache.find(std::string_view("a")), nullptr);
    EXPECT_EQ(*cache.find(std::string_view(with_nul)), 3);
}

}  // namespace
}  // namespace tarvex::common
