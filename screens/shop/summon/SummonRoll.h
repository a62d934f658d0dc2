// SummonRoll: a summon rolled on the device before the server is asked.
// SimulateSummon turns one chest request and a chest count into one flat
// list of rolled rewards, chest after chest: each chest draws its object
// count (MersenneTwisterRandom::Default), pulls its guaranteed objects first
// (one per listed rarity, in list order, at or above it), then fills up with
// plain pulls (RewardClaimSettings::Global, SeedRandom::Default). The summon
// screen's flow polls, pays and grants exactly that list. It reads no screen
// state. Main thread only.
#pragma once

#include "items/IDropable.h"
#include "items/records/ItemEnums.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Valdrenn {

class RandomChestItemDrop;

class SummonRoll {
public:
    using DropList = std::vector<std::shared_ptr<IDropable>>;

    // The most pulls one guaranteed object may cost; a larger design value
    // is clamped (and logged), so a search never freezes the game.
    static constexpr std::int32_t MaxIterationCeiling = 10000;

    // `iteration` chests of the request's kind. `success` is false only when
    // a picked reward kind could not be honoured; the list is then partial
    // and the caller discards it. Clears the request's picked kind once a
    // guaranteed object was accepted.
    static DropList SimulateSummon(RandomChestItemDrop& chestItemDrop, std::int32_t iteration, bool& success);
    // Rolls `iteration` chests of a new request of the kind and logs the
    // distribution (items with their sell prices, pets, skins, blueprints,
    // currencies).
    static void DebugSummon(SummonChestType chestType, std::int32_t iteration);
    // The log text of DebugSummon for a rolled list.
    static std::string Distribution(const DropList& drops);
};

}  // namespace Valdrenn
