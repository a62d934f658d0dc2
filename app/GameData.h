// Design-data records: the base of the fifteen kinds, the generic base that
// decodes a kind from the binary serializer's bytes, and the base of the
// configuration groups a record keeps as separate objects.
//
// Records are plain described structs (BOOST_DESCRIBE_STRUCT); JSON, the
// binary form, copies and equality derive from the description. Main thread
// only, like every design-data access.
#pragma once

#include "platform/serializer/BinarySerializer.h"
#include "platform/serializer/Describe.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace Valdrenn {

// The serializer forms a record can be decoded from.
enum class DataFormat : std::int32_t {
    Binary = 0,  // the binary object-graph form (MessagePack of the JSON tree); the patch form
    JSON = 1,    // UTF-8 JSON text; the built-in records of data/
};

// Base of the configuration groups (`Chat`, `Game`, `Item`, `Unit`).
class GameDataGroup {
public:
    virtual ~GameDataGroup() = default;
};
BOOST_DESCRIBE_STRUCT(GameDataGroup, (), ())

class GameData {
public:
    virtual ~GameData() = default;

    // True once the patch installed this record (GameDataManager::InternalUpdate);
    // false in a new and in a built-in record. Not stored with the record.
    bool IsLoaded() const { return _isLoaded; }
    void SetIsLoaded(bool value) { _isLoaded = value; }

    // The record's first configuration group that is a T, or none (the
    // base has no groups).
    template <class T>
    std::shared_ptr<T> GetGroup() const {
        for (std::size_t i = 0; i < GroupCount(); ++i)
            if (auto group = std::dynamic_pointer_cast<T>(GroupAt(i))) return group;
        return nullptr;
    }
    // Replaces every group whose current value is a T by `group`; a group
    // that is none is left alone.
    template <class T>
    void SetGroup(std::shared_ptr<T> group) {
        for (std::size_t i = 0; i < GroupCount(); ++i)
            if (std::dynamic_pointer_cast<T>(GroupAt(i))) SetGroupAt(i, group);
    }

    // Decodes a new record of this record's kind from `bytes` (not the
    // receiver). The base returns none. Malformed or truncated bytes, and
    // data that do not fit the kind, throw engine::serializer::SerializerError.
    virtual std::shared_ptr<GameData> DeserializeRecord(std::span<const std::uint8_t> bytes, DataFormat format) const {
        (void)bytes;
        (void)format;
        return nullptr;
    }

    // Encodes this record as its own kind (the inverse of DeserializeRecord;
    // JSON gives UTF-8 text). The base encodes nothing.
    virtual std::vector<std::uint8_t> SerializeRecord(DataFormat format) const {
        (void)format;
        return {};
    }

    // Run on a loaded record just before the loaded event is raised for it.
    virtual void OnAllDataLoaded() {}

    // The record's groups in declaration order (the base has none). A group
    // slot may hold none. SetGroupAt stores `group` when it is of the slot's
    // type and none otherwise.
    virtual std::size_t GroupCount() const { return 0; }
    virtual std::shared_ptr<GameDataGroup> GroupAt(std::size_t index) const {
        (void)index;
        return nullptr;
    }
    virtual void SetGroupAt(std::size_t index, std::shared_ptr<GameDataGroup> group) {
        (void)index;
        (void)group;
    }

private:
    bool _isLoaded = false;
};
BOOST_DESCRIBE_STRUCT(GameData, (), ())

// Decodes a record of type T from its binary or JSON form.
// Throws engine::serializer::SerializerError (also for malformed JSON text).
template <class T>
std::shared_ptr<T> DecodeGameData(std::span<const std::uint8_t> bytes, DataFormat format);

// Base of every kind: T is the record's own type. The bodies are in
// app/GameDataGenericImpl.h, instantiated once per kind next to the kind's
// type tables (an `extern template` after each kind).
template <class T>
class GameDataGeneric : public GameData {
public:
    std::shared_ptr<GameData> DeserializeRecord(std::span<const std::uint8_t> bytes, DataFormat format) const override;
    std::vector<std::uint8_t> SerializeRecord(DataFormat format) const override;
    BOOST_DESCRIBE_CLASS(GameDataGeneric, (GameData), (), (), ())
};

namespace detail {
// Reads JSON text into `value` (SerializerError when the text is not JSON or does not fit).
void ReadGameDataJson(std::span<const std::uint8_t> text, void* value, const engine::serializer::TypeOps& type);
}  // namespace detail

template <class T>
std::shared_ptr<T> DecodeGameData(std::span<const std::uint8_t> bytes, DataFormat format) {
    auto record = std::make_shared<T>();
    if (format == DataFormat::JSON)
        detail::ReadGameDataJson(bytes, record.get(), engine::serializer::TypeOf<T>());
    else
        engine::serializer::FromBinary(bytes, record.get(), engine::serializer::TypeOf<T>());
    return record;
}

}  // namespace Valdrenn

// Declares a record's constructors, copies, moves and destructor, defined in
// its .cpp with VALDRENN_DEFAULT_SPECIAL_MEMBERS: a unit that creates, copies
// or destroys a large record then does not compile the code of every member.
#define VALDRENN_SPECIAL_MEMBERS(Type) \
    Type();                            \
    Type(const Type&);                 \
    Type(Type&&);                      \
    Type& operator=(const Type&);      \
    Type& operator=(Type&&);           \
    ~Type()
// The definitions, all defaulted: `Scope` names the record as seen from the
// enclosing namespace (GameManagerData::ItemGroup), `Type` its own name.
#define VALDRENN_DEFAULT_SPECIAL_MEMBERS(Scope, Type)          \
    Scope::Type() = default;                                   \
    Scope::Type(const Type&) = default;                        \
    Scope::Type(Type&&) = default;                             \
    Scope& Scope::operator=(const Type&) = default;            \
    Scope& Scope::operator=(Type&&) = default;                 \
    Scope::~Type() = default

// The GameDataGeneric bodies of kinds built in another unit (the kind's
// header, after the kind) and in this one (the kind's .cpp, which includes
// app/GameDataGenericImpl.h). Global namespace scope, names fully qualified.
#define VALDRENN_DETAIL_EXTERN_GAME_DATA_KIND(r, data, T) extern template class Valdrenn::GameDataGeneric<T>;
#define VALDRENN_EXTERN_GAME_DATA_KINDS(...) \
    BOOST_PP_SEQ_FOR_EACH(VALDRENN_DETAIL_EXTERN_GAME_DATA_KIND, _, BOOST_PP_VARIADIC_TO_SEQ(__VA_ARGS__))

// Type tables built once, in GameData.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::GameDataGroup, Valdrenn::GameData)
