#pragma once
// The boot scene's start-up chain of the outside services: GameAnalytics, Firebase
// (Analytics, Crashlytics, Remote Config), the remote configuration written into
// GlobalConstant, and at the end the ad facade's Init. Until the remote values have been
// applied no ad network is started, and a run whose configuration never arrives has no ads.
//
// Each asynchronous step goes on when the service answers, on the main thread in the input
// phase of a later frame. The boot scene may be gone by then (a slow fetch): the facade
// survives scene loads, so the chain carries on without this behaviour, with the facade it
// was given when the chain began.
//
// The chain runs once per start of the game; nothing here is retried.

#include <string>

#include "config/AdsFacade.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/sdk/firebase/Firebase.h"

class FirebaseRemoteConfig : public engine::Behaviour {
public:
    using DependencyStatus = engine::sdk::firebase::DependencyStatus;
    using FetchTask = engine::sdk::firebase::TaskState;

    DependencyStatus dependencyStatus = DependencyStatus::UnavailableOther;  // last check
    static inline bool firebaseInitialized = false;  // set once Firebase has been set up
    engine::Ref<AdsFacade> adsManager;  // set by the scene author; started once values apply
    // Signs the GameAnalytics batches; set by the scene author from the shipped settings.
    // Kept in memory only and never logged.
    std::string gameAnalyticsSecretKey;

    // Entry point: called once by the boot sequence when a connection exists.
    void InternetAvailable();

    // The steps of the chain, in order.
    void OnFireBase();
    void InitializeFirebase();
    void FetchDataAsync();
    void FetchComplete(FetchTask fetchTask);
    void GetRemoteData();
    // Reports whether the internet is reachable to both analytics services.
    void CheckInternet();

private:
    // The steps after the dependency check, with the facade to start passed along, so that
    // they run the same whether or not this behaviour still exists.
    static void InitializeFirebaseFor(const engine::Ref<AdsFacade>& facade);
    static void FetchDataFor(const engine::Ref<AdsFacade>& facade);
    static void FetchCompleteFor(FetchTask fetchTask, const engine::Ref<AdsFacade>& facade);
    static void ApplyRemoteData(const engine::Ref<AdsFacade>& facade);
    static void SendInternetEvent();
};
