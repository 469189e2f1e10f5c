#pragma once
#include "Engine/Assets/AnimationCurve.h"
#include "Engine/Assets/Asset.h"
#include "Engine/Assets/AudioClip.h"
#include "Engine/Assets/Fields.h"

namespace Game {

// The one tuning record of the game.
struct GameSettings : Engine::Asset {
    Engine::AssetPtr<Engine::AudioClip> levelCompletedSound;
    Engine::AssetPtr<Engine::AudioClip> elementRevealSound;
    // A list position, not a level number: once every level is done, play continues from here at random.
    int shuffleLevelStartingFromNumber = 10;
    Engine::AnimationCurve fillCurve;
    float fillSpeed = 3;
    int showAdsAfterLevelNumber = 5;
    // Development runs only: 1 or more plays the level at list position debugLevelNumber - 1.
    int debugLevelNumber = 0;
    int maxSequenceSize = 5;
    // Seconds of play without a touch before a chain is pointed out.
    float hintDelay = 5;

    static constexpr auto Describe() {
        using Engine::Field;
        return Engine::Describe<GameSettings>(
            "GameSettings", Field("levelCompletedSound", &GameSettings::levelCompletedSound),
            Field("elementRevealSound", &GameSettings::elementRevealSound),
            Field("shuffleLevelStartingFromNumber", &GameSettings::shuffleLevelStartingFromNumber),
            Field("fillCurve", &GameSettings::fillCurve), Field("fillSpeed", &GameSettings::fillSpeed),
            Field("showAdsAfterLevelNumber", &GameSettings::showAdsAfterLevelNumber),
            Field("debugLevelNumber", &GameSettings::debugLevelNumber),
            Field("maxSequenceSize", &GameSettings::maxSequenceSize), Field("hintDelay", &GameSettings::hintDelay));
    }
};

}  // namespace Game
