/*
 * Forwards each static call to the PreferenceStore of the current engine. The facade holds no
 * state, so values belong to that engine and every call looks the store up again.
 */
#include "platform/prefs/PlayerPrefs.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/prefs/PreferenceStore.h"

namespace engine {

PreferenceStore& PlayerPrefs::Store() {
    Engine& engine = Engine::Current();
    if (auto* store = engine.GetService<PreferenceStore>()) return *store;
    Log::Debug("PlayerPrefs: no preference store was set up; keeping preferences in memory");
    // Later calls find this store through the lookup above, so values persist between calls and
    // the message is not repeated.
    return engine.AddService<PreferenceStore>(std::string());
}

std::int32_t PlayerPrefs::GetInt(const std::string& key, std::int32_t defaultValue) {
    return Store().GetInt(key, defaultValue);
}
void PlayerPrefs::SetInt(const std::string& key, std::int32_t value) {
    Store().SetInt(key, value);
}
float PlayerPrefs::GetFloat(const std::string& key, float defaultValue) {
    return Store().GetFloat(key, defaultValue);
}
void PlayerPrefs::SetFloat(const std::string& key, float value) {
    Store().SetFloat(key, value);
}
std::string PlayerPrefs::GetString(const std::string& key, const std::string& defaultValue) {
    return Store().GetString(key, defaultValue);
}
void PlayerPrefs::SetString(const std::string& key, const std::string& value) {
    Store().SetString(key, value);
}
// True for a value of any type: after SetInt, GetString on the same key still returns its default.
bool PlayerPrefs::HasKey(const std::string& key) {
    return Store().HasKey(key);
}
void PlayerPrefs::DeleteKey(const std::string& key) {
    Store().DeleteKey(key);
}
void PlayerPrefs::DeleteAll() {
    Store().DeleteAll();
}
// The store's success flag is dropped here; Store().Save() returns it.
void PlayerPrefs::Save() {
    Store().Save();
}

}  // namespace engine
