#include "content/TutorialScene.h"

#include <string>
#include <vector>

#include "boot/SceneController.h"
#include "boot/SceneSwitch.h"
#include "content/BreakEffects.h"
#include "content/HouseBuilder.h"
#include "content/LoadingScreens.h"
#include "content/PlayerPrefab.h"
#include "content/SoundService.h"
#include "content/UiKit.h"
#include "mischief/HidingBox.h"
#include "platform/app/Assets.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/OnScreenStick.h"
#include "player/CatController.h"
#include "player/CatHand.h"
#include "player/ContextKeys.h"
#include "player/PlayerBehavior.h"
#include "settings/AudioManager.h"
#include "settings/LookSpeedSlider.h"
#include "tutorial/ButtonOutlineEffect.h"
#include "tutorial/TutorialManager.h"
#include "tutorial/TypewriterEffect.h"

using engine::Vector2;
using engine::Vector3;

namespace content {

namespace {

namespace palette = ui::palette;

// Near the coffee table, facing the sofa: the pot, the cushions and a box are all a short
// walk away.
const Pose kStart{{-3.0f, 0.0f, -1.6f}, 180.0f};
const engine::Vector4 kHandColour{0.96f, 0.55f, 0.16f, 1.0f};  // the cat's fur
const Vector3 kCushionAt{-3.0f, 0.13f, -4.5f};  // centre, on the floor before the sofa
const Vector3 kCushionSize{0.6f, 0.26f, 0.5f};
const engine::Vector4 kCushionColour{0.93f, 0.59f, 0.29f, 1.0f};

// Panel texts, two per step for the first three steps and one from then on. The hint line
// repeats the last panel text of the step it shows, so each of those reads well there too.
const std::vector<std::string> kMessages = {
    // step 0: walk
    "Walk with the stick: press the lower left of the screen and push up (or hold W).",
    "Walk up to the coffee table.",
    // step 1: look
    "Drag on the right half of the screen to look around (or move the mouse with its right "
    "button held).",
    "Find the blue pot on the coffee table.",
    // step 2: tear
    "Claws for tearing, a tap on the right half for throwing.",
    "Look at the cushion on the floor and press Tear [R]. Later, at a box, press Hide [H].",
    // step 3: pick up
    "Look at the pot and press Pick up [E] to take it in your mouth.",
    "",  // not shown: from step 3 on each step has one message
    // step 4: throw
    "Now throw it: tap the right half of the screen (or click) where it should fly.",
    "",
    // step 5: hide
    "Granny hears everything. Walk to the box and press Hide [H].",
};
const std::vector<std::string> kSecondary = {
    "",
    "",
    "Look at the cushion on the floor and press Tear [R].",
    "Look at the pot and press Pick up [E].",
};

using ui::Bind;

// A full-screen panel that swallows presses, with a card in the middle.
engine::SceneObject& MakePanel(engine::Scene& scene, engine::SceneObject& canvas,
                               const std::string& name, engine::SceneObject*& card) {
    engine::Image& dim = ui::MakeBackdrop(scene, canvas, name, palette::Dim);
    card = &ui::MakeImage(scene, dim.sceneObject(), name + "Card", palette::Cream, Vector2(0.5f),
                          Vector2(1200.0f, 560.0f))
                .sceneObject();
    return dim.sceneObject();
}

// A pulsing outline behind `button`, started by StartOutline.
ButtonOutlineEffect& MakeOutline(engine::Scene& scene, engine::Button& button) {
    engine::Image& image = ui::MakeImage(scene, button.sceneObject(), button.name() + "Outline",
                                         palette::Marmalade, Vector2(0.5f), Vector2(100.0f));
    image.raycastTarget = false;
    image.sceneObject().AddComponent<engine::CanvasGroup>().alpha = 0.0f;
    return image.sceneObject().AddComponent<ButtonOutlineEffect>();
}

// A press on `trigger` (re)starts the pulse of `outline` behind `button` when it is shown.
void StartOutline(engine::Button& trigger, engine::Button& button, ButtonOutlineEffect& outline) {
    engine::Ref<ButtonOutlineEffect> effect(&outline);
    engine::Ref<engine::RectTransform> rect(button.GetComponent<engine::RectTransform>());
    trigger.onClick.AddListener([effect, rect] {
        if (effect && rect && effect->sceneObject().activeInHierarchy()) {
            effect->Initialize(*rect);
        }
    });
}

// A marker floating above a world object: a pointing finger of the cat's own colour.
engine::SceneObject& MakeHand(engine::Scene& scene, const std::string& name, Vector3 above) {
    engine::SceneObject& hand = scene.CreateObject(name);
    hand.transform().SetPosition(above);
    engine::SceneObject& finger = scene.CreateObject(name + "Finger", &hand.transform());
    finger.transform().SetLocalPosition({0.0f, 0.18f, 0.0f});
    finger.AddComponent<engine::MeshRenderer>(engine::MeshShape::Cylinder, kHandColour).size = {
        0.06f, 0.3f, 0.06f};
    engine::SceneObject& tip = scene.CreateObject(name + "Tip", &hand.transform());
    tip.AddComponent<engine::MeshRenderer>(engine::MeshShape::Sphere, kHandColour).size =
        Vector3(0.1f);
    hand.SetActive(false);
    return hand;
}

}  // namespace

TutorialParts BuildTutorialScene(engine::Scene& scene) {
    TutorialParts out;
    // The tutorial has no settings menu of its own; it is drawn at the level chosen in the menu.
    ApplyStoredGraphicsQuality();
    BuildLoadingScreens(scene);
    scene.CreateObject("SceneController").AddComponent<SceneController>();

    const auto layout = LoadShippedHouse();
    if (!layout) return out;
    const BuiltHouse house = BuildHouse(scene, *layout);
    const PlayerRig player = BuildPlayer(scene, kStart);
    player.hand->TearEffect = TearFluff();
    PlayerBehavior* doors = &player.cat->AddComponent<PlayerBehavior>();
    player.doorButton->onClick.AddListener([doors] { doors->OpenDoor(); }, "OpenDoor");

    // A cushion that has fallen off the sofa, easy to reach for small claws.
    engine::SceneObject& cushion = scene.CreateObject("Fallen cushion");
    cushion.SetTag("Tear");
    cushion.transform().SetPosition(kCushionAt);
    cushion.AddComponent<engine::BoxCollider>().size = kCushionSize;
    cushion.AddComponent<engine::MeshRenderer>(engine::MeshShape::Box, kCushionColour).size =
        kCushionSize;

    // The box to hide in, with its buttons beside the context buttons.
    engine::Button* hideButton = nullptr;
    if (engine::SceneObject* boxObject = house.Object("Box 1")) {
        auto& box = boxObject->AddComponent<HidingBox>();
        box.hidePosition = boxObject->transform().position() + Vector3(0.0f, 0.1f, 0.0f);
        box.hideRotation = {0.0f, 180.0f, 0.0f};
        hideButton = &ui::MakeThumbButton(scene, *player.controls, "Hide Button", "Hide", "H",
                                          palette::Plum, ui::thumb::Hide);
        engine::Button& comeOut =
            ui::MakeThumbButton(scene, *player.controls, "Come Out Button", "Come out", "H",
                                palette::Plum, ui::thumb::Hide, 34);
        for (engine::Button* b : {hideButton, &comeOut}) {
            player.keys->bindings.push_back(
                {engine::Key::H, engine::GamepadButton::RightShoulder, b});
        }
        engine::Ref<HidingBox> ref(&box);
        hideButton->onClick.AddListener(
            [ref] {
                if (ref) ref->EnterHiding();
            },
            "EnterHiding");
        comeOut.onClick.AddListener(
            [ref] {
                if (ref) ref->ExitHiding();
            },
            "ExitHiding");
        box.hideButton = &hideButton->sceneObject();
        box.comeOutButton = &comeOut.sceneObject();
    } else {
        engine::Log::Warning("The tutorial's hiding box is missing from the house");
    }

    // The tutorial's own canvas, over the controls and under the loading screen.
    engine::SceneObject& canvas = ui::MakeCanvas(scene, "TutorialCanvas", 10);
    engine::SceneObject& manObject = scene.CreateObject("TutorialManager");
    auto& manager = manObject.AddComponent<TutorialManager>();
    out.manager = &manager;

    engine::SceneObject& overlay =
        ui::MakeImage(scene, canvas, "TutorialOverlay", palette::Marmalade, Vector2(0.0f, 1.0f),
                      Vector2(260.0f, 70.0f), Vector2(150.0f, -55.0f))
            .sceneObject();
    overlay.GetComponent<engine::Image>()->raycastTarget = false;
    ui::MakeText(scene, overlay, "Badge", "TUTORIAL", 40, palette::Ink, Vector2(0.5f),
                 Vector2(260.0f, 70.0f));
    // The hint bar hangs under the top row (the badge, Restart and Pause), clear of them all.
    engine::Image& hintBar =
        ui::MakeImage(scene, canvas, "HintBar", palette::Dim, Vector2(0.5f, 1.0f),
                      Vector2(1240.0f, 120.0f), Vector2(0.0f, -185.0f));
    hintBar.raycastTarget = false;
    engine::Text& hint = ui::MakeText(scene, hintBar.sceneObject(), "Hint", "Press Start to begin.",
                                      36, palette::Cream, Vector2(0.5f), Vector2(1200.0f, 110.0f));
    engine::Image& highlight = ui::MakeImage(scene, canvas, "Highlight", palette::Marmalade,
                                             Vector2(0.5f), Vector2(150.0f, 70.0f));
    highlight.raycastTarget = false;
    ui::MakeText(scene, highlight.sceneObject(), "Caption", "Here!", 40, palette::Ink,
                 Vector2(0.5f), Vector2(150.0f, 70.0f));
    highlight.sceneObject().SetActive(false);

    engine::Button& pause =
        ui::MakeButton(scene, canvas, "PauseButton", "Pause", palette::Slate, Vector2(1.0f, 1.0f),
                       Vector2(200.0f, 90.0f), Vector2(-120.0f, -60.0f), 38);
    engine::Button& restart =
        ui::MakeButton(scene, canvas, "RestartButton", "Restart", palette::Slate,
                       Vector2(1.0f, 1.0f), Vector2(200.0f, 90.0f), Vector2(-340.0f, -60.0f), 38);
    Bind(pause, manager, &TutorialManager::PauseOpen, "PauseOpen");
    Bind(restart, manager, &TutorialManager::OnRestartButtonPressed, "OnRestartButtonPressed");

    // The message panel: a soft shadow label under the message, and the dismiss button.
    engine::SceneObject* card = nullptr;
    engine::SceneObject& messages = MakePanel(scene, canvas, "MessagePanel", card);
    engine::Text& shadow =
        ui::MakeText(scene, *card, "MessageShadow", "", 48, palette::Dim, Vector2(0.5f, 0.62f),
                     Vector2(1080.0f, 300.0f), Vector2(3.0f, -3.0f));
    engine::Text& message = ui::MakeText(scene, *card, "Message", "", 48, palette::Ink,
                                         Vector2(0.5f, 0.62f), Vector2(1080.0f, 300.0f));
    engine::Button& next = ui::MakeButton(scene, *card, "NextButton", "Next", palette::Mint,
                                          Vector2(0.5f, 0.16f), Vector2(320.0f, 100.0f));
    ButtonOutlineEffect& nextOutline = MakeOutline(scene, next);
    Bind(next, manager, &TutorialManager::OnButtonClick, "OnButtonClick");
    StartOutline(next, next, nextOutline);
    messages.SetActive(false);
    out.nextButton = &next.sceneObject();

    engine::SceneObject& meow = scene.CreateObject("CatSound");
    meow.AddComponent<engine::AudioSource>().clip = GameSounds().Get(engine::SoundNames::kMeow);
    meow.SetActive(false);

    // The start panel, typed out when it first shows.
    engine::SceneObject* startCard = nullptr;
    engine::SceneObject& startPanel = MakePanel(scene, canvas, "StartPanel", startCard);
    ui::MakeText(scene, *startCard, "Title", "Welcome, little troublemaker!", 60, palette::Ink,
                 Vector2(0.5f, 0.8f), Vector2(1100.0f, 90.0f));
    engine::Text& welcome = ui::MakeText(
        scene, *startCard, "Welcome",
        "Granny is out in the garden. Let's learn every trick a cat needs before she is back.", 42,
        palette::Ink, Vector2(0.5f, 0.5f), Vector2(1000.0f, 200.0f));
    welcome.sceneObject().AddComponent<TypewriterEffect>().typingSpeed = 0.03f;
    engine::Button& start = ui::MakeButton(scene, *startCard, "StartButton", "Start", palette::Mint,
                                           Vector2(0.5f, 0.16f), Vector2(320.0f, 100.0f));
    Bind(start, manager, &TutorialManager::SetTutorialOn, "SetTutorialOn");
    StartOutline(start, next, nextOutline);
    startPanel.SetActive(false);
    out.startButton = &start.sceneObject();

    // The pause button pulses once the tutorial runs, until the player has found it.
    ButtonOutlineEffect& pauseOutline = MakeOutline(scene, pause);
    StartOutline(start, pause, pauseOutline);
    engine::Ref<ButtonOutlineEffect> pauseRef(&pauseOutline);
    pause.onClick.AddListener([pauseRef] {
        if (pauseRef) pauseRef->HideEffect();
    });

    // The completion panel, with the way back to the menu.
    engine::SceneObject* doneCard = nullptr;
    engine::SceneObject& done = MakePanel(scene, canvas, "TutorialCompletePanel", doneCard);
    ui::MakeText(scene, *doneCard, "Title", "Well done!", 64, palette::Ink, Vector2(0.5f, 0.8f),
                 Vector2(1000.0f, 90.0f));
    engine::Text& doneText =
        ui::MakeText(scene, *doneCard, "Summary",
                     "You can walk, look, tear, throw and hide. Granny's house is yours to wreck.",
                     42, palette::Ink, Vector2(0.5f, 0.52f), Vector2(1000.0f, 200.0f));
    doneText.sceneObject().AddComponent<TypewriterEffect>().typingSpeed = 0.03f;
    engine::Button& menu =
        ui::MakeButton(scene, *doneCard, "MenuButton", "Back to menu", palette::Mint,
                       Vector2(0.5f, 0.16f), Vector2(420.0f, 100.0f));
    auto& toMenu = menu.sceneObject().AddComponent<SceneSwitch>();
    toMenu.sceneToLoad = "StoryModeScene";
    engine::Ref<SceneSwitch> switchRef(&toMenu);
    menu.onClick.AddListener(
        [switchRef] {
            if (switchRef) switchRef->OnButtonClick();
        },
        "OnButtonClick");
    done.SetActive(false);
    out.menuButton = &menu.sceneObject();

    // The pause panel.
    engine::SceneObject* pauseCard = nullptr;
    engine::SceneObject& paused = MakePanel(scene, canvas, "PausePanel", pauseCard);
    ui::MakeText(scene, *pauseCard, "Title", "Paused", 64, palette::Ink, Vector2(0.5f, 0.75f),
                 Vector2(1000.0f, 90.0f));
    engine::Button& resume =
        ui::MakeButton(scene, *pauseCard, "ResumeButton", "Resume", palette::Mint,
                       Vector2(0.3f, 0.3f), Vector2(320.0f, 100.0f));
    engine::Button& again =
        ui::MakeButton(scene, *pauseCard, "PauseRestartButton", "Restart", palette::Slate,
                       Vector2(0.7f, 0.3f), Vector2(320.0f, 100.0f));
    engine::Slider& look = ui::MakeSlider(scene, *pauseCard, "LookSpeed", "Look speed",
                                          Vector2(0.5f, 0.53f), Vector2(0.0f));
    look.sceneObject().AddComponent<LookSpeedSlider>().slider = &look;
    Bind(resume, manager, &TutorialManager::PauseClose, "PauseClose");
    // Time runs again before the reload, so the fresh start panel types out its welcome.
    Bind(again, manager, &TutorialManager::PauseClose, "PauseClose");
    Bind(again, manager, &TutorialManager::OnRestartButtonPressed, "OnRestartButtonPressed");
    paused.SetActive(false);

    // The steps, each the real control the player uses.
    engine::SceneObject* hideControl = hideButton ? &hideButton->sceneObject() : nullptr;
    const std::vector<engine::SceneObject*> steps = {
        player.stick ? &player.stick->sceneObject() : nullptr,  // walk
        player.lookArea.get(),                                  // look
        player.tearButton ? &player.tearButton->sceneObject() : nullptr,
        player.pickupButton ? &player.pickupButton->sceneObject() : nullptr,
        player.lookArea.get(),  // throw: a tap on the right half
        hideControl,
    };
    for (engine::SceneObject* control : steps) manager.tutorialSteps.emplace_back(control);
    // The walk step points at the stick itself, not the corner of the screen it waits in.
    manager.highlightTargets = {player.stick ? &player.stick->background->sceneObject() : nullptr};
    // On the desktop the keys and the mouse do what the stick and the look area do.
    manager.stepShortcuts = {
        [] {
            const engine::Input* in = engine::Input::Current();
            if (in == nullptr) return false;
            for (engine::Key k :
                 {engine::Key::W, engine::Key::A, engine::Key::S, engine::Key::D, engine::Key::Up,
                  engine::Key::Down, engine::Key::Left, engine::Key::Right}) {
                if (in->GetKey(k)) return true;
            }
            return false;
        },
        [] {
            const engine::Input* in = engine::Input::Current();
            return in != nullptr && in->controlScheme() == engine::ControlScheme::KeyboardMouse &&
                   (in->mouseButton(engine::MouseButton::Right).held || in->pointerCaptured()) &&
                   glm::length(in->mouseDelta()) > 0.5f;
        },
    };
    // The throw step is done by the throw itself: a drag on the look area to aim first
    // presses the same control and must not count.
    manager.stepDoneWhen.resize(steps.size());
    constexpr std::size_t kThrowStep = 4;
    manager.stepDoneWhen[kThrowStep] = [hand = player.hand] { return hand && !hand->isHolding; };
    manager.tutorialOverlay = &overlay;
    manager.highlightMask = &highlight.sceneObject();
    manager.tutorialCompletePanel = &done;
    manager.StartPanel = &startPanel;
    manager.tutorialText = &hint;
    manager.tutorialMessages = kMessages;
    manager.secondaryMessages = kSecondary;
    manager.messageText = &message;
    manager.messageShadowText = &shadow;
    manager.messagePanel = &messages;
    manager.CatSound = &meow;
    manager.PausePanel = &paused;
    if (engine::SceneObject* pot = house.Object("Vase 1")) {
        manager.potHand =
            &MakeHand(scene, "PotHand", pot->transform().position() + Vector3(0.0f, 0.45f, 0.0f));
    }
    manager.cushionHand = &MakeHand(scene, "CushionHand", kCushionAt + Vector3(0.0f, 0.4f, 0.0f));
    return out;
}

}  // namespace content
