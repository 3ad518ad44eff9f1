/*
 * Gives typed access to single stored values and keeps two lists, furniture and tasks, in memory
 * beside their stored copies. The single values go straight to PrefKeys on each call, with nothing
 * cached here. The lists are read by the Load methods and changed through the Add methods, which
 * append in memory and then write the whole list back. Loading therefore has to come before the
 * first Add.
 */
#include "settings/PlayerPrefScript.h"

#include "settings/PrefKeys.h"

namespace {

// Stored list format: the length under the count key, then entry n under prefix + n. Entries
// past the length from an earlier, longer list stay in the store; the count governs reads.
void SaveList(const std::vector<std::int32_t>& list, const PrefKeys::ListKeys& keys) {
    // For the list {5, 7} this writes a count of 2, then 5 as entry 0 and 7 as entry 1.
    engine::PlayerPrefs::SetInt(keys.count, static_cast<std::int32_t>(list.size()));
    for (std::size_t n = 0; n < list.size(); ++n)
        engine::PlayerPrefs::SetInt(keys.Entry(n), list[n]);
    // One flush after the loop covers the count and the entries together.
    engine::PlayerPrefs::Save();
}

void LoadList(std::vector<std::int32_t>& list, const PrefKeys::ListKeys& keys) {
    // Without the clear, loading twice would double the list.
    list.clear();
    // A missing count reads as 0 and gives an empty list, as does a negative one.
    const std::int32_t count = engine::PlayerPrefs::GetInt(keys.count, 0);
    for (std::int32_t n = 0; n < count; ++n) {
        // A missing entry reads as 0 and still takes its place, so later entries keep their index.
        list.push_back(engine::PlayerPrefs::GetInt(keys.Entry(static_cast<std::size_t>(n)), 0));
    }
}

}  // namespace

std::int32_t PlayerPrefScript::Level() {
    return PrefKeys::Get(PrefKeys::Level);
}
void PlayerPrefScript::SetLevel(std::int32_t value) {
    // Unlike SaveList, the single-value setters here make no Save call themselves.
    PrefKeys::Set(PrefKeys::Level, value);
}
std::int32_t PlayerPrefScript::UnlockedPlots() {
    return PrefKeys::Get(PrefKeys::UnlockedPlots);
}
void PlayerPrefScript::SetUnlockedPlots(std::int32_t value) {
    PrefKeys::Set(PrefKeys::UnlockedPlots, value);
}
std::int32_t PlayerPrefScript::Rewards() {
    return PrefKeys::Get(PrefKeys::Rewards);
}
void PlayerPrefScript::SetRewards(std::int32_t value) {
    PrefKeys::Set(PrefKeys::Rewards, value);
}
std::int32_t PlayerPrefScript::Task() {
    return PrefKeys::Get(PrefKeys::Task);
}
void PlayerPrefScript::SetTask(std::int32_t value) {
    PrefKeys::Set(PrefKeys::Task, value);
}
std::int32_t PlayerPrefScript::Tutorial() {
    return PrefKeys::Get(PrefKeys::Tutorial);
}
void PlayerPrefScript::SetTutorial(std::int32_t value) {
    PrefKeys::Set(PrefKeys::Tutorial, value);
}
std::int32_t PlayerPrefScript::Coins() {
    return PrefKeys::Get(PrefKeys::Coins);
}
void PlayerPrefScript::SetCoins(std::int32_t value) {
    PrefKeys::Set(PrefKeys::Coins, value);
}
std::int32_t PlayerPrefScript::CurrentRoom() {
    return PrefKeys::Get(PrefKeys::CurrentRoom);
}
void PlayerPrefScript::SetCurrentRoom(std::int32_t value) {
    PrefKeys::Set(PrefKeys::CurrentRoom, value);
}
// Uses the PrefKeys::Heptics entry, while AudioManager's toggle uses PrefKeys::Haptics.
std::int32_t PlayerPrefScript::Heptics() {
    return PrefKeys::Get(PrefKeys::Heptics);
}
void PlayerPrefScript::SetHeptics(std::int32_t value) {
    PrefKeys::Set(PrefKeys::Heptics, value);
}
// A float volume under MusicVolume; the on/off setting of AudioManager is the integer entry
// PrefKeys::Music.
float PlayerPrefScript::Music() {
    return PrefKeys::Get(PrefKeys::MusicVolume);
}
void PlayerPrefScript::SetMusic(float value) {
    PrefKeys::Set(PrefKeys::MusicVolume, value);
}
float PlayerPrefScript::Sound() {
    return PrefKeys::Get(PrefKeys::SoundVolume);
}
void PlayerPrefScript::SetSound(float value) {
    PrefKeys::Set(PrefKeys::SoundVolume, value);
}

// Loads both lists, whereas SaveData writes only the furniture; tasks are written by SaveTaskData.
void PlayerPrefScript::LoadData() {
    LoadList(furnitureIndex, PrefKeys::FurnitureList);
    LoadTaskData();
}
void PlayerPrefScript::LoadTaskData() {
    LoadList(taskIndex, PrefKeys::TaskList);
}
void PlayerPrefScript::SaveData() {
    SaveList(furnitureIndex, PrefKeys::FurnitureList);
}
void PlayerPrefScript::SaveTaskData() {
    SaveList(taskIndex, PrefKeys::TaskList);
}

// Memory must already hold the stored list: with three stored entries and an empty vector, one Add
// writes a count of 1, and later loads return just that entry. Duplicates are kept.
void PlayerPrefScript::AddFurniture(std::int32_t index) {
    furnitureIndex.push_back(index);
    SaveData();
}
// The same holds for tasks: LoadTaskData or LoadData comes first.
void PlayerPrefScript::AddTask(std::int32_t index) {
    taskIndex.push_back(index);
    SaveTaskData();
}
