/*
 * Logs events and user properties through the Analytics calls and checks what the simulated
 * service keeps. A broken rule leaves a record: a bad event name turns the whole event into
 * firebase_error, while a bad parameter is left out of an event that otherwise stays, with an
 * error code and value attached. Two tests read these records from the host, and the last reads
 * the JSON lines written to the test's data folder.
 */
#include <nlohmann/json.hpp>

#include "SdkFixture.h"
#include "platform/sdk/firebase/Analytics.h"

using namespace engine::sdk::firebase;

namespace {

class AnalyticsTest : public sdk_test::SdkTest {
protected:
    void SetUp() override { Install(); }
    // The tests compare the length of this list before and after a call to see whether the call
    // recorded anything.
    const std::vector<LoggedEvent>& events() { return host->analytics().events(); }
};

// What the service records for one logged event: its name, and the error code and value
// it attaches (0 and "" when there is none).
struct EventCase {
    const char* label;
    std::string name;
    std::vector<Parameter> parameters;
    std::string recordedName;
    std::int64_t errorCode;
    std::string errorValue;
    std::size_t keptParameters;  // the event's own parameters that survive
};

// Returns the attached code, or 0 when there is none. The code must be stored as a 64-bit integer,
// because std::get throws for another type and the test then fails.
std::int64_t ErrorCode(const LoggedEvent& e) {
    for (const Parameter& p : e.parameters) {
        if (p.name == "firebase_error") return std::get<std::int64_t>(p.value);
    }
    return 0;
}

// An empty result can mean that no error is attached or that the faulty text was itself empty, as
// with an empty event name. The code tells the two apart.
std::string ErrorValue(const LoggedEvent& e) {
    for (const Parameter& p : e.parameters) {
        if (p.name == "firebase_error_value") return std::get<std::string>(p.value);
    }
    return "";
}

// Makes p0, p1 and so on, which are valid names that do not repeat, so that the number of
// parameters is the one rule they can break.
std::vector<Parameter> ManyParameters(int count) {
    std::vector<Parameter> out;
    for (int i = 0; i < count; ++i) out.emplace_back("p" + std::to_string(i), i);
    return out;
}

TEST_F(AnalyticsTest, EventNamesAndParametersFollowTheServiceRules) {
    const std::string forty(40, 'a');
    // Limits are tested from both sides: 40 characters pass in a name and 41 do not, and likewise
    // 100 and 101 in a text, and 25 and 26 parameters. Codes 2 and 13 replace the event and carry
    // its name as the value. Codes 3 and 4 keep the event and name the parameter that was dropped.
    // Code 5 keeps the first 25 and has no value.
    const std::vector<EventCase> cases = {
        {"plain", "level_start", {}, "level_start", 0, "", 0},
        {"revenue event is not reserved",
         "ad_impression",
         {{"value", 0.0015}},
         "ad_impression",
         0,
         "",
         1},
        {"40 characters", forty, {}, forty, 0, "", 0},
        {"41 characters", forty + "b", {}, "firebase_error", 2, forty + "b", 0},
        {"empty", "", {}, "firebase_error", 2, "", 0},
        {"starts with a digit", "1st_try", {}, "firebase_error", 2, "1st_try", 0},
        {"starts with underscore", "_x", {}, "firebase_error", 2, "_x", 0},
        {"space and colon",
         "GD_BTN_User going to scene: A",
         {},
         "firebase_error",
         2,
         "GD_BTN_User going to scene: A",
         0},
        {"prefix firebase_", "firebase_x", {}, "firebase_error", 2, "firebase_x", 0},
        {"prefix google_", "google_x", {}, "firebase_error", 2, "google_x", 0},
        {"prefix ga_", "ga_x", {}, "firebase_error", 2, "ga_x", 0},
        {"reserved first_open", "first_open", {}, "firebase_error", 13, "first_open", 0},
        {"reserved error", "error", {}, "firebase_error", 13, "error", 0},
        {"bad parameter name", "e", {{"ok", 1}, {"2bad", 2}}, "e", 3, "2bad", 1},
        {"reserved parameter prefix", "e", {{"ga_x", 1}}, "e", 3, "ga_x", 0},
        {"text of 100", "e", {{"t", std::string(100, 'x')}}, "e", 0, "", 1},
        {"text of 101", "e", {{"t", std::string(101, 'x')}, {"n", 1}}, "e", 4, "t", 1},
        {"25 parameters", "e", ManyParameters(25), "e", 0, "", 25},
        {"26 parameters", "e", ManyParameters(26), "e", 5, "", 25},
    };
    for (const EventCase& c : cases) {
        SCOPED_TRACE(c.label);
        const std::size_t before = events().size();
        Analytics::LogEvent(c.name, c.parameters);
        ASSERT_EQ(events().size(), before + 1);
        // Taken after the call, since a list that grows may move its elements and leave an older
        // reference dangling.
        const LoggedEvent& e = events().back();
        EXPECT_EQ(e.name, c.recordedName);
        EXPECT_EQ(ErrorCode(e), c.errorCode);
        EXPECT_EQ(ErrorValue(e), c.errorValue);
        std::size_t own = 0;
        for (const Parameter& p : e.parameters) {
            // The service's own error parameters come on top of the limit, so they are left out of
            // the count: of 26 parameters 25 remain, besides the error.
            own += p.name != "firebase_error" && p.name != "firebase_error_value" ? 1 : 0;
        }
        EXPECT_EQ(own, c.keptParameters);
    }
}

TEST_F(AnalyticsTest, UserPropertiesFollowTheServiceRules) {
    struct Case {
        std::string name, value;
        bool kept;
        std::int64_t errorCode;
    };
    // A name may have 24 characters and a value 36. One more gives code 6 for the name and 7 for
    // the value, and a reserved name gives 15.
    const std::vector<Case> cases = {
        {"sign_up_method", "Google", true, 0},
        {std::string(24, 'p'), std::string(36, 'v'), true, 0},
        {std::string(25, 'p'), "v", false, 6},
        {"long_value", std::string(37, 'v'), false, 7},
        {"user_id", "42", false, 15},
        {"firebase_last", "x", false, 6},
        {"has space", "x", false, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t before = events().size();
        Analytics::SetUserProperty(c.name, c.value);
        EXPECT_EQ(host->analytics().UserProperty(c.name).has_value(), c.kept);
        if (c.kept) {
            // An accepted property is stored without an event. A refused one is not stored and
            // shows up as a firebase_error event instead.
            EXPECT_EQ(events().size(), before);
        } else {
            ASSERT_EQ(events().size(), before + 1);
            EXPECT_EQ(events().back().name, "firebase_error");
            EXPECT_EQ(ErrorCode(events().back()), c.errorCode);
        }
    }
}

TEST_F(AnalyticsTest, AcceptedEventsAreWrittenAsJsonLinesAndNothingWhileCollectionIsOff) {
    // Set before the first event, because each line carries the user properties along with the
    // event.
    Analytics::SetUserProperty("sign_up_method", "Google");
    Analytics::LogEvent("level_start");
    Analytics::LogEvent("ad_impression", {{"ad_platform", "Admob"}, {"value", 0.5}, {"n", 3}});
    Analytics::SetAnalyticsCollectionEnabled(false);
    // This event is dropped and not held back: switching collection on again does not bring it
    // into the file.
    Analytics::LogEvent("while_off");
    Analytics::SetAnalyticsCollectionEnabled(true);
    // The space makes the name invalid, so the third line holds firebase_error with code 2 in its
    // place.
    Analytics::LogEvent("bad name");

    // No frame has been stepped and the engine is still running, so each line has to be in the
    // file by the time its LogEvent call returns.
    const auto lines = sdk_test::ReadLines(dir.File("analytics_events.jsonl"));
    ASSERT_EQ(lines.size(), 3u);
    const auto first = nlohmann::json::parse(lines[0]);
    EXPECT_EQ(first["name"], "level_start");
    EXPECT_EQ(first["user_properties"]["sign_up_method"], "Google");
    const auto second = nlohmann::json::parse(lines[1]);
    EXPECT_EQ(second["params"]["ad_platform"], "Admob");
    EXPECT_DOUBLE_EQ(second["params"]["value"].get<double>(), 0.5);
    EXPECT_EQ(second["params"]["n"], 3);
    const auto third = nlohmann::json::parse(lines[2]);
    EXPECT_EQ(third["name"], "firebase_error");
    EXPECT_EQ(third["params"]["firebase_error"], 2);
}

}  // namespace
