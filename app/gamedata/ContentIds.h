// Content references: small values that name one piece of design data by
// its key and resolve it on demand by searching the current design data
// (GameDataManager's typed accessors). Design data, drops, save records and
// screens hold these instead of pointers to other records. The localized
// text reference is VelkoLocalizationId (its own header).
//
// Every kind has one public key member, written to JSON as "id" (the audio
// reference keeps "Id"). Equality and hashes use the key only: Equals with
// a value of the same kind compares keys, Equals with an untyped value is
// true only for a reference of exactly the same kind with an equal key.
// Integer kinds hash to their key, text kinds to the text's hash (0 without
// text). Keys also order the references (some key maps).
//
// Resolution never fails: a missing record, an empty key or no design-data
// manager give none. Kinds with an "empty key" rule answer none for their
// default key without searching; the others search it like any key.
//
// Some kinds keep the found record in a private cache that belongs to the
// value: copying a reference copies the cache, resolving through a copy fills
// only the copy, and nothing empties it when design data is patched, so a
// reference that resolved once keeps answering the record it found then
// (even after its key changed). The cache is not written to JSON nor copied
// by the serializer's deep copies. A search that found nothing is repeated
// on the next call.
//
// Main thread only (resolution reads design data and writes caches).
//
// Each kind is declared next to the records it resolves; this header
// gathers them for code that uses many. It lives beside the design-data
// kinds because it knows every subsystem; the core of app/ includes the
// kinds it needs one by one.
#pragma once

#include "abilities/records/AbilityIds.h"
#include "app/records/ContentIdBase.h"
#include "app/records/UnitGroupIds.h"
#include "battle/BattleIds.h"
#include "combat/records/UnitIds.h"
#include "dimensions/DimensionIds.h"
#include "items/records/ItemContentIds.h"
#include "progression/ProgressionIds.h"
#include "screens/shop/ShopIds.h"
#include "app/records/VelkoAudioId.h"
