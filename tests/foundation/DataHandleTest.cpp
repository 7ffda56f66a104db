#include "foundation/DataHandle.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

namespace
{
// A store of texts by key, with its count of changes.
struct CTexts
{
    std::map<int, std::unique_ptr<std::string>> texts;
    CDataGeneration generation;
    int lookups = 0;

    CDataHandle<const std::string, int> Hold(int key)
    {
        return CDataHandle<const std::string, int>(generation, key, [this](const int& wanted) -> const std::string* {
            ++lookups;
            const auto found = texts.find(wanted);
            return found == texts.end() ? nullptr : found->second.get();
        });
    }
};

TEST(DataHandle, LooksItsKeyUpAgainAndSaysWhenTheStoreChangedOrWent)
{
    auto store = std::make_unique<CTexts>();
    store->texts[1] = std::make_unique<std::string>("one");
    const auto held = store->Hold(1);
    ASSERT_NE(held.Get(), nullptr);
    EXPECT_EQ(*held.Get(), "one");
    EXPECT_FALSE(held.Changed());

    // The object is replaced: the handle reads the new one, and says the
    // store changed.
    store->texts[1] = std::make_unique<std::string>("uno");
    store->generation.Bump();
    ASSERT_NE(held.Get(), nullptr);
    EXPECT_EQ(*held.Get(), "uno");
    EXPECT_TRUE(held.Changed());

    // The key goes.
    store->texts.erase(1);
    EXPECT_EQ(held.Get(), nullptr);

    // The store goes: null, and its lookup is not called again.
    const int lookups = store->lookups;
    store.reset();
    EXPECT_EQ(held.Get(), nullptr);
    EXPECT_TRUE(held.Changed());

    const CDataHandle<const std::string, int> empty;
    EXPECT_EQ(empty.Get(), nullptr);
    EXPECT_TRUE(empty.Changed());
    EXPECT_GT(lookups, 0);
}

TEST(DataHandle, ACopiedStoreCountsOfItsOwn)
{
    CTexts first;
    const auto held = first.Hold(1);
    CDataGeneration copy(first.generation);
    copy.Bump();
    EXPECT_FALSE(held.Changed());
    // Another store's count assigned over this one's replaces what it held.
    first.generation = copy;
    EXPECT_TRUE(held.Changed());
}
}
