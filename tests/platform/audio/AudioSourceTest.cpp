/*
 * Checks AudioSource against a null backend that makes no sound but records each voice it is asked
 * to start. The fixture hands the backend to the audio system and keeps a pointer to it, so a test
 * can act on the source and then read the records in the order of the plays. A record keeps the
 * volume at the start apart from the current one, and frame steps of 0.1 s let clips run out.
 */
#include <gtest/gtest.h>

#include "Harness.h"
#include "platform/audio/AudioSource.h"

using namespace engine;
using testing_support::Harness;

namespace {

class AudioSourceTest : public ::testing::Test {
protected:
    Harness h{0.1};  // ten frames a second
    NullAudioBackend* backend = nullptr;
    AudioSource* source = nullptr;
    // Lasts exactly five frames, while the music is long enough to outlast the short tests.
    AudioClipRef click = AudioClip::Silent("Click", 0.5f);
    AudioClipRef music = AudioClip::Silent("Music", 4.0f);

    void SetUp() override {
        auto null = std::make_unique<NullAudioBackend>();
        // The pointer has to be taken before the move, which leaves the unique_ptr empty. From
        // then on the audio system owns the backend.
        backend = null.get();
        h.engine().AddService<AudioSystem>(std::move(null));
        h.Build([&](Scene& s) {
            SceneObject& o = s.CreateObject("Speaker");
            o.transform().SetPosition({1, 2, 3});
            source = &o.AddComponent<AudioSource>();
        });
    }
    // Needs at least one recorded play, as back() on an empty list is undefined.
    const NullAudioBackend::Record& Last() { return backend->played().back(); }
};

TEST_F(AudioSourceTest, RecordsALoopAOneShotAndAPlayAtAPoint) {
    source->clip = music;
    source->loop = true;
    source->SetVolume(0.8f);
    source->Play();
    // The id is kept now because Last() will name a different voice after the next play.
    const VoiceId loopVoice = Last().voice;
    source->PlayOneShot(click, 0.5f);
    PlayClipAtPoint(click, {4, 5, 6}, 0.3f);

    ASSERT_EQ(backend->played().size(), 3u);
    const auto& loop = backend->played()[0];
    EXPECT_EQ(loop.clip, "Music");
    EXPECT_TRUE(loop.loop);
    EXPECT_FLOAT_EQ(loop.volume, 0.8f);
    EXPECT_EQ(loop.source, "Speaker");
    EXPECT_EQ(loop.position, Vector3(1, 2, 3));
    const auto& shot = backend->played()[1];
    EXPECT_TRUE(shot.oneShot);
    // A one-shot scales the source's volume: 0.8 times 0.5 is 0.4. The play at a point has no
    // source, so its 0.3 stays as given.
    EXPECT_FLOAT_EQ(shot.volume, 0.4f);
    const auto& point = backend->played()[2];
    EXPECT_EQ(point.source, "");
    EXPECT_EQ(point.position, Vector3(4, 5, 6));
    EXPECT_FLOAT_EQ(point.volume, 0.3f);

    // Ten seconds is more than twice the 4 s clip, so a voice that did not loop would have ended.
    h.Advance(10.0);
    EXPECT_TRUE(source->isPlaying()) << "a loop plays on";
    EXPECT_TRUE(backend->IsPlaying(loopVoice));
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_FALSE(backend->IsPlaying(loopVoice));
}

TEST_F(AudioSourceTest, NonLoopingClipEndsAfterItsDurationEvenWithTimeStopped) {
    source->clip = click;
    source->Play();
    h.SetTimeScale(0.0f);
    // Four frames reach 0.4 s of the 0.5 s clip and the fifth ends it. Playback follows real frame
    // time, so a time scale of zero does not hold it.
    h.Step(4);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 0.4f, 1e-4f);
    h.Step(1);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, MuteSilencesWhatPlaysAndWhatStarts) {
    source->clip = music;
    source->Play();
    source->PlayOneShot(click);
    source->SetMute(true);
    // Muting reaches voices already playing, both the clip and the one-shot, through their current
    // volume.
    EXPECT_FLOAT_EQ(backend->played()[0].currentVolume, 0.0f);
    EXPECT_FLOAT_EQ(backend->played()[1].currentVolume, 0.0f);
    source->Play();
    EXPECT_FLOAT_EQ(Last().volume, 0.0f);
    EXPECT_TRUE(source->isPlaying()) << "a muted source still plays";
    source->SetMute(false);
    source->SetVolume(7.0f);
    // 7 is clamped to the full volume of 1, and the playing voice follows.
    EXPECT_FLOAT_EQ(source->volume(), 1.0f);
    EXPECT_FLOAT_EQ(Last().currentVolume, 1.0f);
}

TEST_F(AudioSourceTest, PlayReplacesTheClipAndDisablingStopsEverything) {
    source->clip = click;
    source->Play();
    source->clip = music;
    source->Play();  // two plays in one frame: only the second is heard
    EXPECT_TRUE(backend->played()[0].stopped);
    EXPECT_FALSE(backend->played()[1].stopped);
    source->PlayOneShot(click);

    source->sceneObject().SetActive(false);
    // Covers the replaced clip, the music and the one-shot, so disabling leaves no voice running.
    for (const auto& r : backend->played()) EXPECT_TRUE(r.stopped) << r.clip;
    // Enabled again, it plays its clip by itself.
    source->sceneObject().SetActive(true);
    EXPECT_EQ(Last().clip, "Music");
    EXPECT_FALSE(Last().stopped);
}

}  // namespace
