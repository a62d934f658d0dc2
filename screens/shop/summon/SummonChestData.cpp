/*
 * Maps the runtime type of a key currency to the chest kind it opens, by a plain chain of
 * comparisons.
 */
#include "screens/shop/summon/SummonChestData.h"

#include "items/CurrencyKinds.h"

namespace Valdrenn {

SummonChestType SummonTypeToEnum(std::type_index summonType)
{
    if (summonType == typeid(CommonKey)) return SummonChestType::Common;
    if (summonType == typeid(SpikedKey)) return SummonChestType::Spiked;
    if (summonType == typeid(AncientKey)) return SummonChestType::Ancient;
    if (summonType == typeid(MasterworkKey)) return SummonChestType::Masterwork;
    if (summonType == typeid(MasterworkPickerKey)) return SummonChestType::MasterworkPicker;
    // type_index matches exact types only, so a type derived from one of the keys also ends up
    // here.
    return SummonChestType::Common;
}

}  // namespace Valdrenn

VALDRENN_RECORD_TABLES(Valdrenn::SummonChestData)
