// Forward declarations of the types of summon and shop (screens/shop/) that
// other headers only pass along: classes, ids and the enums of its records.
#pragma once

namespace Valdrenn {

struct PetData;
class ShopProductData;
struct ShopTabData;
struct SkinData;
class VelkoPetId;
class VelkoSkinId;

}  // namespace Valdrenn
