/*
 * Assembles the boot scene on top of the shared loading screens: it adds the no-internet and
 * privacy-policy canvases, the ad objects, the remote configuration and the components that react
 * to the player. The code only builds and wires; the start-up itself runs later, from
 * InternetCheck to FirebaseRemoteConfig and on to the ad facade, while the policy buttons work
 * with the same InternetCheck. The settings file is read once, and its keys are handed to the ad
 * objects and to the remote configuration.
 */
#include "content/BootScene.h"

#include "ads/AdMobAds.h"
#include "ads/AdsManager.h"
#include "ads/AppLovinMax.h"
#include "ads/GoogleConsent.h"
#include "boot/InternetCheck.h"
#include "boot/LoadScene.h"
#include "boot/PrivacyPolicyButtons.h"
#include "boot/SmoothLoading.h"
#include "boot/SplashCanvases.h"
#include "config/FirebaseRemoteConfig.h"
#include "content/AdSettings.h"
#include "content/LoadingScreens.h"
#include "content/UiKit.h"
#include "platform/app/Assets.h"
#include "platform/core/Log.h"

namespace content {

using engine::Vector2;
namespace palette = ui::palette;

namespace {

void DecorateSplash(engine::Scene& scene, engine::SceneObject& canvas) {
    ui::MakeBackdrop(scene, canvas, "SplashBackdrop", palette::Plum);
    ui::MakeText(scene, canvas, "SplashTitle", "Mischief Cat", 160, palette::Marmalade,
                 Vector2(0.5f, 0.58f), Vector2(1600.0f, 220.0f));
    ui::MakeText(scene, canvas, "SplashTagline", "Granny's house. Your rules.", 52, palette::Cream,
                 Vector2(0.5f, 0.42f), Vector2(1400.0f, 90.0f));
    // The cat herself, looking out at the player.
    ui::MakePicture(scene, canvas, "SplashCat", "cat_face.png", Vector2(0.5f, 0.19f),
                    Vector2(300.0f));
}

// Puts the texts and the button on the card rather than on the canvas, and returns the button
// unwired; BuildBootScene hands it to InternetCheck.
engine::Button& BuildNoInternet(engine::Scene& scene, engine::SceneObject& canvas) {
    ui::MakeBackdrop(scene, canvas, "NoInternetBackdrop", palette::Night);
    engine::Image& card = ui::MakeImage(scene, canvas, "NoInternetCard", palette::Cream,
                                        Vector2(0.5f), Vector2(1000.0f, 600.0f));
    engine::SceneObject& c = card.sceneObject();
    ui::MakeText(scene, c, "NoInternetTitle", "No Internet Connection", 68, palette::Ink,
                 Vector2(0.5f, 0.78f), Vector2(940.0f, 100.0f));
    ui::MakeText(scene, c, "NoInternetBody",
                 "Mischief Cat needs the internet to start.\nCheck your Wi-Fi or mobile data.", 40,
                 palette::Slate, Vector2(0.5f, 0.52f), Vector2(900.0f, 140.0f));
    return ui::MakeButton(scene, c, "TryAgainButton", "TRY AGAIN", palette::Marmalade,
                          Vector2(0.5f, 0.2f), Vector2(440.0f, 124.0f));
}

// Plain pointers to buttons the scene holds, meant for use during the build only; BuildBootScene
// attaches the listeners once the component they call has been made.
struct PolicyButtons {
    engine::Button* accept;
    engine::Button* link;
};

PolicyButtons BuildPrivacyPolicy(engine::Scene& scene, engine::SceneObject& canvas) {
    ui::MakeBackdrop(scene, canvas, "PolicyBackdrop", palette::Plum);
    engine::Image& card = ui::MakeImage(scene, canvas, "PolicyCard", palette::Cream, Vector2(0.5f),
                                        Vector2(1240.0f, 800.0f));
    engine::SceneObject& c = card.sceneObject();
    ui::MakeText(scene, c, "PolicyTitle", "Privacy Policy", 76, palette::Ink, Vector2(0.5f, 0.86f),
                 Vector2(1100.0f, 110.0f));
    ui::MakeText(scene, c, "PolicyBody",
                 "Mischief Cat is free to play. We show ads and count how the game is played to "
                 "keep it that way. Please read our privacy policy and accept it to continue.",
                 36, palette::Slate, Vector2(0.5f, 0.62f), Vector2(1160.0f, 200.0f));
    engine::Button& link =
        ui::MakeButton(scene, c, "PolicyLinkButton", "Read the Privacy Policy", palette::Link,
                       Vector2(0.5f, 0.38f), Vector2(640.0f, 100.0f), Vector2(0.0f), 38);
    engine::Button& accept = ui::MakeButton(scene, c, "AcceptButton", "ACCEPT", palette::Mint,
                                            Vector2(0.5f, 0.15f), Vector2(480.0f, 136.0f));
    return {&accept, &link};
}

// The ad facade with both services below it. The facade keeps its whole subtree across
// scene loads from its creation, so a remote configuration that arrives after the boot scene
// was left still starts the networks.
AdsManager& BuildAdObjects(engine::Scene& scene, const AdSettingsLoad& settings) {
    engine::SceneObject& root = scene.CreateObject("AdsManager");
    auto& facade = root.AddComponent<AdsManager>();
    engine::SceneObject& admob = scene.CreateObject("AdMobAds");
    // Parenting both services under this root is what places them in the subtree that the facade
    // keeps across scene loads.
    admob.transform().SetParent(&root.transform(), false);
    facade.admobInstance = &admob.AddComponent<AdMobAds>();
    engine::SceneObject& max = scene.CreateObject("AppLovinMax");
    max.transform().SetParent(&root.transform(), false);
    facade.appLovinMax = &max.AddComponent<AppLovinMax>();

    // Without usable settings the key is empty, but the objects are built all the same, so the
    // remote configuration still has a facade to start.
    const std::string key = settings.settings ? settings.settings->maxSdkKey : std::string();
    facade.MaxSdkKey = key;
    AppLovinMax::builtInSdkKey = key;  // read when the service is created, after this build
    return facade;
}

}  // namespace

void BuildBootScene(engine::Scene& scene) {
    // Has to come first: the splash table, the main screen, the loader and the systems object used
    // further down all come from here.
    LoadingScreens screens = BuildLoadingScreens(scene);
    SplashCanvases& splash = *screens.splash;
    DecorateSplash(scene, *screens.mainScreen);

    engine::SceneObject& noInternet = ui::MakeCanvas(scene, "NoInternetCanvas", 30);
    engine::Button& tryAgain = BuildNoInternet(scene, noInternet);
    noInternet.SetActive(false);

    engine::SceneObject& policy = ui::MakeCanvas(scene, "PrivacyPolicyCanvas", 10);
    PolicyButtons policyButtons = BuildPrivacyPolicy(scene, policy);
    policy.SetActive(false);

    // The enum's value is the slot index, so each canvas must be stored under its own name. Both
    // canvases are inactive at this point, and this table is how SplashCanvases gets to know them.
    splash.canvases[static_cast<std::size_t>(SplashCanvas::InternetNotAvailable)] = &noInternet;
    splash.canvases[static_cast<std::size_t>(SplashCanvas::PrivacyPolicy)] = &policy;

    // The remote configuration that the internet check starts (the router came with the
    // loading screens); once its values are applied it starts the ad facade.
    const AdSettingsLoad settings = LoadAdSettings(engine::AssetPath("ads.json"));
    // A settings problem does not stop the build: it is logged, and the remote configuration and
    // the ad objects are still created, with empty keys.
    if (!settings.settings) {
        engine::Log::Error(
            "The service settings could not be used, MAX and GameAnalytics will not start: " +
            settings.error);
    }
    auto& remoteConfig = scene.CreateObject("RemoteConfig").AddComponent<FirebaseRemoteConfig>();
    // The facade must be set before the chain starts, because OnFireBase copies this reference
    // once and passes the copy along.
    remoteConfig.adsManager = &BuildAdObjects(scene, settings);
    if (settings.settings)
        remoteConfig.gameAnalyticsSecretKey = settings.settings->gameAnalyticsSecretKey;
    // Consent is asked for as soon as the boot scene runs; nothing waits for the answer.
    scene.CreateObject("GoogleConsent").AddComponent<GoogleConsent>();

    engine::SceneObject& systems = *screens.systems;
    auto& check = systems.AddComponent<InternetCheck>();
    check.tryAgain = &tryAgain;
    check.remoteConfig = &remoteConfig;

    // Its creation marks the first play, so that accepting the policy for the first time
    // leads into the tutorial; it has no play button of its own here.
    auto& firstPlay = systems.AddComponent<LoadScene>();
    firstPlay.canvas = screens.mainScreen;
    firstPlay.loading = screens.loader;

    // Placed on the policy canvas itself, so the component goes away together with the buttons it
    // answers.
    auto& link = policy.AddComponent<PrivacyPolicyButtons>();
    link.internetCheck = &check;
    // Both listeners hold this Ref and test it, so a click that arrives after the component is
    // destroyed does nothing. The tokens from AddListener are not kept, so nothing here can remove
    // the listeners again.
    engine::Ref<PrivacyPolicyButtons> linkRef(&link);
    policyButtons.accept->onClick.AddListener(
        [linkRef] {
            if (linkRef) linkRef->Accept();
        },
        "PrivacyPolicyButtons.Accept");
    policyButtons.link->onClick.AddListener(
        [linkRef] {
            if (linkRef) linkRef->PrivacyPolicyLink();
        },
        "PrivacyPolicyButtons.PrivacyPolicyLink");
}

}  // namespace content
