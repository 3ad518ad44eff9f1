/*
 * Keeps game progress in the preference store in two ways. Single values go straight to and from
 * their key on each call, with no copy in memory and no range check, and their writes wait for a
 * later flush. The two lists live in memory: they are loaded first, then the Add methods append an
 * entry, rewrite the whole list and flush.
 */
#include "settings/ProgressStore.h"

#include "settings/PrefKeys.h"

namespace {

// Stored list format: the length under the count key, then entry n under prefix + n. Entries
// past the length from an earlier, longer list stay in the store; the count governs reads.
void SaveList(const std::vector<std::int32_t>& list, const PrefKeys::ListKeys& keys) {
    // For a furniture list of 7 and 4 this writes indexCount 2, index0 7 and index1 4.
    engine::PlayerPrefs::SetInt(keys.count, static_cast<std::int32_t>(list.size()));
    for (std::size_t n = 0; n < list.size(); ++n)
        engine::PlayerPrefs::SetInt(keys.Entry(n), list[n]);
    // The flush covers the whole store, so value writes still pending go out with it.
    engine::PlayerPrefs::Save();
}

void LoadList(std::vector<std::int32_t>& list, const PrefKeys::ListKeys& keys) {
    // Clearing first keeps a repeated load from doubling the entries.
    list.clear();
    const std::int32_t count = engine::PlayerPrefs::GetInt(keys.count, 0);
    // An absent or negative count gives an empty list; an absent entry reads as 0 and keeps its
    // place.
    for (std::int32_t n = 0; n < count; ++n) {
        list.push_back(engine::PlayerPrefs::GetInt(keys.Entry(static_cast<std::size_t>(n)), 0));
    }
}

}  // namespace

std::int32_t ProgressStore::Level() {
    return PrefKeys::Get(PrefKeys::Level);
}
void ProgressStore::SetLevel(std::int32_t value) {
    PrefKeys::Set(PrefKeys::Level, value);
}
std::int32_t ProgressStore::UnlockedPlots() {
    return PrefKeys::Get(PrefKeys::UnlockedPlots);
}
void ProgressStore::SetUnlockedPlots(std::int32_t value) {
    PrefKeys::Set(PrefKeys::UnlockedPlots, value);
}
std::int32_t ProgressStore::Rewards() {
    return PrefKeys::Get(PrefKeys::Rewards);
}
void ProgressStore::SetRewards(std::int32_t value) {
    PrefKeys::Set(PrefKeys::Rewards, value);
}
std::int32_t ProgressStore::Task() {
    return PrefKeys::Get(PrefKeys::Task);
}
void ProgressStore::SetTask(std::int32_t value) {
    PrefKeys::Set(PrefKeys::Task, value);
}
std::int32_t ProgressStore::Tutorial() {
    return PrefKeys::Get(PrefKeys::Tutorial);
}
void ProgressStore::SetTutorial(std::int32_t value) {
    PrefKeys::Set(PrefKeys::Tutorial, value);
}
std::int32_t ProgressStore::Coins() {
    return PrefKeys::Get(PrefKeys::Coins);
}
void ProgressStore::SetCoins(std::int32_t value) {
    PrefKeys::Set(PrefKeys::Coins, value);
}
std::int32_t ProgressStore::CurrentRoom() {
    return PrefKeys::Get(PrefKeys::CurrentRoom);
}
void ProgressStore::SetCurrentRoom(std::int32_t value) {
    PrefKeys::Set(PrefKeys::CurrentRoom, value);
}
std::int32_t ProgressStore::Haptics() {
    return PrefKeys::Get(PrefKeys::ProgressHaptics);
}
void ProgressStore::SetHaptics(std::int32_t value) {
    PrefKeys::Set(PrefKeys::ProgressHaptics, value);
}
// Shares its key name with the integer music switch, but setting one leaves the other as it was.
float ProgressStore::Music() {
    return PrefKeys::Get(PrefKeys::MusicVolume);
}
void ProgressStore::SetMusic(float value) {
    PrefKeys::Set(PrefKeys::MusicVolume, value);
}
float ProgressStore::Sound() {
    return PrefKeys::Get(PrefKeys::SoundVolume);
}
void ProgressStore::SetSound(float value) {
    PrefKeys::Set(PrefKeys::SoundVolume, value);
}

void ProgressStore::LoadData() {
    LoadList(furnitureIndex, PrefKeys::FurnitureList);
    LoadTaskData();
}
void ProgressStore::LoadTaskData() {
    LoadList(taskIndex, PrefKeys::TaskList);
}
// Writes the furniture only, although LoadData reads both lists; tasks need SaveTaskData.
void ProgressStore::SaveData() {
    SaveList(furnitureIndex, PrefKeys::FurnitureList);
}
void ProgressStore::SaveTaskData() {
    SaveList(taskIndex, PrefKeys::TaskList);
}

// Needs LoadData beforehand: with five entries stored and the list still empty in memory, one add
// would set the count to 1 and overwrite entry 0. Duplicates are kept.
void ProgressStore::AddFurniture(std::int32_t index) {
    furnitureIndex.push_back(index);
    SaveData();
}
void ProgressStore::AddTask(std::int32_t index) {
    taskIndex.push_back(index);
    SaveTaskData();
}
