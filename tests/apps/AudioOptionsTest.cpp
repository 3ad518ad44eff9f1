// The sound setting of the command line.

#include <gtest/gtest.h>

#include "Options.h"

// Feeds argument lists straight to ParseOptions, without starting the game, and checks the sound
// setting as a three-way value: unset, on or off.
TEST(AudioOptions, OnOffOrUnsetAndNothingElse) {
    EXPECT_FALSE(app::ParseOptions({}).options.audio.has_value());
    EXPECT_EQ(app::ParseOptions({"--audio=on"}).options.audio, true);
    EXPECT_EQ(app::ParseOptions({"--headless", "--audio", "off"}).options.audio, false);
    EXPECT_NE(app::ParseOptions({"--audio=loud"}).error.find("--audio must be on or off"),
              std::string::npos);
}
