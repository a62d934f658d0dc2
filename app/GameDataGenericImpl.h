// The member bodies of GameDataGeneric<T>. Included only by the unit that
// instantiates a kind (`template class GameDataGeneric<Kind>;`), so the
// serializer's typed calls are compiled once per kind.
#pragma once

#include "app/GameData.h"

namespace Valdrenn {

template <class T>
std::shared_ptr<GameData> GameDataGeneric<T>::DeserializeRecord(std::span<const std::uint8_t> bytes,
                                                                DataFormat format) const {
    return DecodeGameData<T>(bytes, format);
}

template <class T>
std::vector<std::uint8_t> GameDataGeneric<T>::SerializeRecord(DataFormat format) const {
    const T& self = static_cast<const T&>(*this);
    if (format == DataFormat::JSON) {
        const std::string text = engine::serializer::JsonText(&self, engine::serializer::TypeOf<T>());
        return {text.begin(), text.end()};
    }
    return engine::serializer::ToBinary(self);
}

}  // namespace Valdrenn

#define VALDRENN_DETAIL_GAME_DATA_KIND(r, data, T) template class Valdrenn::GameDataGeneric<T>;
#define VALDRENN_GAME_DATA_KINDS(...) \
    BOOST_PP_SEQ_FOR_EACH(VALDRENN_DETAIL_GAME_DATA_KIND, _, BOOST_PP_VARIADIC_TO_SEQ(__VA_ARGS__))
