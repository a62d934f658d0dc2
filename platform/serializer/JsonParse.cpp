
#include "platform/serializer/Json.h"
#include "platform/serializer/JsonParse.h"

#include <string>
#include <utility>
#include <vector>

namespace engine::serializer {

namespace {

// The library's tree builder with a depth counter in front: an object or
// array that would open past the limit stops the parse at once. The text
// parser is iterative and the MessagePack reader recurses once per level, so
// stopping here bounds both.
template <class BasicJson>
class DepthLimitedBuilder {
public:
    using number_integer_t = typename BasicJson::number_integer_t;
    using number_unsigned_t = typename BasicJson::number_unsigned_t;
    using number_float_t = typename BasicJson::number_float_t;
    using string_t = typename BasicJson::string_t;
    using binary_t = typename BasicJson::binary_t;

    DepthLimitedBuilder(BasicJson& root, std::size_t maxDepth) : builder_(root, true), maxDepth_(maxDepth) {}

    bool TooDeep() const { return tooDeep_; }

    bool null() { return builder_.null(); }
    bool boolean(bool v) { return builder_.boolean(v); }
    bool number_integer(number_integer_t v) { return builder_.number_integer(v); }
    bool number_unsigned(number_unsigned_t v) { return builder_.number_unsigned(v); }
    bool number_float(number_float_t v, const string_t& s) { return builder_.number_float(v, s); }
    bool string(string_t& v) { return builder_.string(v); }
    bool binary(binary_t& v) { return builder_.binary(v); }
    bool key(string_t& v) { return builder_.key(v); }
    bool start_object(std::size_t n) { return Open() && builder_.start_object(n); }
    bool end_object() { return --depth_, builder_.end_object(); }
    bool start_array(std::size_t n) { return Open() && builder_.start_array(n); }
    bool end_array() { return --depth_, builder_.end_array(); }
    template <class Exception>
    bool parse_error(std::size_t position, const std::string& token, const Exception& ex) {
        return builder_.parse_error(position, token, ex);  // throws the library's parse error
    }

private:
    bool Open() {
        if (++depth_ <= maxDepth_) return true;
        tooDeep_ = true;
        return false;
    }

    nlohmann::detail::json_sax_dom_parser<BasicJson> builder_;
    std::size_t maxDepth_;
    std::size_t depth_ = 0;
    bool tooDeep_ = false;
};

template <class BasicJson, class Input>
BasicJson Parse(Input first, Input last, nlohmann::detail::input_format_t format, std::size_t maxDepth, const char* what) {
    BasicJson tree;
    DepthLimitedBuilder<BasicJson> builder(tree, maxDepth);
    bool complete = false;
    try {
        complete = BasicJson::sax_parse(first, last, &builder, format, true);
    } catch (const typename BasicJson::exception& e) {
        throw SerializerError(std::string(what) + e.what());
    }
    if (builder.TooDeep())
        throw SerializerError(std::string(what) + "nesting deeper than " + std::to_string(maxDepth) + " levels");
    if (!complete) throw SerializerError(std::string(what) + "incomplete input");
    return tree;
}

}  // namespace

template <class BasicJson>
BasicJson ParseJsonText(std::string_view text, std::size_t maxDepth) {
    // The library's reader takes a NUL byte for the end of the text and
    // ignores whatever follows it; a raw NUL is never valid JSON text.
    if (const std::size_t nul = text.find('\0'); nul != std::string_view::npos)
        throw SerializerError("malformed JSON: a NUL byte at position " + std::to_string(nul));
    return Parse<BasicJson>(text.begin(), text.end(), nlohmann::detail::input_format_t::json, maxDepth, "malformed JSON: ");
}

template Json ParseJsonText<Json>(std::string_view, std::size_t);
template nlohmann::json ParseJsonText<nlohmann::json>(std::string_view, std::size_t);

Json ParseMessagePack(std::span<const std::uint8_t> bytes, std::size_t maxDepth) {
    return Parse<Json>(bytes.begin(), bytes.end(), nlohmann::detail::input_format_t::msgpack, maxDepth,
                       "binary data is not valid MessagePack: ");
}

bool WithinJsonDepth(const Json& tree, std::size_t maxDepth) {
    // Each entry is a container and its depth; scalars are never pushed.
    std::vector<std::pair<const Json*, std::size_t>> pending;
    if (tree.is_structured()) pending.emplace_back(&tree, 1);
    while (!pending.empty()) {
        const auto [node, depth] = pending.back();
        pending.pop_back();
        if (depth > maxDepth) return false;
        for (const Json& child : *node)
            if (child.is_structured()) pending.emplace_back(&child, depth + 1);
    }
    return true;
}

}  // namespace engine::serializer
