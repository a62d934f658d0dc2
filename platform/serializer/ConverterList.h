// The one list of JSON converters every JSON write and read consults.
//
// The list starts with the date and vector converters (ISO date-time,
// quaternion, 2D, 2D integer, 3D, 3D integer and 4D vectors, in that order).
// Start-up code may append converters; the first converter that can convert
// a type decides its JSON form.
//
// Threads: change the list only at start-up, before workers use it. Reads
// are safe from any thread; a change is seen by later calls (the per-type
// cache is keyed by the list's generation).
#pragma once

#include "platform/serializer/TypeInfo.h"

#include <memory>
#include <vector>

namespace engine::serializer {

class ConverterList {
public:
    static ConverterList& Global();
    // A list of one's own (the global one starts with the built-in converters).
    explicit ConverterList(std::vector<std::shared_ptr<const JsonConverter>> converters)
        : converters_(std::move(converters)) {}
    ConverterList(const ConverterList&) = delete;
    ConverterList& operator=(const ConverterList&) = delete;

    void Add(std::shared_ptr<const JsonConverter> converter);
    void Clear();
    std::size_t Count() const { return converters_.size(); }
    const JsonConverter& At(std::size_t index) const { return *converters_[index]; }
    // The first converter that can convert the type, or nullptr.
    const JsonConverter* Find(const TypeOps& type) const;
    // Changes with every Add or Clear.
    std::uint32_t Generation() const { return generation_.load(std::memory_order_acquire); }

private:
    ConverterList();
    std::vector<std::shared_ptr<const JsonConverter>> converters_;
    std::atomic<std::uint32_t> generation_{1};
};

// The built-in converters (also reachable by name for framework wrappers).
std::shared_ptr<const JsonConverter> MakeIsoDateTimeConverter();
std::shared_ptr<const JsonConverter> MakeQuaternionConverter();
std::shared_ptr<const JsonConverter> MakeVector2Converter();
std::shared_ptr<const JsonConverter> MakeVector2IntConverter();
std::shared_ptr<const JsonConverter> MakeVector3Converter();
std::shared_ptr<const JsonConverter> MakeVector3IntConverter();
std::shared_ptr<const JsonConverter> MakeVector4Converter();

// Comma text of vector components: floats as their shortest round-trip text,
// joined by "," without spaces. Reading splits at "," and " ", drops empty
// parts and needs at least `count` numbers (extra parts are ignored); fewer
// numbers throw SerializerError.
std::string JoinComponents(const float* values, std::size_t count);
std::string JoinComponents(const int* values, std::size_t count);
void SplitComponents(std::string_view text, float* out, std::size_t count);
void SplitComponents(std::string_view text, int* out, std::size_t count);

// Shortest text that reads back as the same float ("0.1" for 0.1f).
std::string ShortestFloatText(float value);
// The double whose shortest text is the float's shortest text (0.1f -> 0.1),
// so that JSON dumps it as "0.1" and reads back the same float.
double FloatToJsonDouble(float value);

}  // namespace engine::serializer
