// Hub protocol records: JSON objects ended by 0x1E.
#include "platform/net/HubProtocol.h"

#include "platform/serializer/Json.h"
#include "platform/serializer/JsonParse.h"

#include <limits>

namespace engine::net::hub {
namespace {

using engine::serializer::Json;

// Nesting allowed in one record: the records of this game stay far below it.
constexpr std::size_t MaxDepth = 32;

Json ParseObject(std::string_view text, const char* what)
{
    if (text.size() > MaxRecordBytes) throw HubProtocolError(std::string(what) + ": record over the size limit");
    Json json;
    try {
        json = engine::serializer::ParseJsonText(text, MaxDepth);
    } catch (const std::exception& e) {
        throw HubProtocolError(std::string(what) + ": malformed JSON: " + e.what());
    }
    if (!json.is_object()) throw HubProtocolError(std::string(what) + ": not a JSON object");
    return json;
}

std::optional<std::string> OptionalString(const Json& json, const char* key)
{
    const auto it = json.find(key);
    if (it == json.end() || it->is_null()) return std::nullopt;
    if (!it->is_string()) throw HubProtocolError(std::string("\"") + key + "\" is not a string");
    return it->get<std::string>();
}

std::string RequiredString(const Json& json, const char* key)
{
    auto value = OptionalString(json, key);
    if (!value) throw HubProtocolError(std::string("\"") + key + "\" is missing");
    return std::move(*value);
}

std::string Compact(const Json& json) { return json.dump(-1, ' ', false, Json::error_handler_t::strict); }

Json ParseArgument(std::string_view text)
{
    try {
        return engine::serializer::ParseJsonText(text, MaxDepth);
    } catch (const std::exception& e) {
        throw HubProtocolError(std::string("malformed argument: ") + e.what());
    }
}

}  // namespace

HubMessage Invocation(std::string target, std::vector<std::string> argumentsJson, std::optional<std::string> invocationId)
{
    HubMessage m;
    m.type = MessageType::Invocation;
    m.target = std::move(target);
    m.arguments = std::move(argumentsJson);
    m.invocationId = std::move(invocationId);
    return m;
}

HubMessage Completion(std::string invocationId, std::optional<std::string> resultJson, std::optional<std::string> error)
{
    HubMessage m;
    m.type = MessageType::Completion;
    m.invocationId = std::move(invocationId);
    m.result = std::move(resultJson);
    m.error = std::move(error);
    return m;
}

HubMessage Ping() { return HubMessage{}; }

HubMessage Close(std::optional<std::string> error, bool allowReconnect)
{
    HubMessage m;
    m.type = MessageType::Close;
    m.error = std::move(error);
    m.allowReconnect = allowReconnect;
    return m;
}

std::string JsonString(std::string_view text)
{
    // Invalid UTF-8 is replaced rather than thrown: a text from the game is
    // always sent.
    return Json(std::string(text)).dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string ReadString(std::string_view argumentJson)
{
    const Json json = ParseArgument(argumentJson);
    if (!json.is_string()) throw HubProtocolError("argument is not a string");
    return json.get<std::string>();
}

std::int32_t ReadInt32(std::string_view argumentJson)
{
    const Json json = ParseArgument(argumentJson);
    if (json.is_number_integer()) {
        const auto v = json.get<std::int64_t>();
        if (v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max())
            return static_cast<std::int32_t>(v);
    } else if (json.is_number_unsigned()) {
        const auto v = json.get<std::uint64_t>();
        if (v <= static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) return static_cast<std::int32_t>(v);
    }
    throw HubProtocolError("argument is not a 32-bit integer");
}

std::string EncodeMessage(const HubMessage& message)
{
    Json json = Json::object();
    json["type"] = static_cast<std::int32_t>(message.type);
    switch (message.type) {
    case MessageType::Invocation:
    case MessageType::StreamInvocation: {
        if (message.invocationId) json["invocationId"] = *message.invocationId;
        json["target"] = message.target;
        Json args = Json::array();
        for (const auto& a : message.arguments) args.push_back(ParseArgument(a));
        json["arguments"] = std::move(args);
        break;
    }
    case MessageType::StreamItem:
    case MessageType::Completion:
        json["invocationId"] = message.invocationId.value_or(std::string());
        if (message.error) json["error"] = *message.error;
        else if (message.result) json[message.type == MessageType::Completion ? "result" : "item"] = ParseArgument(*message.result);
        break;
    case MessageType::CancelInvocation:
        json["invocationId"] = message.invocationId.value_or(std::string());
        break;
    case MessageType::Ping:
        break;
    case MessageType::Close:
        if (message.error) json["error"] = *message.error;
        if (message.allowReconnect) json["allowReconnect"] = true;
        break;
    }
    return json.dump(-1, ' ', false, Json::error_handler_t::replace) + RecordSeparator;
}

HubMessage ParseMessage(std::string_view record)
{
    const Json json = ParseObject(record, "hub message");
    const auto type = json.find("type");
    if (type == json.end() || !type->is_number_integer()) throw HubProtocolError("hub message without a type");
    const auto t = type->get<std::int64_t>();
    if (t < 1 || t > 7) throw HubProtocolError("unknown hub message type " + std::to_string(t));
    HubMessage m;
    m.type = static_cast<MessageType>(t);
    switch (m.type) {
    case MessageType::Invocation:
    case MessageType::StreamInvocation: {
        m.invocationId = OptionalString(json, "invocationId");
        m.target = RequiredString(json, "target");
        const auto args = json.find("arguments");
        if (args == json.end() || !args->is_array()) throw HubProtocolError("invocation without an argument list");
        for (const auto& a : *args) m.arguments.push_back(Compact(a));
        break;
    }
    case MessageType::StreamItem:
    case MessageType::Completion: {
        m.invocationId = RequiredString(json, "invocationId");
        m.error = OptionalString(json, "error");
        const auto result = json.find(m.type == MessageType::Completion ? "result" : "item");
        if (result != json.end()) m.result = Compact(*result);
        break;
    }
    case MessageType::CancelInvocation:
        m.invocationId = RequiredString(json, "invocationId");
        break;
    case MessageType::Ping:
        break;
    case MessageType::Close: {
        m.error = OptionalString(json, "error");
        const auto allow = json.find("allowReconnect");
        if (allow != json.end()) {
            if (!allow->is_boolean()) throw HubProtocolError("\"allowReconnect\" is not a flag");
            m.allowReconnect = allow->get<bool>();
        }
        break;
    }
    }
    return m;
}

std::string EncodeHandshakeRequest(const HandshakeRequest& request)
{
    Json json = Json::object();
    json["protocol"] = request.protocol;
    json["version"] = request.version;
    return json.dump(-1, ' ', false, Json::error_handler_t::replace) + RecordSeparator;
}

HandshakeRequest ParseHandshakeRequest(std::string_view record)
{
    const Json json = ParseObject(record, "handshake");
    HandshakeRequest request;
    request.protocol = RequiredString(json, "protocol");
    const auto version = json.find("version");
    if (version == json.end() || !version->is_number_integer()) throw HubProtocolError("handshake without a version");
    const auto v = version->get<std::int64_t>();
    if (v < 0 || v > std::numeric_limits<std::int32_t>::max()) throw HubProtocolError("handshake version out of range");
    request.version = static_cast<std::int32_t>(v);
    return request;
}

std::string EncodeHandshakeResponse(const std::optional<std::string>& error)
{
    Json json = Json::object();
    if (error) json["error"] = *error;
    return json.dump(-1, ' ', false, Json::error_handler_t::replace) + RecordSeparator;
}

std::optional<std::string> ParseHandshakeResponse(std::string_view record)
{
    const Json json = ParseObject(record, "handshake answer");
    return OptionalString(json, "error");
}

std::string EncodeNegotiateResponse(const NegotiateResponse& response)
{
    Json json = Json::object();
    if (response.error) {
        json["error"] = *response.error;
    } else {
        json["connectionId"] = response.connectionId;
        if (response.connectionToken) json["connectionToken"] = *response.connectionToken;
        json["negotiateVersion"] = response.negotiateVersion;
        Json transport = Json::object();
        transport["transport"] = "WebSockets";
        transport["transferFormats"] = Json::array({"Text", "Binary"});
        json["availableTransports"] = Json::array({std::move(transport)});
    }
    return json.dump(-1, ' ', false, Json::error_handler_t::replace);
}

NegotiateResponse ParseNegotiateResponse(std::string_view body)
{
    const Json json = ParseObject(body, "negotiate answer");
    NegotiateResponse response;
    response.error = OptionalString(json, "error");
    if (response.error) return response;
    response.connectionId = OptionalString(json, "connectionId").value_or(std::string());
    response.connectionToken = OptionalString(json, "connectionToken");
    if (const auto v = json.find("negotiateVersion"); v != json.end() && v->is_number_integer())
        response.negotiateVersion = static_cast<std::int32_t>(v->get<std::int64_t>() == 1 ? 1 : 0);
    if (const auto list = json.find("availableTransports"); list != json.end() && list->is_array()) {
        for (const auto& t : *list) {
            if (!t.is_object() || OptionalString(t, "transport") != std::optional<std::string>("WebSockets")) continue;
            const auto formats = t.find("transferFormats");
            if (formats == t.end() || !formats->is_array()) continue;
            for (const auto& f : *formats)
                if (f.is_string() && f.get<std::string>() == "Text") response.webSockets = true;
        }
    }
    return response;
}

void HubFrameReader::Append(std::string_view bytes)
{
    if (start_ > 0 && start_ == buffer_.size()) {
        buffer_.clear();
        start_ = 0;
    }
    buffer_.append(bytes);
    // The record still open (after the last separator) must stay within the limit.
    const auto last = buffer_.rfind(RecordSeparator);
    const std::size_t openFrom = last == std::string::npos || last < start_ ? start_ : last + 1;
    if (buffer_.size() - openFrom > max_) throw HubProtocolError("hub record over the size limit");
}

std::optional<std::string> HubFrameReader::Next()
{
    const auto end = buffer_.find(RecordSeparator, start_);
    if (end == std::string::npos) {
        if (start_ > 0) {
            buffer_.erase(0, start_);
            start_ = 0;
        }
        return std::nullopt;
    }
    std::string record = buffer_.substr(start_, end - start_);
    start_ = end + 1;
    if (record.size() > max_) throw HubProtocolError("hub record over the size limit");
    return record;
}

}  // namespace engine::net::hub
