// The play-through setting of the command line.

#include <gtest/gtest.h>

#include "Options.h"

TEST(AutoplayOptions, OnlyKnownModesAndOnlyInTheirOwnScene) {
    EXPECT_TRUE(app::ParseOptions({}).options.autoplay.empty());
    const app::ParseResult good = app::ParseOptions({"--headless", "--autoplay", "mischief"});
    EXPECT_EQ(good.error, "");
    EXPECT_EQ(good.options.autoplay, "mischief");
    EXPECT_EQ(app::ParseOptions({"--scene=MischiefMode", "--autoplay=mischief"}).error, "");
    EXPECT_EQ(app::ParseOptions({"--scene=StoryModeScene", "--autoplay=story"}).error, "");
    EXPECT_TRUE(app::ParseOptions({"--autoplay", "tutorial", "--autoplay-input", "x11"})
                    .options.autoplayOverX11);

    struct Case {
        std::vector<std::string> args;
        const char* error;
    };
    const Case bad[] = {
        {{"--autoplay", "stories"},
         "--autoplay must be tutorial, mischief, story or story-caught (got 'stories')"},
        {{"--autoplay=Mischief"},
         "--autoplay must be tutorial, mischief, story or story-caught (got 'Mischief')"},
        {{"--autoplay"}, "--autoplay needs a value (MODE)"},
        {{"--autoplay", "mischief", "--scene", "StoryModeScene"},
         "--autoplay mischief plays in the scene MischiefMode (got --scene 'StoryModeScene')"},
        {{"--autoplay", "story", "--scene", "MischiefMode"},
         "--autoplay story plays in the scene StoryModeScene (got --scene 'MischiefMode')"},
        {{"--autoplay", "story-caught", "--scene", "Tutorial"},
         "--autoplay story-caught plays in the scene StoryModeScene (got --scene 'Tutorial')"},
        {{"--autoplay-input", "xtest"}, "--autoplay-input must be inject or x11 (got 'xtest')"},
        // Only the tutorial's player can touch through the display, and only in a window.
        {{"--autoplay-input", "x11", "--autoplay", "story"},
         "--autoplay-input x11 needs --autoplay tutorial and a window (no --headless)"},
        {{"--headless", "--autoplay", "tutorial", "--autoplay-input", "x11"},
         "--autoplay-input x11 needs --autoplay tutorial and a window (no --headless)"},
    };
    for (const Case& c : bad) {
        SCOPED_TRACE(c.args.front());
        EXPECT_EQ(app::ParseOptions(c.args).error, c.error);
    }
}
