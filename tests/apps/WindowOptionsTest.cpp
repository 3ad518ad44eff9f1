// The window and picture settings of the command line: good values land, bad ones give
// one clear error (the executable then exits 2 having written nothing).

#include <gtest/gtest.h>

#include "Options.h"

TEST(WindowOptions, BadValuesAreRefusedWithAReason) {
    struct Case {
        std::vector<std::string> args;
        const char* fragment;  // expected in the error
    };
    const Case cases[] = {
        {{"--window", "1280"}, "like 1280x720"},
        {{"--window", "12x720"}, "from 160x160"},
        {{"--window", "1280x720x3"}, "like 1280x720"},
        {{"--window", "-640x480"}, "from 160x160"},
        {{"--screenshot", "shot.jpg"}, "ending in .png"},
        {{"--screenshot", "shot.png", "--at", "soon"}, "--at needs a number"},
        {{"--screenshot", "shot.png", "--at", "-1"}, "--at needs a number"},
        {{"--at", "1"}, "--at needs --screenshot"},
        {{"--touch=yes"}, "takes no value"},
    };
    for (const Case& c : cases) {
        const app::ParseResult r = app::ParseOptions(c.args);
        EXPECT_NE(r.error.find(c.fragment), std::string::npos) << c.args.front() << ": " << r.error;
    }
}

TEST(WindowOptions, GoodValuesAreKept) {
    const app::ParseResult r = app::ParseOptions({"--headless", "--window=800x600", "--touch",
                                                  "--screenshot", "docs/shot.png", "--at", "1.5"});
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.options.windowWidth, 800);
    EXPECT_EQ(r.options.windowHeight, 600);
    EXPECT_TRUE(r.options.touch);
    EXPECT_EQ(r.options.screenshot, "docs/shot.png");
    EXPECT_DOUBLE_EQ(r.options.screenshotAt.value_or(-1), 1.5);
}
