#pragma once
// PlayerPrefs: the game's static access to the running engine's preference store. Every
// call forwards to the engine's PreferenceStore service (see PreferenceStore.h for how
// types, saving and damaged files behave). The app adds the store with the player's data
// folder; an engine without one (a test, a tool) gets a store kept in memory on first use.

#include <cstdint>
#include <string>

namespace engine {

class PreferenceStore;

struct PlayerPrefs {
    static std::int32_t GetInt(const std::string& key, std::int32_t defaultValue = 0);
    static void SetInt(const std::string& key, std::int32_t value);
    static float GetFloat(const std::string& key, float defaultValue = 0.0f);
    static void SetFloat(const std::string& key, float value);
    static std::string GetString(const std::string& key, const std::string& defaultValue = {});
    static void SetString(const std::string& key, const std::string& value);
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
    // Writes every change to disk now (a "flushed" write).
    static void Save();

    // The store behind the facade, added to the running engine when it has none.
    static PreferenceStore& Store();
};

}  // namespace engine
