/*
 * Checks how the ad settings are read, from the shipped file through LoadAdSettings and from short
 * texts through ParseAdSettings. Either call returns settings or an error message, and the table
 * pins the exact wording of each message. No message may repeat the rejected key.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "content/AdSettings.h"

namespace {

// 80 letters and 6 more characters make the 86 a key needs, with both permitted signs among them.
// The secret is 39 + 1 = 40.
const std::string kKey = std::string(80, 'a') + "-_0123";
const std::string kSecret = std::string(39, 'b') + "7";

TEST(AdSettings, TheShippedFileHoldsAWellFormedKey) {
    // Without the variable the path starts at the working directory.
    const char* root = std::getenv("MC_SOURCE_DIR");
    const auto loaded =
        content::LoadAdSettings(std::string(root ? root : ".") + "/assets/ads.json");
    ASSERT_TRUE(loaded.settings) << loaded.error;
    EXPECT_EQ(loaded.settings->maxSdkKey.size(), 86u);
    EXPECT_EQ(loaded.settings->gameAnalyticsSecretKey.size(), 40u);
}

TEST(AdSettings, BadFilesAreReportedWithoutTheKey) {
    // One character short, at 85. The row that adds '!' has the right length again and fails on
    // the character alone.
    const std::string nearKey = kKey.substr(1);
    const std::pair<std::string, std::string> rows[] = {
        {"{\"maxSdkKey\": \"" + kKey + "\"}", ""},
        {"{\"maxSdkKey\": \"" + nearKey + "\"}",
         "ads.json: maxSdkKey must be 86 letters, digits, '-' or '_'"},
        {"{\"maxSdkKey\": \"" + kKey.substr(1) + "!\"}",
         "ads.json: maxSdkKey must be 86 letters, digits, '-' or '_'"},
        {"{\"maxSdkkey\": \"" + kKey + "\"}", "ads.json: unknown setting \"maxSdkkey\""},
        {"{}", "ads.json: maxSdkKey is missing"},
        {"{\"maxSdkKey\": ", "ads.json: not a JSON object"},
        {"{\"maxSdkKey\": \"" + kKey + "\", \"gameAnalyticsSecretKey\": \"" + kSecret + "\"}", ""},
        {"{\"maxSdkKey\": \"" + kKey + "\", \"gameAnalyticsSecretKey\": \"" + kSecret.substr(1) +
             "\"}",
         "ads.json: gameAnalyticsSecretKey must be 40 letters and digits"},
        {"{\"maxSdkKey\": \"" + kKey + "\", \"gameAnalyticsSecretKey\": 40}",
         "ads.json: gameAnalyticsSecretKey must be 40 letters and digits"},
        {"[\"maxSdkKey\"]", "ads.json: not a JSON object"},
    };
    for (const auto& [text, error] : rows) {
        SCOPED_TRACE(text);
        const auto loaded = content::ParseAdSettings(text, "ads.json");
        EXPECT_EQ(loaded.error, error);
        // Settings are present exactly when the error is empty, never both or neither.
        EXPECT_EQ(loaded.settings.has_value(), error.empty());
        EXPECT_EQ(loaded.error.find(nearKey), std::string::npos);
        EXPECT_EQ(loaded.error.find(kSecret.substr(1)), std::string::npos);
    }
}

}  // namespace
