#pragma once
// Typed progress values and two stored lists of integers on top of the preference store.
// Static only. Value writes are not flushed; the list saves are.

#include <cstdint>
#include <vector>

class ProgressStore {
public:
    ProgressStore() = delete;

    // In-memory copies of the two stored lists (rebuilt by LoadData / LoadTaskData).
    static inline std::vector<std::int32_t> furnitureIndex;
    static inline std::vector<std::int32_t> taskIndex;

    static std::int32_t Level();
    static void SetLevel(std::int32_t value);
    static std::int32_t UnlockedPlots();
    static void SetUnlockedPlots(std::int32_t value);
    static std::int32_t Rewards();
    static void SetRewards(std::int32_t value);
    static std::int32_t Task();
    static void SetTask(std::int32_t value);
    static std::int32_t Tutorial();
    static void SetTutorial(std::int32_t value);
    static std::int32_t Coins();
    static void SetCoins(std::int32_t value);
    static std::int32_t CurrentRoom();
    static void SetCurrentRoom(std::int32_t value);
    static std::int32_t Haptics();
    static void SetHaptics(std::int32_t value);
    static float Music();
    static void SetMusic(float value);
    static float Sound();
    static void SetSound(float value);

    // Rebuilds furnitureIndex, then the task list.
    static void LoadData();
    static void LoadTaskData();
    // Writes the list and flushes the store.
    static void SaveData();
    static void SaveTaskData();
    static void AddFurniture(std::int32_t index);
    static void AddTask(std::int32_t index);
};
