/*
 * Checks what ProgressStore and PrefKeys read from an empty preference store, and how progress
 * values are written back to it. SetUp gives each test its own folder and store and empties the
 * two static lists, so nothing carries over. The tests write through ProgressStore and then read
 * the raw keys with PlayerPrefs, which pins down the stored layout of a list: a count key and one
 * numbered key per entry.
 */
#include "settings/ProgressStore.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <unistd.h>

#include "Harness.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/prefs/PreferenceStore.h"
#include "settings/PrefKeys.h"

namespace {

namespace fs = std::filesystem;

// An engine with a preference store in a fresh folder, as on a first install.
class FreshInstall : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps simultaneous runs apart, and the test name keeps the tests of one
        // run apart.
        folder_ = fs::temp_directory_path() /
                  ("mc-prefscript-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids are reused, so a folder from an interrupted run may still be there. It has
        // to go before the store is created on it.
        fs::remove_all(folder_);
        store_ = &harness_.engine().AddService<engine::PreferenceStore>(folder_.string());
        // Static lists outlive the fixture; without this, entries added by one test would show up
        // in the next one of the same process.
        ProgressStore::furnitureIndex.clear();
        ProgressStore::taskIndex.clear();
    }
    void TearDown() override { fs::remove_all(folder_); }

    testing_support::Harness harness_;
    fs::path folder_;
    engine::PreferenceStore* store_ = nullptr;
};

TEST_F(FreshInstall, EveryIntegerKeyReadsItsDefault) {
    struct Case {
        PrefKeys::IntKey key;
        const char* name;
        int expected;
    };
    // Key strings are compared letter for letter, including the small first letter of tutorialDone
    // and the spelling Heptics, because a saved value is found again only under the same string.
    // The music, sound and haptics entries default to 1, the others to 0.
    const Case cases[] = {
        {PrefKeys::PrivacyPolicy, "PrivacyPolicy", 0},
        {PrefKeys::FirstPlay, "FirstPlay", 0},
        {PrefKeys::Music, "Music", 1},
        {PrefKeys::Sound, "Sound", 1},
        {PrefKeys::Haptics, "Haptics", 1},
        {PrefKeys::TutorialDone, "tutorialDone", 0},
        {PrefKeys::TutorialPlayed, "TutorialPlayed", 0},
        {PrefKeys::Level, "Level", 0},
        {PrefKeys::UnlockedPlots, "UnlockedPlots", 0},
        {PrefKeys::Rewards, "Rewards", 0},
        {PrefKeys::Task, "Task", 0},
        {PrefKeys::Tutorial, "Tutorial", 0},
        {PrefKeys::Coins, "Coins", 0},
        {PrefKeys::CurrentRoom, "CurrentRoom", 0},
        {PrefKeys::ProgressHaptics, "Heptics", 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(std::string(c.key.name), c.name);
        EXPECT_EQ(PrefKeys::Get(c.key), c.expected) << c.name;
    }
    EXPECT_EQ(ProgressStore::Haptics(), 1);
    EXPECT_EQ(ProgressStore::Level(), 0);
    EXPECT_EQ(ProgressStore::Coins(), 0);
    EXPECT_FLOAT_EQ(ProgressStore::Music(), 1.0f);
    EXPECT_FLOAT_EQ(ProgressStore::Sound(), 1.0f);
    EXPECT_EQ(PrefKeys::Get(PrefKeys::PrivacyPolicyLink), PrefKeys::kBuiltInPrivacyPolicyAddress);
    EXPECT_EQ(PrefKeys::Get(PrefKeys::RateUsLink), "");
    // With no count stored, loading has to leave both lists empty.
    ProgressStore::LoadData();
    EXPECT_TRUE(ProgressStore::furnitureIndex.empty());
    EXPECT_TRUE(ProgressStore::taskIndex.empty());
}

TEST_F(FreshInstall, ValueWritesWaitForTheNextSaveAndKeepTheAudioIntegersApart) {
    ProgressStore::SetCoins(40);
    ProgressStore::SetCurrentRoom(3);
    ProgressStore::SetMusic(0.25f);
    // The setters take effect in memory at once, so the reads below see the new values while the
    // store still reports unsaved work.
    EXPECT_TRUE(store_->hasUnsavedChanges());
    EXPECT_EQ(engine::PlayerPrefs::GetInt("Coins"), 40);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("CurrentRoom"), 3);
    EXPECT_FLOAT_EQ(ProgressStore::Music(), 0.25f);
    // The settings toggle's integer under the same name is untouched.
    EXPECT_EQ(PrefKeys::Get(PrefKeys::Music), 1);
}

// Saving writes the count and the current entries and erases nothing. Five entries followed by
// three leave index0 to index2 as 7, 8, 9 with the old 13 and 14 behind them; the stored count of
// 3 keeps LoadData from reading those.
TEST_F(FreshInstall, ShorterListLeavesOldEntriesButLoadsOnlyItsOwn) {
    ProgressStore::furnitureIndex = {10, 11, 12, 13, 14};
    ProgressStore::SaveData();
    ProgressStore::furnitureIndex = {7, 8, 9};
    ProgressStore::SaveData();
    EXPECT_FALSE(store_->hasUnsavedChanges());  // list saves are flushed

    EXPECT_EQ(engine::PlayerPrefs::GetInt("indexCount"), 3);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("index0"), 7);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("index2"), 9);
    // The fallback of -1 tells a leftover entry from a missing one: an erased index3 would read
    // -1, not 13.
    EXPECT_EQ(engine::PlayerPrefs::GetInt("index3", -1), 13);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("index4", -1), 14);

    // The differing list in memory shows that loading replaces the contents; if it appended, 99
    // would still be in front.
    ProgressStore::furnitureIndex = {99};
    ProgressStore::LoadData();
    EXPECT_EQ(ProgressStore::furnitureIndex, (std::vector<std::int32_t>{7, 8, 9}));
}

TEST_F(FreshInstall, AddingKeepsDuplicatesInOrderInBothLists) {
    // Each add call also saves, which is why nothing is unsaved below although SaveData is never
    // called here.
    ProgressStore::AddFurniture(5);
    ProgressStore::AddFurniture(5);
    ProgressStore::AddTask(2);
    ProgressStore::AddTask(12);
    EXPECT_FALSE(store_->hasUnsavedChanges());
    EXPECT_EQ(engine::PlayerPrefs::GetInt("indexCount"), 2);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("index0"), 5);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("index1"), 5);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("indexTask"), 2);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("task1"), 12);

    // Only the lists in memory are emptied, so whatever comes back must have been read from the
    // stored keys.
    ProgressStore::furnitureIndex.clear();
    ProgressStore::taskIndex.clear();
    ProgressStore::LoadData();  // also rebuilds the task list
    EXPECT_EQ(ProgressStore::furnitureIndex, (std::vector<std::int32_t>{5, 5}));
    EXPECT_EQ(ProgressStore::taskIndex, (std::vector<std::int32_t>{2, 12}));
}

TEST_F(FreshInstall, ListEntriesBeyondTenAreNumberedInDecimal) {
    // Each value is 100 plus its position, so a mixed-up slot would show. A key built from a
    // single digit character would go wrong from position 10 on.
    for (int i = 0; i < 12; ++i) ProgressStore::furnitureIndex.push_back(100 + i);
    ProgressStore::SaveData();
    EXPECT_EQ(engine::PlayerPrefs::GetInt("index10"), 110);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("index11"), 111);
}

}  // namespace
