// Character poses must read at a glance: what a player sees of sit, look-around, anger.

#include <gtest/gtest.h>

#include <cstring>

#include "platform/render/CharacterFigure.h"

using engine::CharacterFigure;
using engine::FigurePose;
using engine::Vector3;

namespace {

const engine::FigurePart& Part(const std::vector<engine::FigurePart>& parts, const char* name) {
    for (const auto& p : parts) {
        if (std::strcmp(p.name, name) == 0) return p;
    }
    ADD_FAILURE() << "no part " << name;
    return parts.front();
}

// The far end of a limb (the unit capsule's bottom) and a part's centre, in figure space.
Vector3 Tip(const engine::FigurePart& p) {
    return Vector3(p.local * glm::vec4(0, -1, 0, 1));
}
Vector3 Centre(const engine::FigurePart& p) {
    return Vector3(p.local * glm::vec4(0, 0, 0, 1));
}

std::vector<engine::FigurePart> Pose(FigurePose pose, float t,
                                     engine::FigureBuild build = engine::FigureBuild::Person) {
    CharacterFigure f;
    f.pose = pose;
    f.build = build;
    return f.Parts(t);
}

}  // namespace

TEST(CharacterFigure, PosesReadAtAGlance) {
    const auto idle = Pose(FigurePose::Idle, 0.3f);
    const float headHeight = Centre(Part(idle, "head")).y;
    EXPECT_NEAR(headHeight + 0.15f, 1.7f, 0.05f) << "a person stands as tall as asked";
    EXPECT_LT(Tip(Part(idle, "armLeft")).y, 1.0f) << "arms hang when idle";

    const auto sit = Pose(FigurePose::Sit, 0.3f);
    EXPECT_LT(Centre(Part(sit, "head")).y, headHeight - 0.25f) << "sitting lowers the body";
    EXPECT_GT(Tip(Part(sit, "legLeft")).z, 0.6f) << "legs reach forward when sitting";

    for (FigurePose angry : {FigurePose::Angry}) {
        const auto parts = Pose(angry, 0.3f);
        EXPECT_GT(Tip(Part(parts, "armLeft")).y, headHeight) << "both arms go up in anger";
        EXPECT_GT(Tip(Part(parts, "armRight")).y, headHeight);
    }
    // A hit swings the right arm high at some moment of its cycle, not the left one.
    float highest = -1.0f;
    for (float t = 0.0f; t < 1.0f; t += 0.05f) {
        highest = std::max(highest, Tip(Part(Pose(FigurePose::Hit, t), "armRight")).y);
    }
    EXPECT_GT(highest, headHeight);
    EXPECT_LT(Tip(Part(Pose(FigurePose::Hit, 0.3f), "armLeft")).y, headHeight);
}

TEST(CharacterFigure, LookAroundTurnsTheHeadAndWalkSwingsTheLegs) {
    // The eyes sit on the front of the head: their sideways position shows where it faces.
    float minX = 1.0f, maxX = -1.0f;
    for (float t = 0.0f; t < 3.0f; t += 0.1f) {
        const float x = Centre(Part(Pose(FigurePose::LookAround, t), "eye")).x;
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
    }
    EXPECT_GT(maxX - minX, 0.15f) << "the head turns from side to side";
    EXPECT_NEAR(Centre(Part(Pose(FigurePose::Idle, 1.0f), "eye")).x, -0.06f, 1e-3f)
        << "and holds still when not looking around";

    const auto walkA = Pose(FigurePose::Walk, 0.1f, engine::FigureBuild::FourLegged);
    const auto walkB = Pose(FigurePose::Walk, 0.45f, engine::FigureBuild::FourLegged);
    EXPECT_GT(std::abs(Tip(Part(walkA, "legFront")).z - Tip(Part(walkB, "legFront")).z), 0.1f);
}
